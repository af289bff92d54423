// Steering of an actor in free locomotion: points, headings, the turn and
// speed limits of one update, the direction column, the head look and the
// reach estimate. Integer 16.16 arithmetic with rounded products throughout.
#include "game/motion/animsteer.h"

#include "engine/math/fix.h"
#include "game/sim/geometry.h"
#include "game/motion/animactor.h"

#include <cstdlib>

namespace {

constexpr int32_t kOne = 65536;
// Wanted-speed caps by direction column: forward or standing, then backward
// and the two sides.
constexpr int32_t kColumnCap[5] = {12 * kOne, 12 * kOne, 4 * kOne, 4 * kOne, 4 * kOne};
constexpr int32_t kFarDistance = 240 * kOne; // beyond it the actor runs flat out
constexpr int32_t kArriveDistance = kOne / 2;
constexpr int32_t kTenth = 6554;        // 0.1: speed per unit of distance left
constexpr int32_t kTurnShare = 22938;   // 0.35: the share of a turn that costs time in the reach
constexpr int32_t kGoToReached = 8 * kOne;

// One step for all actors: the most that ANIM_stepHead turns the yaw or the pitch towards its goal
// in a call.
struct {
    int32_t headStep = 9;
} g_steer;

int32_t clampTo(int32_t v, int32_t limit)
{
    return v > limit ? limit : v < -limit ? -limit : v;
}

// A column outside 0..4 is capped as standing.
int32_t columnCap(int32_t column)
{
    // The unsigned cast turns a negative column into a huge one, so a single comparison covers
    // both ends.
    return kColumnCap[(uint32_t)column <= 4 ? column : 0];
}

bool moving(const AnimActor *a)
{
    return a->moveSpeed != 0;
}

// FIX_clamp(speed, 0, 8.0), inline: both turn rates ask for it every step.
int32_t rateSpeed(int32_t speed)
{
    return speed < 0 ? 0 : speed > 8 * kOne ? 8 * kOne : speed;
}

// The per-tick turn rates, falling linearly with speed up to 8.0.
int32_t moveRate(int32_t speed)
{
    // 43 units at rest, 23 at speed 4.0 and 3 from 8.0 up. The clamp keeps the rate positive,
    // which ANIM_reachDistance needs because it divides by it.
    return 43 * kOne - 5 * rateSpeed(speed);
}

int32_t faceRate(int32_t speed)
{
    // 71 units at rest, 57 at speed 4.0 and 43 from 8.0 up, so the body turns faster than the path
    // bends.
    return 71 * kOne - FX_mul(rateSpeed(speed), 229376); // 3.5 a unit of speed
}

void alongHeading(int32_t length, int32_t heading, int32_t *x, int32_t *z)
{
    GamePoint d;
    FX_polarDelta(length, heading, &d);
    *x = d.x;
    *z = d.z;
}

// Distance covered in t (16.16 ticks) from speed cur toward want at the
// acceleration a, and the speed at the end.
int32_t coverDistance(int32_t cur, int32_t want, int32_t a, int32_t t, int32_t *final)
{
    if (cur == want) {
        *final = want;
        return FX_mul(want, t);
    }
    // The acceleration takes the sign of the gap, so slowing down uses the same formulas as
    // speeding up.
    if (want < cur)
        a = -a;
    // FIX_div without its call: only a zero divisor and the one quotient
    // that overflows the wide divide need its saturating path.
    int32_t gap = want - cur;
    // With no acceleration the wanted speed is out of reach, and the largest value sends the code
    // to the last branch, where the speed stays at cur for the whole time.
    int32_t reach = !a                               ? INT32_MAX
                    : a == -1 && gap == INT32_MIN ? FIX_div(gap, a)
                                                  : (int32_t)(uint32_t)(uint64_t)((int64_t)gap * kOne / a);
    if (reach < 0)
        reach = reach == INT32_MIN ? INT32_MAX : -reach;
    // From 2.0 toward 4.0 at 0.5 a tick, reach is 4 ticks. Over 10 ticks that covers 3.0 x 4 + 4.0
    // x 6 = 36 units and ends at 4.0; over 2 ticks it covers 2.5 x 2 = 5 and ends at 3.0.
    if (reach < t) {
        *final = want;
        return FX_mul((cur + want) / 2, reach) + FX_mul(want, t - reach);
    }
    *final = cur + FX_mul(a, t);
    return FX_mul((cur + *final) / 2, t);
}

// A fresh actor steers to its target point until told otherwise.
const int32_t *activeOf(const AnimActor *a)
{
    // The result points at the actor's own point, not at a copy, so writing to that point moves
    // what the actor steers to.
    return a->activePoint ? a->activePoint : a->targetPoint;
}

int32_t roundInt(int32_t v)
{
    // Halves go up, also below zero: -1.5 becomes -1.
    return (v + 0x8000) >> 16;
}

// The offset, distance and heading to the active point. Inline in the
// step, which measures after every move.
inline void measureToPoint(AnimActor *a)
{
    // Height plays no part. At distance 0 there is no direction, so pointHeading keeps its old
    // value, and readers must test distance before using it.
    const int32_t *p = activeOf(a);
    int32_t dx = p[0] * kOne - a->position[0];
    int32_t dz = p[2] * kOne - a->position[2];
    a->dx = dx;
    a->dz = dz;
    int32_t heading = 0;
    int32_t distance = (dx || dz) ? FIX_hypotHeading(dx, dz, &heading) : 0;
    a->distance = distance;
    if (distance)
        a->pointHeading = FX_wrapHeading(heading);
}

} // namespace

