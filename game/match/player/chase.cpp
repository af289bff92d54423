// Chasing a loose ball: each team's chaser runs for its landing point, its
// ground meeting or a volley point, hands over to the reception states or
// the planned race, shadows an opponent who will get there first, and takes
// the ball when it is his.
#include "game/match/player/chase.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ballflight.h"
#include "game/match/controllers.h"
#include "game/match/curves.h"
#include "game/match/paircache.h"
#include "game/match/pitch.h"
#include "game/match/player/decide.h"
#include "game/match/player/movement.h"
#include "game/match/player/offball.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/reception.h"
#include "game/match/player/search.h"
#include "game/match/player/statehandlers.h"
#include "game/match/practice.h"
#include "game/match/race.h"
#include "game/match/settings.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"
#include "game/sim/draws.h"

#include <cstdlib>

namespace {

// Keeps the low 29 bits of an alert tag, so whatever sits in the top three bits never affects the
// comparisons with 1 and 2 in CHASE_readAlert.
constexpr uint32_t kValueMask = (1u << 29) - 1;
constexpr int32_t kShadowReach = 288;
constexpr int32_t kHigh = 76, kLowBall = 97, kTakeHeight = 96;
constexpr int32_t kRunOntoNear = 256;
constexpr int32_t kVolleyWait = 60;
constexpr int32_t kHoldNear = 16;
constexpr int32_t kTravelCone = 495, kMoveCone = 17, kStickCone = 114;
constexpr int32_t kSteerFar = 192, kSteerTurn = 85, kSteerBall = 48;
constexpr int32_t kSprintShadow = 320, kSprintRival = 240, kSprintOwnHalf = 480, kSprintAttack = 320;
constexpr int32_t kTakeAway = 32, kTakeNear = 96, kTakeCone = 341;
constexpr int32_t kScreenNear = 48, kScreenSide = 85;
constexpr int32_t kFreshTicks = 16;
constexpr int32_t kFastBall = 0x190000; // 25.0
constexpr int32_t kClearBox = 96, kClearThird = 192;
constexpr int32_t kClearLow = 48;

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

// Side 1 plays toward negative z and the other side toward positive z. Multiplying by this sign
// lets the tests below serve both teams: a larger along() value is always further upfield.
int32_t dirOf(const MatchPlayer *p)
{
    return p->team->side == 1 ? -1 : 1;
}

int32_t along(const MatchPlayer *p, int32_t z)
{
    return z * dirOf(p);
}

// With z measured from the halfway line, the middle third ends a sixth of the length either side
// of it. On a length of 1200 this gives 200, so along() below -200 is a side's own third and above
// 200 its attacking third.
int32_t third()
{
    return PITCH_get()->length / 6;
}

void setStep(MatchPlayer *p, uint32_t step)
{
    p->stateStep = step;
    p->stateTicks = 0;
}

int32_t targetDistanceOf(MatchPlayer *p)
{
    return p->actor ? ANIM_getTargetDistance(p->actor) : 0;
}

bool computerTeam(const MatchPlayer *p)
{
    return p->team->userControllers == 0;
}

bool computerKicks(const MatchPlayer *p)
{
    return computerTeam(p) || (p->controller && (p->controller->flags & CTRLFLAG_AUTO_KICKS));
}

bool movingAwayFrom(MatchPlayer *q)
{
    return PLAYER_isBallMovingAway(q) != 0;
}

// Counted on the ball's own tick clock, the one the meeting events use, and negative once the
// event has passed.
int32_t ticksLeft(int32_t tick)
{
    return tick - MATCH_getBall()->ticksPlayed;
}

// The opposing chaser hides the ball from him.
bool screened(MatchPlayer *p, MatchPlayer *c)
{
    if (!c || !c->actor)
        return false;
    int32_t cd = PLAYER_distanceToBall(c);
    // The rival must be within 48 of the ball, nearer to it than he is, turned toward it, and
    // coming at it from nearly the same direction. A rival on the far side of the ball does not
    // screen it.
    return cd <= kScreenNear && cd < PLAYER_distanceToBall(p) &&
           fold(PLAYER_headingToBall(c) - ANIM_getFacing(c->actor)) <= kTakeCone &&
           fold(PLAYER_headingToBall(c) - PLAYER_headingToBall(p)) < kScreenSide;
}

bool mayTake(MatchPlayer *p, MatchPlayer *c)
{
    const MatchBall *b = MATCH_getBall();
    if (b->pos.y > kTakeHeight || !p->actor)
        return false;
    int32_t d = PLAYER_distanceToBall(p);
    // A ball running away must be within 32, any other within 96. From 33 to 96 he must also be
    // facing it, while at 32 or less his facing does not matter.
    int32_t reach = movingAwayFrom(p) ? kTakeAway : kTakeNear;
    if (d > reach)
        return false;
    if (d > kTakeAway && fold(PLAYER_headingToBall(p) - ANIM_getFacing(p->actor)) > kTakeCone)
        return false;
    if (screened(p, c))
        return false;
    // A ball in its first 16 ticks that is still faster than 25.0 is refused even within reach.
    return !(b->ticksPlayed < kFreshTicks && b->speed > kFastBall);
}

void take(MatchPlayer *p, MatchPlayer *c)
{
    if (!computerTeam(p)) {
        PLAYER_setState(p, PS_CONTROL, 1, 0, 0, 0);
        return;
    }
    const MatchBall *b = MATCH_getBall();
    const GamePoint &pos = at(p);
    int32_t margin = 0;
    // The penalty area is tested first because it also lies in the own third, and it gets the
    // tighter margin. A rival 150 from the ball forces a hurried clearance outside the area (192)
    // but not inside it (96).
    if (PITCH_inOwnPenaltyArea(p->team->side, &pos))
        margin = kClearBox;
    else if (along(p, pos.z) < -third())
        margin = kClearThird;
    if (margin && b->pos.y < kClearLow && c && PLAYER_distanceToBall(c) <= margin) {
        BALL_take(p, 1);
        DECIDE_distribute(p, 1);
        return;
    }
    PLAYER_setState(p, PS_CONTROL, 1, 0, 0, 0);
}

} // namespace

