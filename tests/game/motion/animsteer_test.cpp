/*
 * Checks steering, head turning, locomotion ids and arrival plans, mostly in 16.16 fixed point
 * with headings of 1024 units to a full turn. The steering tests place an actor, measure its
 * distance, then run ANIM_turn and feed its result to ANIM_move, since the turn still to make
 * limits the speed. Namespace whole holds plain reference forms of the speed step and the reach,
 * and a sweep over many states demands bit-equal results from both. The locomotion table is
 * likewise compared with a walk over its cells, and the plan tests follow one arrival from its
 * lock to its release.
 */
#include "game/motion/animsteer.h"

#include "game/motion/animactor.h"
#include "game/motion/animloco.h"
#include "game/motion/animplan.h"
#include "engine/math/fix.h"
#include "game/sim/geometry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// One unit in 16.16 fixed point: 10 * kOne is ten units, or ten units a tick for a speed.
constexpr int32_t kOne = 65536;

// An actor at the origin facing +z, steering to target.
AnimActor actorTo(int32_t x, int32_t z)
{
    AnimActor a{};
    a.activePoint = a.targetPoint;
    a.targetPoint[0] = x;
    a.targetPoint[2] = z;
    a.sprintSpeed = 12 * kOne;
    a.runSpeed = 8 * kOne;
    a.wantedSpeed = 10 * kOne;
    a.acceleration = kOne;
    // Comes after the points are set, because the speed step reads the distance and pointHeading
    // stored here and does not measure them first.
    ANIM_updateDistance(&a);
    return a;
}

TEST(AnimSteer, RunningBackwardIsCappedAtFour)
{
    AnimActor a = actorTo(0, -1000);
    a.facing = a.targetHeading = 0; // facing away from the point
    // 512 is half a turn, so the actor moves towards the point behind it while facing the other
    // way, which suits column 2.
    a.moveHeading = 512;
    a.moveSpeed = 2 * kOne;
    a.column = 2;
    // From 2 units a tick at an acceleration of 1, the cap of 4 is reached in two ticks and the
    // other eighteen show that it holds. The point stays more than 240 units away, so its distance
    // never limits the speed.
    for (int tick = 0; tick < 20; tick++) {
        ANIM_turn(&a, 1);
        ANIM_move(&a, 1, 0);
        ANIM_updateColumn(&a);
        EXPECT_EQ(a.column, 2);
        EXPECT_LE(a.moveSpeed, 4 * kOne);
    }
    EXPECT_EQ(a.moveSpeed, 4 * kOne);
}

TEST(AnimSteer, APointWithinHalfAUnitIsReachedExactly)
{
    AnimActor a = actorTo(0, 0);
    a.position[2] = -(3 * kOne) / 10; // 0.3 units short
    ANIM_updateDistance(&a);
    // At most half a unit from the point the wanted speed is 0. The actor already stands still, so
    // it is put on the point instead of travelling the last 0.3 units.
    ANIM_move(&a, 1, ANIM_turn(&a, 1));
    EXPECT_EQ(a.position[0], 0);
    EXPECT_EQ(a.position[2], 0);
    EXPECT_EQ(a.distance, 0);
    EXPECT_EQ(a.moveSpeed, 0);
}

TEST(AnimSteer, HeadingStraightDownTheMinusZAxisCountsAsOnCourse)
{
    // The point straight behind: its heading is -512 whichever way it is
    // computed, so the actor walking back at -512 keeps going.
    AnimActor a = actorTo(0, -100);
    // Within 240 units the step compares moveHeading with pointHeading for exact equality and
    // wants speed 0 when they differ. 512 and -512 are the same direction but unequal numbers, so
    // the sign matters here.
    a.moveHeading = -512;
    a.moveSpeed = kOne;
    a.column = 2;
    ANIM_move(&a, 1, ANIM_turn(&a, 1));
    EXPECT_EQ(a.pointHeading, -512);
    EXPECT_GT(a.moveSpeed, kOne);
}

TEST(AnimSteer, AHalfTurnStillToMakeStopsTheRun)
{
    // 500 units is beyond the 240 where distance starts to limit the speed, so only the turn can
    // bring the wanted speed to 0.
    AnimActor a = actorTo(0, -500); // behind the actor
    a.moveHeading = 0;
    a.moveSpeed = 6 * kOne;
    a.column = 1;
    int32_t turn = ANIM_turn(&a, 1);
    EXPECT_GE(turn, 256);
    ANIM_move(&a, 1, turn);
    EXPECT_EQ(a.moveSpeed, 5 * kOne) << "wanted speed 0: slows at its acceleration";
}

