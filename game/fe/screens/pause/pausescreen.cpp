// The pause screen and the screens that share its rules: the common entry
// set-up (the frozen picture behind, score and team names), the owner test,
// its questions, the confirmation and notice screen, the pass-through
// screen, the team screens and the end of a drawn match.
#include "game/fe/screens/pause/pause.h"
#include "game/fe/screens/pause/pmpract.h"

#include "engine/gfx/display.h"
#include "engine/gfx/window.h"
#include "game/app/ctrl.h"
#include "game/comm/netgame.h"
#include "game/data/db/msetup.h"
#include "game/fe/core/fe.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/kinds/picture.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/screens/tmgmt.h"
#include "game/fe/text/lang.h"
#include "game/match/ai.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/shell.h"
#include "game/match/stats.h"
#include "game/present/replay.h"
#include "game/present/world.h"

#include <cstring>

namespace {

constexpr int32_t LAYOUT_WIDTH = 640;
// The picture drawing mode that stretches the texture over the object.
constexpr uint32_t DRAW_STRETCHED = 1u << 6;

constexpr uint32_t GROUP_PAUSE = 25;
constexpr int32_t CTRL_OWNERPORT = 11;
constexpr int32_t CTRL_SPECIALPORT = 14;
constexpr int32_t NET_INSESSION = 13;
constexpr int32_t NET_MACHINE = 10;
constexpr intptr_t CODE_PAUSE = 1;
constexpr intptr_t CODE_LEAVE = 13;
constexpr uint32_t REQ_RESUME = 3;
constexpr uint32_t PERIOD_SHOOTOUT = 3;
constexpr uint32_t PERIOD_BEFORESHOOTOUT = 3;
constexpr uint32_t MATCHFLAG_NOREPLAY = 0x20;
constexpr int32_t REPLAY_MINFRAMES = 4;
constexpr uint32_t CREST_SECONDSET = 13;

enum : uint32_t {
    KIND_PAUSE = 1,
    KIND_FACTS = 7,
    KIND_SCORE = 8,
    KIND_BOOKINGS = 9,
    KIND_REPLAY = 12,
    KIND_CONTROLLERS = 16,
    KIND_TEAM = 17,
    KIND_OPTIONS = 18,
    KIND_CUSTOMCAMERA = 20,
    KIND_LEAVE = 23,
};

enum : uint32_t {
    EXIT_PERIODEND = 1,
    EXIT_CONTINUE = 2,
    EXIT_ABANDON = 3,
    EXIT_LEAVEGAME = 4,
    EXIT_RESTART = 7,
};

struct Question {
    int32_t n;
    int32_t text;
};
constexpr Question QUESTIONS[] = {{0, 1016}, {1, 6011}, {3, 1028}, {4, 1029}, {5, 5676}};
constexpr int32_t TEXT_ABANDONPRACTICE = 1025;
constexpr int32_t TEXT_LEAVENETWORK = 1000;
constexpr int32_t TEXT_PEERLEFT = 1045;
constexpr int32_t TEXT_PEERPAUSED = 1139;
constexpr int32_t BOX_NOTICE = 0;
constexpr int32_t BOX_QUESTION = 1;
constexpr uint32_t TAG_CONFIRM = 43962;
constexpr int32_t NAME_UNITS = 25;

struct PauseState {
    uint32_t open = 0;
    // The press that opened the menu is still in the port records for a
    // frame or two: the key counts again only after a frame without it.
    int armed = 0;
    int keyThisFrame = 0;
};
PauseState g_pause;

void resume()
{
    MATCH_pushRequest(REQ_RESUME);
}

bool inSession()
{
    return NETGAME_control(NET_INSESSION, nullptr, 0) != 0;
}

void codeOne()
{
    const MatchStateBlock *state = AI_getState();
    resume();
    if ((state->periodFlags & PERIOD_OVER) && !(state->periodFlags & PERIOD_FINAL))
        MATCH_setExitCode(EXIT_PERIODEND);
}

void score(Screen *screen)
{
    char16_t text[16];
    const MatchStats *stats = STATS_get();
    SCREENKIT_setText(screen, FEID("HSCR"), SCREENKIT_formatNumber(u"%d", (int32_t)stats->goals[0], text, 16));
    SCREENKIT_setText(screen, FEID("ASCR"), SCREENKIT_formatNumber(u"%d", (int32_t)stats->goals[1], text, 16));
    const KvdbTeamRecord *home = MSETUP_getSide(0)->teamRecord;
    const KvdbTeamRecord *away = MSETUP_getSide(1)->teamRecord;
    SCREENKIT_setText(screen, FEID("TMHM"), home ? home->name : u"");
    SCREENKIT_setText(screen, FEID("TMAW"), away ? away->name : u"");
    bool second = (home && home->crest == CREST_SECONDSET) || (away && away->crest == CREST_SECONDSET);
    SCREENKIT_show(screen, FEID("LOGS"), second);
    SCREENKIT_show(screen, FEID("LOGR"), !second);
}

// Which buttons the moment allows: the cameras once play began, the
// replay once there is something to show and never in a shoot-out.
void disableButtons(Screen *screen)
{
    const MatchStateBlock *state = AI_getState();
    bool practice = SETTINGS_getGameMode(SETTINGS_get()) == 4;
    if (state->phase == 0 || (practice && PAUSE_practice()->menu != 2))
        SCREENKIT_send(screen, FEID("CAMS"), OMSG_DISABLE);
    bool noReplay = state->periodKind == PERIOD_SHOOTOUT ||
                    (state->periodFrames == 0 && (state->aiFlags & MATCHFLAG_NOREPLAY)) ||
                    REPLAY_getFrameCount() < REPLAY_MINFRAMES;
    if (noReplay)
        SCREENKIT_send(screen, FEID("RPLY"), OMSG_DISABLE);
}

void navButton(Screen *screen, uint32_t id)
{
    struct Open {
        uint32_t id;
        uint32_t kind;
    };
    static constexpr Open OPENS[] = {{FEID("OPTN"), KIND_OPTIONS},     {FEID("FACT"), KIND_FACTS},
                                     {FEID("CAMS"), KIND_CUSTOMCAMERA}, {FEID("CONS"), KIND_CONTROLLERS},
                                     {FEID("TEAM"), KIND_TEAM},         {FEID("RPLY"), KIND_REPLAY}};
    if (id == FEID("RESM")) {
        codeOne();
    } else if (id == FEID("CONT")) {
        MATCH_setExitCode(EXIT_CONTINUE);
    } else if (id == FEID("QUIT")) {
        PAUSE_ask(screen, 1);
    } else if (id == FEID("EXIT")) {
        PAUSE_ask(screen, 0);
    } else if (id == FEID("RSTM")) {
        PAUSE_ask(screen, 3);
    } else if (id == FEID("RSTT")) {
        PAUSE_ask(screen, 4);
    } else if (id == FEID("RSTS")) {
        PAUSE_ask(screen, 5);
    } else if (id == FEID("SCOR")) {
        MATCH_openMenu(KIND_SCORE, MATCH_getMenuArg());
    } else if (id == FEID("BOOK")) {
        MATCH_openMenu(KIND_BOOKINGS, MATCH_getMenuArg());
    } else {
        for (const Open &o : OPENS)
            if (o.id == id)
                MATCH_openMenu(o.kind, 0);
    }
}

void answer(intptr_t tag, intptr_t value)
{
    if (value != 1)
        return;
    switch (tag) {
    case 0:
    case 1:
        // A network match is left so that the peers learn of it.
        if (inSession())
            PAUSE_leaveNetworkMatch(tag == 0 ? 1 : 0);
        else
            MATCH_setExitCode(tag == 0 ? EXIT_LEAVEGAME : EXIT_ABANDON);
        break;
    case 3:
    case 4:
        resume();
        MATCH_setExitCode(EXIT_RESTART);
        break;
    case 5: MATCH_setExitCode(EXIT_RESTART); break;
    default: break;
    }
}

int32_t PAUSE_confirmScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    if (message == SMSG_ENTER) {
        PAUSE_pauseScreen(screen, message, object, value);
        switch (MATCH_getOpenMenu()) {
        case 21: PAUSE_ask(screen, 1); break;
        case 22: MSGBOX_show(screen, LANG_text(TEXT_LEAVENETWORK), BOX_QUESTION, 0, TAG_CONFIRM, "pmover2", 0); break;
        case 23: PAUSE_ask(screen, 0); break;
        case 24: MSGBOX_show(screen, LANG_text(TEXT_PEERLEFT), BOX_NOTICE, 0, TAG_CONFIRM, "pmover1", 0); break;
        case 25: {
            // The pausing player's name leads the network pause block, cut to its room.
            char16_t name[NAME_UNITS + 1] = {};
            const uint8_t *block = MATCH_getNetPauseBlock();
            for (int32_t k = 0; block && k < NAME_UNITS; k++)
                name[k] = (char16_t)(block[2 * k] | block[2 * k + 1] << 8);
            char16_t text[256];
            SCREENKIT_formatText(LANG_text(TEXT_PEERPAUSED), name, text, 256);
            MSGBOX_show(screen, text, BOX_NOTICE, 0, TAG_CONFIRM, "pmover1", 0);
            break;
        }
        default: break;
        }
        return 1;
    }
    if (message == SMSG_ANSWER) {
        if (MATCH_getOpenMenu() == 22 && value == 1)
            PAUSE_leaveNetworkMatch(2);
        else
            resume();
    }
    return PAUSE_pauseScreen(screen, message, object, value);
}