// Returns the step the chase should switch to, or -1 to stay. A tag value of 1 passes the alert's
// kind out through the pointer, and a value of 2 is turned into a step here. Both consume the
// alert, while any other value leaves it pending for a later call.
int32_t CHASE_readAlert(MatchPlayer *p, MatchPlayer *c, uint32_t *kind)
{
    *kind = 0;
    if (!p->contestPending)
        return -1;
    uint32_t value = p->contestTag & kValueMask;
    uint32_t k = p->contestKind;
    if (value == 1) {
        p->contestPending = 0;
        *kind = k;
        return -1;
    }
    if (value != 2)
        return -1;
    p->contestPending = 0;
    uint32_t step = p->stateStep;
    if (k == 1)
        return 2;
    if (k == 2 && step == 1)
        return 3;
    if (k == 4 && step == 1)
        return 4;
    if (k == 6 && step == 6)
        return 0;
    // Kinds 2 and 4 that arrive outside step 1 fall through to here too, so they can still end in
    // shadowing. A player with a controller is never sent to shadow by an alert.
    if (p->controller || !c || !c->actor || step == 0 || step == 6 || k == 5 || k == 6)
        return -1;
    const MatchBall *b = MATCH_getBall();
    GamePoint target = MATCH_getPlayerActivePoint(p);
    if (oct(at(c), target) > kShadowReach || movingAwayFrom(c) || along(p, b->bouncePoint.z) < -third())
        return -1;
    bool goalSide = along(p, at(p).z) < along(p, at(c).z);
    MatchPlayer *toucher = BALL_lastToucher();
    bool allowed = !toucher || toucher->team != p->team || !RACE_intentForbidsShadow(b->kickIntent);
    if (!goalSide || !allowed)
        return -1;
    // The rival must be ahead by more than this margin before the chase is given up for shadowing;
    // kind 7 waives it. With a margin of 40, a rival 100 from the ball beats a player at 150 (140
    // < 150) but not one at 135. A clear lead in either ball distance or target distance is
    // enough.
    int32_t m = k == 7 ? 0 : PLAYER_getLevelDistance2(p);
    GamePoint cActive = MATCH_getPlayerActivePoint(c);
    GamePoint pActive = MATCH_getPlayerActivePoint(p);
    if (oct(cActive, b->pos) + m < oct(pActive, b->pos) || targetDistanceOf(c) + m < targetDistanceOf(p))
        return 6;
    return -1;
}

