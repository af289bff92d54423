// The controller-select screens: one handler for the seven game-mode
// groups, which also runs inside a match as the pause menus' controller
// screen. Pushing a controller left puts it on the home side, right on the
// away side, and the other way again back to the middle.
#include "game/fe/screens/controller.h"

#include "game/app/ctrl.h"
#include "game/comm/netgame.h"
#include "game/data/db/msetup.h"
#include "game/fe/core/fe.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/pause/pause.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"
#include "game/match/shell.h"

namespace {

// Runs the controller screen from entry to exit. Entering switches CTRL to mode 1 and draws the
// slots; each controller message fetches the port table and passes it to CONTROLLER_assign, which
// calls CONTROLLER_redrawAll when a slot changes. Changes made without a screen set a refresh flag
// that the tick picks up. Leaving puts CTRL back to mode 0. Inside a match, back resumes play
// through handBack, while forward returns to the previous screen.
constexpr int32_t CTRL_PORTTABLE = 5;
constexpr int32_t CTRL_SETMODE = 7;
constexpr int32_t CTRL_OWNERPORT = 11;
constexpr int32_t CTRL_SPECIALPORT = 14;
constexpr int32_t NET_INSESSION = 13;
constexpr intptr_t CODE_ACTIVATE = 0x40000;
constexpr int32_t TEXT_SLOT = 6084;
constexpr int32_t TEXT_CHOOSE = 6083;
constexpr int32_t TEXT_TRAINHOME = 5890;
constexpr int32_t TEXT_TRAINAWAY = 5577;
constexpr int32_t TAG_EXIT = 0;
constexpr int32_t TAG_QUIT = 1;

struct ControllerScreen {
    const char *name;
    uint32_t group;
};
constexpr ControllerScreen SCREENS[] = {{"fcontr", 1}, {"cmpcontr", 2}, {"clcontr", 10}, {"cccontr", 9},
                                        {"tcontr", 7}, {"u22contr", 5}, {"toucontr", 28}};

// Per slot: the icon, side bar and marker on the home side, the away side
// and (icons only) in the middle.
constexpr uint32_t ICON[3][4] = {{FEID("CT01"), FEID("CT02"), FEID("CT03"), FEID("CT04")},
                                 {FEID("CT09"), FEID("CT10"), FEID("CT11"), FEID("CT12")},
                                 {FEID("CT05"), FEID("CT06"), FEID("CT07"), FEID("CT08")}};
// Indexed by side, then slot; there is no middle row, so side 2 must not reach BAR or MARKER.
constexpr uint32_t BAR[2][4] = {{FEID("BBR1"), FEID("BBR2"), FEID("BBR3"), FEID("BBR4")},
                                {FEID("BBR5"), FEID("BBR6"), FEID("BBR7"), FEID("BBR8")}};
constexpr uint32_t MARKER[2][4] = {{FEID("CP1L"), FEID("CP2L"), FEID("CP3L"), FEID("CP4L")},
                                   {FEID("CP1R"), FEID("CP2R"), FEID("CP3R"), FEID("CP4R")}};
constexpr uint32_t ARROWS[4][2] = {{FEID("DIR1"), FEID("DIR2")},
                                   {FEID("DIR3"), FEID("DIR4")},
                                   {FEID("DIR5"), FEID("DIR6")},
                                   {FEID("DIR7"), FEID("DIR8")}};
// The labels of the two first slots: the numbered one and the choose text.
constexpr uint32_t LABELS[2][2] = {{FEID("CHS5"), FEID("CHS2")}, {FEID("CHS3"), FEID("CHS4")}};

// The fallback when the pad has no picture of its own. Type 2, the mouse, and type 0 fall to the
// default.
uint32_t typePicture(int32_t type)
{
    switch (type) {
    case 1: return FEID("KEYB");
    case 3:
    case 4:
    case 5:
    case 8: return FEID("GPAD");
    case 6: return FEID("GPRO");
    default: return FEID("SIDE");
    }
}

// A recognised pad's own picture; index 0 also means none, so the first
// model shows its type's.
uint32_t slotPicture(int32_t type, int32_t pad)
{
    // Pad 0, or an index outside the table, leaves own at 0 and falls back to the type.
    uint32_t own = pad > 0 ? CONTROLLER_padPicture(pad) : 0;
    return own ? own : typePicture(type);
}

// An unassigned slot has no device to picture, so slot 0 shows the keyboard picture and the others
// a pad. LABELS has rows for two slots only, hence the test below.
void showMiddle(Screen *screen, int32_t slot, bool shown)
{
    SCREENKIT_show(screen, ICON[2][slot], shown);
    if (shown)
        SCREENKIT_send(screen, ICON[2][slot], KMSG_PICTURE, 0, slot == 0 ? FEID("KEYB") : FEID("SIDE"));
    SCREENKIT_show(screen, ARROWS[slot][0], shown);
    SCREENKIT_show(screen, ARROWS[slot][1], shown);
    if (slot < 2) {
        SCREENKIT_show(screen, LABELS[slot][0], shown);
        SCREENKIT_show(screen, LABELS[slot][1], shown);
    }
}

// The picture is read only when showing, so hiding calls pass 0.
void showSide(Screen *screen, int32_t side, int32_t slot, bool shown, uint32_t picture)
{
    SCREENKIT_show(screen, ICON[side][slot], shown);
    if (shown)
        SCREENKIT_send(screen, ICON[side][slot], KMSG_PICTURE, 0, picture);
    SCREENKIT_show(screen, BAR[side][slot], shown);
    SCREENKIT_show(screen, MARKER[side][slot], shown);
}

// The totals matter in a network session, where they cover the slots of every port, while the
// icons show this machine's slots alone.
void sideCounts(Screen *screen)
{
    bool session = NETGAME_control(NET_INSESSION, nullptr, 0) != 0;
    for (uint32_t id : {FEID("TMTS"), FEID("CP5L"), FEID("CP5R"), FEID("TM01"), FEID("TM02")})
        SCREENKIT_show(screen, id, session);
    if (!session)
        return;
    char16_t text[16];
    SCREENKIT_setText(screen, FEID("TM01"), SCREENKIT_formatNumber(u"%d", CONTROLLER_sideCount(0), text, 16));
    SCREENKIT_setText(screen, FEID("TM02"), SCREENKIT_formatNumber(u"%d", CONTROLLER_sideCount(1), text, 16));
}

// Slots count from 0 but are labelled from 1. Setting the texts once on entry is enough, as
// redraws only show or hide these objects.
void slotLabels(Screen *screen)
{
    char16_t text[64];
    for (int32_t slot = 0; slot < 2; slot++) {
        SCREENKIT_setText(screen, LABELS[slot][0], SCREENKIT_formatNumber(LANG_text(TEXT_SLOT), slot + 1, text, 64));
        SCREENKIT_setText(screen, LABELS[slot][1], LANG_text(TEXT_CHOOSE));
    }
}

// The source depends on where the screen runs: the team record inside a match, fixed texts in mode
// 4, the match set-up otherwise. Null means no name, which teamNames turns into an empty text so
// that an older one does not stay.
const char16_t *teamName(int32_t side)
{
    if (FE_isInMatch()) {
        const KvdbTeamRecord *team = MSETUP_getSide(side)->teamRecord;
        return team ? team->name : nullptr;
    }
    if (SETTINGS_getGameMode(SETTINGS_get()) == 4)
        return LANG_text(side == 0 ? TEXT_TRAINHOME : TEXT_TRAINAWAY);
    // Until the tournament engine reports its fixtures, a competition's
    // teams are the set-up's as well.
    if ((int16_t)MSETUP_getTeam(side) <= 0)
        return nullptr;
    return MSETUP_getSideName(side);
}

void teamNames(Screen *screen)
{
    const uint32_t ids[2] = {FEID("HOME"), FEID("VIST")};
    for (int32_t side = 0; side < 2; side++) {
        const char16_t *name = teamName(side);
        SCREENKIT_setText(screen, ids[side], name ? name : u"");
    }
}

// Every direct return to play from this screen comes through here: back, the activate code and the
// special key. The pause is closed before the assignments are hooked.
void handBack()
{
    PAUSE_close();
    MATCH_hookControllerAssign();
}

// Inside a match nothing is loaded. Outside, the game mode picks the load screen, and a mode not
// listed goes to "fload".
void forward()
{
    if (FE_isInMatch()) {
        FE_gotoPrevious();
        return;
    }
    switch (SETTINGS_getGameMode(SETTINGS_get())) {
    case 3: FE_gotoScreen("gload", 0); break;
    case 4: FE_gotoScreen("tload", 0); break;
    case 7: FE_gotoScreen("ccload", 0); break;
    case 8: FE_gotoScreen("clload", 0); break;
    case 11: FE_gotoScreen("cmpload", 0); break;
    case 12: FE_gotoScreen("u22load", 0); break;
    case 13:
    case 14:
    case 15: FE_gotoScreen("touload", 0); break;
    default: FE_gotoScreen("fload", 0); break;
    }
}

void back()
{
    if (FE_isInMatch()) {
        handBack();
        return;
    }
    // The campaign's competition screens come with the competitions.
    if (SETTINGS_getGameMode(SETTINGS_get()) == 11)
        return;
    FE_gotoPrevious();
}

// The two prompts only ask; the tag given here comes back as the object of SMSG_ANSWER, where the
// choice is carried out. Other ids do nothing.
void navButton(Screen *screen, uint32_t id)
{
    if (id == FEID("QUIT"))
        MSGBOX_quitPrompt(screen, TAG_QUIT);
    else if (id == FEID("EXIT"))
        MSGBOX_exitPrompt(screen, TAG_EXIT, nullptr);
    else if (id == FEID("IBAC"))
        back();
    else if (id == FEID("FRWD"))
        forward();
}

void enter(Screen *screen)
{
    // Inside a match the assignments are in use, so opening the screen from the pause menu must
    // keep them.
    if (!FE_isInMatch())
        CONTROLLER_resetAssignments();
    // Pads are recognised when a slot is assigned, so slots kept from the match show their type's
    // picture until they are assigned again.
    CONTROLLER_forgetPads();
    CTRL_command(CTRL_SETMODE, nullptr, 1);
    slotLabels(screen);
    CONTROLLER_redrawAll(screen);
    teamNames(screen);
}

} // namespace

