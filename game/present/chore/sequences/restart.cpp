// After a stoppage scene: a restart that waits goes at once; otherwise the
// screen fades out and play restarts behind it. A skip cuts the scene short.
#include "game/present/chore/chorestate.h"

#include "game/match/ai.h"
#include "game/match/event.h"
#include "game/match/scenes.h"
#include "game/match/scenes/sceneplayer.h"

namespace {

// Carries a stoppage scene from its preparation to the end of the stoppage, and normally meets
// step 23 twice. The first time the scene is prepared and gets played, with 5 as the next wake
// step. Step 5 fades, and the second time the scene is no longer prepared, so the stoppage ends
// and the entry is removed. A skip enters at 11 and joins the same fade.
constexpr uint32_t kSceneRestart = 1u << 11; // of the match flag word

void waitFor(ChoreSequence &s, uint16_t step, uint16_t wake)
{
    s.step = step;
    s.wake = wake;
}

} // namespace

int32_t CHORE_stepRestart(int32_t index)
{
    ChoreState &c = *CHORE_state();
    ChoreSequence &s = c.stack[index];
    switch (s.step) {
    case 1:
        c.flags &= ~(CF_SCENERUNS | CF_RECORDPAUSED);
        // A restart that waits runs step 23 in this very call; that step does not recurse any
        // further.
        if (c.flags & (CF_RESTARTWAIT | CF_SCENERESTART24 | CF_SCENERESTART25)) {
            c.flags &= ~CF_SCENERESTART25;
            s.step = 23;
            return CHORE_stepRestart(index);
        }
        waitFor(s, 12, 23);
        return 1;
    case 11:
        c.sceneTimeLeft = CUTSCENE_getTimeLeft();
        CHORE_raise(135);
        [[fallthrough]];
    case 5:
        AI_getState()->aiFlags |= kSceneRestart;
        s.flags |= SQ_NOSKIP;
        waitFor(s, 12, 23);
        c.fadeKind = 0;
        CHORE_fade();
        return 1;
    case 23:
        if (CUTSCENE_getState() != SCENESTATE_PREPARED) {
            AI_getState()->aiFlags &= ~kSceneRestart;
            s.step = 0;
            if (CUTSCENE_getState() == SCENESTATE_PLAYING)
                CUTSCENE_setState(SCENESTATE_ENDING);
            CHORE_endStoppage();
            CHORE_removeSequence(index);
            return 0;
        }
        // CHORE_skip sets this during a fade-out, so the prepared scene is ended without having
        // been played.
        if (c.flags & CF_CUTSHORT) {
            CUTSCENE_setState(SCENESTATE_ENDING);
            c.sceneTimeLeft = CUTSCENE_getTimeLeft();
            CHORE_raise(135);
            CHORE_endStoppage();
            CHORE_removeSequence(index);
            return 0;
        }
        AI_holdPlayers();
        CUTSCENE_setState(SCENESTATE_PLAYING);
        waitFor(s, 12, 5);
        return 1;
    default:
        return 1;
    }
}
