// felab run: the front end over an install tree's data folder without a
// window or a shell: the timer stands still and moves a frame's ticks at a
// time, the controller manager reads a scripted device (the input scripts of
// zant-match, lines by frame), and --trace prints every message a screen or
// an object receives, with its arguments, and every front-end sound the
// sound object plays ("FRAME sound N"). A script line "FRAME go NAME",
// "FRAME popup NAME" or "FRAME back" queues that screen request before the
// frame's update, as a screen would; "FRAME key CODE" types a key word and
// "FRAME pointer X Y [left] [right]" moves the pointer (with its buttons
// held) from that frame on, through the scripted keyboard and mouse.
// "FRAME msgbox KIND TEXT" opens a message box of that kind over the top
// screen with the rest of the line as its text (kind 11 the list question,
// whose later lines are fixed; kind 6 closes itself after 100 frames).
// --png OUT draws every frame off screen at 640 x 480 x 16 with the data
// folder's fonts and writes the last one; --shot N:OUT writes frame N's
// (more than one may be asked). --lang N reads the database and texts of
// language N, and the fonts, as the front end's entry does; --mode N sets
// the front end's game mode before the first screen. --window runs the
// program's own start-up and front-end loop in the game window instead
// (felabwindow.h): the script's frames are then two real timer ticks each,
// and --frames, when given, ends the run at that frame; --home DIR keeps
// what the screens saved in DIR, the per-user folder of a later run;
// --saves DIR starts the run's own per-user folder with copies of the saved
// games and highlights (".sav" files) of a player's folder DIR, which it
// leaves as it was; with --match the run goes on into the match the front
// end asks for, and on with the program's own loop after it.
#include "engine/mem/heap.h"
#include "engine/file/pack.h"
#include "engine/file/filesys.h"
#include "engine/gfx/display.h"
#include "engine/gfx/window.h"
#include "engine/timer/timer.h"
#include "game/app/ctrl.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/fetm/fetm.h"
#include "game/data/save/save.h"
#include "game/fe/screens/teamsel.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/fetrace.h"
#include "game/fe/core/screen.h"
#include "game/fe/core/widget.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/fontman.h"
#include "game/fe/draw/rounded.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/pause/pause.h"
#include "game/fe/text/lang.h"
#include "game/data/db/kvdb_table.h"
#include "tools/felab/fedrawlab.h"
#include "tools/felab/felabwindow.h"
#include "tools/toolfile/toolfile.h"
#include "tools/zant-match/inputscript.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// felab's own test page beside the program's screens: a page at the bottom
// of the stack that hears the special keys, asks the common questions and
// ends on Escape; without its layout it holds one invisible object, so that
// input reaches it.
constexpr uint32_t GROUP_ARTROOT = 25;
constexpr int32_t SPECIAL_ESCAPE = 1;
constexpr uint8_t KIND_PLAIN = 26;

int32_t standinScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        if (screen->count == 0)
            FEOBJ_create(KIND_PLAIN, screen);
        break;
    case SMSG_SPECIALKEY:
        FE_commonScreenMessage(screen, (int32_t)value);
        if (value == SPECIAL_ESCAPE && !FE_isInMatch())
            FE_setExitCode(FE_EXIT_QUIT);
        return 1;
    default:
        break;
    }
    return SCREEN_defaultHandler(screen, message, object, value);
}

constexpr int TICKS_PER_FRAME = 2;
constexpr int LANGUAGES = 14;
constexpr int32_t MSGBOX_LASTKIND = 11, MSGBOX_TIMEDKIND = 6, MSGBOX_LISTKIND = 11;
constexpr uint32_t TIMED_FRAMES = 100;
constexpr int32_t HEAP_BYTES = 32 << 20;
constexpr int32_t PERMANENT_BYTES = 1 << 20;