TEST(AnimSteer, SpeedFollowsTheDistanceLeft)
{
    AnimActor a = actorTo(0, 100);
    a.moveHeading = 0;
    a.moveSpeed = 10 * kOne;
    // Large enough for one tick to reach whatever speed is wanted, so the result shows the limit
    // and not the ramp.
    a.acceleration = 20 * kOne;
    ANIM_move(&a, 1, ANIM_turn(&a, 1));
    EXPECT_NEAR(a.moveSpeed, 10 * kOne, 2) << "a tenth of the 100 units left";
    a.goToActive = 1;
    a.wantedSpeed = 15 * kOne;
    ANIM_move(&a, 1, 0);
    EXPECT_EQ(a.moveSpeed, 12 * kOne) << "a go-to runs at the sprint speed, capped by the column";
}

TEST(AnimSteer, TheHeadTurnsAtMostNineATickAndEightyFiveFromTheBody)
{
    AnimActor a{};
    a.lookYaw = 300;
    ANIM_setHeadStep(9);
    int32_t rel = 0, previous = 0;
    // At 9 a tick, 85 takes ten ticks; the rest show that the head stays there although the look
    // asks for 300.
    for (int tick = 0; tick < 30; tick++) {
        ANIM_stepHead(&a, 0, &rel);
        EXPECT_LE(std::abs(a.headYaw - previous), 9);
        EXPECT_LE(std::abs(rel), 85);
        previous = a.headYaw;
    }
    EXPECT_EQ(rel, 85);
    a.gaitFlags = ANIM_GAIT_LOOK_TARGET;
    a.lookPitch = -400;
    for (int tick = 0; tick < 40; tick++)
        ANIM_stepHead(&a, 0, &rel);
    // The look asks for -400 but the head settles at -199, the pitch limit on this side.
    EXPECT_EQ(a.headPitch, -199);
}

TEST(AnimSteer, ALookTakesBothAnglesOfTheWholeFormulaEverywhere)
{
    // The yaw and pitch of a look as the whole formula gives them: both
    // angles from FIX_atan2, the pitch over the cheap distance in whole units.
    auto expected = [](const AnimActor &a, const int32_t point[3], int32_t *yaw, int32_t *pitch) {
        // Adding half a unit before the shift rounds to the nearest whole unit, where a bare shift
        // would round down.
        int32_t dx = point[0] - ((a.position[0] + 0x8000) >> 16);
        int32_t dz = point[2] - ((a.position[2] + 0x8000) >> 16);
        *yaw = (int16_t)((dx || dz) ? FX_wrapHeading(FIX_atan2(dx, dz)) : a.facing);
        *pitch = (int16_t)-FIX_atan2(point[1] - ANIM_EYE_HEIGHT, FX_octDistance(dx, dz));
    };
    std::vector<int32_t> offsets = {0, 1, -1, 2, -2, 3, 255, 256, 257, 511, 512, 513, 4095, -4096, 30000, -30000,
                                    65535, -65536, 1 << 24, -(1 << 24)};
    for (int32_t v = -700; v <= 700; v += 37)
        offsets.push_back(v);
    const int32_t rises[] = {0, 1, -1, 2, -96, 96, 300, -300, 40000, -40000};
    // The second position sits on the rounding edges: x is -12.5 and rounds up to -12, while z is
    // one step short of 7.5 and rounds down to 7.
    const int32_t positions[][2] = {{0, 0}, {-12 * kOne - 0x8000, 7 * kOne + 0x7FFF}, {513 * kOne + 1, -402 * kOne}};
    int32_t checked = 0;
    for (const auto &at : positions)
        for (int32_t ox : offsets)
            for (int32_t oz : offsets)
                for (int32_t rise : rises) {
                    AnimActor a{};
                    a.position[0] = at[0];
                    a.position[2] = at[1];
                    // Not 0, so a look at the actor's own column of space, where no direction
                    // exists, visibly falls back to the facing.
                    a.facing = 301;
                    // Built from the rounded position, so the offsets seen by the formula are
                    // exactly ox and oz, and the eye height cancels to leave the rise.
                    int32_t point[3] = {((at[0] + 0x8000) >> 16) + ox, ANIM_EYE_HEIGHT + rise,
                                        ((at[1] + 0x8000) >> 16) + oz};
                    int32_t yaw = 0, pitch = 0;
                    expected(a, point, &yaw, &pitch);
                    ANIM_lookAt(&a, point);
                    ASSERT_EQ(a.lookYaw, yaw) << ox << "," << oz << " rise " << rise;
                    ASSERT_EQ(a.lookPitch, pitch) << ox << "," << oz << " rise " << rise;
                    ASSERT_TRUE(a.gaitFlags & ANIM_GAIT_LOOK_TARGET);
                    checked++;
                }
    // Beyond 2^31 the cheap distance wraps negative: a level look there is
    // the wrapped distance's angle, not a level one.
    AnimActor far{};
    // Each offset comes to INT32_MAX - 10000, which still fits, so the subtraction does not
    // overflow and only the distance made from both does.
    far.position[0] = far.position[2] = -30000 * kOne;
    const int32_t wide[3] = {INT32_MAX - 40000, ANIM_EYE_HEIGHT, INT32_MAX - 40000};
    int32_t yaw = 0, pitch = 0;
    expected(far, wide, &yaw, &pitch);
    // Proves that the distance really wrapped; without that the pitch comparison would not
    // exercise this case.
    ASSERT_LT(FX_octDistance(wide[0] + 30000, wide[2] + 30000), 0);
    ANIM_lookAt(&far, wide);
    EXPECT_EQ(far.lookPitch, pitch);
    EXPECT_NE(pitch, 0);
    // 58 offsets on each axis, 10 rises and 3 positions make 100920 looks; the floor catches a
    // loop that was emptied by mistake.
    EXPECT_GT(checked, 30000);
}

