// The in-match shell: the shell mode, exit code and period number, the queue
// of four requests with its mode changes, the pause menus and the front end
// run under them, the per-step input of the shell, the camera choice and a
// peer's pause.
#include "game/match/shell.h"

#include "engine/gfx/display.h"
#include "engine/sys/rand.h"
#include "engine/win/graph.h"
#include "game/audio/audio.h"
#include "game/audio/music.h"
#include "game/comm/fenet.h"
#include "game/comm/netgame.h"
#include "game/fe/core/fe.h"
#include "game/fe/screens/pause/pause.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/screens/controller.h"
#include "game/app/app.h"
#include "game/match/ai.h"
#include "game/match/controllers.h"
#include "game/app/ctrl.h"
#include "game/match/event.h"
#include "game/match/match.h"
#include "game/match/referee.h"
#include "game/match/replay.h"
#include "game/match/scenes.h"
#include "game/match/settings.h"
#include "game/present/cam.h"
#include "game/present/popup.h"
#include "game/present/replay.h"
#include "game/present/world.h"

#include <atomic>
#include <cstring>

namespace {

// The kMenu values are indexes into kMenus, so reordering that table means changing them too.
constexpr uint32_t kMenuPausePost = 1;
constexpr uint32_t kMenuReplay = 12;
constexpr uint32_t kMenuHalfStats = 13;
constexpr uint32_t kMenuEndGame = 11;
// Event 120 with this value asks for the drawn match's decision instead of
// the pause menu.
constexpr int32_t kEndGameValue = 130;
constexpr uint32_t kMenuConfirm = 23;
constexpr uint32_t kMenuPeerPaused = 25;
constexpr uint32_t kMenuSessionEnded = 24;
constexpr int32_t kSkipCode = 13;
// Compared with the AI state's phase, while kSkipCode, also 13, is compared with the controller
// code; the two are not interchangeable.
constexpr uint32_t kPhaseCelebration = 13;
// The upper 16 bits name the message and the lower 16 carry the peer, so 0x40003 means that peer 3
// paused.
constexpr uint32_t kPeerPaused = 0x40000;
constexpr uint32_t kSessionEnded = 0x50000;
constexpr int32_t kSessionPorts = 8;
constexpr int32_t kNetPauseBytes = 70;
constexpr uint32_t kRandomCameraSeconds = 30;
constexpr int32_t kEndCamera = 18;
// Ids 0 to 3 are remembered and written to the settings; a higher id such as kEndCamera is
// selected without replacing the user's choice.
constexpr int32_t kUserCameras = 4;

// State of the open menu. An open value of 0 means none; closed lets PAUSE_update make one
// finishing pass after that, and fromPlay is a one-shot mark that PAUSE_openMenu uses up.
struct MenuBlock {
    uint32_t open;
    uint32_t argument;
    uint32_t closed;
    uint32_t storedExit;
    uint32_t assigning;
    uint32_t fromPlay;
};

struct CameraState {
    int32_t current;
    int32_t saved;
    uint32_t randomDone;
};

// Only mode is atomic; the other fields have no synchronisation of their own, so keep their use on
// one thread.
struct ShellState {
    std::atomic<uint32_t> mode{SHELL_LIVE};
    uint32_t exitCode = 0;
    uint32_t periodNumber = 0;
    uint32_t requestCount = 0;
    MatchShellRequest requests[SHELL_REQUESTS] = {};
    MenuBlock menu = {};
    CameraState camera = {};
    uint32_t firstResumeDone = 0;
    uint32_t peopleHidden = 0; // by the frame loop at a period's start, until the next resume
    uint32_t postMatchShown = 0; // the end-of-match menu opened: resuming from it ends the match
    uint8_t netPause[kNetPauseBytes] = {};
    uint32_t peerPause = 0;
    uint32_t pausePort = 0;
};
ShellState g_shell;

// The screen each in-match menu opens and the view it puts the world in
// (-1 unchanged); ids 6 and above 25 open none.
struct MenuScreen {
    const char *screen;
    int32_t view;
};
constexpr MenuScreen kMenus[26] = {
    {nullptr, 0},        {nullptr, 1},         {"pmscene", -1},   {"pmobject", -1}, {"pmspsel", -1},
    {"pmnumber", -1},    {nullptr, -1},        {"pmmatch", -1},   {"pmscore", -1},  {"pmboksum", -1},
    {"pmchat", -1},      {"pmendg", -1},       {"pmreplay", 2},   {"pmhalfst", -1}, {"pmfullst", -1},
    {"pmsave", 1},       {"pmcontr", -1},      {"pmmain", -1},    {"pmoption", -1}, {"pmcustom", 1},
    {"pmcustom", 2},     {"pmconfirm", -1},    {"pmconfirm", -1}, {"pmconfirm", -1}, {"pmconfirm", -1},
    {"pmconfirm", -1},
};

int32_t matchType()
{
    return SETTINGS_getMatchType(SETTINGS_get());
}

// The settings' camera view 1, 2, 3 is camera id 3, 1, 2; any other view is 0.
int32_t cameraFromView(int32_t view)
{
    static const int32_t kIds[4] = {0, 3, 1, 2};
    return view >= 1 && view <= 3 ? kIds[view] : 0;
}

// The inverse of cameraFromView, so a stored choice survives the round trip: camera 3 is saved as
// view 1, and view 1 loads as camera 3. Change both tables together.
int32_t viewFromCamera(int32_t id)
{
    static const int32_t kViews[4] = {0, 2, 3, 1};
    return id >= 0 && id < kUserCameras ? kViews[id] : 0;
}

int32_t randomCamera()
{
    // The mask keeps the result within 0 to 3, which are exactly the ids below kUserCameras.
    return (int32_t)(RAND_next() & 3);
}

// Skips CAM_select when the camera is already current, but still writes the setting and
// camera.current for a user camera, so those agree with the view even if it was chosen elsewhere.
void selectCamera(int32_t id)
{
    if (id != CAM_getCurrent())
        CAM_select(id, 0);
    if (id < kUserCameras) {
        SETTINGS_setCamera(SETTINGS_get(), viewFromCamera(id));
        g_shell.camera.current = id;
    }
}

// Undoes what opening a menu did, in order: the open menu's id is read first, because
// PAUSE_openMenu(0, 0) further down overwrites it.
void resumeFromMenu()
{
    if (g_shell.menu.open == kMenuReplay) {
        MATCH_stopReplayPlayback();
        selectCamera(g_shell.camera.saved);
        MATCH_unfreezeAI();
    }
    // Must come before the menu is closed, while open still holds its id: PAUSE_update returns at
    // once when no menu is open or just closed.
    if (FE_requestsPending())
        PAUSE_update(0);
    MATCH_setFrameRates();
    AUD_resume();
    EVENT_raise(131, nullptr);
    PAUSE_openMenu(0, 0);
    WORLD_resetPoseSnapshot();
    AI_refreshTeamLines(0);
    MATCH_unfreezeAI();
    // Done once after each MATCH_clearFirstResume; later resumes skip it.
    if (!g_shell.firstResumeDone) {
        g_shell.firstResumeDone = 1;
        WORLD_setOption(1, 1);
        MATCH_periodEndAudio();
    }
    // Every period starts with the people hidden behind the controllers
    // menu: after the first period nothing else would bring them back.
    if (g_shell.peopleHidden) {
        g_shell.peopleHidden = 0;
        WORLD_setOption(1, 1);
    }
}

// Serves events 120 and 130. A missing payload reads as 0, so event 120 without one opens the
// pause menu, while 120 with value 130, or event 130 itself, opens the end-game menu.
int32_t onPauseEvent(uint32_t id, void *payload)
{
    int32_t value = 0;
    if (payload)
        std::memcpy(&value, payload, sizeof value);
    if (id == 120 && value != kEndGameValue) {
        // MATCH_processRequests reads this mark on the resume and then sets the exit code that
        // ends the match.
        if (AI_getState()->periodFlags & PERIOD_FINAL)
            g_shell.postMatchShown = 1;
        MATCH_openMenu(kMenuPausePost, 0);
    }
    else
        MATCH_openMenu(kMenuEndGame, 1);
    return 0;
}

int32_t onPeerPause(uint32_t id, void *payload)
{
    (void)id;
    (void)payload;
    // Only leaves a mark: MATCH_inputStep reads it to accept a skip during a peer's pause, then
    // clears it.
    g_shell.peerPause = 1;
    return 0;
}

} // namespace