struct Options {
    std::string data = ".";
    std::string screen;
    bool inmatch = false;
    std::string script;
    int frames = 100;
    bool framesGiven = false;
    bool window = false;
    std::string home; // the window run's per-user folder, kept; empty: a private one
    bool trace = false;
    std::string png;
    // With a language the database and its texts are loaded as the game
    // loads them; a game mode is then set before the first screen.
    int language = -1;
    int mode = -1;
    std::vector<std::pair<uint32_t, std::string>> shots;
    std::string saves; // a window run's saves are copied from there
    bool match = false; // a window run plays the match its front end asks for
    bool draws() const { return !png.empty() || !shots.empty(); }
};

struct Request {
    uint32_t frame;
    std::string command;
    std::string name;
    std::u16string text; // a message box's
};

// What the scripted keyboard and mouse report at a frame.
struct Held {
    uint32_t frame;
    bool pointer; // else a key
    uint16_t key;
    uint32_t mouse; // bits 0-10 x, 11-21 y, 22 left, 23 right
};

struct Lab {
    std::vector<InputLine> input;
    std::vector<Request> requests;
    std::vector<Held> held;
    uint32_t frame = 0;
    bool window = false;
    // The last frame a scripted key was typed in: the window's devices are
    // sampled on every timer tick, two a frame.
    std::atomic<uint32_t> keyFrame{UINT32_MAX};
};
Lab g_lab;

uint32_t labFrame()
{
    return g_lab.window ? FELABWIN_frame() : g_lab.frame;
}

int usage()
{
    std::fputs("usage: felab run [--data DIR] [--screen NAME] [--inmatch] [--script FILE] [--frames N] [--trace] [--png OUT]\n"
               "                 [--shot N:OUT.png] [--language N] [--mode N]\n"
               "       felab run --window [--data DIR] [--screen NAME] [--script FILE] [--frames N] [--shot N:OUT.png] [--match]\n"
               "                 [--language N] [--mode N] [--home DIR] [--saves DIR]\n"
               "       felab draw SCRIPT OUT.png [--data DIR] [--bits 16|32] [--size WxH] [--language N] [--zones] [--3d]\n",
               stderr);
    return 2;
}

bool number(const char *text, int low, int high, int *out)
{
    char *end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < low || v > high)
        return false;
    *out = (int)v;
    return true;
}

// "N:OUT.png"
bool shot(const char *text, Options *o)
{
    const char *colon = std::strchr(text, ':');
    int frame = 0;
    if (!colon || !colon[1] || !number(std::string(text, colon).c_str(), 0, 1 << 30, &frame))
        return false;
    o->shots.push_back({(uint32_t)frame, colon + 1});
    return true;
}

bool parse(int argc, char **argv, Options *o)
{
    if (argc < 2 || std::strcmp(argv[1], "run") != 0)
        return false;
    for (int i = 2; i < argc; i++) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--data" && more)
            o->data = argv[++i];
        else if (a == "--screen" && more)
            o->screen = argv[++i];
        else if (a == "--inmatch")
            o->inmatch = true;
        else if (a == "--script" && more)
            o->script = argv[++i];
        else if (a == "--frames" && more && number(argv[++i], 0, 1 << 30, &o->frames))
            o->framesGiven = true;
        else if (a == "--window")
            o->window = true;
        else if (a == "--home" && more)
            o->home = argv[++i];
        else if (a == "--trace")
            o->trace = true;
        else if (a == "--png" && more)
            o->png = argv[++i];
        else if ((a == "--language" || a == "--lang") && more && number(argv[++i], 0, LANGUAGES - 1, &o->language))
            continue;
        else if (a == "--mode" && more && number(argv[++i], 0, 255, &o->mode))
            continue;
        else if (a == "--shot" && more && shot(argv[++i], o))
            continue;
        else if (a == "--saves" && more)
            o->saves = argv[++i];
        else if (a == "--match")
            o->match = true;
        else
            return false;
    }
    // The window draws through the program's own driver: the off-screen
    // picture, the trace and the pause menus alone are the headless run's.
    if (!o->window)
        return o->home.empty() && o->saves.empty() && !o->match;
    return o->png.empty() && !o->trace && !o->inmatch;
}

