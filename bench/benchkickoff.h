// The drawn match's benchmarks: teams 11 and 1 (seed 5) loaded with their
// scene on the display the caller opens, played on to the kick-off and held
// in play there; and the scene's update of one frame.
#pragma once

#include "tools/zant-match/runner.h"

#include "game/match/ai.h"
#include "game/match/match.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/present/matchview.h"
#include "game/present/world.h"
#include "game/sim/rng.h"

#include <cstdio>
#include <string>

// display opens the display mode (after the engine has started, before the
// match loads): false when it cannot. BENCH_loadkickoff loads the match again
// on the engine already started (after MATCH_unload), on the display it opens.
inline bool BENCH_loadkickoff(const char *program, bool (*display)())
{
    std::string error;
    if (!RUN_buildSides(11, 1, &error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return false;
    }
    SETTINGS_selectMatchCopy(0);
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    RNG_seed(5);
    if (!display())
        return false;
    MATCH_prepare();
    if (!MATCH_isLoaded())
        return false;
    MATCH_setupPeriod(0);
    MatchStateBlock *b = AI_getState();
    for (int32_t i = 0; i < 6000 && (b->phase != PHASE_IN_PLAY || i < 600); i++) {
        if (REF_getState()->stepFlags & REFSTEPFLAG_WAITS)
            REF_queueRequest(0);
        MATCH_aiFrame(AI_ONE);
    }
    b->periodDuration = 1u << 30;
    return b->phase == PHASE_IN_PLAY;
}

inline bool BENCH_kickoff(const char *program, bool (*display)())
{
    std::string error;
    if (!RUN_start(&error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return false;
    }
    return BENCH_loadkickoff(program, display);
}

inline void BENCH_updatescene()
{
    MATCHVIEW_capture();
    WORLD_updateScene();
    WORLD_mirrorScene();
}
