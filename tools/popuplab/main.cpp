// popuplab POPUPS.big ID OUT.png [--info FILE] [--frame N --of M] [--in|--out]
//          [--bits 16|32] [--data DIR]
// popuplab POPUPS.big ID --list
// Draws one layout of a popup archive as the match draws its running panel:
// the information record's fields from FILE ("kind N", "time SECONDS", and
// per side "team S N", "player S N", "possession S N", "shirt S N",
// "stats S N N ...", "player-name S TEXT", "team-name S TEXT"), what the
// panels read beside it (per side "formation S DEFENCE MIDFIELD ATTACK",
// the rows of the active tactic set; "season S PLAYED WON DRAWN LOST FOR
// AGAINST POINTS"; "team-record S NAME", the team record's name; "kicks
// S K1 .. K5", the shoot-out marks; and the
// scene's persons, "person N SHIRT NAME"), the panel
// N frames into an M-frame transition in (or out), fonts and language texts
// and the misc texture page's pictures from the install folder DIR (default
// build/install). --list prints every
// object after loading: kind, z, position, transition and field code.
#include "engine/clip/clip.h"
#include "engine/debug/print.h"
#include "engine/dtex/dtex.h"
#include "engine/dtex/dtexstate.h"
#include "engine/file/pack.h"
#include "engine/gfx/display.h"
#include "engine/mem/heap.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/msetup.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/fontman.h"
#include "game/fe/draw/rounded.h"
#include "game/fe/res/feres.h"
#include "game/fe/text/lang.h"
#include "game/match/ai.h"
#include "game/match/team.h"
#include "game/present/popup.h"
#include "game/present/popup/popuplayout.h"
#include "game/present/popup/popuppanel.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/tpage/tpage.h"
#include "game/present/y3d/y3d.h"
#include "tools/blinthlab/labscenes.h"
#include "tools/felab/fedrawlab.h"
#include "tools/imageio/imageio.h"
#include "tools/toolfile/toolfile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string archive, out, info, data = "build/install";
    int32_t id = -1, frame = -1, of = 0, bits = 16;
    bool out_ = false, list = false;
};

int usage()
{
    std::fputs("usage: popuplab POPUPS.big ID OUT.png [--info FILE] [--frame N --of M] [--in|--out]\n"
               "                [--bits 16|32] [--data DIR]\n"
               "       popuplab POPUPS.big ID --list\n",
               stderr);
    return 2;
}

bool number(const char *text, int32_t low, int32_t high, int32_t *out)
{
    char *end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < low || v > high)
        return false;
    *out = (int32_t)v;
    return true;
}

bool parse(int argc, char **argv, Options *o)
{
    if (argc < 4)
        return false;
    o->archive = argv[1];
    if (!number(argv[2], 0, POPUP_LAYOUTS - 1, &o->id))
        return false;
    int32_t i = 3;
    if (std::string(argv[3]) == "--list") {
        o->list = true;
        return argc == 4;
    }
    o->out = argv[i++];
    for (; i < argc; i++) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--info" && more)
            o->info = argv[++i];
        else if (a == "--data" && more)
            o->data = argv[++i];
        else if (a == "--frame" && more && number(argv[++i], 0, 100000, &o->frame))
            continue;
        else if (a == "--of" && more && number(argv[++i], 1, 100000, &o->of))
            continue;
        else if (a == "--bits" && more && number(argv[++i], 16, 32, &o->bits) && (o->bits == 16 || o->bits == 32))
            continue;
        else if (a == "--in")
            o->out_ = false;
        else if (a == "--out")
            o->out_ = true;
        else
            return false;
    }
    return (o->frame < 0) == (o->of == 0) && (o->frame < 0 || o->frame <= o->of);
}

void copyWide(char16_t *to, int32_t capacity, const std::string &text)
{
    int32_t k = 0;
    for (; k < capacity - 1 && k < (int32_t)text.size(); k++)
        to[k] = (unsigned char)text[k];
    to[k] = 0;
}

// "person N SHIRT NAME": scene person N as the match's scene would hold him.
bool infoPerson(int32_t n, std::istringstream &in)
{
    int32_t shirt = 0;
    std::string name;
    if (!(in >> shirt) || !std::getline(in >> std::ws, name) || name.empty())
        return false;
    ScenePerson &person = WORLD_sceneDescription()->persons[n];
    person.shirtNumber = shirt;
    copyWide(person.name, (int32_t)(sizeof person.name / 2), name);
    return true;
}

