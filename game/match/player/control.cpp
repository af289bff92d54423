// Bringing a moving ball under control: body control of a bouncing ball,
// the first touch by the ball's height, and meeting a high ball where it
// comes down through 76 or at its bounce.
#include "game/match/player/reception.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ballflight.h"
#include "game/match/ball/contact.h"
#include "game/match/ball/kick.h"
#include "game/match/controllers.h"
#include "game/match/curves.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/player/intercept.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/kicktarget.h"
#include "game/match/player/movement.h"
#include "game/match/player/offball.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/player/statehandlers.h"
#include "game/motion/anim.h"
#include "game/motion/animate.h"
#include "game/motion/animsteer.h"

#include <cstdlib>

namespace {

constexpr int32_t kFaceNear = 128, kLookNear = 240;
constexpr int32_t kShortReach = 128, kGiveUpReach = 64;
constexpr int32_t kClose = 192;
constexpr int32_t kTakeNear = 64;
constexpr uint32_t kUserHold = 0xC00;
constexpr int32_t kPathAngle = 342;
constexpr int32_t kAnimNear = 80;
constexpr int32_t kHigh = 96, kThigh = 76, kLow = 33;
constexpr int32_t kOffFacing = 340;
constexpr int32_t kTurned = 385;
constexpr int32_t kPushFast = 0x58000, kPushSlow = 0x18000; // 5.5, 1.5
constexpr int32_t kPushNear = 32;
constexpr int32_t kSettleTicks = 15;
constexpr int32_t kLowSpeed = 0x40000; // 4.0
constexpr int32_t kTouchPlayed = 11;
constexpr int32_t kAerialHeight = 76;
constexpr int32_t kAerialWait = 60;
constexpr int32_t kBounceNear = 240, kBounceNearUser = 480;
constexpr int32_t kBounceAhead = 30;
constexpr int32_t kAerialFar = 192, kBounceFar = 288;
constexpr int32_t kRivalNear = 96;

MatchStateBlock &B()
{
    return *AI_getState();
}

const GamePoint &at(MatchPlayer *p)
{
    return *MATCH_getPlayerIntPosition(p);
}

int32_t oct(const GamePoint &a, const GamePoint &b)
{
    return FX_octDistance(b.x - a.x, b.z - a.z);
}

int32_t fold(int32_t a)
{
    return std::abs(FX_wrapHeading(a));
}

int32_t targetDistance(MatchPlayer *p)
{
    return p->actor ? ANIM_getTargetDistance(p->actor) : 0;
}

// Issues a ground-level move order: PLAYER_moveTo for the last stretch within near, PLAYER_goTo
// from further out.
void moveNear(MatchPlayer *p, const GamePoint &point, int32_t near = 48)
{
    GamePoint q = {point.x, 0, point.z};
    if (oct(at(p), q) <= near)
        PLAYER_moveTo(p, &q);
    else
        PLAYER_goTo(p, &q);
}

void raisePlayer(uint32_t id, const MatchPlayer *p)
{
    int32_t payload[6] = {MATCH_playerIndex(p)};
    EVENT_raise(id, payload);
}

// Clearing stateTicks with the step matters: the body-control contact and the settling after a
// first touch are both timed from the start of their step.
void setStep(MatchPlayer *p, uint32_t step)
{
    p->stateStep = step;
    p->stateTicks = 0;
}

// The hand holder is cleared only if it is this player, so another man's hold survives.
void dropBall(MatchPlayer *p)
{
    MatchBall *b = MATCH_getBall();
    BALL_release(p);
    if (b->handHolder == p)
        b->handHolder = nullptr;
}

void abandon(MatchPlayer *p)
{
    dropBall(p);
    if (p->actor && ANIM_isActing(p->actor))
        ANIM_stop(p->actor);
    PLAYER_setDefaultState(p);
}

void clearReceivers(MatchPlayer *p)
{
    p->team->pendingReceiver = nullptr;
    p->team->passReceiver = nullptr;
}

bool inPlay()
{
    return B().phase == PHASE_IN_PLAY;
}

bool otherOwner(MatchPlayer *p)
{
    MatchPlayer *o = MATCH_getBall()->owner;
    return o && o != p;
}

bool starting(MatchPlayer *p)
{
    return p->actor && ANIM_isStarting(p->actor);
}

void faceBall(MatchPlayer *p)
{
    if (p->actor)
        ANIM_faceToward(p->actor, &MATCH_getBall()->pos.x);
}

void lookAtBall(MatchPlayer *p)
{
    if (p->actor)
        ANIM_lookAt(p->actor, &MATCH_getBall()->pos.x);
}

// Inside near the sprint boost is dropped; further out the sprint speed becomes the run speed.
void sprintOrNot(MatchPlayer *p, int32_t near)
{
    if (targetDistance(p) <= near)
        p->sprintBoost = 0;
    else if (p->actor)
        PLAYER_setRunSpeed(p, ANIM_getSprintSpeed(p->actor));
}

// The ball is taken before the kick is prepared for its present height, and the state changes
// last.
void shoot(MatchPlayer *p)
{
    BALL_take(p, 1);
    KICK_prepare(p, (int32_t)p->team->shotMode, MATCH_getBall()->pos.y);
    PLAYER_setState(p, PS_KICK, 0, 0, 0, 0);
}

// The body-control animation's contact and the stand point for the ball's
// velocity at the event.
void planBodyControl(MatchPlayer *p, int32_t anim)
{
    // Saves the contact figures in the kick request, where the later steps of
    // PLAYER_handleBodyControl read them back.
    int32_t dist = 0, hd = 0;
    int32_t frames = Animate_getRange(anim, 0, ANIM_FRAME_CONTACT, 0, 1, &dist, &hd);
    KickRequest &r = p->kickRequest;
    r.animation = (uint16_t)anim;
    r.contactFrame = (int16_t)frames;
    r.contactDistance = dist;
    r.contactHeading = hd;
    GamePoint v;
    // The stand depends on the ball's direction when it arrives, so its velocity is predicted for
    // the ticks left, with the current one as fallback.
    int32_t left = p->receptionTick - MATCH_getBall()->ticksPlayed;
    if (!BALL_velocityIn(left > 0 ? left : 0, 0, &v))
        v = MATCH_getBall()->velocity;
    GamePoint stand;
    PLAYER_contactStandAt(p, dist, hd, Animate_getHeadingAt(anim, 0), &p->receptionPoint, v.x, v.z, nullptr,
                          &stand);
    p->racePlan.stand = stand;
    moveNear(p, stand);
    // Asks to be run again when the animation has to start: with 30 ticks left and contact at
    // frame 12, that is 18 ticks from now.
    if (left - frames > 0)
        AI_scheduleTicks(left - frames);
}

bool userHolds(const MatchPlayer *p)
{
    return p->controller && (p->controller->flags & kUserHold);
}

// The shot arming of a user's pending command is the joypad's; without it
// the player goes back to his standing state.
void armOrDefault(MatchPlayer *p)
{
    PLAYER_clearKickRequest(&p->kickRequest);
    PLAYER_setDefaultState(p);
}

} // namespace

