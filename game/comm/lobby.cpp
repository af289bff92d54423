// The lobby launcher link: the shared block and its once-a-second poll, the
// walk of the launch file over a fixed tree of element descriptors, and the
// launch that hosts or joins the file's match. The launcher writes the block
// from its own process without a lock: the state word is read with acquire
// and written with release ordering, so a command's words are in place
// before its state says so.
#include "game/comm/lobby.h"

#include "game/app/app.h"
#include "game/comm/fenet.h"
#include "game/comm/netgame.h"
#include "game/comm/xml.h"
#include "game/data/db/kvdb_files.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/msetup.h"
#include "game/match/settings.h"

#include "engine/debug/print.h"
#include "engine/file/bufstream.h"
#include "platform/shm/sharedblock.h"
#include "platform/user/userdir.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>

namespace {

// How long the launcher's counter may stand still, in milliseconds, before a watched block goes
// back to idle.
constexpr uint32_t WATCH_MS = 5000;
constexpr int32_t LAUNCH_MOST = 64 * 1024;
// Counts characters, not bytes, for the wide names: there it means 32 char16_t units.
constexpr int32_t VALUE_BYTES = 32;
constexpr int32_t GAME_SETTINGS = 17;
constexpr int32_t PLAYER_SETTINGS = 4;
constexpr const char *LAUNCH_FILE = "ZANT2001.XML";
constexpr uint32_t DEFAULTS_KEEP_LANGUAGE = 0x10000000;

// A non-null block.view is what marks the link as open. The clock is kept when the block closes.
struct Link {
    SharedBlock block{-1, nullptr, 0, {}};
    LobbyHandler handler = nullptr;
    void *user = nullptr;
    uint32_t launcherSeen = 0;
    uint32_t deadline = 0;
    LobbyClock clock = SHBLOCK_milliseconds;
};
Link g_link;

const int32_t PLAYER_INITIAL[PLAYER_SETTINGS] = {0, 1, 2, 3};

LaunchRecords initialRecords()
{
    LaunchRecords r{};
    std::memcpy(r.playerSettings, PLAYER_INITIAL, sizeof PLAYER_INITIAL);
    return r;
}
// The records outlive a launch: reading a file overwrites just the values it names. TREE holds
// pointers into this object, so it must be reset by assignment in place.
LaunchRecords g_records = initialRecords();

uint8_t *bytes()
{
    return static_cast<uint8_t *>(g_link.block.view);
}

// Puts the word together from its bytes, lowest first, so the offset needs no alignment: 2C 01 00
// 00 reads as 300.
uint32_t word(int32_t offset)
{
    const uint8_t *p = bytes() + offset;
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

void putWord(int32_t offset, uint32_t value)
{
    uint8_t *p = bytes() + offset;
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(value >> (8 * i));
}

// The atomic access needs LOBBY_STATE to fall on an address aligned for a 32-bit word, unlike
// word() and putWord(), which go byte by byte.
std::atomic_ref<uint32_t> stateWord()
{
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t *>(bytes() + LOBBY_STATE));
}

uint32_t state()
{
    return stateWord().load(std::memory_order_acquire);
}

void setState(uint32_t value)
{
    stateWord().store(value, std::memory_order_release);
}

// ---- the launch file's walk ----

enum class Value { None, Text, Wide, Local, Select, Set, Add };

// Parent and children are indexes into TREE. The -1 after the last child is required, because
// unset entries are zero and would read as E_ROOT.
struct LaunchElement {
    int8_t parent; // -1 none
    int8_t children[7]; // -1 ends the list
    const char *name;
    Value handler;
    void *target;
};

struct LaunchWalk {
    int32_t current, matched; // descriptors, -1 none
    int32_t gameEntry;        // the selected game setting, -1 none
    int32_t playerCursor;     // the last player setting taken, -1 before the first
};

// These values index TREE, so a new element must take the same position in both lists.
enum : int8_t {
    E_ROOT, E_MMLAUNCH, E_MMVERSION, E_GAMEVERSION, E_HOST, E_HOSTNAME, E_HOSTADDRESS, E_CLIENT, E_CLIENTNAME,
    E_CLIENTADDRESS, E_GAMESETTING, E_GAMEID, E_GAMEVALUE, E_PLAYERSETTING, E_PLAYERNAME, E_PLAYERID, E_PLAYERVALUE,
};

// The targets are untyped, so each handler must match its field: Text a 32-byte array, Wide 32
// char16_t units, Local a uint16_t, Set and Add an int32_t array. Select does not write through
// its target, but onValue skips elements whose target is null, so it needs one all the same.
const LaunchElement TREE[] = {
    {-1, {E_MMLAUNCH, -1}, "", Value::None, nullptr},
    {-1, {E_MMVERSION, E_GAMEVERSION, E_HOST, E_CLIENT, E_GAMESETTING, E_PLAYERSETTING, -1}, "MMLAUNCH", Value::None,
     nullptr},
    {E_MMLAUNCH, {-1}, "MM_VERSION", Value::Text, g_records.versions[0]},
    {E_MMLAUNCH, {-1}, "GAME_VERSION", Value::Text, g_records.versions[1]},
    {E_MMLAUNCH, {E_HOSTNAME, E_HOSTADDRESS, -1}, "HOST", Value::Local, &g_records.host.local},
    {E_HOST, {-1}, "NAME", Value::Wide, g_records.host.name},
    {E_HOST, {-1}, "IPADDRESS", Value::Text, g_records.host.address},
    {E_MMLAUNCH, {E_CLIENTNAME, E_CLIENTADDRESS, -1}, "CLIENT", Value::Local, &g_records.client.local},
    {E_CLIENT, {-1}, "NAME", Value::Wide, g_records.client.name},
    {E_CLIENT, {-1}, "IPADDRESS", Value::Text, g_records.client.address},
    {E_MMLAUNCH, {E_GAMEID, E_GAMEVALUE, -1}, "GAME_SETTING", Value::None, nullptr},
    {E_GAMESETTING, {-1}, "GAME_SETTING_ID", Value::Select, g_records.gameSettings},
    {E_GAMESETTING, {-1}, "GAME_SETTING_VALUE", Value::Set, g_records.gameSettings},
    {E_MMLAUNCH, {E_PLAYERNAME, E_PLAYERID, E_PLAYERVALUE, -1}, "PLAYER_SETTING", Value::None, nullptr},
    {E_PLAYERSETTING, {-1}, "NAME", Value::None, nullptr},
    {E_PLAYERSETTING, {-1}, "PLAYER_SETTING_ID", Value::None, nullptr},
    {E_PLAYERSETTING, {-1}, "PLAYER_SETTING_VALUE", Value::Add, g_records.playerSettings},
};

// Leading white space, an optional sign and digits; anything else ends the
// number, and one past the 32-bit range stops at its end.
int32_t decimal(const char *text)
{
    while (*text && std::isspace((unsigned char)*text))
        text++;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;
    int64_t value = 0;
    // Clamping at 2147483648 on each digit keeps the 64-bit value from overflowing on long input.
    // That bound fits once negated, and the line after the loop lowers it by one for positive
    // numbers: "3000000000" gives 2147483647 and "-3000000000" gives -2147483648.
    for (; *text >= '0' && *text <= '9'; text++)
        value = std::min<int64_t>(value * 10 + (*text - '0'), (int64_t)INT32_MAX + 1);
    value = negative ? -value : std::min<int64_t>(value, INT32_MAX);
    return (int32_t)value;
}

void takeValue(LaunchWalk *walk, const LaunchElement &e, const char *text)
{
    switch (e.handler) {
    case Value::Text: {
        char *target = static_cast<char *>(e.target);
        // A value of 32 characters or more fills the field and leaves no terminating zero, so
        // readers must bound their copy as launch() does with the address.
        size_t n = std::min(std::strlen(text), (size_t)VALUE_BYTES);
        std::memset(target, 0, VALUE_BYTES);
        std::memcpy(target, text, n);
        break;
    }
    case Value::Wide: {
        char16_t *target = static_cast<char16_t *>(e.target);
        size_t n = std::min(std::strlen(text), (size_t)VALUE_BYTES);
        // Each byte becomes one 16-bit unit without decoding, and the rest of the field is cleared
        // so that nothing of an earlier name remains.
        for (size_t i = 0; i < (size_t)VALUE_BYTES; i++)
            target[i] = i < n ? (char16_t)(unsigned char)text[i] : 0;
        break;
    }
    case Value::Local:
        *static_cast<uint16_t *>(e.target) = strcasecmp(text, "LOCAL") == 0 ? 1 : 0;
        break;
    case Value::Select: {
        // The identifier must be exactly "1" to "17"; "07" matches nothing. Without a match the
        // entry stays -1 and the value that follows is ignored. Identifier 8 selects entry 7, the
        // half length.
        walk->gameEntry = -1;
        for (int32_t n = 1; n <= GAME_SETTINGS; n++)
            if (strcasecmp(text, std::to_string(n).c_str()) == 0)
                walk->gameEntry = n - 1;
        break;
    }
    case Value::Set:
        if (walk->gameEntry >= 0)
            static_cast<int32_t *>(e.target)[walk->gameEntry] = decimal(text);
        break;
    case Value::Add:
        // Player values are stored by their order in the file, as PLAYER_SETTING_ID has no
        // handler. The first goes to entry 0 and the fourth to entry 3; from the fifth on the
        // cursor rests at 4 and the values are dropped.
        if (walk->playerCursor + 1 < PLAYER_SETTINGS)
            static_cast<int32_t *>(e.target)[++walk->playerCursor] = decimal(text);
        else
            walk->playerCursor = PLAYER_SETTINGS;
        break;
    case Value::None:
        break;
    }
}

void onStart(void *user, const char *name)
{
    LaunchWalk *walk = static_cast<LaunchWalk *>(user);
    const LaunchElement &here = TREE[walk->current];
    for (int i = 0; here.children[i] >= 0; i++) {
        if (strcasecmp(TREE[here.children[i]].name, name) == 0) {
            walk->current = walk->matched = here.children[i];
            return;
        }
    }
    // An unknown element takes no values, but the walk still steps down to the first child so that
    // the end tag has a level to leave. Inside HOST, an unknown tag moves current to E_HOSTNAME,
    // and its end tag returns it to E_HOST.
    walk->matched = -1;
    if (here.children[0] >= 0)
        walk->current = here.children[0];
}

void onEnd(void *user)
{
    LaunchWalk *walk = static_cast<LaunchWalk *>(user);
    // MMLAUNCH has no parent in the tree, so its end tag leaves the walk where it is.
    if (TREE[walk->current].parent >= 0)
        walk->current = TREE[walk->current].parent;
}

void onValue(void *user, const char *text)
{
    LaunchWalk *walk = static_cast<LaunchWalk *>(user);
    if (walk->matched >= 0 && TREE[walk->matched].handler != Value::None && TREE[walk->matched].target)
        takeValue(walk, TREE[walk->matched], text);
}

// The attribute's name is ignored: its value is handled like the element's text, so LOCAL may be
// given either way.
void onAttribute(void *user, const char *, const char *value)
{
    onValue(user, value);
}

void onText(void *user, const char *text)
{
    // An end tag does not clear matched, so the white space between tags would otherwise overwrite
    // the value just taken.
    if (text[std::strspn(text, " \t\r\n")] != 0)
        onValue(user, text);
}

// The launch file in the per-user folder, its name in any letter case.
std::string launchPath()
{
    char folder[1024];
    if (!USERDIR_get(folder, sizeof folder))
        return "";
    std::string found;
    if (DIR *dir = opendir(folder)) {
        while (dirent *entry = readdir(dir)) {
            if (strcasecmp(entry->d_name, LAUNCH_FILE) == 0) {
                found = std::string(folder) + "/" + entry->d_name;
                break;
            }
        }
        closedir(dir);
    }
    return found;
}

void readLaunchFile()
{
    std::string path = launchPath();
    BufStream *stream = path.empty() ? nullptr : BUF_open(path.c_str());
    if (!stream) {
        PRINT_printf(PRINT_NET, "net: no launch file %s: the launch keeps its records\n", LAUNCH_FILE);
        return;
    }
    int32_t size = BUF_size(stream);
    if (size <= 0 || size > LAUNCH_MOST) {
        PRINT_printf(PRINT_NET, "net: the launch file holds %d bytes, over %d: the launch keeps its records\n", size,
                     LAUNCH_MOST);
        BUF_close(stream);
        return;
    }
    char *buffer = static_cast<char *>(BUF_alloc(size));
    // A short read is not parsed, which leaves the records as they were.
    if (buffer && BUF_read(stream, buffer, size) == size)
        LOBBY_readLaunch(buffer, size);
    if (buffer)
        BUF_free(buffer);
    BUF_close(stream);
}

// ---- the launch ----

struct GameSetting {
    // slot is the file's identifier less one, and high is the largest value accepted, counting
    // from 0.
    int32_t slot, high;
    void (*set)(SettingsRecord *, int32_t);
    const char *name;
};

// Covers slots 3 to 12. The walk also stores values for the other slots, but they are not applied
// from here.
const GameSetting GAME_SETTING_TABLE[] = {
    {7, 6, SETTINGS_setHalfLength, "half length"},   {3, 2, SETTINGS_setSubstitutions, "substitutions"},
    {8, 1, SETTINGS_setFatigue, "fatigue"},          {4, 5, SETTINGS_setStadiumChoice, "stadium"},
    {5, 2, SETTINGS_setTimeOfDay, "time of day"},    {6, 2, SETTINGS_setWeather, "weather"},
    {9, 3, SETTINGS_setGameSpeed, "game speed"},     {10, 1, SETTINGS_setBookings, "bookings"},
    {11, 1, SETTINGS_setOffside, "offside"},         {12, 1, SETTINGS_setInjuries, "injuries"},
};

void applyGameSettings(SettingsRecord *settings)
{
    for (const GameSetting &g : GAME_SETTING_TABLE) {
        // Just the low byte counts, taken as signed: 255 becomes -1 and is refused, while 258
        // counts as 2.
        int32_t value = (int8_t)(g_records.gameSettings[g.slot] & 0xFF);
        if (value < 0 || value > g.high) {
            PRINT_printf(PRINT_NET, "net: the launch's %s %d is not 0..%d: the default stays\n", g.name, value, g.high);
            continue;
        }
        g.set(settings, value);
    }
}

// A team the database holds, else the table's own choice for the side.
int32_t sideTeam(int32_t entry)
{
    int32_t id = g_records.playerSettings[entry];
    if (KVDB_getTeam(nullptr, id))
        return id;
    PRINT_printf(PRINT_NET, "net: the launch's team %d is not in the database\n", id);
    return PLAYER_INITIAL[entry];
}

// Runs in two stages: first the session is opened from the two parties, then the match is built
// from the settings. Without a session the mode returns to normal, which also keeps LOBBY_poll
// from launching again on its next call.
void launch()
{
    readLaunchFile();
    bool hosts = g_records.host.local == 1;
    const LaunchParty &local = hosts ? g_records.host : g_records.client;
    const LaunchParty &other = hosts ? g_records.client : g_records.host;
    uint16_t name[26] = {};
    // The record's name may fill its 32 units with no terminator, so 25 are copied and the last
    // unit of the local array stays zero.
    for (int i = 0; i < 25; i++)
        name[i] = local.name[i];
    NETGAME_control(39, name, 0);
    uint8_t block[FENET_PLAYERBYTES];
    LOBBY_partyBlock(&local, block);
    FENET_control(4, block, 0);
    char address[33] = {};
    std::memcpy(address, other.address, 32);
    // A host whose joiner never came still holds the session it opened:
    // it would play the launched match alone and report it played.
    if (!FENET_control(23, address, hosts ? 1 : 0))
        NETGAME_control(7, nullptr, 0);
    if (!NETGAME_control(13, nullptr, 0)) {
        APP_setmode(APP_MODE_NORMAL);
        return;
    }
    // LOBBY_poll enters in lobby mode, so another mode here was set during the calls above; unless
    // it is the launched mode, the match is not prepared.
    if (APP_getmode() == APP_MODE_LOBBY)
        APP_setmode(APP_MODE_LAUNCHED);
    else if (APP_getmode() != APP_MODE_LAUNCHED)
        return;
    SettingsRecord *settings = SETTINGS_get();
    // The defaults come first, since the setters below replace some of them and a refused launch
    // value relies on the default being there.
    SETTINGS_setDefaults(settings, DEFAULTS_KEEP_LANGUAGE);
    SETTINGS_setLaunchOption(settings, 1);
    SETTINGS_setGoalTarget(settings, 1);
    SETTINGS_setPitchSize(settings, 0);
    SETTINGS_setTieType(settings, 3);
    SETTINGS_setFixtureSpare(settings, 0);
    SETTINGS_setGameMode(settings, 2);
    applyGameSettings(settings);
    // The database files are loaded before sideTeam looks up the launch's teams.
    KVDB_loadFiles(SETTINGS_getLanguage(settings));
    // Entries 1 and 3 are the second and fourth player values of the file; if a team is not found,
    // the side falls back to team 1 or 3.
    MSETUP_buildMatchSide(0, sideTeam(1));
    MSETUP_buildMatchSide(1, sideTeam(3));
    MSETUP_freeBuffers();
    SETTINGS_prepareMatchCopy();
    FENET_control(7, nullptr, 0);
}

} // namespace

