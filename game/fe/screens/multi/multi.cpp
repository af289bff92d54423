// "multmain": the player's network name and connection kind. The settings
// are read from "mltset.dat" on every entry and never written back; the
// multiplayer state flags are never set, so the path ends here.
#include "game/fe/screens/multi.h"

#include "game/comm/fenet.h"
#include "game/comm/netgame.h"
#include "game/fe/core/fe.h"
#include "game/fe/kinds/editbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/text/lang.h"

namespace {

constexpr uint32_t GROUP = 17;
constexpr int32_t FENET_OPENPAGE = 24;
constexpr int32_t TEXT_NAME = 5378;
constexpr int32_t TEXT_SECOND = 5372;
constexpr intptr_t KEY_ENTER = 13;
constexpr intptr_t KEY_ESCAPE = 27;
constexpr intptr_t EDIT_CONFIRM = 0x40000000;
constexpr int32_t TAG_EXIT = 0;
// The order is the numbering of the connection kind, 0 to 3: connect() and the FRWD button index
// this table with it, so a name moved here changes which screen a stored kind opens.
constexpr const char *CONNECTIONS[] = {"multdtip", "multntwk", "multmodm", "multserl"};

struct MultiplayerState {
    uint32_t active;
    uint32_t busyA;
    uint32_t busyB;
};

// Zero from the start, and only read in this file, by MULTI_isActive and MULTI_canJoin.
MultiplayerState g_multi = {};
MultiplayerSettings g_settings = {};

// Copies at most units - 1 characters and the terminator.
void copyCut(char16_t *out, const char16_t *text, int32_t units)
{
    // A null text copies nothing and leaves an empty string. The terminator is written in every
    // case, so units must be at least 1; with 25 units at most 24 characters are kept.
    int32_t n = 0;
    for (; text && text[n] && n < units - 1; n++)
        out[n] = text[n];
    out[n] = 0;
}

// Builds the unit from single bytes, low byte first, so neither the alignment of the block nor the
// machine's byte order matters: the bytes 41 00 (hex) give 0x0041.
uint16_t u16(const uint8_t *p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

void setDefaults()
{
    // The whole block is cleared first, so the reserved fields and the units after each terminator
    // are zero and nothing stays from an earlier visit.
    g_settings = MultiplayerSettings{};
    g_settings.connection = 2;
    copyCut(g_settings.name, LANG_text(TEXT_NAME), MULTI_NAMEUNITS);
    copyCut(g_settings.second, LANG_text(TEXT_SECOND), MULTI_SECONDUNITS);
}

// Fills g_settings from the file, or from the defaults when the file has another size, cannot be
// loaded or is refused by the parser. As this runs on every entry, a name or kind chosen on an
// earlier visit is replaced here.
void load()
{
    const char *name = "mltset.dat";
    int32_t size = FERES_fileSize(FERES_USERPATH, name);
    void *block = size == MULTI_FILESIZE ? FERES_loadFile(FERES_USERPATH, name, 0, 0, FERES_PLAIN) : nullptr;
    int32_t read = block ? MULTI_readSettings(static_cast<const uint8_t *>(block), size, &g_settings) : 0;
    // The parser has copied every field by now, so the block can be freed whether or not it was
    // accepted.
    if (block)
        FERES_free(block);
    if (!read)
        setDefaults();
}

// '?' and '.' cannot be typed into the name.
int32_t nameFilter(int32_t code)
{
    return code != '?' && code != '.';
}

// A name needs one character that is not punctuation of these.
bool usableName(const char16_t *text)
{
    static const char16_t REFUSED[] = u"|;\"~#/\\.,%_";
    // One character outside the list is enough: "a.b" passes because of the 'a', while "..." and
    // an empty text fail. A space is not in the list, so a name of one space passes.
    for (const char16_t *p = text; *p; p++) {
        bool refused = false;
        for (const char16_t *r = REFUSED; *r; r++)
            refused = refused || *p == *r;
        if (!refused)
            return true;
    }
    return false;
}

// Enter and the box's confirm value try to take the typed name. A usable one is stored and the
// function returns; an unusable one falls through and gets the same treatment as Escape, which
// puts the stored name back. Other values change nothing.
void nameEntered(Screen *screen, intptr_t value)
{
    if (value == KEY_ENTER || value == EDIT_CONFIRM) {
        char16_t typed[256] = {};
        SCREENKIT_send(screen, FEID("MNAM"), EDITBOX_GETTEXT, (intptr_t)typed);
        // The terminator is forced so that the scan in usableName stops inside the buffer.
        typed[255] = 0;
        if (typed[0] && usableName(typed)) {
            copyCut(g_settings.name, typed, MULTI_NAMEUNITS);
            return;
        }
    } else if (value != KEY_ESCAPE) {
        return;
    }
    // With no stored name nothing is sent, and the box keeps what it shows.
    if (g_settings.name[0])
        SCREENKIT_send(screen, FEID("MNAM"), EDITBOX_SETTEXT, (intptr_t)g_settings.name);
}

// The kind indexes CONNECTIONS unmasked, so callers must pass 0 to 3, as button() does.
void connect(uint8_t kind)
{
    g_settings.connection = kind;
    FE_gotoScreen(CONNECTIONS[kind], 0);
}

void button(Screen *screen, uint32_t id)
{
    // The kind may come straight from the file's first byte, which MULTI_readSettings does not
    // check. The mask keeps the index inside the four names: a byte of 6 opens entry 2.
    if (id == FEID("FRWD"))
        FE_gotoScreen(CONNECTIONS[g_settings.connection & 3], 0);
    else if (id == FEID("DTIP"))
        connect(0);
    else if (id == FEID("NETW"))
        connect(1);
    else if (id == FEID("MODM"))
        connect(2);
    else if (id == FEID("SERL"))
        connect(3);
    else if (id == FEID("IBAC"))
        FE_gotoScreen("matchsel", 0);
    else if (id == FEID("EXIT"))
        MSGBOX_exitPrompt(screen, TAG_EXIT, nullptr);
    else if (id == FEID("MAKR"))
        FENET_control(FENET_OPENPAGE, (void *)"mmurl.dat", 0);
    else if (id == FEID("WWWB"))
        FENET_control(FENET_OPENPAGE, (void *)"zanturl.dat", 0);
}

void enter(Screen *screen)
{
    // The settings must be loaded before the name is sent to the box.
    load();
    if (g_settings.name[0])
        SCREENKIT_send(screen, FEID("MNAM"), EDITBOX_SETTEXT, (intptr_t)g_settings.name);
    SCREENKIT_send(screen, FEID("MNAM"), EDITBOX_SETFILTER, (intptr_t)nameFilter);
    if (!NETGAME_protocolAvailable()) {
        SCREENKIT_send(screen, FEID("NETW"), OMSG_DISABLE);
        SCREENKIT_send(screen, FEID("DTIP"), OMSG_DISABLE);
    }
}

// Answers 1 to every message and does not pass any on to SCREEN_defaultHandler, so the four
// connection screens react to nothing.
int32_t stub(Screen *, int32_t, intptr_t, intptr_t)
{
    return 1;
}

} // namespace

// The layout is fixed by offset: the kind at 0, a reserved byte at 1, the name at 2 (25 units, 50
// bytes), 20 reserved bytes at 52, the second text at 72 (16 units, 32 bytes) and a last unit at
// 104, which ends the block at 106.
int32_t MULTI_readSettings(const uint8_t *bytes, int32_t size, MultiplayerSettings *out)
{
    if (!bytes || size != MULTI_FILESIZE || !out)
        return 0;
    // Decoding goes into a local that is assigned to the caller's block only at the end, which is
    // how a refused file leaves that block untouched.
    MultiplayerSettings s = {};
    s.connection = bytes[0];
    s.reserved0 = bytes[1];
    bool terminated = false;
    for (int32_t i = 0; i < MULTI_NAMEUNITS; i++) {
        s.name[i] = u16(bytes + 2 + 2 * i);
        terminated = terminated || s.name[i] == 0;
    }
    if (!terminated)
        return 0;
    for (int32_t i = 0; i < 20; i++)
        s.reserved1[i] = bytes[52 + i];
    for (int32_t i = 0; i < MULTI_SECONDUNITS; i++)
        s.second[i] = u16(bytes + 72 + 2 * i);
    // The second text holds at most 15 characters, whatever the file says.
    s.second[MULTI_SECONDUNITS - 1] = 0;
    s.reserved2 = u16(bytes + 104);
    *out = s;
    return 1;
}

// The pointer is to the live settings, so what it shows changes with every load and every name or
// kind the player enters.
const MultiplayerSettings *MULTI_settings()
{
    return &g_settings;
}

int32_t MULTI_isActive()
{
    return (int32_t)g_multi.active;
}

int32_t MULTI_canJoin()
{
    return g_multi.active && !g_multi.busyA && !g_multi.busyB ? 1 : 0;
}

int32_t multmain(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER: enter(screen); return 1;
    case SMSG_ANSWER:
        // The object of an answer is the tag the message box was opened with. The answer goes on
        // to FE_commonScreenMessage whichever tag it was.
        if (object == TAG_EXIT && value == MSGBOX_YES)
            FE_setExitCode(FE_EXIT_QUIT);
        FE_commonScreenMessage(screen, (int32_t)value);
        return 1;
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    case SMSG_ACTIVATED:
        if (SCREENKIT_objectId(object) == FEID("MNAM"))
            nameEntered(screen, value);
        return 1;
    case SMSG_NAVBUTTON: button(screen, SCREENKIT_objectId(object)); return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

void MULTI_register()
{
    for (const char *name : CONNECTIONS)
        SCREEN_register(name, stub, GROUP);
    SCREEN_register("multmain", multmain, GROUP);
}