uint32_t MATCH_getShellMode()
{
    return g_shell.mode.load();
}

void MATCH_setShellMode(uint32_t mode)
{
    g_shell.mode.store(mode);
}

int MATCH_isLive()
{
    return MATCH_getShellMode() == SHELL_LIVE;
}

int MATCH_isMenuActive()
{
    uint32_t mode = MATCH_getShellMode();
    return mode == SHELL_MENU || mode == SHELL_MENU_REPLAY;
}

// True for a replay with or without a menu, whereas MATCH_isInReplay is true only without one.
int MATCH_isReplayRunning()
{
    uint32_t mode = MATCH_getShellMode();
    return mode == SHELL_MENU_REPLAY || mode == SHELL_REPLAY;
}

int MATCH_isInReplay()
{
    return MATCH_getShellMode() == SHELL_REPLAY;
}

int MATCH_isBallInPlay()
{
    return AI_getState()->phase == PHASE_IN_PLAY;
}

void MATCH_setExitCode(uint32_t code)
{
    g_shell.exitCode = code;
}

namespace {

// Runs on the main thread from the system poll, between simulation steps.
void onQuit()
{
    MATCH_setExitCode(MATCHEXIT_QUIT);
}

} // namespace

void MATCH_takeQuit()
{
    GRAPH_setquitcallback(onQuit);
}

