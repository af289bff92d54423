// Playing the match: period after period of the frame loop, which runs as
// many fixed simulation steps as the due ticks ask for (at most half a
// second's worth a frame), reads input at the input rate and renders in
// between; the restart set-up and the match's rates.
#include "game/match/match.h"
#include "game/match/spine.h"

#include "engine/drv/drv.h"
#include "engine/drv/regquery.h"
#include "engine/gfx/display.h"
#include "engine/sys/poll.h"
#include "game/app/app.h"
#include "game/audio/audio.h"
#include "game/audio/music.h"
#include "game/audio/srm.h"
#include "game/comm/netgame.h"
#include "game/fe/core/fe.h"
#include "game/match/ai.h"
#include "game/match/matchtime.h"
#include "game/match/props.h"
#include "game/match/replay.h"
#include "game/match/shell.h"
#include "game/present/chore.h"
#include "game/present/matchview.h"
#include "game/present/popup.h"
#include "game/present/world.h"

namespace {

// Indexed by the game speed setting, 0 to 3. MATCH_setFrameRates divides the chosen value by the
// step length to get the tick rate.
constexpr uint32_t kBaseRates[4] = {55, 60, 65, 70};
constexpr uint32_t kNetworkStep = 2;
constexpr float kRatioStart = 50.0f;
constexpr float kRatioMost = 800.0f;
constexpr int32_t kRegistryValueBytes = 32;

// Static storage, so before MATCH_setHooks runs every hook is null or zero and only the ratio
// starts at a value of its own.
struct PlayState {
    MatchHooks hooks;
    uint32_t interpolation;
    float ratio = kRatioStart;
    uint32_t lastCycles;
};
PlayState g_play;

bool inSession()
{
    return NETGAME_control(5, nullptr, 0) != 0;
}

void barrier()
{
    NETGAME_control(23, nullptr, 0);
}

int32_t gameMode()
{
    return SETTINGS_getGameMode(SETTINGS_get());
}

void audioFrame()
{
    SRM_update();
    AUD_update();
    MUSIC_oopsupdate();
}

// The view is captured even when rendering is switched off; only the world update, mirror and draw
// are skipped.
void sceneFrame()
{
    MATCHVIEW_capture();
    if (g_play.hooks.noRender)
        return;
    WORLD_updateScene();
    WORLD_mirrorScene();
    WORLD_render();
}

bool periodOverWithoutResult()
{
    uint32_t flags = AI_getState()->periodFlags;
    return (flags & PERIOD_OVER) && !(flags & PERIOD_FINAL);
}

// The frame's pending steps: with interpolation one per frame, the ratio
// measured from the cycle counter; otherwise the ticks that came due.
void addPending(int32_t *pending)
{
    // The driver is asked only while interpolation is on, and an answer of zero or less falls back
    // to counting due ticks.
    int64_t speed = g_play.interpolation ? DRV_machinecheck() : 0;
    if (speed > 0) {
        uint32_t now = MATCH_readCycleCounter();
        // The unsigned difference stays right across one wrap of the counter: from 0xFFFFFF00 to
        // 0x100 gives 0x200 cycles.
        MATCH_setInterpolationRatio(MATCH_ratioFromCycles((uint32_t)speed, now - g_play.lastCycles));
        g_play.lastCycles = now;
        *pending = 1;
        return;
    }
    *pending += (int32_t)MATCH_getTicksDue();
}

} // namespace

// The hooks are copied, so the caller's struct need not outlive the call. Null clears them all.
void MATCH_setHooks(const MatchHooks *hooks)
{
    g_play.hooks = hooks ? *hooks : MatchHooks{};
}

const MatchHooks *MATCH_getHooks()
{
    return &g_play.hooks;
}

void MATCH_runAfterFixedSettings(SettingsRecord *settings)
{
    if (g_play.hooks.afterFixedSettings)
        g_play.hooks.afterFixedSettings(settings);
}

void MATCH_runAfterKickoffSeed()
{
    if (g_play.hooks.afterKickoffSeed)
        g_play.hooks.afterKickoffSeed();
}

uint32_t MATCH_getInterpolation()
{
    return g_play.interpolation;
}

float MATCH_getInterpolationRatio()
{
    return g_play.ratio;
}

void MATCH_setInterpolationRatio(float ratio)
{
    g_play.ratio = ratio;
}

