// A challenge as it happens: a bad one, a foul that stops a run or a chance,
// a fair tackle that wins the ball, a trip the referee may whistle; the
// crowd's reaction and the fouler the goal commentary may recall.
#include "game/audio/commentary.h"

#include "engine/sys/rand.h"
#include "game/audio/comm/commplay.h"
#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/comm/commwhere.h"
#include "game/audio/maud.h"
#include "game/match/ai.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"

#include <cstdlib>

namespace {

constexpr uint32_t FOULGAP = 420;
constexpr uint32_t RAIN = 1;

bool spokenWhileRunning(uint16_t last)
{
    static constexpr uint16_t RUNLINES[] = {1193, 1196, 1198, 1199, 1200, 1203, 1205};
    for (uint16_t id : RUNLINES)
        if (id == last)
            return true;
    return false;
}

// The challenge that stops the play, by outcome, kind and how near the
// players were.
void ordinaryChallenge(bool close, bool near)
{
    const CommFacts &f = COMM_facts();
    MatchPlayer *o = f.offender, *v = f.victim;
    uint32_t sev = f.severity, out = f.outcome, kind = f.challengeKind;
    bool lastMan = inAttackingThird(v) && o == o->team->lastDefender;
    if (sev == 0 && out == 2 && f.ballWasOwned && close) {
        COMM_queueOne(1085);
    } else if (sev <= 1 && kind == 0 && out >= 3) {
        COMM_queueOne(1444);
    } else if (sev >= 1 && kind == 1) {
        COMM_queueOne(1419);
    } else if (sev == 0 && out == 1 && f.ballWasOwned && AI_getState()->possessionTicks >= 120) {
        bool praised = false;
        if (kind != 0) {
            if (close) {
                COMM_queueOne(1438);
                praised = true;
            }
        } else if (close) {
            COMM_queueOne(1440);
            if (SETTINGS_getMatchWeather(SETTINGS_get()) == (int32_t)RAIN && RAND_next() % 100 < 40)
                COMM_queueOne(497);
            praised = true;
        } else if (near) {
            COMM_queueOne(1439);
        }
        if (praised && inAttackingThird(v)) {
            if (lastMan)
                COMM_queueOne(1436);
            COMM_queueOne(508);
            COMM_queueOne(157);
        }
    } else if (out == 3) {
        COMM_queueOne(1423);
        if (lastMan)
            COMM_queueOne(1435);
    } else if (out == 4) {
        if (lastMan)
            COMM_queueOne(1437);
        if (sev > 1)
            return;
        if (inAttackingThird(v)) {
            if (!inOwnHalf(v) && COMM_countPlayers(o->team, inOwnThird) >= 7 && RAND_next() % 100 < 30)
                COMM_queueOne(519);
            COMM_queueOne(1432);
            COMM_queueOne(160);
            COMM_queueOne(514);
        } else if (inOwnThird(v)) {
            COMM_queueOne(1429);
        } else {
            if (std::abs(COMM_at(v).x) >= PITCH_get()->width / 2 - 352)
                COMM_queueOne(1433);
            COMM_queueOne(1430);
            COMM_queueOne(1425);
        }
    }
}

} // namespace

void COMM_onChallenge()
{
    CommFacts &f = COMM_facts();
    MatchPlayer *o = f.offender, *v = f.victim;
    if (!o || !v || !o->team || !v->team)
        return;
    GamePoint op = COMM_at(o);
    int32_t d = 0;
    bool close = false, near = false;
    if (TEAM_nearestWithDistance(&op, v->team, 255, &d) == v) {
        close = d <= 160;
        near = !close && d <= 240;
    }
    if (f.outcome == 4) {
        STATS_addPlayerCounter(1, 1, o);
        if (inOwnThird(v))
            STATS_addPlayerCounter(-1, 0, v);
    }
    if ((inPenaltyArea(v) || inPenaltyArea(o)) && f.outcome < 3 && f.severity < 3)
        return;
    if (f.severity >= 2)
        MAUD_crowdCue(13);
    if (f.outcome == 4 && inPenaltyArea(v) && inAttackingThird(v))
        MAUD_crowdCue(9);
    COMM_clearQueues();
    if (f.severity == 3) {
        COMM_queueOne(1434);
        f.lastFoulPhraseTick = COMM_now();
        COMM_flushQueues(0);
        return;
    }
    if (f.outcome >= 3) {
        if (isKeeper(v))
            f.lastKeeperFouler = o;
        if (inOwnThird(v))
            f.lastDefenderFouler = o;
    }
    const PitchGeometry *g = PITCH_get();
    if (goalPredicted(0) || goalPredicted(1) || std::abs(op.z) >= g->length / 2 - 240 ||
        std::abs(op.x) >= g->width / 2 - 160 || isKeeper(o) || isKeeper(v))
        return;
    const SpeechTracker &t = COMM_state()->tracker;
    if (v == f.dribbler && f.outcome >= 3 && t.speaking && t.backlog == 0 &&
        spokenWhileRunning(COMM_state()->core.lastPhraseId)) {
        COMM_queueOne(1044);
        COMM_flushQueues(0);
        return;
    }
    if (f.outcome >= 3 && inPenaltyArea(v)) {
        f.lastFoulPhraseTick = COMM_now();
        if (inAttackingThird(o))
            COMM_queueOne(f.outcome == 4 ? 1428 : 1195);
        else if (inOwnThird(o))
            COMM_queueOne(f.outcome == 4 ? 1431 : 1194);
        COMM_flushQueues(0);
        return;
    }
    bool earlyInRun = (v->team->side & 1) == 0 ? f.runStartZ < 320 : f.runStartZ > -320;
    if (v == f.dribbler && earlyInRun && f.outcome >= 3) {
        COMM_queueOne(f.outcome == 4 ? 1445 : 1424);
        COMM_flushQueues(0);
        return;
    }
    if (COMM_now() - f.lastFoulPhraseTick < FOULGAP)
        return;
    if (f.severity >= 2) {
        if (!f.ballWasOwned) {
            COMM_queueOne(f.challengeKind != 0 ? 1441 : 1442);
        } else if (f.outcome >= 3) {
            COMM_queueOne(f.challengeKind == 0 ? 1427 : 1426);
        } else if (f.challengeKind != 0) {
            COMM_queueOne(1443);
        } else {
            COMM_queueOne(498);
            COMM_queueOne(502);
        }
        if (f.injuryCount >= 15 && COMM_period() >= 1)
            COMM_queueOne(499);
    }
    ordinaryChallenge(close, near);
    if (COMM_queueLength(1))
        f.lastFoulPhraseTick = COMM_now();
    COMM_flushQueues(0);
}