// Returns 1 just when this call opened the block. With a block already open it returns 0 but still
// installs the new handler; when opening fails the handler is cleared again.
int32_t LOBBY_openshared(const char *name, LobbyHandler handler, void *user)
{
    g_link.handler = handler;
    g_link.user = user;
    if (g_link.block.view)
        return 0;
    if (!SHBLOCK_open(name, LOBBY_BLOCKBYTES, &g_link.block)) {
        g_link.handler = nullptr;
        g_link.user = nullptr;
        return 0;
    }
    putWord(LOBBY_GAMECOUNTER, 0);
    setState(LOBBY_IDLE);
    putWord(LOBBY_PRESENT, 1);
    return 1;
}

void LOBBY_closeshared()
{
    if (g_link.block.view) {
        // Must come before the close, while the view can still be written.
        putWord(LOBBY_PRESENT, 0);
        SHBLOCK_close(&g_link.block);
    }
    g_link.handler = nullptr;
    g_link.user = nullptr;
}

int32_t LOBBY_pollshared(int32_t, int32_t)
{
    if (!g_link.block.view)
        return 0;
    putWord(LOBBY_GAMECOUNTER, word(LOBBY_GAMECOUNTER) + 1);
    uint32_t now = g_link.clock();
    uint32_t s = state();
    // A newly posted command restarts the watch from the launcher's present counter; a command
    // being repeated does not.
    if (s == LOBBY_POSTED) {
        g_link.launcherSeen = word(LOBBY_LAUNCHERCOUNTER);
        g_link.deadline = now + WATCH_MS;
    }
    uint32_t command = word(LOBBY_COMMAND);
    if ((s == LOBBY_POSTED || s == LOBBY_AGAIN) && command != 0) {
        // The launcher's length is believed only as far as the data field.
        int32_t length = (int32_t)std::min<uint32_t>(word(LOBBY_LENGTH), LOBBY_DATABYTES);
        // The handler's result picks the next state: 3 has the same command handed over again on
        // the next poll, 2 leaves it taken until someone calls LOBBY_setresult, and other values
        // are published at once. A missing handler counts as 1.
        int32_t result = g_link.handler ? g_link.handler((int32_t)command, 0, bytes() + LOBBY_DATA, length,
                                                         g_link.user)
                                        : 1;
        // LOBBY_setresult ignores a block that is neither taken nor to be repeated, so this state
        // has to be set before it is called.
        setState(LOBBY_TAKEN);
        if (result == 3)
            setState(LOBBY_AGAIN);
        else if (result != 2)
            LOBBY_setresult(result);
    }
    // The state is read again because the command above may just have made it ready. If the
    // counter last moved at 1000, the deadline is 6000, and a poll at 6001 with the same counter
    // ends the watch.
    if (word(LOBBY_WATCH) != 0 && state() == LOBBY_READY) {
        uint32_t counter = word(LOBBY_LAUNCHERCOUNTER);
        if (counter != g_link.launcherSeen) {
            g_link.launcherSeen = counter;
            g_link.deadline = now + WATCH_MS;
        } else if ((int32_t)(now - g_link.deadline) > 0) {
            // The difference, not the raw values: the millisecond clock wraps.
            setState(LOBBY_IDLE);
            putWord(LOBBY_WATCH, 0);
        }
    }
    return 0;
}