// The speed step and the reach as their first forms wrote them: the division
// through FIX_div, the measure through ANIM_updateDistance, the cap by a
// bounds-checked table read.
namespace whole {

// Top speed by column: 12 units a tick for columns 0 and 1, and 4 for columns 2 to 4.
constexpr int32_t kCap[5] = {12 * kOne, 12 * kOne, 4 * kOne, 4 * kOne, 4 * kOne};

// Returns the distance covered in t ticks while the speed goes from cur towards want, and stores
// the speed at the end in final. A ramp covers its mean speed times its length. From 0 to 4 at an
// acceleration of 1 in 6 ticks, the ramp takes 4 ticks and covers 8, then 2 ticks at full speed
// cover 8 more, 16 in all.
int32_t cover(int32_t cur, int32_t want, int32_t a, int32_t t, int32_t *final)
{
    if (cur == want) {
        *final = want;
        return FX_mul(want, t);
    }
    if (want < cur)
        a = -a;
    // The ticks needed to reach want. With no acceleration it is never reached, so the time is the
    // largest value and not a division by zero.
    int32_t reach = a ? FIX_div(want - cur, a) : INT32_MAX;
    // An acceleration of negative sign gives a negative quotient, whose size is still taken as the
    // time. INT32_MIN has no positive counterpart, hence the separate case.
    if (reach < 0)
        reach = reach == INT32_MIN ? INT32_MAX : -reach;
    if (reach < t) {
        *final = want;
        return FX_mul((cur + want) / 2, reach) + FX_mul(want, t - reach);
    }
    *final = cur + FX_mul(a, t);
    return FX_mul((cur + *final) / 2, t);
}

// Reference for ANIM_move. The wanted speed is cut in turn by the distance, the turn still to make
// and the column, then the actor is advanced and measured again. Returns 1 when the distance was
// measured again and 0 when the actor stood still.
int32_t move(AnimActor *a, int32_t ticks, int32_t turn)
{
    int32_t measured = 0;
    int32_t want = a->wantedSpeed;
    int32_t limit;
    // A go-to or a far point allows the sprint speed. Nearer, an actor that has arrived or is
    // moving off course is told to stop, and otherwise the limit is a tenth of the distance, so
    // 100 units allow about 10 a tick.
    if (a->goToActive || a->distance > 240 * kOne)
        limit = a->sprintSpeed;
    else if (a->distance <= kOne / 2 || (a->moveSpeed != 0 && a->pointHeading != a->moveHeading))
        limit = 0;
    else
        limit = FX_mul(a->distance, 6554);
    if (limit < want)
        want = limit;
    // Maps a turn of 0 to 256 onto 0 to 1 and takes that share off the sprint speed. A turn of 64
    // leaves three quarters, 9 of 12 units a tick; a quarter turn or more leaves nothing.
    int32_t share = turn >= 256 ? kOne : turn * 256;
    int32_t turnLimit = FX_mul(a->sprintSpeed, kOne - share);
    if (turnLimit < want)
        want = turnLimit;
    // A column outside 0 to 4 is treated as column 0, so it never indexes past the table.
    int32_t cap = kCap[a->column >= 0 && a->column <= 4 ? a->column : 0];
    if (want > cap)
        want = cap;
    int32_t cur = a->moveSpeed;
    const int32_t *point = a->activePoint ? a->activePoint : a->targetPoint;
    // Standing with nothing wanted skips the integration. A negative wanted speed therefore cannot
    // push a resting actor backwards.
    if (cur < 1 && want < 1) {
        a->moveSpeed = a->velocityX = a->velocityZ = 0;
    } else {
        int32_t final = 0;
        int32_t covered = cover(cur, want, a->acceleration, ticks * kOne, &final);
        // A standing actor sets off straight at the point, while a moving one keeps its own
        // heading, which ANIM_turn is there to bend.
        int32_t heading = cur ? a->moveHeading : a->pointHeading;
        a->moveSpeed = final;
        int32_t s, c;
        FIX_sincos(heading, &s, &c);
        // The velocity uses the speed at the end of the step, while the position uses the distance
        // covered. Slowing from 6 to 5 in one tick gives a velocity of 5 but a move of 5.5.
        a->velocityX = FX_mul(final, s);
        a->velocityZ = FX_mul(final, c);
        a->position[0] += FX_mul(covered, s);
        a->position[2] += FX_mul(covered, c);
        // The arrival check below must see the distance after the move, not before it.
        ANIM_updateDistance(a);
        measured = 1;
    }
    // Snaps only an actor that has stopped within half a unit. A distance of 0 is left out, since
    // there is nothing to correct or measure again. The points are in whole units, so they are
    // scaled up to the position's fixed point.
    if (want == 0 && a->moveSpeed <= 0 && a->distance > 0 && a->distance <= kOne / 2) {
        a->moveSpeed = a->velocityX = a->velocityZ = 0;
        a->position[0] = point[0] * kOne;
        a->position[2] = point[2] * kOne;
        ANIM_updateDistance(a);
        measured = 1;
    }
    a->position[1] = 0;
    return measured;
}

// Reference for ANIM_reachDistance: the whole units an actor can cover in the given ticks after
// paying for its turn towards heading. The speed limit is the lowest of the one passed in, the
// column's cap and the actor's own sprint or run speed.
int32_t reach(const AnimActor *a, int32_t limit, int32_t heading, int32_t ticks, int32_t useSprint,
              int32_t ignoreColumn)
{
    int32_t cap = (!ignoreColumn && a->column != 0) ? kCap[a->column >= 0 && a->column <= 4 ? a->column : 0]
                                                    : 12 * kOne;
    if (limit > cap)
        limit = cap;
    int32_t own = useSprint ? a->sprintSpeed : a->runSpeed;
    if (limit > own)
        limit = own;
    int32_t t = ticks * kOne;
    if (a->moveSpeed != 0) {
        int32_t angle = std::abs(FX_wrapHeading(a->moveHeading - heading));
        // Holding the speed to 0 to 8 keeps the divisor 43 - 5 * s at 3 or more, so it can never
        // reach zero.
        int32_t s = a->moveSpeed < 0 ? 0 : a->moveSpeed > 8 * kOne ? 8 * kOne : a->moveSpeed;
        // Time lost to turning, about 0.35 * angle / (43 - 5 * speed). A quarter turn of 256 at
        // speed 7 costs 256 / 8 * 0.35, some 11.2 ticks, so ten ticks would reach nothing.
        t -= FX_mul(FIX_div(angle * kOne, 43 * kOne - 5 * s), 22938);
    }
    if (t < 1)
        return 0;
    int32_t final = 0;
    return cover(a->moveSpeed, limit, a->acceleration, t, &final) >> 16;
}

} // namespace whole

