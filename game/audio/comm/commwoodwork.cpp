// The ball against the goal frame: the crowd, who hit it and whether it
// still went in, with the shoot-out's own lines, and for a shot that was
// going in the remarks on the shooter and what a goal would have meant.
#include "game/audio/comm/commwoodwork.h"

#include "game/audio/comm/commchance.h"
#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/comm/commwhere.h"
#include "game/audio/commentary.h"
#include "game/audio/maud.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/stats.h"
#include "game/match/team.h"

namespace {

// Turns a hit on the frame into counters, a reaction and queued remarks. Both public entries lead
// to onWoodwork, which drops hits that do not count, settles who the shooter is and asks
// goalPredicted whether the ball is still going in. The lines are queued by rank,
// COMM_woodworkFollowUp adds its own behind them, and COMM_flushChance ends the batch. The kicker
// is released last, because the follow-up still compares against him.
constexpr int32_t HARD_HIT = 0x80000; // 8.0
// A save or hit less than RECENT_TICKS ago silences a new hit. The lines chosen by AGAIN_TICKS are
// therefore heard only from 60 to 419 ticks after the last hit.
constexpr uint32_t RECENT_TICKS = 60;
constexpr uint32_t AGAIN_TICKS = 420;

CommFacts &F()
{
    return COMM_state()->facts;
}

void release()
{
    // Once the kicker is moved aside, a later hit has no shooter unless attackingToucher finds
    // one.
    F().previousKicker = F().kicker;
    F().kicker = nullptr;
}

// The two lines of a hit in the shoot-out or from the penalty mark that
// still went in (or stayed out).
void queuePair(bool hitA, bool goingIn, bool shootout)
{
    // Going in is tested first and sounds the same in and out of a shoot-out; only a miss in the
    // shoot-out gets a second line.
    if (goingIn) {
        COMM_queuePhrase(hitA ? 1165 : 1161, 1);
        COMM_queuePhrase(424, 2);
    } else if (shootout) {
        COMM_queuePhrase(hitA ? 1166 : 1162, 1);
        COMM_queuePhrase(423, 2);
    } else {
        COMM_queuePhrase(hitA ? 1167 : 1163, 1);
    }
}

// The last toucher when his team attacks the end the ball is at.
MatchPlayer *attackingToucher()
{
    MatchPlayer *t = BALL_lastToucher();
    if (!t || !t->team)
        return nullptr;
    // Side 0 needs z above 0 and side 1 below it, so a ball at exactly 0 gives no one.
    int32_t z = MATCH_getBall()->pos.z;
    return (t->team->side & 1) == 0 ? (z > 0 ? t : nullptr) : (z < 0 ? t : nullptr);
}

void onWoodwork(bool hitA, int32_t impactSpeed)
{
    CommFacts &f = F();
    // The streak ends with any hit, even one ignored by the tests below.
    f.missStreak = 0;
    const MatchBall *ball = MATCH_getBall();
    uint32_t phase = COMM_matchPhase();
    if ((phase != 9 && phase != 7) || ball->owner)
        return;
    if (!hitA && isKeeper(ball->prevOwner))
        return;
    // The shorter time since either kind of hit. It must be read before this hit's own tick is
    // stored, or it would measure the hit against itself.
    uint32_t sinceHit = COMM_ticksSince(f.lastWoodworkTickA) < COMM_ticksSince(f.lastWoodworkTickB)
                            ? COMM_ticksSince(f.lastWoodworkTickA)
                            : COMM_ticksSince(f.lastWoodworkTickB);
    bool recent = COMM_ticksSince(f.lastSaveTick) < RECENT_TICKS || sinceHit < RECENT_TICKS;
    bool again = sinceHit < AGAIN_TICKS;
    (hitA ? f.lastWoodworkTickA : f.lastWoodworkTickB) = COMM_now();
    bool goal1 = goalPredicted(1) != 0;
    if (COMM_inShootout() && !goal1) {
        COMM_woodworkReaction();
        if (COMM_shootoutFlagged()) {
            // An outcome already recorded is kept; 3 only fills an empty one.
            if (f.lastShotOutcome == 0)
                f.lastShotOutcome = 3;
            return;
        }
        if (recent)
            return;
        COMM_clearQueues();
        queuePair(hitA, goalPredicted(0) != 0, true);
        COMM_flushChance();
        return;
    }
    // Looks for a shooter only when none is known. A slow hit of kind A on the ground is left out,
    // so a ball rolling against the frame is not credited to anyone here.
    if (!goal1 && !f.kicker && (!hitA || ball->pos.y > 0 || impactSpeed >= HARD_HIT)) {
        if (MatchPlayer *found = attackingToucher()) {
            f.kicker = found;
            f.previousKicker = nullptr;
        }
    }
    MatchPlayer *shooter = f.kicker;
    if (!shooter)
        return;
    if (goal1) {
        release();
        return;
    }
    // In phase 5 nothing is counted or said, but the kicker is still released below.
    if (STATS_getFacts()->phase != 5) {
        COMM_woodworkReaction();
        if (!recent) {
            // Counted only when not recent, so a ball bouncing twice off the frame within a second
            // of ticks adds one to the shooter's count.
            STATS_addPlayerCounter(2, 0, shooter);
            MAUD_countC1(shooter);
            COMM_clearQueues();
            bool goal0 = goalPredicted(0) != 0;
            if (STATS_getFacts()->phase == 4) {
                queuePair(hitA, goal0, false);
            } else if (hitA && ball->pos.y < 1 && impactSpeed < HARD_HIT) {
                // a soft roll against the post says nothing
            } else if (goal0) {
                // The follow-up belongs to this branch alone and has to run before the flush to be
                // heard with the line.
                COMM_queuePhrase(again ? 1078 : hitA ? 1052 : 1050, 1);
                COMM_woodworkFollowUp(shooter);
            } else {
                COMM_queuePhrase(again ? 1079 : hitA ? 1053 : 1051, 1);
            }
            COMM_flushChance();
        }
    }
    release();
}

// Rows for COMM_scorePhrase, which takes the shooter's lead in goals: this one for a late game,
// SCORE for other times outside extra time.
constexpr CommScoreRow LATE_SCORE = {1062, 1061, 1064, 1063, 1063};
constexpr CommScoreRow SCORE = {1059, 1060, 1058, 1057, 1057};

} // namespace

