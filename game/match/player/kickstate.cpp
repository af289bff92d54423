// The kick state: the player brought to the ball (from his feet in open
// play, to the approach point at a restart), the animation started so its
// contact frame meets the ball, the wait for the contact, and the referee's
// decision after a restart kick.
#include "game/match/player/kickrequest.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/kick.h"
#include "game/match/curves.h"
#include "game/match/pitch.h"
#include "game/match/player/movement.h"
#include "game/match/player/offside.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/player/statehandlers.h"
#include "game/match/referee.h"
#include "game/match/tackle.h"
#include "game/motion/anim.h"
#include "game/motion/animate.h"
#include "game/motion/animsteer.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint32_t kPhaseFreeKick = 5;
constexpr uint32_t kPhaseShootout = 6;
constexpr uint32_t kPhaseSignalling = 11;
constexpr uint32_t kStateThrowIn = 386;
constexpr uint32_t kDecisionThrowIn = 1;
constexpr uint32_t kDecisionGoalKick = 3;
constexpr uint32_t kDecisionPlayOn = 11;
constexpr uint32_t kDecisionShootout = 12;
constexpr int32_t kFlickOver = 84;
constexpr int32_t kDriftReach = 96; // the farthest a kick without approach drifts to his active point

// Entry picks one of steps 1 to 3. From there the path normally runs through the contact wait, or
// straight to kicked when the request has no contact frame, then to after and follow. The handler
// has no case for STEP_FOLLOW and reaches it through its default branch.
enum : uint32_t {
    STEP_ENTRY = 0,
    STEP_STILL = 1,   // a kick without approach
    STEP_OPEN = 2,    // open play from the feet
    STEP_RESTART = 3,
    STEP_CONTACT = 4, // waiting for the contact
    STEP_KICKED = 5,
    STEP_AFTER = 6,
    STEP_FOLLOW = 7,
};

// The tick counter restarts with the step, so stateTicks measures time in the present step and not
// in the whole kick state.
void toStep(MatchPlayer *p, uint32_t step)
{
    p->stateStep = step;
    p->stateTicks = 0;
}

int32_t ballDistance(MatchPlayer *p)
{
    return PLAYER_distanceToBall(p);
}

void turnToKick(MatchPlayer *p)
{
    // The heading is stored unsigned and read back as signed 16 bit, so a stored 65280 becomes
    // -256.
    if (p->actor)
        ANIM_setTargetHeading(p->actor, (int16_t)p->kickRequest.animHeading);
}

// The frames from the animation's start to its event A.
int32_t eventAFrames(const KickRequest &r)
{
    // A negative answer from the range query counts as 0 frames, which makes the contact due on
    // the tick the animation starts.
    int32_t frames = Animate_getRange(r.animation, 0, ANIM_FRAME_EVENT_A, 0, 0, nullptr, nullptr);
    return frames < 0 ? 0 : frames;
}

void performNow(MatchPlayer *p)
{
    GamePoint target;
    // The aim is read before the kick because performing may drop the request. Offsides are marked
    // only when the ball was really kicked.
    PLAYER_kickTarget(p, &target);
    if (PLAYER_performKick(&p->kickRequest))
        PLAYER_markOffsides(p, &target);
}

void walkToBall(MatchPlayer *p)
{
    GamePoint b = MATCH_getBall()->pos;
    b.y = 0;
    PLAYER_goTo(p, &b);
}

// The common exits of the approach steps: the ball gone away, screened by
// the opponents' chaser, or another owner (the kick dropped); true when the
// approach ends.
bool approachEnds(MatchPlayer *p)
{
    // After true the state or the step has already changed, so the caller must return at once;
    // starting an animation then would overwrite that decision. The chaser may be null, and the
    // screening test is skipped then.
    MatchPlayer *chaser = p->team->opponent->chaser;
    if (PLAYER_isBallMovingAway(p) && ballDistance(p) > 128) {
        PLAYER_setDefaultState(p);
        return true;
    }
    if (chaser && PLAYER_isScreenedBy(p, chaser)) {
        PLAYER_setState(p, PS_KNOCKED_DOWN, 0, 0, (uint32_t)PLAYER_getFallTime(p), 0);
        return true;
    }
    MatchPlayer *owner = MATCH_getBall()->owner;
    if (owner && owner != p) {
        PLAYER_clearKickRequest(&p->kickRequest);
        toStep(p, STEP_AFTER);
        return true;
    }
    return false;
}