std::string hostPath(const char *name);

// The shell's whole-file hooks over the data folder, unpacking packed files.
void *load(const char *name, int32_t flags, bool unpack)
{
    std::vector<uint8_t> bytes;
    if (!TOOLFILE_read(hostPath(name), &bytes))
        return nullptr;
    int32_t unpacked = unpack ? PACK_unpackedsize(bytes.data(), (int32_t)bytes.size()) : 0;
    int32_t size = unpacked > 0 ? unpacked : (int32_t)bytes.size();
    void *block = MEM_alloc("FELABFILE", size, flags);
    if (!block)
        return nullptr;
    if (unpacked <= 0)
        std::memcpy(block, bytes.data(), bytes.size());
    else if (PACK_unpack(bytes.data(), (int32_t)bytes.size(), block, unpacked) != unpacked) {
        MEM_free(block);
        return nullptr;
    }
    return block;
}

std::string hostPath(const char *name)
{
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

int32_t exists(const char *name)
{
    return std::ifstream(hostPath(name), std::ios::binary) ? 1 : 0;
}

int32_t size(const char *name)
{
    std::ifstream in(hostPath(name), std::ios::binary | std::ios::ate);
    return in ? (int32_t)in.tellg() : 0;
}

void *loadPlain(const char *name, int32_t flags)
{
    return load(name, flags, false);
}

void *loadUnpacked(const char *name, int32_t flags)
{
    return load(name, flags, true);
}

// The scripted keyboard: port 0's special key of the frame and a key typed
// on it.
void readKeyboard(InputDevice *, PadSample *sample)
{
    uint8_t table[INPUT_TABLE_BYTES] = {};
    uint32_t frame = labFrame();
    INPUT_table(g_lab.input, frame, table);
    sample->specialkey = table[0] & 0x3F;
    sample->updated = g_lab.window ? 1 : 0;
    for (const Held &h : g_lab.held) {
        if (!h.pointer && h.frame == frame && g_lab.keyFrame.exchange(frame) != frame)
            sample->key = h.key;
    }
}

// The scripted mouse: the last pointer line at or before the frame.
void readMouse(InputDevice *, PadSample *sample)
{
    uint32_t frame = labFrame();
    sample->updated = g_lab.window ? 1 : 0;
    for (const Held &h : g_lab.held) {
        if (h.pointer && h.frame <= frame)
            sample->mouse = h.mouse;
    }
}

// "key CODE" or "pointer X Y [left] [right]" after the frame.
bool readHeld(uint32_t frame, const std::vector<std::string> &w, Held *out)
{
    *out = Held{frame, w[0] == "pointer", 0, 0};
    char *end = nullptr;
    if (!out->pointer) {
        unsigned long code = w.size() == 2 ? std::strtoul(w[1].c_str(), &end, 0) : 0x10000;
        if (w.size() != 2 || *end || code > 0xFFFF)
            return false;
        out->key = (uint16_t)code;
        return true;
    }
    if (w.size() < 3)
        return false;
    long x = std::strtol(w[1].c_str(), &end, 10);
    bool good = !*end;
    long y = std::strtol(w[2].c_str(), &end, 10);
    good = good && !*end && x >= -1024 && x < 1024 && y >= -1024 && y < 1024;
    out->mouse = ((uint32_t)x & 0x7FF) | (((uint32_t)y & 0x7FF) << 11);
    for (size_t i = 3; i < w.size(); i++) {
        if (w[i] == "left")
            out->mouse |= 1u << 22;
        else if (w[i] == "right")
            out->mouse |= 1u << 23;
        else
            good = false;
    }
    return good;
}

std::string idText(uint32_t id)
{
    if (id == 0)
        return "-";
    std::string s;
    for (int i = 3; i >= 0; i--) {
        char c = (char)(id >> (8 * i));
        s += c >= 32 && c < 127 ? c : '?';
    }
    return s;
}

// Addresses differ from run to run: they print as '@'.
std::string argument(intptr_t v)
{
    if (v > 0xFFFFFFFFll || v < -0x80000000ll)
        return "@";
    return std::to_string((long long)v);
}

int32_t playSound(int32_t sound)
{
    std::printf("%u sound %d\n", g_lab.frame, sound);
    return 0;
}

void watch(const Screen *screen, const FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (object)
        std::printf("%u object %s %s %d %s %s\n", g_lab.frame, screen ? screen->name : "-", idText(object->id).c_str(),
                    message, argument(a).c_str(), argument(b).c_str());
    else
        std::printf("%u screen %s %d %s %s\n", g_lab.frame, screen ? screen->name : "-", message, argument(a).c_str(),
                    argument(b).c_str());
}

// Request lines are taken out; the rest (blank in their place, so that
// the input reader's line numbers stay) is the input script.
bool readScriptFile(const std::string &file, std::string *error)
{
    std::string text;
    if (!TOOLFILE_readtext(file, &text, error))
        return false;
    std::istringstream in(text);
    std::string line, input;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        std::stringstream words(line);
        std::string frame, command, name, extra;
        words >> frame >> command >> name >> extra;
        bool request = command == "go" || command == "popup" || command == "back";
        char *end = nullptr;
        unsigned long at = std::strtoul(frame.c_str(), &end, 10);
        if (command == "msgbox") {
            char *kindEnd = nullptr;
            long kind = std::strtol(name.c_str(), &kindEnd, 10);
            if (frame.empty() || *end || name.empty() || *kindEnd || kind < 0 || kind > MSGBOX_LASTKIND) {
                *error = file + ":" + std::to_string(number) + ": reads FRAME msgbox KIND TEXT (KIND 0.." +
                         std::to_string(MSGBOX_LASTKIND) + ")";
                return false;
            }
            std::string rest;
            std::getline(words, rest);
            std::u16string text;
            for (char c : extra + rest)
                text += (char16_t)(unsigned char)c;
            g_lab.requests.push_back({(uint32_t)at, command, name, text});
            input += "\n";
            continue;
        }
        if (command == "key" || command == "pointer") {
            std::stringstream again(line);
            std::vector<std::string> w;
            std::string word;
            again >> word;
            while (again >> word)
                w.push_back(word);
            Held held;
            if (frame.empty() || *end || !readHeld((uint32_t)at, w, &held)) {
                *error = file + ":" + std::to_string(number) +
                         ": reads FRAME key CODE or FRAME pointer X Y [left] [right]";
                return false;
            }
            g_lab.held.push_back(held);
            input += "\n";
            continue;
        }
        if (!request) {
            input += line + "\n";
            continue;
        }
        if (frame.empty() || *end || !extra.empty() || (command == "back") != name.empty()) {
            *error = file + ":" + std::to_string(number) + ": a request reads FRAME go|popup NAME or FRAME back";
            return false;
        }
        g_lab.requests.push_back({(uint32_t)at, command, name, {}});
        input += "\n";
    }
    return INPUT_parse(input, file, &g_lab.input, error);
}