void MATCH_giveBackQuit()
{
    GRAPH_setquitcallback(nullptr);
}

// Zero stands for no exit code, so setting 0 withdraws an earlier code.
uint32_t MATCH_hasExitCode()
{
    return g_shell.exitCode != 0;
}

uint32_t MATCH_getExitCode()
{
    return g_shell.exitCode;
}

void MATCH_setPeriodNumber(uint32_t n)
{
    g_shell.periodNumber = n;
}

uint32_t MATCH_getPeriodNumber()
{
    return g_shell.periodNumber;
}

void MATCH_pushRequest3(uint32_t kind, uint32_t menu, uint32_t argument)
{
    // A full queue drops the request without telling the caller.
    if (g_shell.requestCount >= (uint32_t)SHELL_REQUESTS)
        return;
    g_shell.requests[g_shell.requestCount++] = {kind, menu, argument};
}

void MATCH_pushRequest(uint32_t kind)
{
    MATCH_pushRequest3(kind, 0, 0);
}

void MATCH_openMenu(uint32_t menu, uint32_t argument)
{
    MATCH_pushRequest3(SHELLREQ_MENU, menu, argument);
}

// Compacts the queue in place; kept never runs ahead of i, so no unread entry is overwritten.
// Dropping kind 2 from the kinds 2, 3, 2 leaves 3 and returns 2.
uint32_t MATCH_dropRequests(uint32_t kind)
{
    uint32_t kept = 0;
    for (uint32_t i = 0; i < g_shell.requestCount; i++) {
        if (g_shell.requests[i].kind != kind)
            g_shell.requests[kept++] = g_shell.requests[i];
    }
    uint32_t dropped = g_shell.requestCount - kept;
    g_shell.requestCount = kept;
    return dropped;
}

uint32_t MATCH_requestCount()
{
    return g_shell.requestCount;
}

