// After a stoppage scene: a restart that waits goes at once; otherwise the
// screen fades out and play restarts behind it. A skip cuts the scene short.
#include "game/present/chore/chorestate.h"

#include "game/match/ai.h"
#include "game/match/event.h"
#include "game/match/referee.h"
#include "game/match/scenes.h"
#include "game/match/scenes/sceneplayer.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/motion/animate.h"
#include "game/present/cam.h"
#include "game/present/replay.h"

namespace {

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
        // A level match that plays on (extra time follows) needs no decision.
        if (stats->goals[0] == stats->goals[1] && b.periodIndex == 1 && b.phase != PHASE_NEXT_PERIOD &&
            SETTINGS_getMatchType(SETTINGS_get()) == 0 && b.periodKind != 2 && b.periodKind != 3) {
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