void CONTROLLER_redrawAll(Screen *screen)
{
    // CONTROLLER_assign may run without a screen and passes its null on to here.
    if (!screen)
        return;
    // Everything is hidden first, so a slot that changed side leaves no icon, bar or marker
    // behind.
    for (int32_t slot = 0; slot < CONTROLLER_SLOTS; slot++) {
        showSide(screen, 0, slot, false, 0);
        showSide(screen, 1, slot, false, 0);
        showMiddle(screen, slot, false);
    }
    for (int32_t slot = 0; slot < CONTROLLER_SLOTS; slot++) {
        // Side 2 also comes back when this machine has no valid port, so all four slots then show
        // in the middle.
        int32_t side = CONTROLLER_localSlotSide(slot);
        if (side == 0 || side == 1)
            showSide(screen, side, slot, true,
                     slotPicture(CONTROLLER_localSlotType(slot), CONTROLLER_localSlotPad(slot)));
        else
            showMiddle(screen, slot, true);
    }
    sideCounts(screen);
}

// Entry and most input messages are settled here with 1. Leave, tick and release go on to the
// default handler after the screen's own work.
int32_t fcontr(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        enter(screen);
        return 1;
    case SMSG_LEAVE:
        CTRL_command(CTRL_SETMODE, nullptr, 0);
        // A redraw still pending is dropped, since the next entry redraws in full anyway.
        CONTROLLER_clearRefresh();
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_TICK:
        // This catches resets and released ports, which change slots without a screen to draw on.
        if (CONTROLLER_refreshWanted())
            CONTROLLER_redrawAll(screen);
        CONTROLLER_clearRefresh();
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ANSWER:
        // Only answer 1 acts; any other answer leaves the screen as it is. The object tells which
        // prompt was answered.
        if (value == 1 && object == TAG_EXIT)
            FE_setExitCode(FE_EXIT_QUIT);
        else if (value == 1 && object == TAG_QUIT)
            FE_gotoScreen("matchsel", 0);
        return 1;
    case SMSG_RELEASE:
        if (FE_isInMatch() && value == CODE_ACTIVATE)
            handBack();
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTION: forward(); return 1;
    case SMSG_BACK: back(); return 1;
    case SMSG_SPECIALKEY:
        // In a match, key value 1 resumes play only if it came from the port that owns the pause;
        // from another port it is swallowed. Everything else gets the common handling.
        if (!FE_isInMatch() || value != 1)
            FE_commonScreenMessage(screen, (int32_t)value);
        else if (CTRL_command(CTRL_SPECIALPORT, nullptr, 0) == CTRL_command(CTRL_OWNERPORT, nullptr, 0))
            handBack();
        return 1;
    case SMSG_NAVBUTTON: navButton(screen, SCREENKIT_objectId(object)); return 1;
    case SMSG_CONTROLLER: {
        // Zeroed first, so a record that is not filled in has no event bit and CONTROLLER_assign
        // skips it.
        uint8_t table[CTRL_PORTS * CTRL_PORTBYTES] = {};
        CTRL_command(CTRL_PORTTABLE, table, 0);
        CONTROLLER_assign(screen, table);
        return 1;
    }
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

void CONTROLLER_register()
{
    // The seven screens differ here only in name and group; the handler finds the game mode from
    // the settings.
    for (const ControllerScreen &s : SCREENS)
        SCREEN_register(s.name, fcontr, s.group);
}