void ANIM_setHeadStep(int32_t step)
{
    g_steer.headStep = step;
}

void ANIM_updateDistance(AnimActor *a)
{
    measureToPoint(a);
}

void ANIM_setTarget(AnimActor *a, const int32_t point[3])
{
    // Repeating the target already steered to changes nothing. A fresh actor has no active point
    // yet and fails this test, so its pointer gets set below.
    if (!a->goToActive && a->activePoint == a->targetPoint && a->targetPoint[0] == point[0] &&
        a->targetPoint[2] == point[2])
        return;
    a->targetPoint[0] = point[0];
    a->targetPoint[2] = point[2];
    a->goToActive = 0;
    a->activePoint = a->targetPoint;
    // An actor at rest that rounds to the point is put exactly on it, so no fraction of a unit is
    // left to walk off.
    if (roundInt(a->position[0]) == point[0] && roundInt(a->position[2]) == point[2] && !moving(a)) {
        a->position[0] = point[0] * kOne;
        a->position[2] = point[2] * kOne;
        ANIM_followRoot(a);
    }
    ANIM_updateDistance(a);
}

// The result is 1 only for a newly set point within 8 units. Asking again for the same point
// returns 0, however near it is.
int32_t ANIM_goTo(AnimActor *a, const int32_t point[3])
{
    if (a->goToActive && a->goToPoint[0] == point[0] && a->goToPoint[2] == point[2])
        return 0;
    a->goToPoint[0] = point[0];
    a->goToPoint[1] = point[1];
    a->goToPoint[2] = point[2];
    a->goToActive = 1;
    a->activePoint = a->goToPoint;
    ANIM_updateDistance(a);
    return a->distance <= kGoToReached;
}

void ANIM_clearGoTo(AnimActor *a)
{
    if (!a->goToActive)
        return;
    a->goToActive = 0;
    a->activePoint = a->targetPoint;
    ANIM_updateDistance(a);
}

// Only the place changes: speed, headings and the active point stay, so the actor goes on steering
// from its new position.
void ANIM_teleport(AnimActor *a, const int32_t point[3])
{
    a->position[0] = point[0] * kOne;
    a->position[2] = point[2] * kOne;
    ANIM_updateDistance(a);
    ANIM_followRoot(a);
}

// The heading is wrapped because ANIM_isHeadingDone and ANIM_isHoldingStill compare it for
// equality.
void ANIM_setTargetHeading(AnimActor *a, int32_t heading)
{
    a->targetHeading = FX_wrapHeading(heading);
}

// Setting both headings leaves ANIM_turn nothing to turn, so the facing jumps at once.
void ANIM_setFacing(AnimActor *a, int32_t heading)
{
    a->facing = a->targetHeading = FX_wrapHeading(heading);
}