// Steps 0 to 2 bring the player to the meeting point, 3 waits for the moment to start the
// animation, 4 waits for its contact and takes the ball, and 5 lets it finish before a shot or
// dribble. Checks ahead of the switch can restart or abandon the plan on any tick before contact.
void PLAYER_handleBodyControl(MatchPlayer *p)
{
    MatchBall *b = MATCH_getBall();
    MatchTeam *t = p->team;
    MatchPlayer *rival = t->opponent->chaser;
    // On a computer team, a rival who is about to play the ball and is more than 16 nearer to his
    // target than this player is to his own leaves no time to cushion it. If the ball can be
    // reached, he goes for a first-time play instead.
    if (!p->controller && !t->userControllers && b->owner != p && rival &&
        (rival->state == PS_VOLLEY || rival->state == PS_FIRST_TIME || rival->state == PS_BODY_CONTROL) &&
        targetDistance(rival) <= 64 && targetDistance(p) > targetDistance(rival) + 16 && PLAYER_canReachBall(p)) {
        PLAYER_setState(p, PS_FIRST_TIME, 1, 0, 0, 0);
        return;
    }
    int32_t tick = BALL_timeToEvent(MEET_VOLLEY);
    const GamePoint *point = BALL_pointOfEvent(MEET_VOLLEY);
    uint32_t step = p->stateStep;
    int32_t contact = p->kickRequest.contactFrame;
    // Until contact the plan rests on the predicted event. If its tick changes, because the flight
    // has changed, the steps begin again from 0.
    bool beforeContact = step < 4 || (step == 4 && (int32_t)p->stateTicks < contact);
    if (step >= 1 && beforeContact && tick != p->receptionTick)
        setStep(p, step = 0);
    if (targetDistance(p) <= kFaceNear)
        faceBall(p);
    if (targetDistance(p) <= kLookNear)
        lookAtBall(p);
    // Three ways to lose the ball: the planned tick has passed during the approach, the ball is
    // going away or has no such event, or someone has it. Owning it himself without being its hand
    // holder also counts as taken, up to step 4.
    bool lateEvent = step <= 2 && p->receptionTick < b->ticksPlayed && step > 0;
    bool lost = (step <= 3 || (step == 4 && beforeContact)) && (PLAYER_isBallMovingAway(p) || tick < 0);
    bool taken = step <= 4 && (otherOwner(p) || (b->owner == p && b->handHolder != p));
    if (lateEvent || lost || taken) {
        abandon(p);
        return;
    }
    PLAYER_postContest(p, 2);
    // Stored after the comparison above; storing it earlier would hide a changed event.
    p->receptionTick = tick;
    if (point)
        p->receptionPoint = {point->x, 0, point->z};
    int32_t left = tick - b->ticksPlayed;
    switch (step) {
    case 0: {
        moveNear(p, p->receptionPoint);
        // Compares what a sprint covers in the ticks left with the distance to go. With 400
        // coverable and 300 to go, 100 is spare and he sprints; 128 or more needs no change of
        // speed, and under 64 he gives up. A player without an actor has 0 spare and leaves there,
        // so the actor below is not null.
        int32_t reach = p->actor ? ANIM_reachAtSprint(p->actor, ANIM_getTravelHeading(p->actor), left, 1, 1) : 0;
        int32_t spare = reach - targetDistance(p);
        if (spare < kShortReach) {
            if (spare < kGiveUpReach) {
                PLAYER_setDefaultState(p);
                return;
            }
            PLAYER_setRunSpeed(p, ANIM_getSprintSpeed(p->actor));
        }
        setStep(p, 1);
        return;
    }
    case 1:
        // Waits until he is within 192 of the point, then goes on to plan in the same tick.
        if (oct(at(p), p->receptionPoint) > kClose)
            return;
        moveNear(p, p->receptionPoint);
        setStep(p, 2);
        [[fallthrough]];
    case 2:
        planBodyControl(p, PLAYER_chooseBodyControl(p));
        setStep(p, 3);
        return;
    case 3: {
        // The best animation may change as he approaches. A switch is accepted while more than 4
        // ticks remain, and contact is read again because the new plan may have changed it.
        int32_t anim = PLAYER_chooseBodyControl(p);
        if (anim != p->kickRequest.animation && left > 4)
            planBodyControl(p, anim);
        contact = p->kickRequest.contactFrame;
        if (left > contact)
            return;
        // With the ball coming from more than about 120 degrees off his front, or with over 80
        // still to go, the animation could not meet it.
        if (PLAYER_ballPathAngle(p) >= kPathAngle || targetDistance(p) > kAnimNear || !p->actor) {
            PLAYER_setDefaultState(p);
            return;
        }
        int32_t toBall = FIX_atan2(p->receptionPoint.x - at(p).x, p->receptionPoint.z - at(p).z);
        // Turned so that its travel to contact points at the reception point. The drift makes up
        // the distance to the stand by the contact frame, over at least one tick.
        ANIM_play(p->actor, p->kickRequest.animation, FX_wrapHeading(toBall - p->kickRequest.contactHeading),
                  nullptr, 0, 1);
        const GamePoint &stand = p->racePlan.stand;
        ANIM_setDrift(p->actor, stand.x - at(p).x, stand.z - at(p).z, contact > 0 ? contact : 1);
        BALL_blockContactFor(contact);
        if (contact > 0)
            AI_scheduleTicks(contact);
        setStep(p, 4);
        return;
    }
    case 4:
        if ((int32_t)p->stateTicks < contact)
            return;
        BALL_blockContactFor(contact);
        // If the ball is near at contact and the user is not holding one of the tested buttons, he
        // takes it. Becoming hand holder goes with ownership here, as the earlier check treats an
        // owner who is not the holder as having lost it.
        if (PLAYER_distanceToBall(p) <= kTakeNear && !userHolds(p)) {
            BALL_take(p, 0);
            b->handHolder = p;
            clearReceivers(p);
            raisePlayer(68, p);
            if (t->userControllers && !t->calledPlayer)
                TEAM_takeControlFromMate(p, nullptr, 0);
        } else if (p->actor && ANIM_isActing(p->actor)) {
            // Without the ball there is nothing left to cushion, so the animation is cut short.
            // The last step then finds that he is not the owner and sends him back to his default
            // state.
            ANIM_stop(p->actor);
        }
        moveNear(p, b->pos);
        setStep(p, 5);
        return;
    default:
        moveNear(p, b->pos);
        if (p->actor && ANIM_isActing(p->actor))
            return;
        raisePlayer(59, p);
        if (b->owner != p) {
            clearReceivers(p);
            PLAYER_setDefaultState(p);
            return;
        }
        // The chosen shot taker shoots straight away if he is near the ball and not in a starting
        // animation; otherwise control leads to a dribble.
        if (t->shotTaker == p && !starting(p) && PLAYER_distanceToBall(p) <= kClose) {
            shoot(p);
            return;
        }
        PLAYER_setState(p, PS_DRIBBLE, 1, 0, 0, 0);
        return;
    }
}