// Every request is judged against the mode at entry, not against the mode an earlier request in
// the same pass chose, and the last recognised request decides the final mode.
uint32_t MATCH_processRequests()
{
    uint32_t old = MATCH_getShellMode();
    uint32_t now = old;
    // The count is read afresh on each turn, so a request pushed by a handler, as PAUSE_update can
    // do from resumeFromMenu, is performed in this same pass.
    for (uint32_t i = 0; i < g_shell.requestCount; i++) {
        const MatchShellRequest &r = g_shell.requests[i];
        switch (r.kind) {
        case SHELLREQ_REPLAY:
            now = SHELL_REPLAY;
            MATCH_freezeAI();
            break;
        case SHELLREQ_MENU:
            now = SHELL_MENU;
            // The half-time statistics are the one menu that leaves the AI unfrozen.
            if (r.menu != kMenuHalfStats)
                MATCH_freezeAI();
            if (r.menu == kMenuReplay) {
                // Saved before playback starts, so that the camera in use during play can be
                // restored afterwards.
                g_shell.camera.saved = g_shell.camera.current;
                MATCH_startReplayPlayback();
                now = SHELL_MENU_REPLAY;
            }
            // Going from one menu to another skips this, since sound is already paused. fromPlay
            // must be set before PAUSE_openMenu, which acts on it and clears it.
            if (old != SHELL_MENU && old != SHELL_MENU_REPLAY) {
                MUSIC_stopoops();
                AUD_pause();
                g_shell.menu.fromPlay = 1;
                CTRL_command(10, nullptr, (int32_t)g_shell.pausePort);
            }
            PAUSE_openMenu(r.menu, r.argument);
            break;
        case SHELLREQ_RESUME:
            now = SHELL_LIVE;
            // What has to be undone depends on the mode being left; a resume in live play undoes
            // nothing.
            if (old == SHELL_REPLAY) {
                MATCH_unfreezeAI();
            } else if (old == SHELL_MENU) {
                resumeFromMenu();
                // Play after the end-of-match menu resumes on the turntable,
                // which ends the match: it ends here whatever the camera.
                if (g_shell.postMatchShown && !MATCH_hasExitCode())
                    MATCH_setExitCode(MATCHEXIT_OVER);
            } else if (old == SHELL_MENU_REPLAY) {
                // Leaving a replay under a menu restores sound, menu and AI, without the
                // first-resume and end-of-match steps of an ordinary menu.
                AUD_resume();
                PAUSE_openMenu(0, 0);
                MATCH_unfreezeAI();
            }
            break;
        default:
            break;
        }
    }
    MATCH_setShellMode(now);
    // Cleared after the loop, because the handlers may have appended to the queue.
    g_shell.requestCount = 0;
    // Moving from one menu to another returns 0, although a different screen was opened.
    return now != old;
}

// Leaves firstResumeDone, the camera and the network pause fields alone; MATCH_clearFirstResume,
// MATCH_initCamera, MATCH_clearNetPauseBlock and MATCH_initNetPause reset those.
void MATCH_resetShell()
{
    g_shell.mode.store(SHELL_LIVE);
    g_shell.exitCode = 0;
    g_shell.periodNumber = 0;
    g_shell.requestCount = 0;
    g_shell.menu = {};
    g_shell.peopleHidden = 0;
    g_shell.postMatchShown = 0;
}

void MATCH_clearFirstResume()
{
    g_shell.firstResumeDone = 0;
}

void MATCH_hidePeopleUntilResume()
{
    g_shell.peopleHidden = 1;
    WORLD_setOption(1, 0);
}

void PAUSE_openMenu(uint32_t menu, uint32_t argument)
{
    g_shell.menu.argument = argument;
    g_shell.menu.open = menu;
    // Set-up for the first menu after play; moving between menus does not repeat it.
    if (g_shell.menu.fromPlay) {
        WORLD_setMenuMode(1);
        CTRL_command(7, nullptr, 0);
        // The horizontal offset is the width beyond 640: a display 1024 wide gives 384, and one
        // 640 wide gives 0.
        FEDRAW_setDrawOffset(DISPLAY_width() - 640, FEDRAW_screenYOffset() / 2);
        WORLD_requestStill();
        g_shell.menu.fromPlay = 0;
    }
    if (menu == 0) {
        FEDRAW_setDrawOffset(0, 0);
        CTRL_command(7, nullptr, 2);
        CTRL_command(9, nullptr, 0);
        FE_clearPreviousScreen();
        WORLD_setMenuMode(0);
        PAUSE_closeScreens();
        // Lets PAUSE_update through once more although open is now 0; that pass takes a stored
        // exit code and clears this mark.
        g_shell.menu.closed = 1;
        return;
    }
    g_shell.menu.closed = 0;
    // An id past the table keeps its stored id and argument, but changes neither view nor screen.
    if (menu >= sizeof kMenus / sizeof kMenus[0])
        return;
    const char *screen = kMenus[menu].screen;
    // The table has no screen for this menu, because it depends on the match: the final period
    // gives the post-match screen, otherwise game mode 4 has a pause screen of its own.
    if (menu == kMenuPausePost) {
        if (AI_getState()->periodFlags & PERIOD_FINAL) {
            CTRL_command(9, nullptr, 0);
            screen = "pmpostg";
        } else {
            screen = SETTINGS_getGameMode(SETTINGS_get()) == 4 ? "pmpaust" : "pmpausg";
        }
    } else if (menu == kMenuEndGame) {
        CTRL_command(9, nullptr, 0);
    }
    // View 0 is a real value, so the test is for not negative; -1 keeps the current view.
    if (kMenus[menu].view >= 0)
        WORLD_setMenuMode(kMenus[menu].view);
    if (screen)
        FE_gotoScreen(screen, 0);
}

