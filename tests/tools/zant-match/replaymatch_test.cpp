// The replay over a real match: 3000 ticks recorded into the match's ring
// wrap it several times, and every frame a playback rebuilds from the
// newest snapshot equals its capture, bit for bit.
#include "tools/zant-match/runner.h"

#include "engine/gfx/display.h"
#include "game/match/ai.h"
#include "game/match/match.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/present/replay.h"
#include "game/sim/rng.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Snap = std::vector<uint8_t>;

int32_t tickOf(const uint8_t *s)
{
    int32_t t = (int32_t)((uint32_t)s[REPLAY_TICK] | (uint32_t)s[REPLAY_TICK + 1] << 8 |
                          (uint32_t)s[REPLAY_TICK + 2] << 16 | (uint32_t)s[REPLAY_TICK + 3] << 24);
    return t < 0 ? -t : t;
}

TEST(ReplayInAMatch, EveryFrameRebuiltAfterManyWrapsIsItsCapture)
{
    std::string error;
    ASSERT_TRUE(RUN_start(&error)) << error;
    ASSERT_TRUE(RUN_buildSides(11, 1, &error)) << error;
    DISPLAY_setmode(0);
    SETTINGS_selectMatchCopy(0);
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    RNG_seed(5);
    MATCH_prepare();
    ASSERT_TRUE(MATCH_isLoaded());
    MATCH_setupPeriod(0);
    std::map<int32_t, Snap> captured;
    int32_t ringWraps = 0, lastCount = 0;
    for (int32_t i = 0; i < 3000; i++) {
        if (REF_getState()->stepFlags & REFSTEPFLAG_WAITS)
            REF_queueRequest(0);
        AI_tick(AI_ONE, AI_ONE);
        REPLAY_record();
        // Recording waits for the period's first kick-off.
        const uint8_t *s = REPLAY_getNewest();
        if (!s)
            continue;
        captured[tickOf(s)] = Snap(s, s + REPLAY_SNAPSHOT);
        if (REPLAY_getFrameCount() < lastCount)
            ringWraps++;
        lastCount = REPLAY_getFrameCount();
    }
    EXPECT_GE(ringWraps, 2);
    int32_t frames = REPLAY_getFrameCount();
    ASSERT_GT(frames, 300);
    ASSERT_EQ(frames, REPLAY_start(nullptr, -1));
    const int32_t newest = tickOf(REPLAY_getCurrent());
    // Frames back from the newest, taken in turn (each rewind goes on from
    // the one before), the last the oldest that is shown.
    const int32_t back[] = {0, 1, 2, 10, 59, 100, 299, frames - 2};
    int32_t at = 0;
    for (int32_t b : back) {
        if (b > at)
            REPLAY_rewind((b - at) << 16);
        at = b;
        const uint8_t *s = REPLAY_getCurrent();
        ASSERT_EQ(newest - b, tickOf(s)) << b;
        EXPECT_EQ(0, std::memcmp(captured[newest - b].data(), s, REPLAY_SNAPSHOT)) << "tick " << newest - b;
    }
    // And forward again to the newest.
    while (REPLAY_advance(0x18000) == 0)
        EXPECT_EQ(0, std::memcmp(captured[tickOf(REPLAY_getCurrent())].data(), REPLAY_getCurrent(), REPLAY_SNAPSHOT));
    EXPECT_EQ(newest, tickOf(REPLAY_getCurrent()));
    REPLAY_stop(-1);
    MATCH_unload();
    RUN_finish();
}

} // namespace