int32_t PAUSE_passScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    if (message == SMSG_ENTER)
        resume();
    return SCREEN_defaultHandler(screen, message, object, value);
}

int32_t PAUSE_mainScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    bool subs = std::strcmp(screen->name, "pmsubs") == 0;
    if (message == SMSG_ENTER) {
        PAUSE_setupScreen(screen);
        // The team menu starts the team screens afresh on the owner's side.
        TMGMT_beginMatch(subs ? 0 : 1);
        if (subs)
            TMGMT_showLineup(screen);
    }
    // A layout cannot name a screen to open: its buttons lead on from here,
    // and the framework gives them the focus and the presses.
    if (message == SMSG_NAVBUTTON || message == SMSG_BACK) {
        uint32_t id = message == SMSG_BACK ? FEID("IBAC") : SCREENKIT_objectId(object);
        if (id == FEID("IBAC") && subs)
            FE_gotoScreen("pmmain", 0);
        else if (id == FEID("IBAC"))
            PAUSE_close();
        else
            PAUSE_teamButton(id);
        return 1;
    }
    if (message == SMSG_SPECIALKEY || message == SMSG_ACTION || message == SMSG_ANSWER)
        return 1;
    return SCREEN_defaultHandler(screen, message, object, value);
}

int32_t PAUSE_endGameScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    if (message == SMSG_ENTER)
        PAUSE_setupScreen(screen);
    if (message == SMSG_NAVBUTTON) {
        uint32_t id = SCREENKIT_objectId(object);
        MatchStateBlock *state = AI_getState();
        if (id == FEID("DRAW")) {
            state->periodFlags |= PERIOD_FINAL;
            state->phase = PHASE_DRAWN;
            resume();
        } else if (id == FEID("GOLD") || id == FEID("PNLT")) {
            // The referee may have called the level match a draw: without
            // taking that back the match would end instead of playing on.
            state->periodFlags &= ~PERIOD_FINAL;
            // The period after the one set here is the shoot-out.
            if (id == FEID("PNLT"))
                MATCH_setPeriodNumber(PERIOD_BEFORESHOOTOUT);
            // Where the referee ruled that another period follows, the period
            // is not over yet: its own end then moves play on, and ending the
            // frame loop now would end the match.
            codeOne();
        }
    }
    return SCREEN_defaultHandler(screen, message, object, value);
}