void PAUSE_storeExitCode(uint32_t code)
{
    g_shell.menu.storedExit = code;
}

void PAUSE_update(int32_t step)
{
    (void)step;
    if (g_shell.menu.open == 0 && !g_shell.menu.closed)
        return;
    if (PAUSE_screensOpen()) {
        FE_update();
        FENET_control(13, nullptr, 0);
        // A screen that closed in this update is finished at once, so the
        // resume comes in the same step.
        if (PAUSE_screensOpen())
            return;
    }
    // Taken only now that the screens are gone, so a screen can store its code while it is still
    // open.
    if (g_shell.menu.storedExit) {
        MATCH_setExitCode(g_shell.menu.storedExit);
        g_shell.menu.storedExit = 0;
    }
    g_shell.menu.closed = 0;
    // Controllers are assigned before the resume is queued; the mode itself changes later, in
    // MATCH_processRequests.
    MATCH_hookControllerAssign();
    MATCH_pushRequest(SHELLREQ_RESUME);
}

void MATCH_hookControllerAssign()
{
    g_shell.menu.assigning = 1;
    CONTROLLER_forEachAssignment(AI_assignController);
    g_shell.menu.assigning = 0;
}

uint32_t MATCH_getOpenMenu()
{
    return g_shell.menu.open;
}

uint32_t MATCH_getMenuArg()
{
    return g_shell.menu.argument;
}

void MATCH_registerPauseMenus()
{
    g_shell.menu = {};
    EVENT_register(120, sizeof(int32_t), onPauseEvent);
    EVENT_register(130, 0, onPauseEvent);
    PAUSE_registerAll();
}

uint32_t MATCH_inputStep()
{
    if (CTRL_command(3, nullptr, 0) == 0)
        return 0;
    // In match type 2 any input ends the match instead of being passed on to the pause handling.
    if (matchType() == 2 && CTRL_anyInput()) {
        MATCH_setExitCode(MATCHEXIT_INTERRUPTED);
        return 0;
    }
    int32_t function = CTRL_command(12, nullptr, 0);
    // Functions 2 to 5 choose cameras 0, 3, 1 and 2, the order of the settings' views: function 3
    // indexes entry 1, camera 3. An open menu blocks the change.
    if (g_shell.menu.open == 0 && function >= 2 && function <= 5) {
        static const int32_t kCameras[4] = {0, 3, 1, 2};
        MATCH_selectCamera(kCameras[function - 2]);
    }
    uint8_t pause[3] = {};
    int32_t code = CTRL_command(13, pause, 0);
    // Kept even when no code arrived; opening a menu from play hands this port to CTRL_command.
    g_shell.pausePort = pause[0];
    // Still returns 1, because an input frame was consumed even though nothing is asked of the
    // shell.
    if (code == 0 || MATCH_isMenuActive() || MATCH_isReplayRunning())
        return 1;
    // A refused skip opens the confirm menu and other refused codes are ignored; either way the
    // step counts as done.
    auto refuse = [code]() {
        if (code == kSkipCode)
            MATCH_openMenu(kMenuConfirm, 1);
        return 1u;
    };
    bool host = (int32_t)pause[0] == NETGAME_control(9, nullptr, 0);
    if (!host && POPUP_getCurrent())
        return refuse();
    const MatchStateBlock *state = AI_getState();
    bool celebrating = state->phase == kPhaseCelebration;
    // A replay playing during a celebration goes straight to the referee's test. Otherwise code 1
    // outside a celebration pauses at once, and other codes need a scene or a peer's pause.
    if (!(REPLAY_isPlaying() && celebrating)) {
        if (code != 1) {
            // Skipping is for scenes and a peer's pause.
            if (!CUTSCENE_isPlaying() && !g_shell.peerPause)
                return refuse();
        } else if (!celebrating) {
            if ((state->periodFlags & PERIOD_DECIDED) && !host)
                return refuse();
            EVENT_raise(35, nullptr);
            return 1;
        }
    }
    // Cleared before the side test, so even a refused skip uses up the peer's pause.
    g_shell.peerPause = 0;
    int32_t side = CONTROLLER_columnSide(pause[0]);
    // Only sides 0 and 1 are put to the referee; a port on neither side passes.
    if ((side == 0 || side == 1) && !REF_teamMaySkip(side))
        return refuse();
    EVENT_raise(35, nullptr);
    return 1;
}