void startAndWait(MatchPlayer *p, int32_t driftX, int32_t driftZ)
{
    KickRequest &r = p->kickRequest;
    int32_t frames = eventAFrames(r);
    // The contact tick is counted from the animation's start: at tick 1000 with 12 frames to event
    // A it is 1012. The drift is spread over the same frames, so the player arrives as the contact
    // falls due.
    r.contactTick = (int32_t)AI_getTickCount() + frames;
    PLAYER_startKickAnim(&r);
    if (p->actor)
        ANIM_setDrift(p->actor, driftX, driftZ, frames);
    AI_scheduleTicks(frames);
    toStep(p, STEP_CONTACT);
}

void stepStill(MatchPlayer *p)
{
    if (approachEnds(p))
        return;
    turnToKick(p);
    int32_t dx = 0, dz = 0;
    if (p->actor) {
        // Elements 0 and 2 of the active point are x and z; height takes no part in the drift.
        const int32_t *active = ANIM_getActivePoint(p->actor);
        const GamePoint &q = *MATCH_getPlayerIntPosition(p);
        dx = active[0] - q.x;
        dz = active[2] - q.z;
    }
    // The drift closes what is left of a reception's run to its stand point;
    // an active point farther off is the target of some earlier run (his
    // formation spot, say), which the few frames to the contact would cross
    // at hundreds of units a tick.
    if (FX_octDistance(dx, dz) > kDriftReach)
        dx = dz = 0;
    startAndWait(p, dx, dz);
}

void stepOpen(MatchPlayer *p)
{
    turnToKick(p);
    if (approachEnds(p))
        return;
    MatchBall *ball = MATCH_getBall();
    KickRequest &r = p->kickRequest;
    int32_t d = ballDistance(p);
    // The approach is repeated on later ticks until the ball is low enough and within 96 units.
    // Nothing of the request has started yet, so walking on costs no part of the animation.
    if (ball->pos.y > 24 || d > 96) {
        walkToBall(p);
        return;
    }
    // Without a contact frame there is no animation to time, so the player closes to 32 units,
    // takes the ball and kicks in the same tick.
    if (r.contactFrame < 0) {
        if (d > 32) {
            walkToBall(p);
            return;
        }
        if (ball->owner != p)
            BALL_take(p, 0);
        performNow(p);
        toStep(p, STEP_KICKED);
        return;
    }
    const GamePoint pos = *MATCH_getPlayerIntPosition(p);
    GamePoint contact;
    // The contact point is worked out from where the player stands now, because in open play the
    // ball is brought to him and he stays put. It is laid on the ground and kept on the pitch.
    FX_offsetPolar(&pos, r.contactDistance, r.contactHeading, &contact);
    contact.y = 0;
    PITCH_clampToPitch(&contact);
    if (ball->handHolder == p)
        ball->handHolder = nullptr;
    // Only a free ball is taken here; ownership is then tested again before the ball is moved.
    if (!ball->owner)
        BALL_take(p, 0);
    if (ball->owner == p && d <= 128) {
        // The ball is rolled so that it reaches the contact point in contactFrame ticks: with
        // frame 8 it has 8 ticks to get there. Frame 0 leaves no time for a roll, so the ball is
        // put on the point directly.
        if (r.contactFrame == 0)
            BALL_setPosition(&contact, 0, 0);
        else
            KICK_passGround(p, &contact, r.contactFrame, 0);
    }
    // No drift is given, since the contact point was computed from his present position and moving
    // him would spoil it.
    startAndWait(p, 0, 0);
}

