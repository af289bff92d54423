// The ball carrier: each step he keeps the ball in front of him with small
// ground passes (touches), turns with a special animation, stops the ball,
// follows the dribble vector of the on-ball decision or the user's stick,
// and hands over to the kick, shielding or special-move states.
#include "game/match/player/dribble.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ballflight.h"
#include "game/match/ball/kick.h"
#include "game/match/curves.h"
#include "game/match/pitch.h"
#include "game/match/player/decide.h"
#include "game/match/player/intercept.h"
#include "game/match/player/jostle.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/kicktarget.h"
#include "game/match/player/movement.h"
#include "game/match/player/offball.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/reception.h"
#include "game/match/player/search.h"
#include "game/match/player/statehandlers.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"

#include <cstdlib>

namespace {

// Runs one step of the ball carrier as a chain of early exits: PLAYER_handleDribble tests that he
// still has the ball, then the pass, shot and knock-down that end dribbling, then a high ball.
// What is left is steering: the stick or the on-ball decision fills the shared DribbleState, and
// chooseSpecial, playSpecial or plainStep turns it into an animation, a stop or a small kick. The
// vector must be written before those helpers run, and a length of 0 means there is no direction
// to go. Headings count 1024 to a full turn, 0 along +z and 256 along +x; speeds are 16.16 fixed
// point.
constexpr int32_t kOne = 0x10000;
constexpr int32_t kKeepReach = 192;
constexpr int32_t kHighBall = 48;
constexpr int32_t kStepShort = 32;
constexpr int32_t kLookAhead = 60;
constexpr int32_t kSteerReach = 192;
constexpr int32_t kQuarter = 256;
constexpr int32_t kFollowGap = 80;
constexpr int32_t kFollowShare = 52429; // 0.8
constexpr int32_t kStopNear = 16;
constexpr int32_t kTouchAlways = 44;
constexpr int32_t kTouchNear = 45;
constexpr int32_t kTouchOff = 9;
constexpr int32_t kTouchTurn = 28;
constexpr int32_t kFaceTurn = 85;
constexpr int32_t kSpecialReach = 96;
constexpr uint32_t kGaitDribble = 0x100;
constexpr int32_t kEdge = 96;
constexpr int32_t kAxis = 201;
constexpr int32_t kAnimTrap = 69;

MatchStateBlock &B()
{
    return *AI_getState();
}

const GamePoint &at(MatchPlayer *p)
{
    return *MATCH_getPlayerIntPosition(p);
}

// The size of an angle with its side dropped: 1000 wraps to -24 and gives 24, so a limit of 256
// means within a quarter turn either way.
int32_t fold(int32_t a)
{
    return std::abs(FX_wrapHeading(a));
}

bool moving(MatchPlayer *p)
{
    return p->actor && ANIM_getMoveSpeed(p->actor) > 0;
}

// The vertical part counts too, so a ball dropping straight down is not taken for a resting one.
bool ballMoving()
{
    const MatchBall *b = MATCH_getBall();
    return b->speed != 0 || b->velocity.y != 0;
}

// a turned toward b by at most limit.
int32_t turnToward(int32_t a, int32_t b, int32_t limit)
{
    // The difference is wrapped before it is limited, so the turn takes the short way round: from
    // 500 to -500 with limit 28 is +24, and 524 wraps to -500.
    int32_t d = FX_wrapHeading(b - a);
    if (d > limit)
        d = limit;
    else if (d < -limit)
        d = -limit;
    return FX_wrapHeading(a + d);
}

// The ball's look-ahead point: the first predicted position of the next 60
// ticks that the ball travels toward him along; its position when none.
GamePoint lookAhead(MatchPlayer *p)
{
    const MatchBall *b = MATCH_getBall();
    const GamePoint &pos = at(p);
    for (int32_t t = 0; t < kLookAhead; t++) {
        GamePoint q;
        uint32_t flags;
        if (!BALL_positionIn(t, 0, &q, &flags))
            break;
        // The test compares the ball's travel with the direction from him to the predicted point.
        // Points still short of him fail it, so an approaching ball yields the spot where it draws
        // level; one already rolling away passes at the first tick.
        if (fold(b->travelHeading - FIX_atan2(q.x - pos.x, q.z - pos.z)) <= kQuarter)
            return {q.x, 0, q.z};
    }
    return {b->pos.x, 0, b->pos.z};
}

void chaseSpeed(MatchPlayer *p)
{
    PLAYER_updateChaseSpeed(p);
    PLAYER_setRunSpeed(p, p->chaseSpeed);
}

void faceBall(MatchPlayer *p)
{
    if (p->actor)
        ANIM_faceToward(p->actor, &MATCH_getBall()->pos.x);
}

void stop(MatchPlayer *p)
{
    GamePoint here = at(p);
    PLAYER_moveTo(p, &here);
}

void lookAtTarget(MatchPlayer *p)
{
    MatchPlayer *q = PLAYER_lookTarget(p);
    if (p->actor && q) {
        GamePoint look = at(q);
        look.y = 96;
        ANIM_lookAt(p->actor, &look.x);
    }
}

// The user's stick as the dribble vector, corrected at the pitch's edges.
void userDribble(MatchPlayer *p)
{
    DribbleState *d = PLAYER_getDribbleState();
    GamePoint steer;
    PLAYER_getSteerPoint(p, &steer);
    int32_t heading;
    if (!PLAYER_stickHeading(p, &heading)) {
        // A released stick must clear the old vector, since plainStep would otherwise go on
        // dribbling along the last heading.
        p->steer[0] = p->steer[1] = 0;
        d->length = d->dx = d->dz = d->heading = 0;
        return;
    }
    const GamePoint &pos = at(p);
    int32_t h = FIX_atan2(steer.x - pos.x, steer.z - pos.z);
    int32_t distance = FX_octDistance(steer.x - pos.x, steer.z - pos.z);
    // The heading is bent at the edges before it is scaled, so length, dx, dz and heading all
    // describe the corrected direction.
    h = PLAYER_edgeSteerHeading(p, &MATCH_getBall()->pos, FX_wrapHeading(h));
    int32_t v[4];
    PLAYER_scaledVelocity(p, distance < kSteerReach ? distance : kSteerReach, h, v);
    d->length = v[0];
    d->dx = v[1];
    d->dz = v[2];
    d->heading = v[3];
}

// The special animation of this step: a sharp turn or a trap; 0 none.
int32_t chooseSpecial(MatchPlayer *p, bool hasVector, int32_t dribbleHeading)
{
    if (!PLAYER_isBallAheadOfRun(p) || !PLAYER_isPointAhead(p, &MATCH_getBall()->pos))
        return 0;
    if (hasVector) {
        int32_t facing = ANIM_getFacing(p->actor);
        int32_t t = FX_wrapHeading(dribbleHeading - facing);
        // The turn is measured from his run, so a standing player gets 0 and no sharp turn. The
        // facing picks the side: running and facing 0 with a wish of 450 gives 212, and a wish of
        // 300 gives 214.
        int32_t m = moving(p) ? FX_wrapHeading(dribbleHeading - ANIM_getMoveHeading(p->actor)) : 0;
        if (std::abs(m) >= 428)
            return t <= 0 ? 211 : 212;
        if (std::abs(m) > 228)
            return t <= 0 ? 213 : 214;
        return 0;
    }
    if (ballMoving()) {
        faceBall(p);
        return kAnimTrap;
    }
    return 0;
}

void playSpecial(MatchPlayer *p, int32_t anim)
{
    GamePoint stand;
    int32_t place[5];
    PLAYER_animContactPlacement(p, anim, 0, &stand, place);
    // Too far from where the animation needs him, he sprints to that spot and nothing is played.
    // The choice is made afresh on the next step, until he is within 96.
    if (FX_octDistance(stand.x - at(p).x, stand.z - at(p).z) > kSpecialReach) {
        ANIM_setSpeed(p->actor, ANIM_getSprintSpeed(p->actor), 0);
        PLAYER_goTo(p, &stand);
        return;
    }
    // Marks the ball as held for the length of the animation; plainStep gives it back on the first
    // step without a special one.
    MATCH_getBall()->handHolder = p;
    ANIM_play(p->actor, anim, place[0], nullptr, 0, 1);
    ANIM_setDrift(p->actor, place[1], place[2], place[3]);
    if (place[3] > 0)
        AI_scheduleTicks(place[3]);
}

// With no special animation: stops, touches and the following run.
void plainStep(MatchPlayer *p, bool hasVector, int32_t dribbleHeading, const GamePoint &ahead)
{
    MatchBall *b = MATCH_getBall();
    if (b->handHolder == p)
        b->handHolder = nullptr;
    bool ballAhead = PLAYER_isBallAheadOfRun(p);
    // Here the ball is rolling at him or lies behind his run. With no direction wanted it is
    // simply stopped; with one, it is stopped when he runs well across its path with his body in
    // line with his run, or stands with it in front of him.
    if (!ballAhead && ballMoving()) {
        if (!hasVector) {
            KICK_stopBall();
            return;
        }
        bool turnAway = moving(p) && fold(ANIM_getMoveHeading(p->actor) - b->travelHeading) > 128 &&
                        fold(ANIM_getMoveHeading(p->actor) - ANIM_getFacing(p->actor)) <= 128;
        if (turnAway || (!moving(p) && PLAYER_isPointAhead(p, &b->pos))) {
            KICK_stopBall();
            return;
        }
    }
    int32_t d = PLAYER_distanceToBall(p);
    if (!hasVector) {
        if (ballMoving()) {
            PLAYER_followBall(p, &ahead);
        } else {
            faceBall(p);
            stop(p);
        }
        return;
    }
    // Almost on the ball he stands still instead of running over it, then goes on to the touch
    // below.
    if (d <= kStopNear) {
        faceBall(p);
        lookAtTarget(p);
        stop(p);
    } else {
        PLAYER_followBall(p, &ahead);
        if (moving(p))
            ANIM_setTargetHeading(p->actor, turnToward(ANIM_getMoveHeading(p->actor), dribbleHeading, kFaceTurn));
        lookAtTarget(p);
        if (!ballAhead)
            faceBall(p);
    }
    // The ball already rolls roughly where he wants to go, so another kick is left out while it is
    // not yet ahead of him.
    if (!ballAhead && ballMoving() && fold(b->travelHeading - dribbleHeading) <= kQuarter)
        return;
    // A correction for a ball rolling flat on the ground more than 9 off the wanted heading; it
    // permits a touch from beyond the usual 44.
    bool touchDue = moving(p) && ballMoving() && b->apexHeight == 0 && b->pos.y == 0 &&
                    fold(b->travelHeading - dribbleHeading) > kTouchOff;
    if (d > kTouchAlways && !touchDue)
        return;
    // Distances are whole numbers, so 44 and 45 meet without a gap: a ball up to 44 away gets the
    // long touch, and one farther off gets here just for a correction and takes the short one.
    int32_t n = d < kTouchNear ? kTouchNear : 10;
    int32_t speed = PLAYER_getSpeed(p);
    if (speed < kOne)
        speed = kOne;
    // One touch bends his path by at most 28, about 10 degrees, so a wide turn is spread over
    // several touches.
    int32_t heading = turnToward(moving(p) ? ANIM_getMoveHeading(p->actor) : ANIM_getFacing(p->actor),
                                 dribbleHeading, kTouchTurn);
    GamePoint target;
    // The ball is aimed past the ground he covers himself: at speed 1.0 and n = 45 it goes 45 + 44
    // = 89 ahead of him. The floor of 1.0 above keeps a standing player's touch from being too
    // short.
    FX_offsetPolar(&at(p), (int32_t)(((int64_t)speed * n) >> 16) + kTouchAlways, heading, &target);
    target.y = 0;
    KICK_passGround(p, &target, n, 0);
}

} // namespace