// Speed 1000000 over 20000 cycles gives 50. Zero cycles count as one to avoid dividing by zero,
// and the result is capped at 800.
float MATCH_ratioFromCycles(uint32_t speed, uint32_t cycles)
{
    float ratio = (float)speed / (float)(cycles ? cycles : 1u);
    return ratio > kRatioMost ? kRatioMost : ratio;
}

void MATCH_setFrameRates()
{
    const SettingsRecord *settings = SETTINGS_get();
    WORLD_setDetailLevel(SETTINGS_getDetailLevel(settings));
    // The hook's step length goes before the world's own rate, and the network step then replaces
    // either, whatever this machine has set.
    uint32_t step = g_play.hooks.stepFrames ? g_play.hooks.stepFrames : WORLD_getAIUpdateRate();
    if (NETGAME_control(13, nullptr, 0) != 0)
        step = kNetworkStep;
    // The step is a divisor below, so it must not be zero.
    if (step == 0)
        step = 1;
    int32_t speed = SETTINGS_getGameSpeed(settings);
    // A speed outside 0 to 3 takes entry 1, which is 60. With a step of 2 that makes 30 ticks; the
    // division drops remainders, so 55 gives 27.
    uint32_t base = kBaseRates[speed >= 0 && speed <= 3 ? speed : 1];
    uint32_t rate = base / step;
    MATCH_setStepFrames(step);
    MATCH_setTickRate(rate);
    // Input may not outrun the ticks: MATCH_runFrames adds the input rate to its credit each step
    // and spends one tick rate per read, so a higher input rate would pile up credit.
    if (rate < MATCH_getInputRate())
        MATCH_setInputRate(rate);
    char value[kRegistryValueBytes] = {};
    bool wanted = !g_play.hooks.noInterpolation && DRV_regquery("Render Interpolation", value, sizeof value) &&
                  value[0] != 0;
    // Interpolation needs a non-empty registry value and no veto from the hooks, and it stays off
    // in a session.
    g_play.interpolation = wanted && !inSession() ? 1 : 0;
}

void MATCH_setupRestart(uint32_t restart)
{
    MATCH_setFrameRates();
    MATCH_resetForKickoff(restart);
    MATCH_chooseStartCamera();
    if (gameMode() == 4)
        WORLD_setOption(1, 0);
}

// Returns 1 when the match was quit and 0 otherwise, including when nothing is loaded. A restart
// goes round the outer loop again from the first period, after a fresh restart set-up.
int32_t MATCH_play()
{
    MATCH_countPlay();
    if (!MATCH_isLoaded())
        return 0;
    uint32_t r = 0;
    for (;;) {
        MATCH_setPeriodNumber(g_play.hooks.firstPeriod < (uint32_t)AI_PERIODS ? g_play.hooks.firstPeriod : 0);
        if (r == MATCHEXIT_RESTART)
            MATCH_setupRestart(1);
        do {
            MATCH_setShellMode(SHELL_LIVE);
            MATCH_setExitCode(0);
            MATCH_setupPeriod(MATCH_getPeriodNumber());
            r = MATCH_runFrames(MATCH_getPeriodNumber());
            if (g_play.hooks.afterFrameLoop)
                g_play.hooks.afterFrameLoop(r);
            // Only a period that ended without the final flag leads on to another; any other exit
            // leaves the inner loop with its code in r.
            if (r != MATCHEXIT_OVER || !periodOverWithoutResult())
                break;
            int32_t mode = APP_getmode();
            if (mode == APP_MODE_LOBBY || mode == APP_MODE_QUIT)
                break;
            // Play on: the referee may have stored the period that follows.
            MATCH_setPeriodNumber(MATCH_getPeriodNumber() + 1);
        } while (MATCH_getPeriodNumber() < (uint32_t)AI_PERIODS);
        if (r != MATCHEXIT_RESTART)
            return r == MATCHEXIT_QUIT ? 1 : 0;
    }
}