// Replaces the target with the user's steer point and returns 1 when the stick disagrees with the
// chase. It stands aside near the ball, while a shot taker is set, and for a player who is due to
// receive.
int32_t CHASE_userSteer(MatchPlayer *p, GamePoint *target)
{
    const MatchBall *b = MATCH_getBall();
    MatchTeam *t = p->team;
    if (!p->controller || PLAYER_distanceToBall(p) <= kSteerFar || (b->pos.y >= kSteerBall && b->prevOwner != p) ||
        t->shotTaker || t->pendingReceiver == p || t->passReceiver == p)
        return 0;
    // Set even when the stick agrees with the chase and the target is left alone.
    p->flags |= PFLAG_STEERED;
    GamePoint steer;
    PLAYER_getSteerPoint(p, &steer);
    const GamePoint &pos = at(p);
    // A steer point on his own position means no direction, so the target becomes the place where
    // he stands and the heading comparison is skipped.
    bool still = steer.x == pos.x && steer.z == pos.z;
    int32_t h1 = FIX_atan2(steer.x - pos.x, steer.z - pos.z), h2 = FIX_atan2(target->x - pos.x, target->z - pos.z);
    if (still || fold(h1 - h2) > kSteerTurn) {
        *target = steer;
        return 1;
    }
    return 0;
}

// The tests run in order of priority and the first that matches decides, so reordering them
// changes who sprints. Without an opposing chaser there is nothing to outrun and the answer is 0.
int32_t CHASE_shouldSprint(MatchPlayer *p, int32_t shadowing)
{
    MatchPlayer *c = p->team->opponent->chaser;
    if (!c)
        return 0;
    const MatchBall *b = MATCH_getBall();
    const GamePoint &pos = at(p);
    int32_t mine = targetDistanceOf(p), theirs = targetDistanceOf(c);
    // A shadowing player sprints only when he has far to go and is upfield of the ball.
    if (shadowing)
        return mine > kSprintShadow && along(p, pos.z) > along(p, b->pos.z) ? 1 : 0;
    if (PITCH_inPenaltyArea(&pos))
        return 1;
    if (p->team->pendingReceiver == p && !b->owner && along(p, pos.z) <= third())
        return 0;
    if (PLAYER_distanceTo(p, c) <= kSprintRival && PLAYER_getSpeed(c) >= PLAYER_getSpeed(p))
        return 1;
    if (theirs >= mine)
        return 0;
    if (along(p, at(c).z) > along(p, pos.z))
        return 1;
    // The rival is nearer his target by this point, so the gap is how far this player trails. A
    // gap of 400 is still worth a sprint in his own half (under 480) but not in the attacking
    // third (under 320).
    int32_t gap = std::abs(theirs - mine);
    if (along(p, pos.z) < 0 && gap < kSprintOwnHalf)
        return 1;
    if (along(p, pos.z) > third() && gap < kSprintAttack)
        return 1;
    return 0;
}