void openBox(int32_t kind, const std::u16string &text)
{
    // The box measures its text at once, between frames, where the game's
    // text path is the driver's; felab has none and draws in memory.
    FM_setPath(FM_PATHSOFT);
    if (kind == MSGBOX_LISTKIND) {
        MSGBOX_showList(SCREEN_top(), text.c_str(), u"First choice", u"Second choice", u"Third choice", 0, "compete");
        return;
    }
    MSGBOX_show(SCREEN_top(), text.c_str(), kind, kind == MSGBOX_TIMEDKIND ? TIMED_FRAMES : 0, 0, nullptr, 0);
}

void queueRequests()
{
    for (const Request &r : g_lab.requests) {
        if (r.frame != g_lab.frame)
            continue;
        if (r.command == "msgbox")
            openBox(std::atoi(r.name.c_str()), r.text);
        else if (r.command == "back")
            FE_gotoScreen(nullptr, 0);
        else
            FE_gotoScreen(r.name.c_str(), r.command == "go" ? 0 : 1);
    }
}

// The off-screen front end the game draws in its software mode.
void startDrawing(const std::string &data, int32_t language)
{
    DISPLAY_setsize(640, 480, 16);
    FM_init(5, 25, FM_PATHSOFT);
    FEDRAW_setMatchMode(0);
    FEDRAW_initTextState();
    FEDRAW_initBoxTables();
    FEDRAW_createSurface();
    FELAB_loadFonts(data, language);
    FE_readPreferences();
}