// Uses EXPECT, so one bad case lists all its differing fields before the sweep stops.
void expectSameSteering(const AnimActor &got, const AnimActor &want, const char *what)
{
    EXPECT_EQ(got.moveSpeed, want.moveSpeed) << what;
    EXPECT_EQ(got.velocityX, want.velocityX) << what;
    EXPECT_EQ(got.velocityZ, want.velocityZ) << what;
    for (int k = 0; k < 3; k++)
        EXPECT_EQ(got.position[k], want.position[k]) << what << " axis " << k;
    EXPECT_EQ(got.dx, want.dx) << what;
    EXPECT_EQ(got.dz, want.dz) << what;
    EXPECT_EQ(got.distance, want.distance) << what;
    EXPECT_EQ(got.pointHeading, want.pointHeading) << what;
}

TEST(AnimSteer, TheStepAndTheReachMoveAsTheirFirstFormsEverywhere)
{
    // Speeds about and across the wanted ones, accelerations from none to
    // the one that meets the wide divide's overflowing quotient, every
    // column including ones outside the table, points at the arrival edge.
    const int32_t speeds[] = {0, 1, -1, kOne / 2, kOne - 1, 3 * kOne, 4 * kOne, 6 * kOne + 12345, 12 * kOne,
                              20 * kOne, -5 * kOne};
    const int32_t accels[] = {0, 1, -1, 7, kOne / 3, kOne, 5 * kOne, -kOne, 1 << 24};
    const int32_t columns[] = {-1, 0, 1, 2, 3, 4, 5};
    const int32_t points[][2] = {{0, 0}, {0, 1}, {3, -4}, {40, 90}, {-300, 2}, {0, -1000}};
    const int32_t turns[] = {0, 17, 255, 256, 700};
    int32_t cases = 0;
    for (int32_t cur : speeds)
        for (int32_t wanted : speeds)
            for (int32_t accel : accels)
                for (const auto &pt : points)
                    for (int32_t column : columns) {
                        // The loops set speeds, acceleration, point and column; the running case
                        // number varies the rest through small moduli, so the sweep needs no
                        // further nesting. Changing the loop order changes which combinations are
                        // met.
                        AnimActor a{};
                        a.activePoint = (cases & 1) ? a.goToPoint : a.targetPoint;
                        a.goToActive = (cases % 5) == 0;
                        a.activePoint[0] = pt[0];
                        a.activePoint[2] = pt[1];
                        // Offsets of a quarter unit in x and up to about 0.83 in z put the actor
                        // on both sides of the half-unit arrival edge for the point at the origin.
                        a.position[0] = (cases % 3) * 0x4000 - 0x4000;
                        a.position[2] = -(cases % 7) * 0x2345;
                        a.sprintSpeed = 9 * kOne;
                        a.runSpeed = 6 * kOne;
                        a.acceleration = accel;
                        a.wantedSpeed = wanted;
                        a.moveSpeed = cur;
                        a.moveHeading = (cases * 37) % 1024 - 512;
                        a.column = column;
                        ANIM_updateDistance(&a);
                        // Headings rarely match by chance, so every fourth case is put on course
                        // to reach the limit that follows the distance while moving.
                        if (cases % 4 == 0)
                            a.moveHeading = a.pointHeading;
                        int32_t turn = turns[cases % 5];
                        int32_t ticks = 1 + cases % 3;
                        // Copied before either step runs, so both start from the same state.
                        AnimActor ref = a;
                        ASSERT_EQ(ANIM_move(&a, ticks, turn), whole::move(&ref, ticks, turn));
                        expectSameSteering(a, ref, "step");
                        const int32_t heading = (cases * 101) % 1024 - 512;
                        // Bit 0 is useSprint and bit 1 is ignoreColumn, so the four values cover
                        // both switches in all combinations.
                        for (int32_t flags = 0; flags < 4; flags++) {
                            EXPECT_EQ(ANIM_reachDistance(&ref, wanted, heading, ticks + 5, flags & 1, flags >> 1),
                                      whole::reach(&ref, wanted, heading, ticks + 5, flags & 1, flags >> 1))
                                << cur << " " << wanted << " " << accel << " column " << column;
                        }
                        // Stops at the first bad case and names its inputs; the sweep has 45738
                        // cases and would otherwise flood the output.
                        if (::testing::Test::HasFailure())
                            FAIL() << "speed " << cur << " wanted " << wanted << " acceleration " << accel
                                   << " column " << column << " case " << cases;
                        cases++;
                    }
    EXPECT_GT(cases, 40000);

    // A fall of 2^31 at a deceleration of one: the one quotient the wide
    // divide cannot hold, which FIX_div saturates.
    AnimActor a{};
    a.activePoint = a.targetPoint;
    a.targetPoint[2] = 5000;
    a.sprintSpeed = 9 * kOne;
    a.acceleration = 1;
    // With the wanted speed below, the difference is exactly INT32_MIN, the lowest value that
    // still fits.
    a.moveSpeed = 1 << 30;
    a.wantedSpeed = -(1 << 30);
    ANIM_updateDistance(&a);
    a.moveHeading = a.pointHeading;
    // ANIM_move changes the speed, so the reach is checked on a copy that still has the starting
    // one.
    const AnimActor start = a;
    AnimActor ref = a;
    ASSERT_EQ(ANIM_move(&a, 1, 0), whole::move(&ref, 1, 0));
    expectSameSteering(a, ref, "overflowing quotient");
    EXPECT_EQ(ANIM_reachDistance(&start, -(1 << 30), start.moveHeading, 1, 1, 1),
              whole::reach(&start, -(1 << 30), start.moveHeading, 1, 1, 1));
}

