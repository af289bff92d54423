// The referee's tick, the period clock with its added time, the releases the
// choreography hands in, the whistle that waits while an attack is on, and
// the random fall.
#include "game/match/referee/refshare.h"

#include "engine/debug/print.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/curves.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/practice.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/tackle.h"
#include "game/motion/anim.h"
#include "game/sim/rng.h"

#include <cstdlib>

namespace {

constexpr uint32_t kFramesPerSecond = 60;
constexpr uint32_t kFreeStoppageFrames = 600; // every stoppage gives its first 10 seconds for free
constexpr uint32_t kMatchTypeNoAddedTime = 6;
constexpr uint32_t kPhaseChangeGrace = 300;
// Seconds past the period's full length, added time included, for which REF_mayDelayWhistle still
// lets an attack go on.
constexpr uint32_t kShortOverrun = 10, kLongOverrun = 30;
// These are compared with tick counters, not with the clock's seconds.
constexpr uint32_t kHeldPossession = 60, kLongPossession = 600, kSlowPossession = 300;
constexpr int32_t kKeeperReaction = 245, kReaction = 248, kHurtReaction = 76, kHurtAnimation = 75;
constexpr uint32_t kPracticeOpenPlay = 2;
constexpr uint32_t kPracticeLostAtTheGoal = 5;

MatchStateBlock &B()
{
    return REF_block();
}

// Under this rule the clock stands while play is stopped, and REF_decide ends the period without
// asking REF_mayDelayWhistle.
bool clockRuleOne()
{
    return SETTINGS_getClockRule(SETTINGS_get()) == 1;
}

// A slot of the path still ahead for an event tick counted from the launch.
bool pathEventAhead(const MatchBall *ball, int32_t tick)
{
    // A tick of -1 means the path has no such event. For an event at tick 90 with 50 already
    // played, the path is asked about 40 ticks from now.
    return tick != -1 && BALL_predictIndex(&ball->path, tick - ball->ticksPlayed) != -1;
}

bool inTackleOrDown(const MatchPlayer *p)
{
    if (TACKLE_isChallengeKind0(p) || TACKLE_isChallengeKind2(p) || TACKLE_isChallengeKind1Pending(p))
        return true;
    return p->state == PS_DIVE || p->state == PS_FALLEN || p->state == PS_KNOCKED_ANIM ||
           p->state == PS_SETPIECE_LAST;
}

bool teamBusy(uint32_t team)
{
    const MatchTeam *t = MATCH_getTeam(team);
    for (uint32_t i = 0; i < t->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++)
        if (inTackleOrDown(t->players[i]))
            return true;
    return false;
}

// z toward the goal the team attacks: positive for a team of end 0.
int32_t attackingZ(const MatchPlayer *p, int32_t z)
{
    // A player of end 1 at z -3000 gives 3000, so callers can compare both teams with the same
    // positive limits.
    return (p->team->side & 1) ? -z : z;
}

// The owner's side, else the previous owner's, goes down; the countdown
// starts again.
void randomFall()
{
    MatchStateBlock &b = B();
    // REF_runClock takes one off the countdown for each second passed in play, and the fall comes
    // only when it has reached 0.
    if (!SETTINGS_getRandomStoppage(SETTINGS_get()) || b.randomCountdown != 0)
        return;
    // Gives 10 to 25 seconds. It is set before a side is looked for, so a ball that nobody has
    // owned uses up the turn without a fall.
    b.randomCountdown = 10 + (RNG_next() & 15);
    MatchBall *ball = MATCH_getBall();
    MatchPlayer *owner = ball->owner;
    // The side is taken before BALL_release, while the owner is still at hand.
    MatchTeam *side = owner ? owner->team : ball->prevOwner ? ball->prevOwner->team : nullptr;
    if (owner)
        BALL_release(owner);
    if (!side)
        return;
    for (uint32_t i = 0; i < side->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = side->players[i];
        int32_t id = p->position == 0 ? kKeeperReaction : kReaction;
        // The hurt reaction uses up the flag, so it is played once. A player already in the hurt
        // animation keeps his flag and gets the ordinary reaction.
        if ((p->flags & PFLAG_HURT) && p->actor && ANIM_getAnimId(p->actor) != kHurtAnimation) {
            id = kHurtReaction;
            p->flags &= ~PFLAG_HURT;
        }
        if (p->actor)
            ANIM_playKeepHeading(p->actor, id, nullptr, 0, 0);
        PLAYER_setState(p, PS_STAND, 0, 0, 0, 0);
        PLAYER_setState(p, PS_KNOCKED_DOWN, 0, 0, (uint32_t)PLAYER_getFallTime(p), 0);
    }
}

// The frames onto the clock, at most one second a call (a larger remainder
// carries on the next); true when a second passed.
bool carrySecond(MatchStateBlock &b, uint32_t frames)
{
    // With 50 frames held, a call of 70 makes 120: one second passes and 60 frames stay, enough
    // for the next call to pass another second even with no new frames.
    b.periodFrames += frames;
    if (b.periodFrames < kFramesPerSecond)
        return false;
    b.periodFrames -= kFramesPerSecond;
    b.matchSeconds++;
    b.periodSeconds++;
    return true;
}

// A practice's clock: seconds while play is on, the attempt's end when its
// time is up.
void practiceClock(uint32_t frames)
{
    MatchStateBlock &b = B();
    // Unlike REF_runClock, a stoppage halts this clock whatever the clock rule, and no added time
    // is gathered from it.
    if (b.periodFlags & (PERIOD_STOPPED | PERIOD_CLOCK_HELD | PERIOD_DECIDED))
        return;
    carrySecond(b, frames);
    if (b.periodSeconds >= b.periodDuration + b.addedTime)
        REF_decide(REFDECISION_PERIOD_END, 0);
}

void ballOutTest()
{
    const MatchStateBlock &b = B();
    // While the card step runs, a ball that has left the pitch is not judged.
    if (REF_module().state.stepSlot == REFSTEP_CARD)
        return;
    if ((b.phase == PHASE_IN_PLAY || b.phase == PHASE_SHOOTOUT_IN_PLAY) && (MATCH_getBall()->flags & BALL_OUT))
        REF_checkBallOut();
}

void practiceTick()
{
    MatchStateBlock &b = B();
    practiceClock(b.clockFrames);
    if (b.phase != PHASE_IN_PLAY)
        return;
    // Outside open play an attempt is lost as soon as the ball is behind z 0. The reason is set
    // before the decision is made, and this test comes ahead of the ball being out.
    if (PRACT_getScenarioType() != kPracticeOpenPlay && MATCH_getBall()->pos.z < 0) {
        PRACT_setEndReason(kPracticeLostAtTheGoal);
        REF_decide(REFDECISION_ATTEMPT_LOST, b.attackingTeam);
    } else if (MATCH_getBall()->flags & BALL_OUT) {
        REF_checkBallOut();
    }
}

void reportHand()
{
    if (AnimActor *a = REF_module().state.actor)
        ANIM_reportHandPoint(a);
}

} // namespace