// A restart works the other way round from open play: the ball lies still and the player walks to
// the point from which the animation meets it.
void stepRestart(MatchPlayer *p)
{
    if (p->actor) {
        const GamePoint &b = MATCH_getBall()->pos;
        int32_t point[3] = {b.x, 0, b.z};
        ANIM_faceToward(p->actor, point);
    }
    KickRequest &r = p->kickRequest;
    const MatchBall *ball = MATCH_getBall();
    if (r.contactFrame < 0) {
        if (ballDistance(p) > 32) {
            walkToBall(p);
            return;
        }
        performNow(p);
        toStep(p, STEP_KICKED);
        return;
    }
    GamePoint approach;
    // contactHeading runs from player to ball. Taking off 512, half a turn, gives the way back
    // from ball to player, so a contact of 40 units at heading 256 puts him 40 units from the ball
    // at heading -256.
    FX_offsetPolar(&ball->pos, r.contactDistance, r.contactHeading - 512, &approach);
    approach.y = 0;
    const GamePoint &q = *MATCH_getPlayerIntPosition(p);
    // Within 16 units he counts as arrived; otherwise the walk is ordered again and the step
    // repeats.
    if (FX_octDistance(approach.x - q.x, approach.z - q.z) > 16) {
        PLAYER_goTo(p, &approach);
        return;
    }
    int32_t frames = eventAFrames(r);
    r.contactTick = (int32_t)AI_getTickCount() + frames;
    PLAYER_startKickAnim(&r);
    // The hand holder is set after the animation has started, and only for the owner of the ball
    // with a contact frame ahead of the animation's end.
    if ((r.flags & KICKREQ_BEFORE_END) && ball->owner == p)
        MATCH_getBall()->handHolder = p;
    AI_scheduleTicks(frames);
    toStep(p, STEP_CONTACT);
}

// True while the actor still plays the animation the request was planned with. If another one has
// taken over, the planned contact frame can no longer be relied on.
bool playsRequest(const MatchPlayer *p)
{
    const KickRequest &r = p->kickRequest;
    return p->actor && ANIM_isActing(p->actor) && ANIM_getAnimId(p->actor) == r.animation;
}

void stepContact(MatchPlayer *p)
{
    KickRequest &r = p->kickRequest;
    MatchBall *ball = MATCH_getBall();
    if (r.flags & KICKREQ_PERFORMED) {
        toStep(p, STEP_KICKED);
        return;
    }
    int32_t now = (int32_t)AI_getTickCount();
    // Before the contact tick the step simply waits, provided the request is executing and its
    // animation is running. If either fails, the hold on the ball is given up and the request
    // dropped.
    if (now < r.contactTick) {
        if ((r.flags & KICKREQ_EXECUTING) && playsRequest(p))
            return;
        if (ball->handHolder == p)
            ball->handHolder = nullptr;
        PLAYER_clearKickRequest(&r);
        toStep(p, STEP_KICKED);
        return;
    }
    bool flickOn = r.animation == 484 || r.animation == 485;
    // Animations 484 and 485 may take a free ball at the contact. This has to come before the hand
    // holder test, which asks for ownership.
    if (!ball->owner && flickOn)
        BALL_take(p, 0);
    if (r.contactFrame >= 0 && ball->owner == p && (flickOn || (r.flags & KICKREQ_BEFORE_END)))
        ball->handHolder = p;
    // With the ball still owned and near the root the contact may yet happen, so the step waits
    // past its tick instead of calling it a miss.
    if (ball->owner == p && (r.flags & KICKREQ_EXECUTING) && playsRequest(p) &&
        PLAYER_isRootNear(p, &ball->pos, 48, 24))
        return;
    // The missed launch is noted once: a value other than -1 is an earlier note and is kept.
    if (p->missedFlight == -1)
        p->missedFlight = (int32_t)ball->launchCount;
    PLAYER_clearKickRequest(&r);
    if (p->actor && ANIM_isActing(p->actor))
        ANIM_stop(p->actor);
    toStep(p, STEP_AFTER);
}

bool outsidePitch(const GamePoint &b)
{
    const PitchGeometry *g = PITCH_get();
    // A ball exactly on a line is still inside; only a centre beyond it counts as out.
    return std::abs(b.x) > g->halfWidth || std::abs(b.z) > g->halfLength;
}