bool writeFrame(const std::string &path, std::string *error)
{
    return FELABWIN_writeWindow(FEDRAW_surface(), path, error);
}

// felab draw SCRIPT OUT.png [options]: the script through the 2D layer.
int draw(int argc, char **argv)
{
    if (argc < 4)
        return usage();
    FeDrawLabOptions o;
    for (int i = 4; i < argc; i++) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--data" && more)
            o.data = argv[++i];
        else if (a == "--bits" && more)
            o.bits = std::atoi(argv[++i]);
        else if (a == "--size" && more && std::sscanf(argv[i + 1], "%dx%d", &o.width, &o.height) == 2)
            i++;
        else if (a == "--language" && more)
            o.language = std::atoi(argv[++i]);
        else if (a == "--zones")
            o.zones = true;
        else if (a == "--3d")
            o.driver = true;
        else
            return usage();
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::fprintf(stderr, "felab: cannot read %s\n", argv[2]);
        return 1;
    }
    std::stringstream script;
    script << in.rdbuf();
    MEM_defaultflags = 0;
    if (MEM_init(HEAP_BYTES) <= 0) {
        std::fputs("felab: no memory\n", stderr);
        return 1;
    }
    ImagePicture picture;
    std::string log, error;
    if (!FELAB_draw(script.str(), o, &picture, &log, &error) || !IMAGEIO_writepicture(argv[3], picture, &error)) {
        std::fprintf(stderr, "felab: %s\n", error.c_str());
        return 1;
    }
    std::fputs(log.c_str(), stdout);
    return 0;
}