int32_t PLAYER_edgeSteerHeading(MatchPlayer *p, const GamePoint *ball, int32_t h)
{
    const PitchGeometry *pitch = PITCH_get();
    // Near a touchline, a heading that leans slightly outward is swapped for one leaning slightly
    // inward: at the -x line -50 becomes 14 and -450 becomes 498. Steeper outward headings pass
    // unchanged, so he can still leave the pitch on purpose. In a corner this test comes first and
    // the goal line is not looked at.
    if (ball->x < -pitch->halfWidth + kEdge) {
        if (h >= -84 && h <= -1)
            return 14;
        if (h < -427)
            return 498;
        return h;
    }
    if (ball->x > pitch->halfWidth - kEdge) {
        if (h >= 1 && h <= 84)
            return -14;
        // The mirror of the other touchline's 498, wrapped into the headings'
        // range (526 is the same direction).
        if (h > 427)
            return -498;
        return h;
    }
    if (std::abs(ball->z) <= pitch->halfLength - kEdge)
        return h;
    const GamePoint &pos = *MATCH_getPlayerIntPosition(p);
    // His distance from the centre toward the goal he attacks. Beyond a sixth of the length and
    // within 201 of the middle, headings are left alone so that he can run at the goal.
    int32_t along = p->team->side == 1 ? -pos.z : pos.z;
    if (along > pitch->length / 6 && std::abs(pos.x) <= kAxis)
        return h;
    if (ball->z > 0) {
        if (h >= 172 && h <= 255)
            return 270;
        if (h >= -255 && h <= -172)
            return -270;
    } else {
        if (h >= 257 && h <= 340)
            return 242;
        if (h >= -340 && h <= -257)
            return -242;
    }
    return h;
}