void stepAfter(MatchPlayer *p)
{
    MatchBall *ball = MATCH_getBall();
    uint32_t phase = AI_getState()->phase;
    MatchTeam *t = p->team;
    // In these phases a kick needs no general verdict on a restart. The referee is called only
    // when the kicker came from holding the ball as keeper and still owns it.
    if (phase == PHASE_IN_PLAY || phase == kPhaseSignalling) {
        if (ball->owner == p) {
            if (p->prevState == PS_KEEPER_HOLD)
                REF_decide(kDecisionPlayOn, t->index);
            BALL_release(p);
        }
        toStep(p, STEP_FOLLOW);
        return;
    }
    if (ball->flags & BALL_IN_HANDS)
        return;
    if (outsidePitch(ball->pos) && phase != kPhaseFreeKick) {
        // A ball in the air beyond a line is not judged until it has bounced, so the step repeats
        // meanwhile.
        if (ball->bounceCount <= 0)
            return;
        const PitchGeometry *g = PITCH_get();
        // A z still within the pitch length means that the ball left over a touchline and not over
        // an end line.
        bool overTouchline = std::abs(ball->pos.z) <= g->halfLength;
        if (p->prevState == kStateThrowIn) {
            if (overTouchline) {
                int32_t edge = g->halfWidth + ball->radius;
                ball->outPoint = ball->pos;
                // The out point is pulled back to one ball radius beyond the touchline: with a
                // half width of 1000 and a radius of 10, x 1040 becomes 1010.
                ball->outPoint.x = std::clamp(ball->outPoint.x, -edge, edge);
                REF_decide(kDecisionThrowIn, t->opponent->index);
            } else {
                REF_decide(kDecisionGoalKick, t->opponent->index);
            }
        } else {
            REF_decide(kDecisionThrowIn, t->index);
        }
    } else {
        REF_decide(phase == kPhaseShootout ? kDecisionShootout : kDecisionPlayOn, t->index);
    }
    if (ball->owner == p)
        BALL_release(p);
    toStep(p, STEP_FOLLOW);
}

void stepFollow(MatchPlayer *p)
{
    // Until the animation ends he only moves along toward the ball; leaving the state earlier
    // would cut the follow-through short.
    if (p->actor && ANIM_isActing(p->actor)) {
        GamePoint b = MATCH_getBall()->pos;
        b.y = 0;
        PLAYER_moveTo(p, &b);
        return;
    }
    KEEPER_setFlag0(p->team, 0);
    if (p->kickRequest.animation == kFlickOver)
        PLAYER_setState(p, PS_RACE, 1, 0, 0, 0);
    else
        PLAYER_setDefaultState(p);
}

void stepEntry(MatchPlayer *p)
{
    KickRequest &r = p->kickRequest;
    turnToKick(p);
    if (r.animation == KICK_NO_ANIMATION) {
        // A request without an animation is carried out here only if it is already marked as
        // executing; otherwise the state passes on without a kick.
        if (r.flags & KICKREQ_EXECUTING)
            performNow(p);
        toStep(p, STEP_KICKED);
        return;
    }
    const MatchBall *ball = MATCH_getBall();
    bool atFeet = ball->owner == p && (ball->flags & BALL_AT_FEET);
    // These classes, or a ball already at his feet, need no approach. The remaining kicks walk to
    // the ball in play and to the approach point at a restart.
    if (r.kickClass == KICKCLASS_FIRST_TIME || r.kickClass == KICKCLASS_FLICK || r.kickClass == KICKCLASS_CROSS ||
        atFeet)
        toStep(p, STEP_STILL);
    else
        toStep(p, AI_getState()->phase == PHASE_IN_PLAY ? STEP_OPEN : STEP_RESTART);
}

} // namespace

// Runs the kick as a chain of steps, normally one per call. The longest chain in one call is
// entry, kicked and after, for a request without an animation, which is why three passes are
// enough.
void PLAYER_handleKick(MatchPlayer *p)
{
    // Steps 0 and 5 hand over at once; a handler runs each step at most once
    // more than this.
    for (int32_t pass = 0; pass < 3; pass++) {
        // The step is copied first because the handlers change it; the test below asks which step
        // has just run, not which comes next.
        uint32_t step = p->stateStep;
        switch (step) {
        case STEP_ENTRY:
            stepEntry(p);
            break;
        case STEP_STILL:
            stepStill(p);
            break;
        case STEP_OPEN:
            stepOpen(p);
            break;
        case STEP_RESTART:
            stepRestart(p);
            break;
        case STEP_CONTACT:
            stepContact(p);
            break;
        case STEP_KICKED:
            toStep(p, STEP_AFTER);
            break;
        case STEP_AFTER:
            stepAfter(p);
            break;
        default:
            stepFollow(p);
            break;
        }
        if (p->state != PS_KICK || (step != STEP_ENTRY && step != STEP_KICKED))
            break;
    }
    // A step may have left the kick state during this call, so the previous state is accepted too
    // and the contest still runs on that last tick.
    if (p->state == PS_KICK || p->prevState == PS_KICK)
        PLAYER_firstTimeContest(p);
}
