// The referee's decision a moment after the whistle, the card scene that
// follows a booking or a sending-off, and what the decision means for the
// match: the score, the time left, the teams' discipline so far.
#include "game/audio/commentary.h"

#include "engine/sys/rand.h"
#include "game/audio/comm/commplay.h"
#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/comm/commwhere.h"
#include "game/audio/maud.h"
#include "game/audio/maud/maudstate.h"
#include "game/match/ai.h"
#include "game/match/pitch.h"
#include "game/match/referee.h"
#include "game/match/stats.h"
#include "game/match/team.h"

#include <cstdlib>

namespace {

constexpr uint32_t FREEKICK = 1, CAUTION = 2, SECONDCAUTION = 3, SENDINGOFF = 4;
constexpr uint32_t LATEADVANTAGE = 179;

CommentaryTeamRecord &recordOf(const MatchPlayer *p)
{
    return COMM_state()->teams[p->team->index & 1];
}

CommentaryTeamRecord &otherRecord(const MatchPlayer *p)
{
    return COMM_state()->teams[(p->team->index & 1) ^ 1];
}

bool penalty()
{
    return REF_getIncident()->inOwnBox != 0;
}

bool lateAdvantage()
{
    const CommFacts &f = COMM_facts();
    return f.advantageActive && COMM_now() - f.advantageTick > LATEADVANTAGE;
}

bool keeperInArea(const MatchPlayer *p)
{
    return isKeeper(p) && inPenaltyArea(p);
}

bool fromPlayers()
{
    return COMM_facts().challenged != COMM_facts().victim;
}

uint16_t freeKickLine()
{
    const CommFacts &f = COMM_facts();
    if (keeperInArea(f.victim))
        return 558;
    if (f.severity == 3 && !f.victimFlag)
        return 550;
    if (lateAdvantage())
        return 551;
    if (fromPlayers()) {
        if (f.challengeKind == 1)
            return 548;
        if (f.challengeKind == 0)
            return 557;
        if (f.fromBehind)
            return 549;
        if (!f.ballWasOwned)
            return 555;
        if (f.severity == 2)
            return 554;
    }
    return 553;
}

uint16_t penaltyLine()
{
    const CommFacts &f = COMM_facts();
    if (keeperInArea(f.offender))
        return 578;
    if (f.severity == 3 && !f.victimFlag)
        return 571;
    if (lateAdvantage())
        return 572;
    if (f.challengeKind == 1)
        return 569;
    if (f.challengeKind == 0)
        return 577;
    if (f.fromBehind)
        return 570;
    if (!f.ballWasOwned)
        return 576;
    return f.severity == 2 ? 575 : 574;
}

// The card scene's line, by the kind of foul that earned it: a caution's
// (base 540) or a sending-off's (base 531) table.
uint16_t cardLine(bool caution)
{
    const CommFacts &f = COMM_facts();
    if (keeperInArea(f.victim))
        return caution ? 547 : 539;
    if (f.severity == 3 && !f.victimFlag)
        return caution ? 542 : 533;
    if (f.challengeKind == 1)
        return caution ? 540 : 531;
    if (f.challengeKind == 0)
        return caution ? 546 : 538;
    if (f.fromBehind)
        return caution ? 541 : 532;
    if (f.ballWasOwned)
        return f.severity == 2 ? (caution ? 544 : 535) : (caution ? 543 : 534);
    return caution ? 545 : 536;
}

int32_t goalsOf(const MatchPlayer *p)
{
    return (int32_t)STATS_get()->goals[p->team->index & 1];
}

struct Moment {
    bool close, late, extra, early;
    uint32_t period;
};

Moment moment(int32_t s, int32_t v)
{
    uint32_t m = 0;
    bool timed = COMM_minute(&m);
    Moment t;
    t.period = COMM_period();
    t.close = std::abs(s - v) <= 1;
    t.late = (t.period == 1 && COMM_facts().lateGameFlag) || (timed && m >= 2100);
    t.extra = STATS_isExtraTime() != 0;
    t.early = t.period == 0 && timed && m <= 720;
    return t;
}

void penaltyFollowUp(const Moment &t, int32_t s, int32_t v)
{
    const CommFacts &f = COMM_facts();
    const PitchGeometry *g = PITCH_get();
    const GamePoint &at = REF_getIncident()->place;
    if (f.challenged != f.offender &&
        (std::abs(at.z) < g->penaltyLine + 80 || std::abs(at.x) > g->penaltyAreaHalfWidth - 80))
        COMM_queueOne(40);
    uint32_t own = recordOf(f.offender).penaltiesConceded;
    if (own == otherRecord(f.offender).penaltiesConceded)
        COMM_queueOne(43);
    else if (own >= 2)
        COMM_queueOne(41);
    else if (t.early)
        COMM_queueOne(42);
    if ((t.close || t.late || t.extra) && s >= v)
        COMM_queueOne(44);
    else if (t.period >= 1)
        COMM_queueOne(s < v ? 45 : s == v ? 46 : 47);
}

void freeKickFollowUp(const Moment &t, int32_t s, int32_t v)
{
    const CommFacts &f = COMM_facts();
    const PitchGeometry *g = PITCH_get();
    const GamePoint &at = REF_getIncident()->place;
    if (f.severity == 3) {
        COMM_queueOne(f.victimFlag ? 34 : 33);
        return;
    }
    bool ownHalf = (f.offender->team->side & 1) == 0 ? at.z < 0 : at.z >= 0;
    if (ownHalf && std::abs(at.z) > g->penaltyLine - 480) {
        MAUD_crowdCue(13);
        COMM_queueOne((t.close || t.late || t.extra) && s >= v ? 32 : 31);
    }
    if (ownHalf && std::abs(at.z) > g->penaltyLine - 160 && std::abs(at.x) < g->penaltyAreaHalfWidth + 160)
        COMM_queueOne(29);
    else if (STATS_getFacts()->wallListValid) {
        if (RAND_next() % 100 < 75)
            COMM_queueOne(30);
    } else if (f.severity == 2 && !f.ballWasOwned && RAND_next() % 100 < 75) {
        COMM_queueOne(36);
    }
}

void cardFollowUp(const Moment &t, int32_t s, int32_t v)
{
    const CommFacts &f = COMM_facts();
    const CommentaryTeamRecord &own = recordOf(f.offender);
    if (f.decision == SENDINGOFF) {
        if (f.severity == 3) {
            COMM_queueOne(21);
        } else {
            if (t.close && (t.late || t.extra))
                COMM_queueOne(12);
            else if (t.period >= 1)
                COMM_queueOne(s < v ? 18 : s == v ? 19 : 20);
            if (t.early)
                COMM_queueOne(own.directReds <= 1 ? 13 : 11);
            else if (own.directReds >= 2)
                COMM_queueOne(10);
            if (own.directReds == otherRecord(f.offender).directReds)
                COMM_queueOne(14);
        }
    } else if (f.decision == SECONDCAUTION) {
        if (t.close && (t.late || t.extra))
            COMM_queueOne(12);
    } else if (f.decision == CAUTION) {
        if (f.severity == 3)
            COMM_queueOne(24);
        else if (t.early)
            COMM_queueOne(own.cautions <= 1 ? 23 : 22);
        else if (own.cautions == 2)
            COMM_queueOne(28);
        else if (own.cautions > 2)
            COMM_queueOne(27);
    }
    if (COMM_queueLength(1))
        return;
    if (f.severity == 3 && f.victimFlag)
        COMM_queueOne(7);
    else if (isKeeper(f.victim))
        return;
    else if (f.decision == CAUTION && f.severity == 2) {
        if (RAND_next() % 100 < 60)
            COMM_queueOne(6);
    } else if (f.ballWasOwned && !f.fromBehind && f.severity <= 1) {
        COMM_queueOne(9);
    }
}

} // namespace