void REF_tick()
{
    MatchStateBlock &b = B();
    RefereeState &r = REF_module().state;
    b.currentPlayer = nullptr;
    // While the players are held, neither pending decisions nor steps move on; only a match's
    // clock and the referee himself do.
    if (b.aiFlags & AIFLAG_PLAYERS_HELD) {
        if (r.mode == 0)
            REF_runClock(b.clockFrames);
        REF_moveActor();
        reportHand();
        return;
    }
    // Runs ahead of the ball and clock tests, so a decision they make in this tick is handed on at
    // the next tick at the earliest.
    if (r.flags & REFFLAG_PENDING)
        REF_processPending();
    // REF_startPeriod sets the mode: 0 for a match, 1 for a practice, 2 for a shoot-out, which
    // runs no clock here.
    if (r.mode == 0) {
        ballOutTest();
        if (b.phase == PHASE_IN_PLAY) {
            REF_setTargetForPhase(PHASE_IN_PLAY);
            randomFall();
        }
        REF_runClock(b.clockFrames);
    } else if (r.mode == 1) {
        practiceTick();
    } else {
        ballOutTest();
    }
    REF_moveActor();
    REF_faceActor();
    if (!r.stepHandler) {
        // With no step running, releases have nothing to let go and are dropped, so that they
        // cannot end a later wait too early.
        r.releaseCount = 0;
        reportHand();
        return;
    }
    r.stepTimer += b.frameTicks;
    r.stepHandler();
    // Each release lets one waiting step go on; in a normal match its frames
    // count on the clock.
    while (r.releaseCount && r.stepHandler && (r.stepFlags & REFSTEPFLAG_WAITS)) {
        // The newest release is taken first. REF_nextStep may change the handler and the flags, so
        // the loop looks at them again each time round; releases left over stay for a later
        // waiting step.
        r.releaseCount--;
        uint32_t frames = r.releaseValues[r.releaseCount];
        // A release of 300 frames does not move the clock five seconds at once: carrySecond takes
        // one second now and the rest over later calls.
        if (r.mode == 0)
            REF_runClock(frames);
        REF_nextStep();
    }
    reportHand();
}

