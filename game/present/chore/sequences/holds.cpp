// The holds: the close camera kept a moment after a restart taken close up,
// and the end of time, when the full statistics are queued (and a level
// normal match asks for its decision).
#include "game/present/chore/chorestate.h"

#include "game/match/ai.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/present/cam.h"

int32_t CHORE_stepHoldClose(int32_t index)
{
    ChoreState &c = *CHORE_state();
    ChoreSequence &s = c.stack[index];
    if (s.step == 1) {
        s.flags |= SQ_NOSKIP;
        s.step = 13;
        return 1;
    }
    if (s.step == 13 && s.timer > 120) {
        if (CAM_getCurrent() == 16) {
            CHORE_depthOfField(0);
            CHORE_userCamera();
            CHORE_resetSceneWhenDue();
        }
        CHORE_removeSequence(index);
        return 0;
    }
    return 1;
}

int32_t CHORE_stepHoldEnd(int32_t index)
{
    ChoreState &c = *CHORE_state();
    ChoreSequence &s = c.stack[index];
    if (s.step == 1) {
        s.flags |= SQ_NOSKIP;
        if (c.flags & CF_FADING)
            return 1;
        s.step = 13;
        const MatchStateBlock &b = *AI_getState();
        const MatchStats *stats = STATS_get();
        // A normal match level after its second half asks its users whether
        // to keep the draw, play on or take penalties, whatever the referee
        // ruled would follow (the drawn-match menu can undo either ruling).
        if (stats->goals[0] == stats->goals[1] && b.periodIndex == 1 && SETTINGS_getMatchType(SETTINGS_get()) == 0 &&
            b.periodKind != 2 && b.periodKind != 3) {
            c.flags |= CF_HOLD;
            CHORE_raise(130);
        }
        return 1;
    }
    if (s.step == 13) {
        CHORE_refRequest(0);
        c.present |= PF_REQUESTS;
        CHORE_queueRequest(25, 0);
        CHORE_runRequests();
        CHORE_removeSequence(index);
        return 0;
    }
    return 1;
}