// One "key [side] values" line of the information file; false for a bad one.
bool infoLine(const std::string &line, ChorePopupInfo *info)
{
    std::istringstream in(line);
    std::string key;
    if (!(in >> key) || key[0] == '#')
        return true;
    if (key == "kind")
        return (bool)(in >> info->kind);
    if (key == "time")
        return (bool)(in >> info->seconds);
    int32_t side = -1;
    if (!(in >> side) || side < 0 || (key == "person" ? side >= SCENE_PERSONS : side > 1))
        return false;
    if (key == "person")
        return infoPerson(side, in);
    ChorePopupSide &s = info->sides[side & 1];
    if (key == "team")
        return (bool)(in >> s.team);
    if (key == "player")
        return (bool)(in >> s.slot);
    if (key == "possession")
        return (bool)(in >> s.possession);
    if (key == "shirt")
        return (bool)(in >> s.shirt);
    if (key == "stats") {
        uint32_t v = 0;
        for (uint16_t &stat : s.stats)
            if (in >> v)
                stat = (uint16_t)v;
        return true;
    }
    if (key == "formation") {
        // The side's active tactic set: the rows of its defence, midfield
        // and attack tables, every slot filled.
        static TeamSheet sheets[2];
        TeamSheet &sheet = sheets[side];
        TacticSet &set = sheet.tacticSets[0];
        for (uint8_t &row : set.lineShapes) {
            int32_t n = 0;
            if (!(in >> n) || n < 0 || n > 255)
                return false;
            row = (uint8_t)n;
        }
        for (LaneEntry &slot : set.slots)
            slot.used = 1;
        sheet.activeSet = 0;
        MSETUP_getSide(side)->sheet = &sheet;
        std::memcpy(MATCH_getTeam((uint32_t)side)->sheet, &sheet, sizeof sheet);
        return true;
    }
    if (key == "season") {
        MatchTeamSetup *t = MSETUP_getSide(side);
        return (bool)(in >> t->played >> t->won >> t->drawn >> t->lost >> t->goalsFor >> t->goalsAgainst >>
                      t->tablePoints);
    }
    if (key == "kicks") {
        uint32_t *marks = AI_getState()->shootout.markers[side];
        for (int32_t k = 0; k < 5; k++)
            if (!(in >> marks[k]))
                return false;
        return true;
    }
    std::string rest;
    std::getline(in >> std::ws, rest);
    if (key == "team-record") {
        // The side's team record, whose name the standings and the
        // shoot-out panels show.
        static KvdbTeamRecord records[2];
        copyWide(records[side].name, (int32_t)(sizeof records[side].name / 2), rest);
        MSETUP_getSide(side)->teamRecord = &records[side];
    } else if (key == "player-name")
        copyWide(s.playerName, (int32_t)(sizeof s.playerName / 2), rest);
    else if (key == "team-name")
        copyWide(s.teamName, (int32_t)(sizeof s.teamName / 2), rest);
    else
        return false;
    return true;
}

bool readInfo(const std::string &path, ChorePopupInfo *info, std::string *error)
{
    std::vector<uint8_t> bytes;
    if (!TOOLFILE_read(path, &bytes)) {
        *error = "cannot read " + path;
        return false;
    }
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    for (int32_t n = 1; std::getline(in, line); n++)
        if (!infoLine(line, info)) {
            *error = path + ":" + std::to_string(n) + ": bad line";
            return false;
        }
    return true;
}

std::string g_root;