int32_t COMM_onDecision()
{
    CommFacts &f = COMM_facts();
    f.decisionPending = 0;
    MatchPlayer *o = f.offender;
    if (!o || !f.victim || !o->team || !f.victim->team)
        return 1;
    bool pen = penalty(), late = lateAdvantage();
    static constexpr int32_t COST[5] = {0, -4, -8, -25, -50};
    if (pen)
        STATS_addPlayerCounter(-25, 1, o);
    else if (f.decision >= FREEKICK && f.decision <= SENDINGOFF)
        STATS_addPlayerCounter(COST[f.decision], 1, o);
    COMM_state()->core.periodicCheckTick = 0;
    CommentaryTeamRecord &r = recordOf(o);
    if (f.decision == SENDINGOFF) {
        r.directReds++;
        r.sentOff++;
    } else if (f.decision == SECONDCAUTION) {
        r.sentOff++;
        r.cautions++;
    } else if (f.decision == CAUTION) {
        r.cautions++;
    }
    bool card = f.decision >= CAUTION && f.decision <= SENDINGOFF;
    COMM_clearQueues();
    if (!pen) {
        if (f.decision == FREEKICK) {
            if (f.severity > 1) {
                MAUD_hookFadeChants(180);
                MAUD_crowdCue(13);
            }
            COMM_queueOne(freeKickLine());
        } else if (card) {
            f.cardScenePending = 1;
            MAUD_hookFadeChants(180);
            MAUD_crowdCue(13);
            COMM_queueOne(late ? 528 : 530);
        }
    } else {
        r.penaltiesConceded++;
        MAUD_hookFadeChants(120);
        MAUD_crowdCue(15);
        MAUD_crowdCue(14);
        if (f.decision == FREEKICK) {
            COMM_queueOne(penaltyLine());
        } else if (card) {
            f.cardScenePending = 1;
            COMM_queueOne(late ? 565 : 566);
        }
    }
    COMM_flushQueues(0);
    if (f.decision == FREEKICK)
        COMM_decisionFollowUp();
    f.lastFoulPhraseTick = COMM_now();
    f.advantageActive = 0;
    return 1;
}

void COMM_decisionFollowUp()
{
    const CommFacts &f = COMM_facts();
    if (!f.offender || !f.victim || !f.offender->team || !f.victim->team)
        return;
    COMM_clearQueues();
    int32_t s = goalsOf(f.offender), v = goalsOf(f.victim);
    Moment t = moment(s, v);
    if (f.decision == FREEKICK && penalty())
        penaltyFollowUp(t, s, v);
    else if (f.decision == FREEKICK)
        freeKickFollowUp(t, s, v);
    else
        cardFollowUp(t, s, v);
    COMM_flushQueues(0);
}

void COMM_onCardScene()
{
    CommFacts &f = COMM_facts();
    if (!f.cardScenePending)
        return;
    f.cardScenePending = 0;
    MatchPlayer *o = f.offender;
    if (!o || !f.victim || !o->team || !f.victim->team)
        return;
    MAUD_crowdCue(14);
    COMM_clearQueues();
    const CommentaryTeamRecord &r = recordOf(o);
    bool downToSix = r.playersAtStart - r.sentOff == 6;
    if (f.decision == CAUTION) {
        COMM_queueOne(cardLine(true));
    } else if (f.decision == SENDINGOFF || f.decision == SECONDCAUTION) {
        if (downToSix) {
            COMM_onAbandonment();
            return;
        }
        COMM_queueOne(f.decision == SENDINGOFF ? cardLine(false) : 537);
    }
    COMM_flushQueues(0);
    COMM_decisionFollowUp();
}