// The replay is drawn live behind its menus; otherwise the still is "BACK",
// stretched over the whole display. Each full redraw of a menu starts from
// it, so nothing of an earlier menu shows through a translucent panel.
void backdrop(Screen *screen)
{
    FrontEndObject *back = FEOBJ_findChild(screen, FEID("BACK"));
    if (!back)
        return;
    Window *still = WORLD_getRenderTarget();
    if (MATCH_isReplayRunning() || !still || !still->shape) {
        FEOBJ_send(back, OMSG_HIDE, 0, 0);
        return;
    }
    WIDGET_pictureOwnTexture(back, still->shape);
    back->x = -(float)(DISPLAY_width() - LAYOUT_WIDTH);
    back->y = -(float)(FEDRAW_screenYOffset() / 2);
    back->width = (float)DISPLAY_width();
    back->height = (float)DISPLAY_height();
    back->shapeFlags = DRAW_STRETCHED;
    FEOBJ_send(back, OMSG_SHOW, 0, 0);
}

} // namespace

int32_t PAUSE_fromOwner()
{
    return CTRL_command(CTRL_SPECIALPORT, nullptr, 0) == CTRL_command(CTRL_OWNERPORT, nullptr, 0);
}

bool PAUSE_ownsMenu()
{
    return !inSession() || CTRL_command(CTRL_OWNERPORT, nullptr, 0) == NETGAME_control(NET_MACHINE, nullptr, 0);
}