void COMM_onWoodworkA(int32_t impactSpeed)
{
    onWoodwork(true, impactSpeed);
}

void COMM_onWoodworkB(int32_t impactSpeed)
{
    onWoodwork(false, impactSpeed);
}

// Expects queues already cleared and a first line in queue 1. It fills queue 2 with remarks on the
// shooter and queues 3 and 4 with the link and the score, and leaves the flush to the caller.
void COMM_woodworkFollowUp(MatchPlayer *p)
{
    const CommFacts &f = F();
    uint32_t t = COMM_teamIndex(p), o = t ^ 1;
    if (COMM_profileFlag(p))
        COMM_queuePhrase(367, 2);
    // At most one of these three is queued, the first whose moment is recent enough.
    if (p == f.dribbler) {
        if (COMM_ticksSince(f.clearMomentTick) < 240)
            COMM_queuePhrase(371, 2);
        else if (COMM_ticksSince(f.beatMomentTick) < 240)
            COMM_queuePhrase(362, 2);
        else if (f.missMomentTick && COMM_ticksSince(f.missMomentTick) < 360)
            COMM_queuePhrase(355, 2);
    }
    if (COMM_ticksSince(f.lastSaveTick) < 360)
        COMM_queuePhrase(368, 2);
    if (COMM_goalsOf(t) == 0 && COMM_teamSaves(o) == 0 && MAUD_teamCount((int32_t)t) > 1)
        COMM_queuePhrase(370, 2);
    if (COMM_ticksSince(f.lastInterceptTick) < 300)
        COMM_queuePhrase(369, 2);
    const CommentaryPlayerTally *tally = MAUD_tallyOf(p);
    if (tally && tally->goals == 0 && MAUD_playerCount(p) >= 5)
        COMM_queuePhrase(373, 2);
    // The angle is judged from where the ball was kicked, not from where it is now. That point
    // belongs to f.kicker, so it is used only when p is the same player.
    const GamePoint *kickPos = (const GamePoint *)COMM_state()->kept.kickPos;
    if (p == f.kicker && COMM_tightAngle(kickPos, PITCH_get()->goalAreaHalfWidth + 80))
        COMM_queuePhrase(402, 2);
    COMM_clearMomentWords();
    // At 0-0 the remarks end here, without link or score.
    if (COMM_goalsOf(0) + COMM_goalsOf(1) == 0)
        return;
    COMM_missedChanceCompetition((int32_t)t);
    // With nothing in queue 5, COMM_draw decides whether to stop before the score.
    if (COMM_queueLength(5) == 0 && COMM_draw(50))
        return;
    COMM_queuePhrase(COMM_LINKPHRASE, 3);
    // The lead as it stands, without the goal that was missed: a shooter whose side trails 1-2
    // gives -1.
    int32_t d = COMM_goalsOf(t) - COMM_goalsOf(o);
    if (COMM_isLateGame())
        COMM_queuePhrase(COMM_scorePhrase(LATE_SCORE, d), 4);
    else if (!STATS_isExtraTime())
        COMM_queuePhrase(COMM_scorePhrase(SCORE, d), 4);
    // Queue 4 can be empty, for example in extra time that is not late, where neither row is used;
    // the batch then needs another ending.
    if (COMM_queueLength(4) == 0)
        COMM_closeWithoutScore();
}