TEST(AnimSteer, ColumnsFollowTheAngleBetweenMovementAndFacing)
{
    struct Case {
        int32_t from, angle, column;
    };
    // The edges depend on the column the actor is in, so an angle near an edge does not flip it
    // back and forth. Column 1 is kept up to 141, but from column 3 it is entered only nearer the
    // front, as at 113. Likewise column 2 is entered from 1 at 412 yet still kept at 398.
    const Case cases[] = {{1, 141, 1}, {1, 142, 4}, {1, -200, 3}, {1, 411, 4}, {1, 412, 2},
                          {0, 127, 1}, {0, 128, 4}, {3, 113, 1}, {3, -425, 3}, {2, 398, 2}};
    for (const Case &c : cases) {
        AnimActor a{};
        a.column = c.from;
        a.moveSpeed = kOne;
        a.moveHeading = c.angle;
        ANIM_updateColumn(&a);
        EXPECT_EQ(a.column, c.column) << "from " << c.from << " at " << c.angle;
        EXPECT_EQ((a.gaitFlags & ANIM_GAIT_RECHOOSE) != 0, c.column != c.from);
    }
}

TEST(AnimLocomotion, TheTableCoversIdsOneToFiftySix)
{
    // Slot 0 stays unused so that ids index directly. The asserts in the loop run before the write
    // and keep a bad id from landing outside the array.
    bool seen[57] = {};
    for (int32_t mode = 0; mode < ANIM_LOCO_MODES; mode++)
        for (int32_t bucket = 1; bucket <= 16; bucket++)
            for (int32_t column = 0; column <= 4; column++) {
                int32_t id = ANIM_locomotionId(mode, bucket, column);
                ASSERT_GE(id, 1);
                ASSERT_LE(id, 56);
                seen[id] = true;
            }
    for (int32_t id = 1; id <= 56; id++)
        EXPECT_TRUE(seen[id]) << id;
    struct Case {
        int32_t mode, bucket, column, id;
    };
    const Case cases[] = {{0, 0, 0, 1}, {2, 9, 0, 2},  {0, 1, 1, 6},   {0, 3, 1, 6},   {0, 4, 1, 7},
                          {0, 16, 1, 15}, {0, 4, 2, 29}, {0, 5, 2, 30}, {0, 7, 3, 39}, {0, 7, 4, 40},
                          {3, 9, 2, 32}, {4, 8, 1, 9},  {6, 11, 1, 25}, {7, 12, 1, 28}, {7, 4, 4, 56},
                          {5, 16, 0, 5}, {1, 20, 1, 17}};
    for (const Case &c : cases)
        EXPECT_EQ(ANIM_locomotionId(c.mode, c.bucket, c.column), c.id)
            << c.mode << "/" << c.bucket << "/" << c.column;
    EXPECT_EQ(ANIM_speedBucket(0), 0);
    EXPECT_EQ(ANIM_speedBucket(1), 1) << "moving at all is bucket 1";
    EXPECT_EQ(ANIM_speedBucket(3 * kOne / 4), 2);
    EXPECT_EQ(ANIM_speedBucket(100 * kOne), 16);
}