void PLAYER_handleChase(MatchPlayer *p)
{
    MatchBall *b = MATCH_getBall();
    MatchTeam *t = p->team;
    MatchPlayer *c = t->opponent->chaser;
    GamePoint target = {b->bouncePoint.x, 0, b->bouncePoint.z};
    bool locked = p->actor && ANIM_isSpeedLocked(p->actor);
    PLAYER_faceBall(p);
    t->chaser = p;
    // The state can be entered at a chosen step. The argument is cleared once used, because later
    // steps return to step 0 and would otherwise be sent to the same step again.
    if (p->stateStep == 0 && (int32_t)p->stateArg > 0) {
        setStep(p, p->stateArg);
        p->stateArg = 0;
    }
    uint32_t kind;
    int32_t next = CHASE_readAlert(p, c, &kind);
    if (next >= 0)
        setStep(p, (uint32_t)next);
    MatchStateBlock &s = B();
    bool practicePenalty = SETTINGS_getMatchType(SETTINGS_get()) == 1 && PRACT_getScenarioType() == 3;
    if (p == s.takerOfRecord || s.periodKind == PERIODKIND_SHOOTOUT || practicePenalty || b->owner ||
        s.phase != PHASE_IN_PLAY || (kind && !p->controller)) {
        PLAYER_setDefaultState(p);
        return;
    }
    // Only a player with a controller gets here with a kind set; the others have just gone to
    // their default state. He skips this update and gets no new movement order.
    if (kind)
        return;
    int32_t volleyTick = BALL_timeToEvent(MEET_VOLLEY);
    const GamePoint *volley = BALL_pointOfEvent(MEET_VOLLEY);
    // The point may be null, so this flag must be checked before volley is dereferenced, as the
    // steps below do. The same holds for groundAhead and ground.
    bool volleyAhead = volley && volleyTick >= b->ticksPlayed;
    if ((t->userControllers || p->stateStep == 3) && b->pos.y > kHigh && volleyAhead && !movingAwayFrom(p)) {
        PLAYER_setState(p, PS_MEET_AERIAL, 1, 0, 0, 0);
        return;
    }
    if (t->shotTaker == p) {
        PLAYER_updateChaseSpeed(p);
        PLAYER_setRunSpeed(p, p->chaseSpeed);
    }
    int32_t groundTick = BALL_timeToEvent(MEET_GROUND);
    const GamePoint *ground = BALL_pointOfEvent(MEET_GROUND);
    bool groundAhead = ground && groundTick >= b->ticksPlayed;
    bool hold = false;
    // A step set inside the switch takes effect on the next call. The target chosen here is still
    // used for this one.
    switch (p->stateStep) {
    case 0:
        if (computerTeam(p) && DECIDE_shouldRunOnto(p, p->team->opponent->chaser) && groundAhead) {
            target = {ground->x, 0, ground->z};
            setStep(p, 2);
        } else if (b->pos.y < kLowBall || !volleyAhead) {
            setStep(p, 1);
        } else {
            int32_t heading = FIX_atan2(volley->x - at(p).x, volley->z - at(p).z);
            int32_t reach = ANIM_reachAtSpeed(p->actor, heading, ticksLeft(volleyTick), 0, 1);
            // He must be able to cover the distance with more than 48 to spare. A reach of 300
            // against a distance of 240 goes for the volley, while 260 leaves only 40 and falls
            // back to step 1.
            if (reach - oct(at(p), *volley) > 48) {
                if (ticksLeft(volleyTick) - 4 > 0)
                    AI_scheduleTicks(ticksLeft(volleyTick) - 4);
                target = {volley->x, 0, volley->z};
                setStep(p, 3);
            } else {
                setStep(p, 1);
            }
        }
        break;
    case 1:
        // The planned race takes over unless the opposing chaser is in body control, in which case
        // he keeps running for the ground meeting.
        if (!c || c->state != PS_BODY_CONTROL) {
            PLAYER_setState(p, PS_RACE, 1, 0, 0, 0);
            return;
        }
        setStep(p, 2);
        break;
    case 2:
        if (!groundAhead) {
            setStep(p, 1);
            break;
        }
        // The draw comes after the cheaper tests, so a random number is used only when a volley is
        // on offer.
        if (computerKicks(p) && volleyAhead && RNG_chance(1, 64) && PLAYER_canVolley(p, volley, ticksLeft(volleyTick))) {
            PLAYER_setState(p, PS_VOLLEY, 1, 0, 0, 0);
            return;
        }
        target = {ground->x, 0, ground->z};
        if (oct(at(p), target) <= kRunOntoNear && computerTeam(p) && PLAYER_canReachBall(p)) {
            PLAYER_setState(p, PS_FIRST_TIME, 1, 0, 0, 0);
            return;
        }
        break;
    case 3:
        if (!volleyAhead) {
            setStep(p, 1);
            break;
        }
        if (PLAYER_canVolley(p, volley, ticksLeft(volleyTick))) {
            PLAYER_setState(p, PS_VOLLEY, 1, 0, 0, 0);
            return;
        }
        target = {volley->x, 0, volley->z};
        if (PLAYER_reachMargin(p, volley, ticksLeft(volleyTick)) >= 0 && ticksLeft(volleyTick) > kVolleyWait &&
            DECIDE_oneTouch(p, kHigh)) {
            PLAYER_setState(p, PS_MEET_AERIAL, 1, 0, 0, 0);
            return;
        }
        break;
    case 4:
        if (movingAwayFrom(p)) {
            setStep(p, 1);
            break;
        }
        if (volleyAhead && PLAYER_canVolley(p, volley, ticksLeft(volleyTick))) {
            PLAYER_setState(p, PS_VOLLEY, 1, 0, 0, 0);
            return;
        }
        // Until he faces his target he keeps running for the bounce point set at the top.
        if (volleyAhead && ANIM_isFacingTarget(p->actor))
            target = {volley->x, 0, volley->z};
        break;
    case 5: {
        target = {b->pos.x, 0, b->pos.z};
        bool facing = PLAYER_isFacingBall(p) != 0;
        int32_t stick;
        // A user must keep the stick pointed roughly at the ball to stay in this step.
        if (p->controller && (!PLAYER_stickHeading(p, &stick) || fold(stick - PLAYER_headingToBall(p)) > kStickCone)) {
            setStep(p, 1);
            break;
        }
        // He is on the ball but not turned to it, so he holds his ground rather than running past.
        if (oct(at(p), target) <= kHoldNear && !facing) {
            hold = true;
            // The step lasts only while the ball comes almost straight at him, over 495 between
            // the two headings, and he is moving within 17 of the line to it.
            target = at(p);
        } else if (fold(PLAYER_headingToBall(p) - b->travelHeading) <= kTravelCone ||
                   fold(PLAYER_headingToBall(p) - ANIM_getMoveHeading(p->actor)) > kMoveCone) {
            setStep(p, 1);
        }
        break;
    }
    case 6:
        // The shadowing spot lies on the line from the rival's active point to the goal centre, at
        // this player's level distance. Without a rival the bounce point remains the target.
        if (c) {
            const GamePoint &goal = PITCH_get()->goalCentres[t->side & 1];
            GamePoint from = MATCH_getPlayerActivePoint(c);
            FX_offsetPolar(&from, PLAYER_getLevelDistance2(p), FIX_atan2(goal.x - from.x, goal.z - from.z), &target);
            target.y = 0;
            if (c->state == PS_STAND || c->state == PS_PLAY)
                setStep(p, 0);
        }
        break;
    default:
        setStep(p, 0);
        break;
    }
    bool steered = CHASE_userSteer(p, &target) != 0;
    // Clamped after steering, since a steer or shadow point may lie off the pitch.
    PITCH_clampToPitch(&target);
    if (!p->controller) {
        if (CHASE_shouldSprint(p, p->stateStep == 6)) {
            PLAYER_updateChaseSpeed(p);
            PLAYER_setRunSpeed(p, p->chaseSpeed);
        } else if (p->actor) {
            ANIM_setSpeed(p->actor, ANIM_getRunSpeed(p->actor), 0);
        }
    }
    // The lock was read before any state work. While it holds, no movement order is given, but the
    // ball can still be taken below.
    if (!locked) {
        if (steered || hold)
            PLAYER_moveTo(p, &target);
        else
            PLAYER_goTo(p, &target);
    }
    if (mayTake(p, c))
        take(p, c);
}