int32_t PLAYER_isBallAheadOfRun(MatchPlayer *p)
{
    const MatchBall *b = MATCH_getBall();
    // Two conditions must hold: the ball lies within a quarter turn of his run, and it does not
    // roll back at him. For a resting ball the travel is set to the bearing, so the second holds
    // by itself.
    int32_t toBall = PLAYER_headingToBall(p);
    if (moving(p) && fold(toBall - ANIM_getMoveHeading(p->actor)) > kQuarter)
        return 0;
    int32_t travel = ballMoving() ? b->travelHeading : toBall;
    return fold(travel - toBall) <= kQuarter ? 1 : 0;
}

void PLAYER_followBall(MatchPlayer *p, const GamePoint *point)
{
    MatchBall *b = MATCH_getBall();
    if (FX_octDistance(point->x - at(p).x, point->z - at(p).z) <= 48)
        PLAYER_moveTo(p, point);
    else
        PLAYER_goTo(p, point);
    int32_t d = PLAYER_distanceToBall(p);
    if (ballMoving() && d > kFollowGap && fold(b->travelHeading - PLAYER_headingToBall(p)) <= kQuarter) {
        int32_t speed = FX_mul(PLAYER_getSpeed(p), kFollowShare);
        GamePoint next;
        // Only the horizontal speed is replaced. The vertical part comes from the next tick's
        // prediction, or the present velocity when there is none, so a bounce carries on.
        if (!BALL_velocityAhead(1, 0, &next))
            next = b->velocity;
        int32_t s, c;
        FIX_sincos(b->travelHeading, &s, &c);
        GamePoint v = {FX_mul(speed, s), next.y, FX_mul(speed, c)};
        KICK_launchVector(nullptr, &v, 0, 0, 0);
    }
    if (p->actor)
        ANIM_setSpeed(p->actor, p->actor->wantedSpeed, 0);
}