// The ids come from a table built from the cells; every mode, bucket and
// column, in range and out, answers as the walk over the cells.
TEST(AnimLocomotion, TheTableAnswersAsTheWalkOverTheCells)
{
    for (int32_t mode = -3; mode <= ANIM_LOCO_MODES + 2; mode++)
        for (int32_t bucket = -3; bucket <= ANIM_LOCO_BUCKETS + 3; bucket++)
            for (int32_t column = -2; column <= 6; column++)
                ASSERT_EQ(ANIM_locomotionId(mode, bucket, column), ANIM_locomotionIdByWalk(mode, bucket, column))
                    << mode << "/" << bucket << "/" << column;
    // At the extremes even subtracting one can overflow, so this catches an index computed before
    // the range check.
    for (int32_t extreme : {INT32_MIN, INT32_MAX})
        EXPECT_EQ(ANIM_locomotionId(extreme, extreme, 1), ANIM_locomotionIdByWalk(extreme, extreme, 1));
}

class AnimPlan : public ::testing::Test {
protected:
    void SetUp() override { ANIM_initTables(); }
};

TEST_F(AnimPlan, NoTimeLeftHasNoSolution)
{
    AnimArrivalSolution s{};
    EXPECT_EQ(ANIM_solveArrival(500 * kOne, 0, 0, 0, &s), 0);
}