void MATCH_initCamera()
{
    // Also resets randomDone, so the one random change in match type 2 can happen again.
    g_shell.camera = {};
    CAM_init(MATCH_getDataFile(5), MATCH_getDataSize(5), 0);
    MATCH_chooseStartCamera();
}

void MATCH_chooseStartCamera()
{
    int32_t id = cameraFromView(SETTINGS_getCamera(SETTINGS_get()));
    if (matchType() == 2)
        id = randomCamera();
    g_shell.camera.saved = id;
    selectCamera(id);
}

void MATCH_cameraStep(int32_t step)
{
    // Whole-number division: a step of 120 passes 2, and one below 60 passes 0.
    CAM_update(step / 60);
    if (matchType() == 2 && AI_getState()->matchSeconds >= kRandomCameraSeconds && !g_shell.camera.randomDone) {
        int32_t id = randomCamera();
        // Draws again until the id differs, so the single change is a visible one.
        while (id == g_shell.camera.current)
            id = randomCamera();
        selectCamera(id);
        g_shell.camera.randomDone = 1;
    }
    // The director turns to the turntable at the final whistle, before its
    // statistics and the end-of-match menu: a user's match ends as play
    // resumes from that menu, so here the turntable ends only the
    // self-running match, which nobody answers (a practice opens on it too).
    if (CAM_getCurrent() == kEndCamera && matchType() == 2)
        MATCH_setExitCode(MATCHEXIT_OVER);
}

void MATCH_clearNetPauseBlock()
{
    std::memset(g_shell.netPause, 0, sizeof g_shell.netPause);
}

void MATCH_initNetPause()
{
    g_shell.pausePort = 0;
    g_shell.peerPause = 0;
    // Match type 2 gets no controller assignment, as it runs without a player.
    if (matchType() != 2) {
        CTRL_command(6, reinterpret_cast<void *>(APP_cameraquadrant), 0);
        CONTROLLER_forEachAssignment(AI_assignController);
    }
    CTRL_command(7, nullptr, 2);
    EVENT_register(141, 0, onPeerPause);
}

void MATCH_netPausePump()
{
    if (NETGAME_control(5, nullptr, 0) == 0)
        return;
    FENET_control(13, nullptr, 0);
    if (FENET_control(14, nullptr, 0) != 0) {
        uint32_t kind = (uint32_t)FENET_control(16, nullptr, 0);
        if ((kind & 0xFFFF0000u) == kPeerPaused) {
            // The peer number comes from the network: only a port of the session.
            int32_t peer = (int32_t)(kind & 0xFFFF);
            if (peer < kSessionPorts) {
                // The peer's block is fetched before its menu is requested, so the data is in
                // place when the queue opens the screen.
                FENET_control(6, g_shell.netPause, peer);
                MATCH_openMenu(kMenuPeerPaused, 0);
                CTRL_command(10, nullptr, NETGAME_control(9, nullptr, 0));
                PAUSE_applyControllers(peer);
            }
        } else if (kind == kSessionEnded) {
            if (NETGAME_control(5, nullptr, 0))
                NETGAME_control(7, nullptr, 0);
            MATCH_openMenu(kMenuSessionEnded, 0);
            CTRL_command(9, nullptr, 0);
            CONTROLLER_resetAssignments();
        }
    }
    // Sent on every pump during a session, whether or not a message came in.
    FENET_control(11, nullptr, (int32_t)MATCH_getNetPauseValue());
}

const uint8_t *MATCH_getNetPauseBlock()
{
    return g_shell.netPause;
}

void MATCH_selectCamera(int32_t id)
{
    selectCamera(id);
}

int32_t MATCH_cameraFromSettings()
{
    return cameraFromView(SETTINGS_getCamera(SETTINGS_get()));
}

// There is one saved slot, shared with the replay menu in MATCH_processRequests, so the latest
// save wins.
void MATCH_saveCamera()
{
    g_shell.camera.saved = g_shell.camera.current;
}

void MATCH_restoreCamera()
{
    selectCamera(g_shell.camera.saved);
}

void MATCH_clearPeerPause()
{
    g_shell.peerPause = 0;
}