void ANIM_faceToward(AnimActor *a, const int32_t point[3])
{
    int32_t dx = point[0] * kOne - a->position[0], dz = point[2] * kOne - a->position[2];
    // A point right at the actor gives no direction, and the old target heading stays.
    if (dx || dz)
        a->targetHeading = FX_wrapHeading(FIX_atan2(dx, dz));
}

void ANIM_setHeadingFromVector(AnimActor *a, int32_t dx, int32_t dz)
{
    if (dx || dz)
        a->targetHeading = FX_wrapHeading(FIX_atan2(dx, dz));
}

void ANIM_lookAt(AnimActor *a, const int32_t point[3])
{
    int32_t dx = point[0] - roundInt(a->position[0]);
    int32_t dz = point[2] - roundInt(a->position[2]);
    int32_t d = FX_octDistance(dx, dz);
    a->lookYaw = (int16_t)((dx || dz) ? FX_wrapHeading(FIX_atan2(dx, dz)) : a->facing);
    a->gaitFlags |= ANIM_GAIT_LOOK_TARGET;
    // The players' looks are mostly raised to eye height: a level look at
    // any distance ahead is pitch 0, the table's first angle, no division.
    int32_t rise = point[1] - ANIM_EYE_HEIGHT;
    // A point above eye height gives a negative pitch. Straight at the actor's own place d is 0,
    // so that case goes through FIX_atan2.
    a->lookPitch = (int16_t)(rise == 0 && d > 0 ? 0 : -FIX_atan2(rise, d));
}

void ANIM_setSpeed(AnimActor *a, int32_t speed, int32_t force)
{
    // A running plan writes wantedSpeed itself, so other requests are dropped unless forced.
    if (force || !a->plan.on)
        a->wantedSpeed = speed;
}

// Takes effect at once, without acceleration, turn limit or regard for a running plan.
void ANIM_setVelocity(AnimActor *a, int32_t speed, int32_t heading)
{
    a->wantedSpeed = speed;
    a->moveHeading = FX_wrapHeading(heading);
    a->moveSpeed = speed;
    alongHeading(speed, a->moveHeading, &a->velocityX, &a->velocityZ);
    a->velocityHeading = a->moveHeading;
}

void ANIM_setRunSpeed(AnimActor *a, int32_t speed) { a->runSpeed = speed; }
void ANIM_setSprintSpeed(AnimActor *a, int32_t speed) { a->sprintSpeed = speed; }
void ANIM_setAcceleration(AnimActor *a, int32_t acceleration) { a->acceleration = acceleration; }
void ANIM_setSpeedScale(AnimActor *a, int32_t scale) { a->speedMultiplier = scale; }
void ANIM_setSpeedScaleOn(AnimActor *a, uint32_t on) { a->multiplierOn = on; }

void ANIM_setFlags(AnimActor *a, uint32_t flags) { a->gaitFlags |= flags; }
void ANIM_clearFlags(AnimActor *a, uint32_t flags) { a->gaitFlags &= ~flags; }
void ANIM_toggleFlags(AnimActor *a, uint32_t flags) { a->gaitFlags ^= flags; }
void ANIM_putFlags(AnimActor *a, uint32_t flags) { a->gaitFlags = flags; }

int32_t ANIM_getTravelHeading(const AnimActor *a)
{
    // On the point itself pointHeading is stale, so the actor's own movement decides.
    if (a->distance)
        return a->pointHeading;
    return ANIM_getMoveHeading(a);
}

int32_t ANIM_isHeadingDone(const AnimActor *a) { return ANIM_getMoveHeading(a) == a->targetHeading; }

int32_t ANIM_isHoldingStill(const AnimActor *a)
{
    return (a->gaitFlags & ANIM_GAIT_HOLD_STILL) && a->distance < kOne && a->facing == a->targetHeading &&
           a->moveSpeed == 0;
}