void loadDatabase(int language)
{
    // The user's saved games and settings, as the game finds them.
    FILESYS_init(0, 0, 0);
    SAVE_init();
    SAVE_initFrontEnd();
    KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000);
    KVDB_clearTables();
    KVDB_resetStats();
    LANG_loadDatabaseFiles(language);
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    FETM_initCup(0, 0);
    // The language's default teams on both sides, as a match would find them.
    TEAMSEL_defaultTeams();
    TEAMSEL_buildMatchSides();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "draw") == 0)
        return draw(argc, argv);
    Options o;
    if (!parse(argc, argv, &o))
        return usage();
    std::string error;
    if (!o.script.empty() && !readScriptFile(o.script, &error)) {
        std::fprintf(stderr, "felab: %s\n", error.c_str());
        return 1;
    }
    if (o.window) {
        g_lab.window = true;
        bool scripted = !o.script.empty();
        bool pointer = std::any_of(g_lab.held.begin(), g_lab.held.end(), [](const Held &h) { return h.pointer; });
        if (!g_lab.requests.empty()) {
            std::fputs("felab: a window run takes no screen requests or message boxes in its script\n", stderr);
            return 2;
        }
        FELABWIN_run({o.data, o.screen, o.language, o.mode, o.framesGiven ? o.frames : -1, o.shots,
                      scripted ? readKeyboard : nullptr, scripted && pointer ? readMouse : nullptr, o.home, o.saves,
                      o.match});
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    MEM_defaultflags = 0;
    if (MEM_init(HEAP_BYTES) <= 0) {
        std::fputs("felab: no memory\n", stderr);
        return 1;
    }
    std::string root = o.data + "/data/";
    // The language images live in the permanent pool, as in the program.
    FERES_init(PERMANENT_BYTES, (root + "cmn/fe/").c_str(), (root + (o.inmatch ? "beart/" : "feart/")).c_str(),
               "user/");
    FERES_setLoadHook(0, loadPlain);
    FERES_setLoadHook(1, loadUnpacked);
    FERES_setExistsHook(exists);
    FERES_setSizeHook(size);
    FERES_createTempPool(0x600000);
    CTRL_command(0, nullptr, 0);
    CTRL_registerDevice(1, 1, 0, readKeyboard, nullptr);
    CTRL_registerDevice(2, 2, 0, readMouse, nullptr);
    if (o.trace)
        FETRACE_set(watch);
    if (o.language >= 0)
        loadDatabase(o.language);
    if (o.draws())
        startDrawing(o.data, o.language < 0 ? 0 : o.language);
    FE_init(o.inmatch ? 1 : 0);
    // The match load opens the pause menus' archive; here nothing else would.
    if (o.inmatch)
        FERES_openPauseArchive();
    // Without a language asked for, the club database the team screens
    // list, in the install's language.
    if (o.language < 0) {
        KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000);
        KVDB_clearTables();
        LANG_loadDatabaseFiles(SETTINGS_getLanguage(SETTINGS_get()));
    }
    // The database's language change reloads the fonts through the game's
    // own folders; felab's come from the data folder given.
    if (o.draws())
        FELAB_loadFonts(o.data, o.language < 0 ? 0 : o.language);
    // Inside a match only the pause menus are registered, as the match does
    // when it starts them (the front end's screens and the pause menus
    // together overflow the registry).
    if (o.inmatch)
        PAUSE_registerAll();
    else
        FE_registerScreens();
    SCREEN_register("standin", standinScreen, GROUP_ARTROOT);
    if (o.mode >= 0)
        FE_setGameMode(o.mode);
    if (o.trace)
        FEOBJ_send(WIDGET_soundObject(), 1703, (intptr_t)playSound, 2);
    if (!o.screen.empty())
        FE_gotoScreen(o.screen.c_str(), 0);
    for (g_lab.frame = 0; g_lab.frame < (uint32_t)o.frames && FE_exitCode() == 0; g_lab.frame++) {
        for (int t = 0; t < TICKS_PER_FRAME; t++)
            TIMER_simulatetick();
        CTRL_command(2, nullptr, 0);
        CTRL_command(3, nullptr, 0);
        queueRequests();
        // The frame is open while the screens update: a list filled then
        // measures its texts with fonts the frame's driver makes.
        if (o.draws())
            FEDRAW_beginFrame();
        FE_update();
        FE_sendTopScreen(0);
        FE_sendTopScreen(2);
        if (o.draws())
            FEDRAW_endFrame();
        for (const auto &s : o.shots) {
            if (s.first == g_lab.frame && !writeFrame(s.second, &error)) {
                std::fprintf(stderr, "felab: %s\n", error.c_str());
                return 1;
            }
        }
    }
    if (!o.png.empty() && !writeFrame(o.png, &error)) {
        std::fprintf(stderr, "felab: %s\n", error.c_str());
        return 1;
    }
    std::printf("frames %u exit %d depth %d\n", g_lab.frame, FE_exitCode(), SCREEN_depth());
    FETRACE_set(nullptr);
    while (SCREEN_top()) {
        SCREEN_pop();
        FERES_closePackages();
    }
    FE_shutdown();
    CTRL_command(1, nullptr, 0);
    FERES_freeTempPool();
    return 0;
}