uint32_t PAUSE_isPauseOpen()
{
    return g_pause.open;
}

void PAUSE_setupScreen(Screen *screen)
{
    backdrop(screen);
    score(screen);
}

void PAUSE_close()
{
    if (MATCH_getMenuArg() == 0) {
        MATCH_openMenu(KIND_PAUSE, 0);
        return;
    }
    if (MATCH_getOpenMenu() == KIND_OPTIONS)
        MATCH_cameraFromSettings();
    resume();
}

void PAUSE_ask(Screen *screen, int32_t n)
{
    for (const Question &q : QUESTIONS) {
        if (q.n != n)
            continue;
        int32_t text = n == 1 && SETTINGS_getGameMode(SETTINGS_get()) == 4 ? TEXT_ABANDONPRACTICE : q.text;
        MSGBOX_show(screen, LANG_text(text), BOX_QUESTION, 0, (uint32_t)n, "pmover2", 0);
    }
}

int32_t PAUSE_pauseScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        g_pause.open = 1;
        g_pause.armed = 0;
        g_pause.keyThisFrame = 0;
        PAUSE_setupScreen(screen);
        disableButtons(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_LEAVE:
        g_pause.open = 0;
        SCREEN_defaultHandler(screen, message, object, value);
        if (!MATCH_hasExitCode())
            WORLD_writePoseSnapshot();
        return 1;
    case SMSG_TICK:
        if (!g_pause.keyThisFrame)
            g_pause.armed = 1;
        g_pause.keyThisFrame = 0;
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_SPECIALKEY:
        if (value == CODE_PAUSE)
            g_pause.keyThisFrame = 1;
        if (!PAUSE_fromOwner() || (value == CODE_PAUSE && !g_pause.armed))
            return 1;
        if (value == CODE_PAUSE)
            codeOne();
        else if (value == CODE_LEAVE)
            MATCH_openMenu(KIND_LEAVE, 1);
        return 1;
    case SMSG_ACTION:
        if (PAUSE_fromOwner())
            codeOne();
        return 1;
    case SMSG_NAVBUTTON: navButton(screen, SCREENKIT_objectId(object)); return 1;
    case SMSG_ANSWER: answer(object, value); return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

void PAUSE_registerPause()
{
    for (const char *name : {"pmpausg", "pmpostg", "pmpaust", "pmexit", "pmquit"})
        SCREEN_register(name, PAUSE_pauseScreen, GROUP_PAUSE);
    SCREEN_register("pmchat", PAUSE_chatScreen, GROUP_PAUSE);
}

void PAUSE_registerMain()
{
    SCREEN_register("pmcontr", PAUSE_controllersScreen, GROUP_PAUSE);
    SCREEN_register("pmoption", PAUSE_optionsScreen, GROUP_PAUSE);
    SCREEN_register("pmconfirm", PAUSE_confirmScreen, GROUP_PAUSE);
    SCREEN_register("pmdummy", PAUSE_passScreen, GROUP_PAUSE);
    SCREEN_register("pmmain", PAUSE_mainScreen, GROUP_PAUSE);
    SCREEN_register("pmform", PAUSE_formationScreen, GROUP_PAUSE);
    SCREEN_register("pmkick", PAUSE_kickersScreen, GROUP_PAUSE);
    SCREEN_register("pmsubs", PAUSE_mainScreen, GROUP_PAUSE);
    SCREEN_register("pmstrat", PAUSE_strategyScreen, GROUP_PAUSE);
}

void PAUSE_registerReplay()
{
    SCREEN_register("pmreplay", PAUSE_replayScreen, GROUP_PAUSE);
}

void PAUSE_registerEndGame()
{
    SCREEN_register("pmendg", PAUSE_endGameScreen, GROUP_PAUSE);
}