// The first switch sorts a new touch by the ball's height into step 4 or 6, and the second runs
// that step in the same tick. Steps that do not leave the state end by following the ball.
void PLAYER_handleControl(MatchPlayer *p)
{
    MatchBall *b = MATCH_getBall();
    MatchTeam *t = p->team;
    if (otherOwner(p) || !inPlay()) {
        PLAYER_setDefaultState(p);
        return;
    }
    MatchPlayer *rival = t->opponent->chaser;
    // A rival chaser who gets his body in the way knocks him down for his fall time before any
    // touch is tried.
    if (rival && PLAYER_isScreenedBy(p, rival)) {
        PLAYER_setState(p, PS_KNOCKED_DOWN, 0, 0, (uint32_t)PLAYER_getFallTime(p), 0);
        return;
    }
    switch (p->stateStep) {
    case 0: {
        if (p->position == 0)
            PLAYER_keeperTakesBall(p);
        int32_t h = b->pos.y;
        // Height bands: from 96 up it is out of reach, 77 to 95 goes to body control, 33 to 76 is
        // pushed on by the body and below 33 it is taken at the feet.
        if (h >= kHigh) {
            dropBall(p);
            PLAYER_setDefaultState(p);
            return;
        }
        if (h > kThigh) {
            dropBall(p);
            int32_t facing = p->actor ? ANIM_getFacing(p->actor) : 0;
            // Body control needs him facing the ball and the ball coming at him: its travel must
            // differ from his facing by 385 or more, 512 being head-on. The next run is asked for
            // two ticks before the event.
            if (PLAYER_isFacingBall(p) && fold(b->travelHeading - facing) >= kTurned) {
                int32_t tick = BALL_timeToEvent(MEET_VOLLEY);
                if (tick - b->ticksPlayed - 2 > 0)
                    AI_scheduleTicks(tick - b->ticksPlayed - 2);
                PLAYER_setState(p, PS_BODY_CONTROL, 1, 0, 0, 0);
            } else {
                PLAYER_setDefaultState(p);
            }
            return;
        }
        if (h < kLow) {
            EVENT_raise(69, nullptr);
            raisePlayer(70, p);
            BALL_take(p, 1);
            setStep(p, 6);
            break;
        }
        int32_t facing = p->actor ? ANIM_getFacing(p->actor) : 0;
        // A ball more than 340 off his facing is nearly behind him, so he lets it go.
        if (fold(PLAYER_headingToBall(p) - facing) > kOffFacing) {
            dropBall(p);
            PLAYER_setDefaultState(p);
            return;
        }
        BALL_take(p, 1);
        EVENT_raise(69, nullptr);
        setStep(p, 4);
        break;
    }
    default:
        break;
    }
    switch (p->stateStep) {
    case 4: {
        int32_t speed = PLAYER_getSpeed(p);
        int32_t move = p->actor ? ANIM_getMoveHeading(p->actor) : 0;
        int32_t toBall = PLAYER_headingToBall(p);
        // The faster he runs, the more the push follows his own course: above 5.5 entirely, below
        // 1.5 straight at the ball, and halfway in between, so a course of 100 and a ball at 200
        // give 150. Wrapping the difference takes the shorter way round.
        int32_t push = speed > kPushFast ? move : speed > kPushSlow ? move + FX_wrapHeading(toBall - move) / 2 : toBall;
        // If he was also the last to touch the ball, he waits until ticksPlayed reaches 11, which
        // stops one touch from being followed at once by another.
        if ((BALL_lastToucher() != p || b->ticksPlayed >= kTouchPlayed) && PLAYER_distanceToBall(p) <= kPushNear) {
            int32_t vx = p->actor ? ANIM_getVelocityX(p->actor) : 0, vz = p->actor ? ANIM_getVelocityZ(p->actor) : 0;
            int32_t run = p->actor ? ANIM_getRunSpeed(p->actor) : 0;
            // The ball gets his own velocity, but no more than run speed along his course, so that
            // a sprinting player does not knock it too far ahead. Its vertical speed is halved.
            if (speed > run) {
                vx = FX_mul(run, FIX_sin(move));
                vz = FX_mul(run, FIX_cos(move));
            }
            GamePoint nudge;
            FX_polarDelta(4, push, &nudge);
            GamePoint v = {vx + nudge.x * 128, b->velocity.y / 2, vz + nudge.z * 128};
            KICK_launchVector(p, &v, 0, 0, 0);
            setStep(p, 5);
        } else if (PLAYER_isBallMovingAway(p)) {
            PLAYER_setDefaultState(p);
            return;
        }
        break;
    }
    case 5:
        if (p->stateTicks >= (uint32_t)kSettleTicks) {
            PLAYER_setState(p, PS_DRIBBLE, 1, 0, 0, 0);
            return;
        }
        break;
    case 6: {
        // A ball getting away faster than 4.0 is relaunched at 4.0 on the same heading, keeping
        // its vertical speed.
        if (PLAYER_distanceToBall(p) > kPushNear && b->speed > kLowSpeed) {
            int32_t s, c;
            FIX_sincos(b->travelHeading, &s, &c);
            GamePoint v = {FX_mul(kLowSpeed, s), b->velocity.y, FX_mul(kLowSpeed, c)};
            KICK_launchVector(nullptr, &v, 0, 0, 0);
        }
        if (t->shotTaker != p || starting(p)) {
            PLAYER_setState(p, PS_DRIBBLE, 1, 0, 0, 0);
            return;
        }
        // A shot taker too far from the ball stays in this step and keeps moving toward it until
        // he is within 192.
        if (PLAYER_distanceToBall(p) > kClose)
            break;
        shoot(p);
        return;
    }
    default:
        break;
    }
    GamePoint ahead;
    uint32_t flags;
    // Aims for the ball five ticks ahead, or for its present position when no prediction is
    // available.
    if (!BALL_positionAhead(5, 0, &ahead, &flags))
        ahead = b->pos;
    moveNear(p, ahead);
}