void LOBBY_setresult(int32_t code)
{
    if (!g_link.block.view)
        return;
    uint32_t s = state();
    // A result that arrives after the command has been answered or the block has gone idle is
    // dropped.
    if (s != LOBBY_TAKEN && s != LOBBY_AGAIN)
        return;
    // The code must be in place before the release store below announces it.
    putWord(LOBBY_RESULT, (uint32_t)code);
    setState(LOBBY_READY);
}

void LOBBY_poll()
{
    if (APP_getmode() == APP_MODE_LOBBY)
        launch();
}

// Points into the shared block itself, so it must not be kept past LOBBY_closeshared.
uint8_t *LOBBY_block()
{
    return g_link.block.view ? bytes() : nullptr;
}

void LOBBY_setClock(LobbyClock clock)
{
    g_link.clock = clock ? clock : SHBLOCK_milliseconds;
}

const LaunchRecords *LOBBY_records()
{
    return &g_records;
}

void LOBBY_resetRecords()
{
    g_records = initialRecords();
}

// The handlers write into the records while the parse runs, so values taken before a parse error
// stay, and values the text does not name keep their earlier contents.
int32_t LOBBY_readLaunch(const char *buffer, int32_t length)
{
    // The reader holds a pointer to this local, so it must be destroyed before the function
    // returns.
    LaunchWalk walk{E_ROOT, -1, -1, -1};
    XmlReader *reader = XML_create();
    if (!reader)
        return 0;
    XML_setuserdata(reader, &walk);
    XML_setelementhandlers(reader, onStart, onEnd);
    XML_setattributehandler(reader, onAttribute);
    XML_settexthandler(reader, onText);
    XML_setcdatahandler(reader, onText);
    int32_t result = XML_parse(reader, buffer, length);
    XML_destroy(reader);
    return result;
}

void LOBBY_partyBlock(const LaunchParty *party, uint8_t *block)
{
    // Apart from the name, the player's fields go out as zero.
    NetPlayerInfo info{};
    std::memcpy(info.name, party->name, sizeof info.name);
    FENET_writePlayer(&info, block);
}
