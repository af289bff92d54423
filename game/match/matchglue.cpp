// The match runtime glue: the AI module's set-up with its data files, the
// kick-off and period set-ups, the simulation steps with and without render
// interpolation and the end-of-match checks after each, and the freezing of
// the simulation under menus and replays.
#include "game/match/match.h"
#include "game/match/spine.h"

#include "engine/math/fix.h"
#include "game/audio/audio.h"
#include "game/audio/commentary.h"
#include "game/audio/maud.h"
#include "game/audio/music.h"
#include "game/audio/chant.h"
#include "game/audio/speech.h"
#include "game/audio/srm.h"
#include "game/fe/screens/controller.h"
#include "game/match/ai.h"
#include "game/match/controllers.h"
#include "game/match/event.h"
#include "game/match/scenes.h"
#include "game/match/shell.h"
#include "game/present/matchview.h"
#include "game/present/replay.h"
#include "game/present/world.h"
#include "game/sim/rng.h"

namespace {

// Joins the match flow to the AI module: set-up and shutdown, kick-off and period resets, and two
// ways to advance the simulation. MATCH_aiFrame takes one step of the size it is given, while
// MATCH_aiFramesInterpolated turns the measured ratio into zero or more steps of AI_ONE and
// carries the remainder over. Both record the replay and capture the view after a step, then set
// an exit code when a period has ended. They share g_glue, whose frozen flag makes both return at
// once.
constexpr int32_t kBallRates[4] = {55 << 16, 60 << 16, 65 << 16, 70 << 16};
constexpr int32_t kSceneRate = 60 << 16;
constexpr uint32_t kSelfRunningSeconds = 59;

struct GlueState {
    uint32_t frozen;
    uint32_t ready;
    uint32_t firstSetupDone;
    int32_t ballRate = kSceneRate;
    int32_t presentationRate = kSceneRate;
    int32_t ratio; // 16.16
    int32_t accumulator;
};
GlueState g_glue;

int32_t matchType()
{
    return SETTINGS_getMatchType(SETTINGS_get());
}

void setBallRate()
{
    int32_t speed = SETTINGS_getGameSpeed(SETTINGS_get());
    // A speed outside 0 to 3 falls back to entry 1, 60 frames a second, so the index stays inside
    // the table.
    g_glue.ballRate = kBallRates[speed >= 0 && speed <= 3 ? speed : 1];
}

bool periodOverWithoutResult()
{
    uint32_t flags = AI_getState()->periodFlags;
    return (flags & PERIOD_OVER) && !(flags & PERIOD_FINAL);
}

} // namespace

int32_t MATCH_initAI()
{
    SETTINGS_setPitchSize(SETTINGS_get(), 0);
    CTRL_setPadReader(CONTROLLER_getPortState);
    int32_t ok = AI_init(MATCH_getDataFile(2), MATCH_getDataSize(2), static_cast<uint8_t *>(MATCH_getDataFile(3)),
                         MATCH_getDataSize(3), MATCH_getDataFile(0), MATCH_getDataSize(0), MATCH_getDataFile(1), MATCH_getDataSize(1), 0);
    g_glue.frozen = 0;
    g_glue.ready = ok ? 1 : 0;
    // Cleared here so that the first kick-off reset after this set-up calls AUD_matchstart, and
    // later resets skip it.
    g_glue.firstSetupDone = 0;
    return ok;
}

void MATCH_shutdownAI()
{
    AI_shutdown();
    SRM_cancelall();
    MUSIC_freeoops();
    AUD_matchstop();
    EVENT_reset();
    g_glue.ready = 0;
}

void MATCH_resetForKickoff(uint32_t restart)
{
    if (restart) {
        AI_stopScenes();
        CHANT_stop(0);
        SPEECH_stop();
        SPEECH_release();
    }
    AI_resetForKickoff(RNG_next());
    AI_buildPeriodTable(0, 0);
    if (!g_glue.firstSetupDone) {
        g_glue.firstSetupDone = 1;
        AUD_matchstart();
    }
    MUSIC_loadoops();
    MAUD_reset();
}

void MATCH_setupPeriod(uint32_t n)
{
    MATCH_clearPeerPause();
    AI_setupPeriod(n);
    setBallRate();
}

void MATCH_freezeAI()
{
    g_glue.frozen = 1;
}

void MATCH_unfreezeAI()
{
    g_glue.frozen = 0;
    // Read again because the game speed setting may have changed while the simulation was frozen.
    setBallRate();
}

uint32_t MATCH_isFrozen()
{
    return g_glue.frozen;
}

int32_t MATCH_getBallRate()
{
    return g_glue.ballRate;
}

void MATCH_aiFrame(int32_t step)
{
    if (g_glue.frozen)
        return;
    AI_frame(step, step);
    REPLAY_record();
    MATCHVIEW_capture();
    if (!MATCH_getHooks()->noRender)
        WORLD_writePoseSnapshot();
    if (periodOverWithoutResult())
        MATCH_setExitCode(MATCHEXIT_OVER);
    else if (matchType() == 2 && AI_getState()->matchSeconds >= kSelfRunningSeconds)
        MATCH_setExitCode(MATCHEXIT_TIMED_OUT);
}

int32_t MATCH_aiFramesInterpolated(int32_t step)
{
    (void)step;
    if (g_glue.frozen)
        return 0;
    int32_t rate = CUTSCENE_isPlaying() ? kSceneRate : g_glue.ballRate;
    int32_t ratio = (int32_t)(MATCH_getInterpolationRatio() * 65536.0f);
    g_glue.ratio = ratio;
    g_glue.presentationRate = kSceneRate;
    // Adds the steps owed for this picture: at a rate of 60.0 and a ratio of 120.0 that is half a
    // step, so about every second call runs one.
    g_glue.accumulator += FIX_div(rate, ratio);
    int32_t count = 0;
    // The comparison is strict, so exactly one step owed waits for the next call; the remainder,
    // up to and including AI_ONE, is what MATCH_getInterpolationFraction returns.
    while (g_glue.accumulator > AI_ONE) {
        g_glue.accumulator -= AI_ONE;
        count++;
        AI_frame(AI_ONE, AI_ONE);
        MATCH_cameraStep(AI_ONE);
        REPLAY_record();
        MATCHVIEW_capture();
        if (!MATCH_getHooks()->noRender)
            WORLD_writePoseSnapshot();
    }
    if (periodOverWithoutResult())
        MATCH_setExitCode(matchType() == 2 ? MATCHEXIT_LEAVE : MATCHEXIT_OVER);
    // Returns the simulated time that really passed, which is 0 when too little had built up for a
    // step.
    return count * AI_ONE;
}

int32_t MATCH_getInterpolationFraction()
{
    return g_glue.accumulator;
}

uint32_t MATCH_getNetPauseValue()
{
    return AI_getState()->netPauseValue;
}

void MATCH_periodEndAudio()
{
    MAUD_introCrowd();
    if (matchType() != 6)
        COMM_matchIntroduction();
}