void REF_runClock(uint32_t frames)
{
    MatchStateBlock &b = B();
    if (b.periodFlags & (PERIOD_CLOCK_HELD | PERIOD_DECIDED))
        return;
    bool stopped = (b.periodFlags & PERIOD_STOPPED) != 0;
    if (stopped && clockRuleOne())
        return;
    // carrySecond must stay first in this condition, because it moves the clock; placed after a
    // test that fails, it would be skipped.
    if (carrySecond(b, frames) && SETTINGS_getRandomStoppage(SETTINGS_get()) && b.phase == PHASE_IN_PLAY &&
        b.randomCountdown)
        b.randomCountdown--;
    if (stopped) {
        // stoppage[1] measures the present stoppage and stoppage[0] gathers what goes beyond the
        // free part. In steps of one frame, a stoppage of 900 frames leaves 300 in stoppage[0],
        // which is 5 seconds of added time.
        if (b.stoppage[1] < kFreeStoppageFrames)
            b.stoppage[1] += frames;
        else
            b.stoppage[0] += frames;
        uint32_t added = (uint32_t)REF_matchType() == kMatchTypeNoAddedTime ? 0 : b.stoppage[0] / kFramesPerSecond;
        // Added time stops at a quarter of the period: 60 seconds at most for a period of 240.
        uint32_t cap = b.periodDuration / 4;
        b.addedTime = added > cap ? cap : added;
    } else {
        // Play is on again, so the next stoppage gets its own free part; stoppage[0] is kept.
        b.stoppage[1] = 0;
    }
    // periodSeconds keeps the same value over many calls, so the flag is what limits the
    // announcement to one.
    if (b.periodSeconds == b.periodDuration && b.addedTime && !(b.periodFlags & PERIOD_ADDED_ANNOUNCED)) {
        b.periodFlags |= PERIOD_ADDED_ANNOUNCED;
        EVENT_raise(85, nullptr);
        EVENT_raise(11, nullptr);
    }
    // REF_decide may turn this down while an attack is on. The test then holds on later calls too,
    // and the question is put again until the end is accepted.
    if (b.periodSeconds >= b.periodDuration + b.addedTime)
        REF_decide(REFDECISION_PERIOD_END, 0);
}

int32_t REF_queueRequest(uint32_t frames)
{
    RefereeState &r = REF_module().state;
    // The list holds five; a sixth before the referee has taken one has no
    // place and is refused.
    if (r.releaseCount >= (uint32_t)REF_RELEASES) {
        PRINT_printf(PRINT_GENERAL, "REF_queueRequest - five releases are waiting: one of %u frames is refused\n",
                     frames);
        return 0;
    }
    r.releaseValues[r.releaseCount++] = frames;
    return 1;
}

// Answers 1 while the whistle should wait and 0 when it may go. REF_decide asks this for a
// period's end, and a 1 makes it drop that decision.
uint32_t REF_mayDelayWhistle()
{
    const MatchStateBlock &b = B();
    // Has to come before the phase test: a sending-off that ends the match is decided while play
    // is stopped, and the phase test would answer that the whistle waits.
    if (STATS_isTeamAbandoned(0) || STATS_isTeamAbandoned(1))
        return 0;
    const MatchBall *ball = MATCH_getBall();
    if (b.phase != PHASE_IN_PLAY || (ball->flags & BALL_SCORED))
        return 1;
    const BallPath &path = ball->path;
    // A ball on its way to the goal, the frame or the goal area is waited for, with no limit in
    // seconds.
    if (pathEventAhead(ball, path.tickGoal) || pathEventAhead(ball, path.tickFrame) ||
        pathEventAhead(ball, path.tickGoalArea))
        return 1;
    for (uint32_t team = 0; team < 2; team++) {
        if (REF_isShowingCard())
            return 1;
        if (teamBusy(team))
            return 1;
    }
    const PitchGeometry *pitch = PITCH_get();
    // With a length of 12000 this is 2000, so the middle band runs from z -2000 to 2000.
    int32_t sixth = pitch->length / 6;
    uint32_t end = b.periodDuration + b.addedTime;
    MatchPlayer *owner = ball->owner;
    if (!owner) {
        // A loose ball lets the period end only if it is in the middle band now and was there at
        // its previous position, and the phase is at least 300 ticks old.
        if (std::abs(ball->pos.z) > sixth || std::abs(ball->prevPos.z) > sixth)
            return 1;
        return b.tickCount - b.phaseTick < kPhaseChangeGrace ? 1 : 0;
    }
    const GamePoint *at = MATCH_getPlayerIntPosition(owner);
    int32_t toward = attackingZ(owner, at->z);
    // In the penalty area he attacks, the owner has up to 30 seconds past the end, however long
    // his side has had the ball.
    if (toward > 0 && PITCH_inPenaltyArea(at))
        return b.periodSeconds < end + kLongOverrun ? 1 : 0;
    if (toward <= sixth) {
        // Tested before possession, so a ball in a penalty area is given its 10 seconds even when
        // it has been held for long.
        if (PITCH_inPenaltyArea(&ball->pos) && b.periodSeconds < end + kShortOverrun)
            return 1;
        if (b.possessionTicks >= kHeldPossession)
            return 0;
        return b.periodSeconds < end + kShortOverrun ? 1 : 0;
    }
    // Beyond the middle band an attack may go on, unless it has become slow or has lasted too
    // long. With the end at 2700 seconds, the whistle waits until 2730 at the latest here.
    if (b.slowPossessionTicks > kSlowPossession || b.possessionTicks > kLongPossession)
        return 0;
    return b.periodSeconds < end + kLongOverrun ? 1 : 0;
}