int32_t ANIM_turn(AnimActor *a, int32_t ticks)
{
    // An actor at rest counts as already travelling toward the point, so its path needs no turn
    // when it sets off.
    int32_t travel = moving(a) ? a->moveHeading : a->distance ? a->pointHeading : a->facing;
    int32_t face = FX_wrapHeading(a->targetHeading - a->facing);
    int32_t move = a->distance ? FX_wrapHeading(a->pointHeading - travel) : 0;
    // The rates lose their fraction before they are multiplied by ticks. At speed 4.0 over 2 ticks
    // the path turns by at most 23 x 2 = 46 and the facing by at most 57 x 2 = 114.
    int32_t moveStep = (moveRate(a->moveSpeed) >> 16) * ticks;
    int32_t faceStep = (faceRate(a->moveSpeed) >> 16) * ticks;
    a->moveHeading = FX_wrapHeading(travel + clampTo(move, moveStep));
    a->facing = FX_wrapHeading(a->facing + clampTo(face, faceStep));
    // The whole turn wanted is returned, not the part made in this step.
    return std::abs(move);
}

// Returns 1 when the offset to the active point was measured after the step, so the caller need
// not measure again.
int32_t ANIM_move(AnimActor *a, int32_t ticks, int32_t turn)
{
    int32_t measured = 0;
    int32_t want = a->wantedSpeed;
    int32_t limit;
    // A go-to or a far point allows full sprint. Otherwise the speed falls with the distance left,
    // 3.0 at 30 units, and an actor whose path does not yet point at the target brakes to 0 first.
    if (a->goToActive || a->distance > kFarDistance)
        limit = a->sprintSpeed;
    else if (a->distance <= kArriveDistance || (moving(a) && a->pointHeading != a->moveHeading))
        limit = 0;
    else
        limit = FX_mul(a->distance, kTenth);
    if (limit < want)
        want = limit;
    // The sharper the turn, the lower the speed: a turn of 64 takes a quarter off the sprint
    // speed, and 256 or more allows none.
    int32_t share = turn >= 256 ? kOne : turn * 256;
    int32_t turnLimit = FX_mul(a->sprintSpeed, kOne - share);
    if (turnLimit < want)
        want = turnLimit;
    int32_t cap = columnCap(a->column);
    if (want > cap)
        want = cap;

    int32_t cur = a->moveSpeed;
    if (cur < 1 && want < 1) {
        a->moveSpeed = a->velocityX = a->velocityZ = 0;
    } else {
        int32_t final = 0;
        int32_t covered = coverDistance(cur, want, a->acceleration, ticks * kOne, &final);
        // From rest the step goes straight along the point heading; a moving actor keeps its move
        // heading, which ANIM_turn bends only gradually.
        int32_t heading = cur ? a->moveHeading : a->pointHeading;
        a->moveSpeed = final;
        // The velocity and the step lie along one heading: one sine and
        // cosine serve both (alongHeading each).
        int32_t s, c;
        FIX_sincos(heading, &s, &c);
        a->velocityX = FX_mul(final, s);
        a->velocityZ = FX_mul(final, c);
        a->position[0] += FX_mul(covered, s);
        a->position[2] += FX_mul(covered, c);
        measureToPoint(a);
        measured = 1;
    }
    // Once stopped within half a unit, the actor is set exactly on the point. The distance becomes
    // 0, and later updates have nothing left to correct.
    if (want == 0 && a->moveSpeed <= 0 && a->distance > 0 && a->distance <= kArriveDistance) {
        a->moveSpeed = a->velocityX = a->velocityZ = 0;
        a->position[0] = activeOf(a)[0] * kOne;
        a->position[2] = activeOf(a)[2] * kOne;
        ANIM_updateDistance(a);
        measured = 1;
        ANIM_followRoot(a);
    }
    a->position[1] = 0;
    return measured;
}

