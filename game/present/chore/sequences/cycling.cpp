// The camera cycling of a self-running match: one of cameras 4..7 for eight
// to eighteen seconds, then another, while no replay or scene restart runs.
#include "game/present/chore/chorestate.h"

#include "game/match/ai.h"
#include "game/present/cam.h"
#include "game/present/replay.h"

namespace {

constexpr uint32_t kSceneRestart = 1u << 11; // of the match flag word

} // namespace

int32_t CHORE_stepCycle(int32_t index)
{
    ChoreState &c = *CHORE_state();
    ChoreSequence &s = c.stack[index];
    if ((AI_getState()->aiFlags & kSceneRestart) || REPLAY_isPlaying())
        return 1;
    switch (s.step) {
    case 1:
        c.cycleTimer = 0;
        c.cycleCamera = 4 + (int32_t)(CHORE_random() & 3);
        c.cyclePeriod = 480 + (int32_t)(CHORE_random() % 600);
        CHORE_select(c.cycleCamera, 0);
        s.flags |= SQ_NOSKIP;
        s.step = 12;
        return 1;
    case 12:
        if (CAM_getCurrent() >= 0 && CAM_getCurrent() <= 7)
            c.cycleTimer += (int32_t)AI_getFrameTicks();
        if (c.cycleTimer >= c.cyclePeriod) {
            c.cycleTimer = 0;
            c.cyclePeriod = 480 + (int32_t)(CHORE_random() % 600);
            c.cycleCamera = 4 + (int32_t)((CHORE_random() + (uint32_t)c.cycleCamera) & 3);
            CHORE_select(c.cycleCamera, 0);
        }
        return 1;
    case 13:
        CHORE_removeSequence(index);
        return 0;
    default:
        return 1;
    }
}
