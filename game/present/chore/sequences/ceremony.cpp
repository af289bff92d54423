// The ceremony: everyone back to idle and the motion loads finished before
// the stoppage is decided.
#include "game/present/chore/chorestate.h"

#include "game/motion/animate.h"

int32_t CHORE_stepCeremony(int32_t index)
{
    ChoreState &c = *CHORE_state();
    ChoreSequence &s = c.stack[index];
    if (s.step == 1) {
        s.flags |= SQ_NOSKIP;
        s.step = 13;
        CHORE_everyoneIdle();
        Animate_flushLoads();
        if (Animate_isIdle()) {
            CHORE_decideStoppage();
            CHORE_removeSequence(index);
            return 0;
        }
        return 1;
    }
    if (s.step == 13 && Animate_isIdle()) {
        CHORE_decideStoppage();
        CHORE_removeSequence(index);
        return 0;
    }
    return 1;
}