void ANIM_updateColumn(AnimActor *a)
{
    int32_t column = 0;
    if (a->moveSpeed != 0) {
        int32_t rel = FX_wrapHeading(a->moveHeading - a->facing);
        int32_t angle = std::abs(rel);
        int32_t forward, side;
        // The borders shift with the current column, so an angle wavering near one does not flip
        // the animation each tick. At 135 an actor already going forward stays in column 1 (below
        // 142), while one coming from rest goes to a side column (128 or more).
        if (a->column == 1)
            forward = 142, side = 412;
        else if (a->column == 3 || a->column == 4)
            forward = 114, side = 426;
        else
            forward = 128, side = 398;
        column = angle < forward ? 1 : angle < side ? (rel > 0 ? 4 : 3) : 2;
    }
    // Only a change of column asks for a new animation choice.
    if (column != a->column)
        a->gaitFlags |= ANIM_GAIT_RECHOOSE;
    a->column = column;
}

void ANIM_stepHead(AnimActor *a, int32_t h, int32_t *relativeYaw)
{
    int32_t step = g_steer.headStep;
    // From speed 3.0 up the pitch follows tiredPitch, below that it rests at -6. A look target
    // replaces either, unless the head is held forward.
    int32_t wantedPitch = a->moveSpeed >= 3 * kOne ? a->tiredPitch : -6;
    int32_t delta;
    if (!(a->gaitFlags & ANIM_GAIT_HEAD_FORWARD)) {
        int32_t rel = clampTo(FX_wrapHeading(a->lookYaw - h), ANIM_HEAD_YAW_LIMIT);
        delta = FX_wrapHeading(h + rel - a->headYaw);
        if (a->gaitFlags & ANIM_GAIT_LOOK_TARGET)
            wantedPitch = a->lookPitch;
    } else {
        delta = FX_wrapHeading(h - a->headYaw);
    }
    int32_t yaw = a->headYaw + clampTo(delta, step);
    // headYaw is a world heading, so a quick turn of h can leave it past the neck's limit even
    // after its step. This second clamp then drags it along, by more than the step if need be.
    int32_t rel = clampTo(FX_wrapHeading(yaw - h), ANIM_HEAD_YAW_LIMIT);
    a->headYaw = (int16_t)FX_wrapHeading(h + rel);
    wantedPitch = wantedPitch < ANIM_HEAD_PITCH_LOW ? ANIM_HEAD_PITCH_LOW
                  : wantedPitch > ANIM_HEAD_PITCH_HIGH ? ANIM_HEAD_PITCH_HIGH
                                                       : wantedPitch;
    a->headPitch = (int16_t)(a->headPitch + clampTo(wantedPitch - a->headPitch, step));
    *relativeYaw = rel;
}

// An estimate that leaves the actor unchanged and returns whole units, the fraction dropped.
int32_t ANIM_reachDistance(const AnimActor *a, int32_t limit, int32_t heading, int32_t ticks, int32_t useSprint,
                           int32_t ignoreColumn)
{
    int32_t cap = ignoreColumn ? 12 * kOne : columnCap(a->column);
    if (limit > cap)
        limit = cap;
    int32_t own = useSprint ? a->sprintSpeed : a->runSpeed;
    if (limit > own)
        limit = own;
    int32_t t = ticks * kOne;
    if (moving(a)) {
        int32_t angle = std::abs(FX_wrapHeading(a->moveHeading - heading));
        // At speed 4.0 a turn of 92 takes 92 / 23 = 4 ticks, of which 0.35, or 1.4 ticks, is taken
        // off the running time.
        t -= FX_mul(FIX_div(angle * kOne, moveRate(a->moveSpeed)), kTurnShare);
    }
    // When the turn uses up all the time, nothing is covered.
    if (t < 1)
        return 0;
    int32_t final = 0;
    return coverDistance(a->moveSpeed, limit, a->acceleration, t, &final) >> 16;
}

int32_t ANIM_reachAtSpeed(const AnimActor *a, int32_t heading, int32_t ticks, int32_t useSprint,
                          int32_t ignoreColumn)
{
    return ANIM_reachDistance(a, a->wantedSpeed, heading, ticks, useSprint, ignoreColumn);
}

// With useSprint 0 the run speed still caps the result, even though the sprint speed is asked for.
int32_t ANIM_reachAtSprint(const AnimActor *a, int32_t heading, int32_t ticks, int32_t useSprint,
                           int32_t ignoreColumn)
{
    return ANIM_reachDistance(a, a->sprintSpeed, heading, ticks, useSprint, ignoreColumn);
}