TEST_F(AnimPlan, ASolutionCoversTheDistanceInTime)
{
    AnimArrivalSolution s{};
    // 400 units in 100 ticks from rest to rest. Ramps of half a unit per tick take 2v ticks each,
    // so the distance is 100v - 2v², which gives a cruise speed v of about 4.38.
    ASSERT_EQ(ANIM_solveArrival(400 * kOne, 100 * kOne, 0, 0, &s), 1);
    EXPECT_GT(s.cruiseSpeed, 4 * kOne);
    EXPECT_LT(s.cruiseSpeed, 5 * kOne);
    EXPECT_EQ(s.accelerateTicks + s.cruiseTicks + s.finalTicks, 100);
    // Half-unit-per-tick ramps: their area plus the cruise is the distance.
    double v = s.cruiseSpeed / 65536.0;
    double covered = v * s.accelerateTicks / 2 + v * s.cruiseTicks + v * s.finalTicks / 2;
    // Phases last whole ticks, so the area can miss the distance by a little.
    EXPECT_NEAR(covered, 400, 8);
}

TEST_F(AnimPlan, APlanTooFastForTheSprintEndsAtOnce)
{
    AnimActor a = actorTo(0, 2000);
    a.runSpeed = 7 * kOne;
    int32_t point[3] = {0, 0, 2000};
    ANIM_planArrival(&a, point, 20, 0);
    EXPECT_TRUE(ANIM_isSpeedLocked(&a));
    // The plan is accepted and locks the speed first; it is only dropped on its first update,
    // which releases the lock.
    ANIM_updatePlan(&a, 1);
    EXPECT_FALSE(ANIM_isSpeedLocked(&a)) << "100 units a tick would be needed";
    EXPECT_EQ(a.wantedSpeed, 7 * kOne) << "the run speed stays wanted";
    ANIM_setSpeed(&a, 3 * kOne, 0);
    EXPECT_EQ(a.wantedSpeed, 3 * kOne) << "speeds are accepted again";
}

TEST_F(AnimPlan, APlanLocksTheSpeedThroughItsPhases)
{
    AnimActor a = actorTo(0, 400);
    int32_t point[3] = {0, 0, 400};
    ANIM_planArrival(&a, point, 100, 0);
    ANIM_updatePlan(&a, 1);
    ASSERT_EQ(a.plan.phase, 1);
    int32_t cruise = a.wantedSpeed;
    ANIM_setSpeed(&a, kOne, 0);
    EXPECT_EQ(a.wantedSpeed, cruise) << "ignored while the plan runs";
    // One update may span several ticks, here the whole ramp and cruise, and lands in the final
    // phase with 0 wanted.
    ANIM_updatePlan(&a, a.plan.accelerateTicks + a.plan.cruiseTicks);
    EXPECT_EQ(a.plan.phase, 2);
    EXPECT_EQ(a.wantedSpeed, 0);
    ANIM_updatePlan(&a, a.plan.finalTicks);
    EXPECT_FALSE(ANIM_isSpeedLocked(&a));
}

} // namespace
