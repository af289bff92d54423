// A replay capture source for tests: every actor and the ball move a little
// each captured frame and the frame's tick counts up from 1.
#pragma once

#include "game/present/replay/replayint.h"

#include <cstdint>

namespace replaytest {

inline int32_t &capturedFrames()
{
    static int32_t count = 0;
    return count;
}

inline void movingFrames(uint8_t *s)
{
    int32_t frame = ++capturedFrames();
    for (int32_t a = 0; a < REPLAY_ACTORS; a++)
        REPLAY_wr32(s + REPLAY_PLACES + 16 * a, (a * 100 + frame * 3) << 16);
    REPLAY_wr32(s + REPLAY_BALL, frame << 12);
    REPLAY_wr32(s + REPLAY_TICK, frame);
}

} // namespace replaytest