uint32_t MATCH_runFrames(uint32_t period)
{
    (void)period;
    uint32_t tickRate = MATCH_getTickRate();
    // Compared with framesDone, which grows by the step length: at tick rate 30 and step 2 the
    // budget is 15, reached after 8 steps.
    int32_t budget = (int32_t)(tickRate / 2);
    barrier();
    MATCH_resetTiming();
    // One step and one picture come before the loop, and the timing is reset again after them so
    // the loop starts from a fresh clock.
    MATCH_step();
    audioFrame();
    sceneFrame();
    barrier();
    MATCH_resetTiming();
    // A full credit makes the first step of the loop read input.
    uint32_t credit = tickRate;
    int32_t mode = gameMode();
    if (inSession() && APP_getmode() == APP_MODE_LAUNCHED && MATCH_getPeriodNumber() == 0)
        MATCH_openMenu(MENU_CONTROLLERS, 1);
    if (mode != 1) {
        MATCH_openMenu(MENU_CONTROLLERS, 1);
        MATCH_hidePeopleUntilResume();
    }
    // Both menus open in this frame and the later one is shown: in practice
    // that is the chooser (the controllers stay a button of its pause screen).
    if (mode == 4)
        MATCH_pushRequest3(SHELLREQ_MENU, 2, 1);
    POLL_system(0);
    DISPLAY_checkactive();
    int32_t pending = 0;
    if (APP_getmode() != APP_MODE_LOBBY) {
        for (;;) {
            if (g_play.hooks.frameStart)
                g_play.hooks.frameStart();
            if (APP_getmode() == APP_MODE_QUIT)
                break;
            if (!DISPLAY_isinactive()) {
                MATCH_sampleTicks();
                addPending(&pending);
                int32_t framesDone = 0;
                while (pending > 0 && framesDone < budget && !MATCH_hasExitCode()) {
                    uint32_t r = MATCH_getTickRate();
                    // With tick rate 30 and input rate 15, a read takes the credit from 30 to 0
                    // and two steps refill it, so every second step reads input. An active menu
                    // reads on every step.
                    if (MATCH_isMenuActive() || credit >= r) {
                        // Without interpolation, a failed input step ends this frame's stepping
                        // but keeps the pending steps and the credit, so the same read is tried
                        // again next frame.
                        if (MATCH_inputStep())
                            credit -= r;
                        else if (!g_play.interpolation)
                            break;
                    }
                    POLL_system(0);
                    // A step that handled shell requests did not simulate. The backlog is dropped
                    // and the credit refilled, so play resumes with an input read and no burst of
                    // catch-up steps.
                    if (!MATCH_step()) {
                        pending = 0;
                        credit = r;
                        MATCH_resetTiming();
                        break;
                    }
                    pending--;
                    framesDone += (int32_t)MATCH_getStepFrames();
                    credit += MATCH_getInputRate();
                }
                // Outside a session, a frame that used up its half-rate allowance restarts the
                // clock, so the time spent catching up does not itself come due.
                if (!inSession() && framesDone >= (int32_t)(MATCH_getTickRate() / 2)) {
                    barrier();
                    MATCH_resetTiming();
                }
                // Asked again because the polling inside the steps may have changed the window's
                // state.
                if (!DISPLAY_isinactive()) {
                    MATCH_setStepsDone((uint32_t)framesDone);
                    MATCH_updateFrameTime();
                    audioFrame();
                    sceneFrame();
                }
            }
            if (MATCH_hasExitCode())
                break;
            POLL_system(0);
            DISPLAY_checkactive();
            if (APP_getmode() == APP_MODE_LOBBY)
                break;
        }
    }
    // Requests still queued are handled before the exit code is read, and the front end is run
    // until it has none pending.
    MATCH_processRequests();
    while (FE_requestsPending())
        FE_update();
    return MATCH_getExitCode();
}

// Returns 0 when shell requests took the place of the step, and 1 when the step ran in the current
// shell mode.
uint32_t MATCH_step()
{
    if (MATCH_processRequests()) {
        barrier();
        return 0;
    }
    MATCH_netPausePump();
    CHORE_update();
    // The step length in 16.16 fixed point: 2 frames become 0x20000.
    int32_t s = (int32_t)(MATCH_getStepFrames() << 16);
    switch (MATCH_getShellMode()) {
    case SHELL_LIVE:
        if (g_play.interpolation) {
            MATCH_aiFramesInterpolated(s);
        } else {
            MATCH_aiFrame(s);
            MATCH_cameraStep(s);
        }
        PROPS_update();
        POPUP_update();
        break;
    // Under a plain menu only the pause screen advances; neither the AI nor the camera is stepped,
    // so the match stands still.
    case SHELL_MENU:
        PAUSE_update(s);
        break;
    // The pause screen runs first, so a replay speed it sets already applies to this step's
    // advance.
    case SHELL_MENU_REPLAY:
        PAUSE_update(s);
        MATCH_advanceReplay(s);
        MATCH_cameraStep(s);
        PROPS_update();
        break;
    case SHELL_REPLAY:
        MATCH_stepShownReplay();
        MATCH_cameraStep(s);
        PROPS_update();
        break;
    default:
        break;
    }
    return 1;
}