// Step 0 chooses between a meeting in the air and one at the bounce. Steps 1 and 3 prepare and
// await the first, steps 2 and 4 the second, and both end in PS_KICK. A plan is tied to one flight
// of the ball by its launch count.
void PLAYER_handleMeetAerial(MatchPlayer *p)
{
    MatchBall *b = MATCH_getBall();
    MatchTeam *t = p->team;
    if (otherOwner(p) || !inPlay()) {
        PLAYER_setDefaultState(p);
        return;
    }
    lookAtBall(p);
    if (p->stateStep == 3 || p->stateStep == 4)
        faceBall(p);
    if (!p->controller && p->contestPending) {
        // The low 29 bits of the tag hold the value tested. The alert is marked as read whether or
        // not it leads to anything.
        uint32_t value = p->contestTag & ((1u << 29) - 1);
        bool kind1 = value == 2 && p->contestKind == 1;
        p->contestPending = 0;
        int32_t ground = BALL_timeToEvent(MEET_GROUND);
        // With more than 60 ticks until the ball reaches the ground and the ball within reach, he
        // answers the contest by going for it first time.
        if (kind1 && ground - b->ticksPlayed > kAerialWait && PLAYER_canReachBall(p)) {
            PLAYER_setState(p, PS_FIRST_TIME, 1, 0, 0, 0);
            return;
        }
    }
    sprintOrNot(p, 80);
    KickRequest &r = p->kickRequest;
    int32_t command = (int16_t)p->skillMove;
    bool computerKick = !p->controller || (p->controller->flags & CTRLFLAG_AUTO_KICKS);
    switch (p->stateStep) {
    case 0: {
        // Searching from one tick back lets an event due right now count as well. The first moment
        // with the ball no higher than 76 and more than 48 of reach to spare is taken.
        for (int32_t tick = BALL_nextEventTick(BALL_LIST_76, b->ticksPlayed - 1); tick >= 0;
             tick = BALL_nextEventTick(BALL_LIST_76, tick)) {
            GamePoint q;
            uint32_t flags;
            if (!BALL_positionIn(tick - b->ticksPlayed, 0, &q, &flags) || q.y > kAerialHeight)
                continue;
            if (PLAYER_reachMargin(p, &q, tick - b->ticksPlayed) > 48) {
                moveNear(p, q);
                p->meetingTick = tick;
                p->receptionPoint = {q.x, 0, q.z};
                setStep(p, 1);
                return;
            }
        }
        int32_t near = p->controller ? kBounceNearUser : kBounceNear;
        // No meeting in the air fits, so he waits for the bounce if it is near and more than 30
        // ticks off; a user's player may be twice as far away. Failing that, he chases.
        if (oct(at(p), b->bouncePoint) <= near && b->firstBounceTick - b->ticksPlayed > kBounceAhead) {
            moveNear(p, b->bouncePoint);
            setStep(p, 2);
            return;
        }
        PLAYER_setState(p, PS_CHASE, 0, 0, 0, 0);
        return;
    }
    case 1:
        PLAYER_postContest(p, 2);
        // Preparation waits until he is within 192 of the meeting point.
        if (oct(at(p), p->receptionPoint) > kAerialFar) {
            moveNear(p, p->receptionPoint);
            return;
        }
        if (p->meetingTick <= b->ticksPlayed) {
            armOrDefault(p);
            return;
        }
        // A user who picks his own kicks gets his pending command prepared for a ball at height
        // 76. This comes first because the stand and the start tick below are read from r.
        if (p->controller && !(p->controller->flags & CTRLFLAG_AUTO_KICKS) && command > 0) {
            KICK_prepare(p, command, kAerialHeight);
            r.kickKind = command;
        }
        {
            GamePoint stand;
            FX_offsetPolar(&p->receptionPoint, r.contactDistance, r.contactHeading - 512, &stand);
            moveNear(p, stand);
        }
        // Converts the meeting from ball ticks to the match clock and goes back by the frames to
        // contact. At tick 1000, with a meeting at 90, 50 played and contact at frame 12, the kick
        // starts at 1028.
        r.startTick = (int32_t)AI_getTickCount() + p->meetingTick - r.contactFrame - b->ticksPlayed;
        // Remembers which launch this timing belongs to; a different count later means the ball
        // has been played again and the timing no longer holds.
        r.flightSerial = (int32_t)b->launchCount;
        faceBall(p);
        if (r.startTick - (int32_t)AI_getTickCount() > 0)
            AI_scheduleTicks(r.startTick - (int32_t)AI_getTickCount());
        setStep(p, 3);
        return;
    case 2:
        PLAYER_postContest(p, 3);
        if (oct(at(p), b->bouncePoint) > kBounceFar) {
            moveNear(p, b->bouncePoint);
            return;
        }
        if (PLAYER_isBallMovingAway(p)) {
            armOrDefault(p);
            return;
        }
        if (computerKick) {
            // Copied first because r is both the source of these values and the request passed in
            // by pointer.
            GameDeltaHeading vector = r.vector;
            GamePoint target = r.target;
            if (r.hasTarget)
                PLAYER_requestKick(&r, &vector, &target, r.power, r.target.y, r.spin, 3, 2);
            else if (r.power)
                PLAYER_requestKick(&r, &vector, nullptr, r.power, r.target.y, r.spin, 1, 1);
            else
                PLAYER_requestKick(&r, &vector, nullptr, r.power, r.target.y, r.spin, 2, 0);
        } else if (command > 0) {
            // Four of the user's commands become other kinds for a ball met at the bounce: 9
            // becomes 5, 10 and 11 become 4, and 12 becomes 6. Others pass through unchanged.
            int32_t kind = command == 9 ? 5 : command == 10 || command == 11 ? 4 : command == 12 ? 6 : command;
            KICK_prepare(p, kind, 0);
        }
        {
            GamePoint stand;
            FX_offsetPolar(&b->bouncePoint, r.contactDistance, r.contactHeading - 512, &stand);
            moveNear(p, stand);
        }
        r.startTick = (int32_t)AI_getTickCount() + b->firstBounceTick - r.contactFrame - b->ticksPlayed;
        r.flightSerial = (int32_t)b->launchCount;
        faceBall(p);
        if (r.startTick - (int32_t)AI_getTickCount() > 0)
            AI_scheduleTicks(r.startTick - (int32_t)AI_getTickCount());
        setStep(p, 4);
        return;
    case 3: {
        PLAYER_postContest(p, 2);
        // Once within 32 of his place he is told to hold at his active point, so that he stands
        // ready for the kick.
        if (targetDistance(p) <= 32 && p->actor) {
            GamePoint hold = MATCH_getPlayerActivePoint(p);
            hold.y = 0;
            PLAYER_moveTo(p, &hold);
        }
        int32_t now = (int32_t)AI_getTickCount();
        // From one tick before the start he must be in place: 97 or more from his target ends the
        // attempt, and 65 is enough when the ball is already moving away.
        if (now >= r.startTick - 1) {
            bool away = PLAYER_isBallMovingAway(p) && targetDistance(p) >= 65;
            if (away || targetDistance(p) >= 97) {
                armOrDefault(p);
                return;
            }
        }
        if (now <= r.startTick)
            return;
        // The launch count differs from the one noted in step 1, so the start tick belongs to an
        // earlier flight and the kick is dropped.
        if (r.flightSerial != (int32_t)b->launchCount) {
            armOrDefault(p);
            return;
        }
        int32_t unused;
        MatchPlayer *near = TEAM_nearestWithDistance(&at(p), t->opponent, TEAM_NO_ID, &unused);
        const GamePoint *meet = BALL_pointOfEvent(MEET_GROUND);
        if (near && meet) {
            int32_t rival = oct(at(near), *meet);
            // He gives way to the nearest opponent if that man is already playing the ball, is
            // within 96 of the point where it comes down and is closer to it than he is.
            if ((near->state == PS_FIRST_TIME || near->state == PS_BODY_CONTROL) && rival <= kRivalNear &&
                rival < oct(at(p), *meet)) {
                PLAYER_clearKickRequest(&p->kickRequest);
                PLAYER_setDefaultState(p);
                return;
            }
        }
        if (r.startTick - now > 3)
            faceBall(p);
        else if (p->actor)
            ANIM_setTargetHeading(p->actor, FX_wrapHeading(r.animHeading));
        PLAYER_setState(p, PS_KICK, 1, 0, 0, 0);
        return;
    }
    default:
        PLAYER_postContest(p, 3);
        // The bounce meeting checks his place on every tick, not just near the start: over 80 from
        // his target ends it, or over 48 with the ball moving away. After the start tick he kicks
        // if the ball is still on the same flight.
        if (PLAYER_isBallMovingAway(p) && targetDistance(p) > 48) {
            armOrDefault(p);
            return;
        }
        if (targetDistance(p) > 80) {
            armOrDefault(p);
            return;
        }
        if ((int32_t)AI_getTickCount() <= r.startTick)
            return;
        if (r.flightSerial == (int32_t)b->launchCount) {
            PLAYER_setState(p, PS_KICK, 1, 0, 0, 0);
            return;
        }
        PLAYER_clearKickRequest(&p->kickRequest);
        PLAYER_setDefaultState(p);
        return;
    }
}