void PLAYER_handleDribble(MatchPlayer *p)
{
    MatchBall *b = MATCH_getBall();
    MatchTeam *t = p->team;
    if (!p->controller)
        chaseSpeed(p);
    // Ownership, phase, reach and actor are tested before anything else; the code below uses the
    // actor without checking it again.
    if (b->owner != p || B().phase != PHASE_IN_PLAY || PLAYER_distanceToBall(p) > kKeepReach || !p->actor) {
        PLAYER_setDefaultState(p);
        return;
    }
    MatchPlayer *called = t->calledPlayer;
    if (called && called->controller && t->pendingPassKind > 0) {
        KICK_prepare(p, t->pendingPassKind, b->pos.y);
        PLAYER_setState(p, PS_KICK, 1, 0, 0, 0);
        return;
    }
    if (p->position == 0 && t->keeperReleased && !PITCH_inOwnPenaltyArea(t->side, &at(p)))
        PLAYER_keeperTakesBall(p);
    if (t->shotTaker == p && !ANIM_isStarting(p->actor)) {
        KICK_prepare(p, (int32_t)t->shotMode, b->pos.y);
        // The kick is timed by its contact frame: at tick 1000 with contact frame 12, the start
        // tick becomes 1012.
        p->kickRequest.startTick = (int32_t)AI_getTickCount() + p->kickRequest.contactFrame;
        PLAYER_setState(p, PS_KICK, 0, 0, 0, 0);
        return;
    }
    MatchPlayer *chaser = t->opponent->chaser;
    if (chaser && PLAYER_isScreenedBy(p, chaser)) {
        // The fall time travels as the state's argument, which PLAYER_knockedDownState copies into
        // downTicks.
        PLAYER_setState(p, PS_KNOCKED_DOWN, 0, 0, (uint32_t)PLAYER_getFallTime(p), 0);
        return;
    }
    if (p->position == 0 && !p->controller) {
        DECIDE_distribute(p, 1);
        return;
    }
    if (p->flags & PFLAG_SHIELD) {
        PLAYER_setState(p, PS_SHIELD, 1, 0, 0, 0);
        return;
    }
    ANIM_setFlags(p->actor, kGaitDribble);
    p->flags |= PFLAG_SPEED_LIMIT;
    if (b->pos.y >= kHighBall) {
        if (!PLAYER_isBallMovingAway(p)) {
            int32_t d = PLAYER_distanceToBall(p);
            GamePoint short_;
            // He waits up to 32 short of a ball too high to touch. When he is nearer than that,
            // his own distance is used, so the point is his own spot and he does not back away.
            FX_offsetPolarBack(&b->pos, d < kStepShort ? d : kStepShort, PLAYER_headingToBall(p), &short_);
            short_.y = 0;
            PLAYER_goTo(p, &short_);
            faceBall(p);
        } else {
            GamePoint ground = {b->pos.x, 0, b->pos.z};
            PLAYER_goTo(p, &ground);
        }
        return;
    }
    GamePoint ahead = lookAhead(p);
    if (!PLAYER_checkJostle(chaser, p))
        PLAYER_updateJostle(p);
    if (!p->controller) {
        if (DECIDE_onBall(p) == 1)
            return;
        // The decision may have moved him to another state without returning 1; dribbling on would
        // then work against that state.
        if (p->state != PS_DRIBBLE)
            return;
    } else {
        userDribble(p);
    }
    p->flags |= PFLAG_STEERED;
    const DribbleState *d = PLAYER_getDribbleState();
    bool hasVector = d->length != 0;
    int32_t special = chooseSpecial(p, hasVector, d->heading);
    int32_t playing = ANIM_getAnimId(p->actor);
    if (playing == kAnimTrap)
        faceBall(p);
    // A running animation is left to finish, with one exception: a trap gives way to a sharp turn
    // once the ball is no longer marked as held.
    if (ANIM_isActing(p->actor) && !(playing == kAnimTrap && special && special != kAnimTrap && !b->handHolder))
        return;
    if (special)
        playSpecial(p, special);
    else
        plainStep(p, hasVector, d->heading, ahead);
}