std::string hostPath(const char *name)
{
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

void *load(const char *name, int32_t flags, bool unpack)
{
    std::vector<uint8_t> bytes;
    if (!TOOLFILE_read(hostPath(name), &bytes))
        return nullptr;
    int32_t unpacked = unpack ? PACK_unpackedsize(bytes.data(), (int32_t)bytes.size()) : 0;
    int32_t size = unpacked > 0 ? unpacked : (int32_t)bytes.size();
    void *block = MEM_alloc("POPUPLABFILE", size, flags);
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

void *loadPlain(const char *name, int32_t flags)
{
    return load(name, flags, false);
}

void *loadUnpacked(const char *name, int32_t flags)
{
    return load(name, flags, true);
}

int32_t exists(const char *name)
{
    std::vector<uint8_t> bytes;
    return TOOLFILE_read(hostPath(name), &bytes) ? 1 : 0;
}

int32_t size(const char *name)
{
    std::vector<uint8_t> bytes;
    return TOOLFILE_read(hostPath(name), &bytes) ? (int32_t)bytes.size() : 0;
}

void languageTexts(const std::string &data)
{
    std::string root = data + "/data/";
    FERES_init(1 << 20, (root + "cmn/fe/").c_str(), (root + "beart/").c_str(), "user/");
    FERES_setLoadHook(0, loadPlain);
    FERES_setLoadHook(1, loadUnpacked);
    FERES_setExistsHook(exists);
    FERES_setSizeHook(size);
    FERES_createTempPool(0x600000);
    KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000);
    KVDB_clearTables();
    LANG_loadDatabaseFiles(0);
}

// The match's misc texture page, whose slots hold the pictures the panels
// draw (the shoot-out marks, the substitution arrows).
bool miscPage(const std::string &data, std::string *error)
{
    static std::vector<uint8_t> shapes;
    std::vector<uint8_t> text;
    std::string folder = data + "/data/enviro/";
    if (!TOOLFILE_read(folder + "misc16.tpl", &text) || !TOOLFILE_read(folder + "misc16.fsh", &shapes)) {
        *error = "cannot read the misc shapes in " + folder;
        return false;
    }
    TPAGE_init(8, 256);
    if (TPAGE_load(reinterpret_cast<const char *>(text.data()), (uint32_t)text.size(), 0) != 1) {
        *error = "cannot lay out " + folder + "misc16.tpl";
        return false;
    }
    TPAGE_fillFromShapes(shapes.data());
    TPAGE_createPages();
    TPAGE_upload();
    TPAGE_loadTextures();
    return true;
}

void list(const PopupLayout *layout)
{
    std::printf("layout %d: %d objects, %d transitions, origin %d,%d\n", (int)layout->id, (int)layout->objectCount,
                (int)layout->transitionCount, (int)layout->originX, (int)layout->originY);
    for (int32_t k = 0; k < layout->objectCount; k++) {
        const PopupObject *o = layout->objects[k];
        int32_t x = 0, y = 0;
        switch (o->kind) {
        case 0: x = o->shape.x, y = o->shape.y; break;
        case 1: x = o->text.x, y = o->text.y; break;
        case 12: case 13: x = o->box4.x, y = o->box4.y; break;
        case 24: case 25: case 27: x = o->rounded.x, y = o->rounded.y; break;
        case 26: x = o->line.x0, y = o->line.y0; break;
        case 28: x = o->triangle.x, y = o->triangle.y; break;
        default: break;
        }
        const char *field = o->fieldCode ? POPUP_fieldNameOf(o->fieldCode) : nullptr;
        std::printf("  kind %2d z %3d at %4d,%4d transition %2d field %3d %s name \"%s\"\n", (int)o->kind, (int)o->z,
                    (int)x, (int)y, o->transition ? (int)o->transition->index : -1, (int)o->fieldCode,
                    field ? field : "", o->name);
    }
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
    if (!parse(argc, argv, &o))
        return usage();
    std::vector<uint8_t> archive;
    if (!TOOLFILE_read(o.archive, &archive)) {
        std::fprintf(stderr, "popuplab: cannot read %s\n", o.archive.c_str());
        return 1;
    }
    ChorePopupInfo info{};
    info.kind = (uint32_t)o.id;
    std::string error;
    if (!o.info.empty() && !readInfo(o.info, &info, &error)) {
        std::fprintf(stderr, "popuplab: %s\n", error.c_str());
        return 1;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    MEM_defaultflags = 0;
    if (MEM_init(48 << 20) <= 0) {
        std::fputs("popuplab: no memory\n", stderr);
        return 1;
    }
    PRINT_init();
    PRINT_setchannel(PRINT_3D, 1);
    DISPLAY_setsize(640, 480, o.bits);
    POPUP_createTable();
    POPUP_loadLayout(o.id, POPUP_entryNames[o.id], archive.data(), (int32_t)archive.size());
    PopupLayout *layout = POPUP_getLayout(o.id);
    if (o.list) {
        list(layout);
        return 0;
    }
    if (!LAB_open(o.bits, &error)) {
        std::fprintf(stderr, "popuplab: %s\n", error.c_str());
        return 1;
    }
    DISPLAY_setsize(640, 480, o.bits);
    Y3D_resetViewport();
    DTEX_reset();
    DTEX_readdriver();
    if (!miscPage(o.data, &error)) {
        std::fprintf(stderr, "popuplab: %s\n", error.c_str());
        LAB_close();
        return 1;
    }
    languageTexts(o.data);
    FM_init(5, 25, FM_PATHDRIVER);
    FEDRAW_initTextState();
    FEDRAW_initBoxTables();
    FELAB_loadFonts(o.data, 0);
    LAB_clear(0xFF306030u);
    CLIP_setview(0.0f, 0.0f, 640.0f, 480.0f, 1.0f, 0.0001f);
    PopupState &p = POPUP_state();
    p.info = info;
    p.layout = layout;
    POPUP_computeKindValues();
    if (o.of > 0) {
        POPUP_setState(2, 0);
        POPUP_setState(o.out_ ? 3 : 1, o.of);
        for (int32_t k = 0; k < o.frame; k++)
            POPUP_update();
    } else {
        POPUP_setState(2, 0);
    }
    if (p.layout)
        POPUP_draw(p.layout, POPUP_fieldText);
    ImagePicture picture = LAB_capture(2);
    TPAGE_shutdown();
    for (uint32_t &px : picture.argb)
        px |= 0xFF000000u;
    LAB_close();
    if (!IMAGEIO_writepicture(o.out, picture, &error)) {
        std::fprintf(stderr, "popuplab: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
