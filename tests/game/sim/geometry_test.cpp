/*
 * Checks the FX_ functions on plan geometry: products, distances, headings, intersections,
 * quadratic roots, vectors, cylinders and a stepper that walks an arc. Most tests run a table of
 * small cases whose answers can be worked out by hand, and several also compare against a second
 * computation in double or 64-bit arithmetic. Coordinates come in two scales: 16.16 values made by
 * fixed() and read back by real(), and raw whole units such as {100, 0, 0}. Results are compared
 * exactly where the rounding itself is under test, and within a tolerance where a root or an angle
 * is approximated. Output fields are often preset to odd values, so that a field a function must
 * leave alone can be told from one it has written.
 */
#include "game/sim/geometry.h"

#include "engine/math/fix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>

namespace {

// 1.0 in 16.16, so kOne / 2 is 32768 raw and a raw 1 is 1/65536.
constexpr int32_t kOne = 65536;

GamePoint fixed(double x, double y, double z)
{
    // Rounding, not truncating, keeps negative inputs as close as positive ones: -0.21 is
    // -13762.56 raw and becomes -13763. Each coordinate must stay within about 32767 either way to
    // fit the int32.
    return {(int32_t)std::lround(x * kOne), (int32_t)std::lround(y * kOne), (int32_t)std::lround(z * kOne)};
}

double real(int32_t v)
{
    // Exact: a double holds every int32, and dividing by a power of two loses no bits.
    return v / 65536.0;
}

} // namespace

TEST(Geometry, ProductsRoundToNearest)
{
    EXPECT_EQ(FX_mul(3 * kOne, kOne / 2), 3 * kOne / 2);
    EXPECT_EQ(FX_mul(1, kOne / 2), 1);  // 0.5 raw rounds up
    EXPECT_EQ(FX_mul(1, kOne / 2 - 1), 0);
    EXPECT_EQ(FX_mul(-1, kOne / 2), 0); // bit 15 of -32768 is set: -1 + 1
    // Halves go up, not away from zero: -3 * 32768 is -98304, which shifts down to -2, and its bit
    // 15 is set, giving -1.
    EXPECT_EQ(FX_mul(-3, kOne / 2), -1);
}

// The product's rounding as first written, the shifted product plus its
// bit 15, against FX_mul: every factor edge with every other, runs of
// products across each rounding edge, and random factors of every size.
TEST(Geometry, ProductsRoundAsTheShiftPlusBit15)
{
    auto first = [](int32_t a, int32_t b) {
        // The product must be 64-bit: INT32_MIN squared is 2^62. The cast below keeps the low 32
        // bits, so the comparison also covers how results too big for an int32 wrap.
        int64_t p = (int64_t)a * b;
        return (int32_t)((p >> 16) + ((p >> 15) & 1));
    };
    // 46341 is the first whole number whose square, 2147488281, passes INT32_MAX, so it catches a
    // product taken in 32 bits.
    const int32_t edges[] = {INT32_MIN, INT32_MIN + 1, -kOne - 1, -kOne, -kOne / 2 - 1, -kOne / 2,
                             -kOne / 2 + 1, -3, -2, -1, 0, 1, 2, 3, kOne / 2 - 1, kOne / 2, kOne / 2 + 1,
                             kOne - 1, kOne, kOne + 1, 46341, INT32_MAX - 1, INT32_MAX};
    for (int32_t a : edges)
        for (int32_t b : edges)
            ASSERT_EQ(FX_mul(a, b), first(a, b)) << a << " x " << b;
    for (int32_t a : {1, -1, 2, -2, 3, 7, -65535}) {
        for (int32_t q : {INT32_MIN / 65536, -3, -1, 0, 1, 5, INT32_MAX / 65536}) {
            // r crosses 0x8000, where bit 15 changes. With a = 1, r = 0x7FFF gives q and r =
            // 0x8000 gives q + 1.
            for (int32_t r = 0x7F00; r <= 0x8100; r++) {
                // Built in unsigned arithmetic because q may be negative. The ends of q, -32768
                // and 32767, still give a b that fits the word.
                int32_t b = (int32_t)(((uint32_t)q << 16) + (uint32_t)r);
                ASSERT_EQ(FX_mul(a, b), first(a, b)) << a << " x " << b;
            }
        }
    }
    // The fixed start makes each run test the same factors. It must not be zero, since the shifts
    // and xors below would then stay at zero for good.
    uint64_t state = 88172645463325252ull;
    for (int32_t i = 0; i < 2000000; i++) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        // Each factor is shifted down by 0 to 31 bits taken from the same state, so small
        // magnitudes come up as often as large ones. The casts come before the shifts, which keeps
        // the sign: a shift of 31 leaves 0 or -1.
        int32_t a = (int32_t)(uint32_t)state >> (state >> 59), b = (int32_t)(state >> 32) >> ((state >> 54) & 31);
        ASSERT_EQ(FX_mul(a, b), first(a, b)) << a << " x " << b;
    }
}

// In this table both distances are close to the longer side plus half the shorter, and they part
// by one when the shorter side is odd: 5,5 gives 5 + 5 - 2 = 8 against 5 + 2 = 7, while 4,4 gives
// 6 for both.
TEST(Geometry, OctagonalDistancesStayApart)
{
    const struct {
        int32_t dx, dz, oct, nearest;
    } cases[] = {
        {3, 4, 6, 5},     {-10, 0, 10, 10}, {0, 0, 0, 0},     {5, 5, 8, 7},
        {4, 4, 6, 6},     {-7, 2, 8, 8},    {1, -9, 10, 9},   {1000, -333, 1167, 1166},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FX_octDistance(c.dx, c.dz), c.oct) << c.dx << "," << c.dz;
        EXPECT_EQ(FX_octDistanceNearest(c.dx, c.dz), c.nearest) << c.dx << "," << c.dz;
    }
}

// A full turn is 1024. FX_wrapHeading gives -512 to 511 and FX_wrapHeadingUp gives -511 to 512, so
// 1279 becomes 255 in both, but -1536 becomes -512 in one and 512 in the other.
TEST(Geometry, HeadingsWrapIntoOneTurn)
{
    // The two ranges differ only at the half turn, and the whole int32 range
    // wraps without overflow.
    const struct {
        int32_t heading, wrapped, up;
    } cases[] = {
        {0, 0, 0},        {511, 511, 511},   {512, -512, 512},  {-512, -512, 512},  {-511, -511, -511},
        {513, -511, -511}, {1024, 0, 0},     {-1536, -512, 512}, {1279, 255, 255},  {INT32_MAX, -1, -1},
        {INT32_MIN, 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FX_wrapHeading(c.heading), c.wrapped) << c.heading;
        EXPECT_EQ(FX_wrapHeadingUp(c.heading), c.up) << c.heading;
    }
    // Against the wrap as first written, over several turns each way and the
    // ends of the word.
    auto first = [](int32_t h) { return (int32_t)(((uint32_t)h + 512u) & 1023u) - 512; };
    for (int64_t h = -5000; h <= 5000; h++)
        ASSERT_EQ(FX_wrapHeading((int32_t)h), first((int32_t)h)) << h;
    for (int64_t h = INT32_MIN; h < INT32_MIN + 3000; h++)
        ASSERT_EQ(FX_wrapHeading((int32_t)h), first((int32_t)h)) << h;
    // The counter must be 64-bit: an int32 could never pass INT32_MAX, so the condition would hold
    // for ever.
    for (int64_t h = INT32_MAX - 3000; h <= INT32_MAX; h++)
        ASSERT_EQ(FX_wrapHeading((int32_t)h), first((int32_t)h)) << h;
}

TEST(Geometry, DeltasAndHeadings)
{
    // Heading 0 points along +z and 256 along +x. Only the ratio of the deltas matters to a
    // heading, so raw units serve as well as 16.16 ones.
    const GamePoint origin = {0, 0, 0};
    const struct {
        GamePoint to;
        int32_t heading;
    } cases[] = {{{0, 0, 100}, 0}, {{100, 0, 0}, 256}, {{0, 0, -100}, 512}, {{-100, 0, 0}, -256}, {{70, 0, 70}, 128}};
    for (const auto &c : cases) {
        GameDeltaHeading d;
        EXPECT_EQ(FX_deltaOctHeading(&origin, &c.to, &d), c.heading);
        EXPECT_EQ(d.heading, c.heading);
        EXPECT_EQ(d.dx, c.to.x);
        EXPECT_EQ(d.dz, c.to.z);
        EXPECT_EQ(d.distance, FX_octDistance(c.to.x, c.to.z));
        // The distance is preset to -7, which no distance can be, to show that FX_deltaHeading
        // fills in the deltas and heading only.
        GameDeltaHeading h = {-7, 0, 0, 0};
        EXPECT_EQ(FX_deltaHeading(&origin, &c.to, &h), c.heading);
        EXPECT_EQ(h.distance, -7); // not written
    }
    GamePoint a = fixed(1, 0, 1), b = fixed(4, 9, 5);
    GameDelta length;
    // The points differ by 9 in y, yet the length is the plan's 3-4-5 triangle: height does not
    // count here.
    EXPECT_NEAR(real(FX_deltaLength(&a, &b, &length)), 5.0, 0.01);
    EXPECT_EQ(length.dx, 3 * kOne);
    EXPECT_EQ(length.dz, 4 * kOne);
    GameDelta oct;
    EXPECT_EQ(FX_deltaOct(&a, &b, &oct), 7 * kOne - 3 * kOne / 2); // 3.0 + 4.0 - 1.5

    GamePoint p = {1, 2, 3}, q = {4, 6, 15};
    GameDelta3 d3;
    // Here y does count: the deltas 3, 4 and 12 give 9 + 16 + 144 = 169, whose root is exactly 13
    // raw units.
    EXPECT_EQ(FX_deltaLength3(&p, &q, &d3), 13);
    EXPECT_EQ(d3.dy, 4);
}

TEST(Geometry, PointsFromHeadings)
{
    // The deltas are compared exactly, so at quarter turns the sine and cosine must come out as
    // exact zeros and ones. The last case adds a full turn and must land where heading 256 does.
    const GamePoint p = {kOne, 77, 2 * kOne};
    const struct {
        int32_t distance, heading, dx, dz;
    } cases[] = {
        {kOne, 256, kOne, 0}, {kOne, 0, 0, kOne}, {kOne, 512, 0, -kOne}, {2 * kOne, -256, -2 * kOne, 0},
        {kOne, 1024 + 256, kOne, 0},
    };
    for (const auto &c : cases) {
        GamePoint out = {0, -1, 0};
        FX_offsetPolar(&p, c.distance, c.heading, &out);
        EXPECT_EQ(out.x, p.x + c.dx);
        EXPECT_EQ(out.z, p.z + c.dz);
        EXPECT_EQ(out.y, -1); // y is not written
        FX_offsetPolarAlt(&p, c.distance, c.heading, &out);
        EXPECT_EQ(out.x, p.x + c.dx);
        FX_offsetPolarBack(&p, c.distance, c.heading, &out);
        EXPECT_EQ(out.x, p.x - c.dx);
        EXPECT_EQ(out.z, p.z - c.dz);
        FX_polarDelta(c.distance, c.heading, &out);
        EXPECT_EQ(out.x, c.dx);
        EXPECT_EQ(out.z, c.dz);
        GameDeltaHeading v;
        FX_polarToVector(c.distance, c.heading, &v);
        EXPECT_EQ(v.distance, c.distance);
        EXPECT_EQ(v.dx, c.dx);
        EXPECT_EQ(v.dz, c.dz);
        // The heading is stored as passed in: 1280 stays 1280 and is not wrapped to 256.
        EXPECT_EQ(v.heading, c.heading);
    }
}

TEST(Geometry, IntersectLines)
{
    // Each line is a point and a direction in whole units. In the second case (s, s) meets (4 - t,
    // t) at (2, 2). In the fourth the lines do cross, at x = 19999, but that needs a parameter of
    // 19999 along the first line, past the limit, so it counts as no hit.
    const struct {
        GamePoint p;
        double dxp, dzp;
        GamePoint q;
        double dxq, dzq;
        int32_t result;
        double x, z;
    } cases[] = {
        {fixed(0, 0, 0), 1, 0, fixed(5, 0, -3), 0, 1, 1, 5, 0},
        {fixed(0, 0, 0), 1, 1, fixed(4, 0, 0), -1, 1, 1, 2, 2},
        {fixed(0, 0, 0), 1, 0, fixed(0, 0, 1), 2, 0, 0, 0, 0},          // parallel
        {fixed(0, 0, 0), 1, 0, fixed(20000, 0, 1), 1, 1, 0, 0, 0},      // parameter beyond 16384
        // A long plan: directions of some 4000 units, whose 16.16 products
        // need more than 32 bits.
        {fixed(-2000, 0, -2500), 4000, 3000, fixed(2000, 0, -2500), -3000, 4000, 1, 560, -580},
    };
    for (const auto &c : cases) {
        GamePoint out = {1, 1, 1};
        int32_t result = FX_intersectLines(&c.p, (int32_t)(c.dxp * kOne), (int32_t)(c.dzp * kOne), &c.q,
                                           (int32_t)(c.dxq * kOne), (int32_t)(c.dzq * kOne), &out);
        ASSERT_EQ(result, c.result) << c.x << "," << c.z;
        if (result) {
            EXPECT_NEAR(real(out.x), c.x, 0.01);
            EXPECT_NEAR(real(out.z), c.z, 0.01);
            // out starts with y at 1, so the zero has to be written by the call.
            EXPECT_EQ(out.y, 0);
        }
    }
}

TEST(Geometry, IntersectLinesInteger)
{
    const struct {
        GamePoint p, q;
        int32_t dxp, dzp, dxq, dzq, result, x, z;
    } cases[] = {
        {{0, 0, 0}, {5, 0, -3}, 1, 0, 0, 1, 1, 5, 0},
        {{0, 0, 0}, {3, 0, 0}, 2, 1, 0, 1, 1, 3, 1},   // z = 3/2: an exact half stays down
        {{0, 0, 0}, {5, 0, 0}, 3, 1, 0, 1, 1, 5, 2},   // z = 5/3 rounds up
        {{0, 0, 0}, {0, 0, 4}, 2, 3, 4, 6, 0, 0, 0},   // parallel
        // Pitch-sized coordinates and directions: the triple products pass 2^31.
        {{-2700, 0, -2500}, {2600, 0, -2400}, 5000, 4100, -4500, 5200, 1, 0, 0},
    };
    for (const auto &c : cases) {
        GamePoint out = {9, 9, 9};
        int32_t result = FX_intersectLinesInt(&c.p, &c.q, c.dxp, c.dzp, c.dxq, c.dzq, &out);
        ASSERT_EQ(result, c.result);
        if (!result)
            continue;
        // A hit listed as 0, 0 has no expected point in the table and goes on to the exact
        // solution below.
        if (c.x || c.z) {
            EXPECT_EQ(out.x, c.x);
            EXPECT_EQ(out.z, c.z);
            continue;
        }
        // Against the exact solution.
        double den = (double)c.dxp * c.dzq - (double)c.dzp * c.dxq;
        // Crossing both lines with the second direction removes its parameter. For the large case
        // this is 28010000 / 44450000, about 0.630, which puts the point near (450.7, 83.6).
        double s = ((double)(c.q.x - c.p.x) * c.dzq - (double)(c.q.z - c.p.z) * c.dxq) / den;
        // Half a unit is the most that rounding to the nearest can lose; the extra 0.0001 covers
        // the error of the doubles.
        EXPECT_NEAR(out.x, c.p.x + s * c.dxp, 0.5001);
        EXPECT_NEAR(out.z, c.p.z + s * c.dzp, 0.5001);
    }
}

TEST(Geometry, WideDivisionMatchesFixDivWhereBothFit)
{
    // The 64-bit intersections divide as FIX_div does: compare on lines whose
    // products fit 32 bits, where the old form holds.
    for (int32_t i = 1; i < 60; i++) {
        GamePoint p = fixed(i * 0.37, 0, -i * 0.21), q = fixed(-i * 0.5, 0, i * 0.13);
        int32_t dxp = kOne + i * 917, dzp = -i * 1201, dxq = i * 733, dzq = kOne - i * 311;
        GamePoint out;
        if (!FX_intersectLines(&p, dxp, dzp, &q, dxq, dzq, &out))
            continue;
        // Numerator and denominator both have their sign turned compared with the exact solution
        // above, which cancels in the quotient t.
        int32_t den = FX_mul(dzp, dxq) - FX_mul(dxp, dzq);
        int32_t num = FX_mul(p.x - q.x, dzq) - FX_mul(p.z - q.z, dxq);
        int32_t t = FIX_div(num, den);
        // Compared exactly, so the 64-bit form must round at the same steps as this one: each
        // product, then the quotient, then the product with the direction.
        EXPECT_EQ(out.x, p.x + FX_mul(t, dxp)) << i;
        EXPECT_EQ(out.z, p.z + FX_mul(t, dzp)) << i;
    }
}

TEST(Geometry, SolveQuadratic)
{
    // With a = 0 the equation is linear, so 2t - 4 gives the one root 2, and a bare constant gives
    // none. Where there are two roots the larger comes first: 2, -10, 12 has the discriminant 100
    // - 96 = 4, hence (10 + 2) / 4 = 3 and (10 - 2) / 4 = 2.
    const struct {
        double a, b, c;
        int32_t roots;
        double r1, r2;
    } cases[] = {
        {1, -2, 1, 1, 1, 0},         // (t - 1)^2
        {1, 0, -1, 2, 1, -1},
        {1, 0, 1, 0, 0, 0},
        {0, 2, -4, 1, 2, 0},
        {0, 0, 3, 0, 0, 0},
        {2, -10, 12, 2, 3, 2},
        // b^2 = 90000: far beyond 32 bits in 16.16.
        {1, -300, 200, 2, 299.3318, 0.66816},
    };
    for (const auto &c : cases) {
        int32_t r1 = 12345, r2 = 12345;
        int32_t roots =
            FX_solveQuadratic((int32_t)(c.a * kOne), (int32_t)(c.b * kOne), (int32_t)(c.c * kOne), &r1, &r2);
        ASSERT_EQ(roots, c.roots) << c.a << " " << c.b << " " << c.c;
        if (roots >= 1) {
            EXPECT_NEAR(real(r1), c.r1, 0.001);
        }
        if (roots == 2) {
            EXPECT_NEAR(real(r2), c.r2, 0.001);
        } else {
            // r2 keeps its preset value unless there are two roots, so a caller must look at the
            // count before reading it.
            EXPECT_EQ(r2, 12345);
        }
    }
    int32_t r1, r2;
    // b squared equals 4ac exactly here, so the discriminant is zero and the single root must be
    // exactly 1.0.
    ASSERT_EQ(FX_solveQuadratic(65536, -131072, 65536, &r1, &r2), 1);
    EXPECT_EQ(r1, 65536);
}

TEST(Geometry, InterpolateAndTangents)
{
    EXPECT_EQ(FX_interpolate(0, 2 * kOne, 0, 100 * kOne, kOne), 50 * kOne);
    // 7 lies outside the range 1 to 3, but both end values are 10, so the result stays 10.
    EXPECT_EQ(FX_interpolate(kOne, 3 * kOne, 10 * kOne, 10 * kOne, 7 * kOne), 10 * kOne);

    GamePoint centre = fixed(10, 0, 10), target = fixed(10, 0, 30), out1, out2;
    FX_tangentPoints(&centre, 10 * kOne, &target, &out1, &out2);
    // asin(1/2) = 30 degrees: the touching points are 60 degrees either side.
    EXPECT_NEAR(real(out1.x), 10 + 8.66, 0.1);
    // The offsets from the centre are 10 * sin 60 = 8.66 across and 10 * cos 60 = 5 towards the
    // target.
    EXPECT_NEAR(real(out1.z), 10 + 5.0, 0.1);
    EXPECT_NEAR(real(out2.x), 10 - 8.66, 0.1);
    EXPECT_NEAR(real(out2.z), 10 + 5.0, 0.1);
    EXPECT_EQ(out1.y, 0);
}

TEST(Geometry, VectorAlgebra)
{
    GamePoint x = fixed(1, 0, 0), y = fixed(0, 1, 0), z, v = fixed(3, 4, 12), n;
    FX_cross(&x, &y, &z);
    EXPECT_EQ(z.x, 0);
    EXPECT_EQ(z.y, 0);
    EXPECT_EQ(z.z, kOne);
    EXPECT_EQ(FX_dot(&v, &v), 169 * kOne);
    EXPECT_NEAR(real(FX_length3(&v)), 13.0, 0.2);
    GamePoint big = fixed(3000, 4000, 0);
    EXPECT_NEAR(real(FX_length3(&big)), 5000.0, 60.0); // halved into range, shifted back
    int32_t nz = FX_normalize(&v, &n);
    EXPECT_EQ(nz, n.z);
    EXPECT_NEAR(real(n.x), 3.0 / 13, 0.01);
    EXPECT_NEAR(real(n.z), 12.0 / 13, 0.01);
    // Raw 3 and 4 are tiny fractions: FX_mul(3, 3) gives 0, so lengths taken straight from the
    // products would vanish. The direction must still come out as 0.6.
    GamePoint small = {3, 0, 4};
    FX_normalize(&small, &n);
    EXPECT_NEAR(real(n.x), 0.6, 0.01);
    GamePoint zero = {0, 0, 0};
    // A zero vector gives a zero result and no division by its length. n.x held about 0.6 from the
    // call before, so the zero is really written.
    EXPECT_EQ(FX_normalize(&zero, &n), 0);
    EXPECT_EQ(n.x, 0);
}

TEST(Geometry, LineAgainstCylinder)
{
    // The axis runs through Q along E, which is y, and the line runs along x. With radius 2, a
    // line through the axis from x = -10 enters at 8 and leaves at 12. One passing 1 to the side
    // has a half chord of sqrt(4 - 1) = 1.732, and its height of 5 changes nothing.
    const GamePoint Q = fixed(0, 0, 0), E = fixed(0, 1, 0), D = fixed(1, 0, 0);
    const struct {
        GamePoint P;
        int32_t result;
        double t1, t2;
    } cases[] = {
        {fixed(-10, 0, 0), 1, 8, 12},
        {fixed(-10, 5, 1), 1, 10 - 1.732, 10 + 1.732},
        {fixed(-10, 0, 3), 0, 0, 0},
    };
    for (const auto &c : cases) {
        int32_t t1 = 0, t2 = 0;
        GamePoint normal;
        ASSERT_EQ(FX_lineCylinder(&c.P, &D, &Q, &E, 2 * kOne, &t1, &t2, &normal), c.result);
        if (!c.result)
            continue;
        // Within the engine's square-root fit (about 1% at 1.0).
        EXPECT_NEAR(real(t1), c.t1, 0.3);
        EXPECT_NEAR(real(t2), c.t2, 0.3);
        EXPECT_LT(real(normal.x), -0.4); // the entry faces back along the line
    }
    // Parallel to the axis: an unbounded overlap when inside the radius.
    int32_t t1, t2;
    GamePoint normal;
    // The distances from the axis are sqrt(2), under the radius of 2, and 5, beyond it.
    GamePoint inside = fixed(1, 0, 1), outside = fixed(5, 0, 0);
    EXPECT_EQ(FX_lineCylinder(&inside, &E, &Q, &E, 2 * kOne, &t1, &t2, &normal), 1);
    // The two ends are -32727.0 and 32727.0 in 16.16. The cast is needed because the literal is
    // too big for an int and would be unsigned.
    EXPECT_EQ(t1, (int32_t)0x80290000);
    EXPECT_EQ(t2, 0x7FD70000);
    // As with a side entry, the normal faces back along the line, here straight against the axis
    // direction.
    EXPECT_EQ(normal.y, -kOne);
    EXPECT_EQ(FX_lineCylinder(&outside, &E, &Q, &E, 2 * kOne, &t1, &t2, &normal), 0);
}

TEST(Geometry, CylinderNormal)
{
    const GamePoint Q = fixed(0, 0, 0), E = fixed(0, 1, 0);
    GamePoint X = fixed(0, 0, 2), out;
    EXPECT_EQ(FX_cylinderNormal(&Q, &E, 2 * kOne, &X, &out), out.z);
    EXPECT_NEAR(real(out.z), 1.0, 0.02);
    // Beyond 181.0 from the axis point the integer parts are used.
    GamePoint far = fixed(0, 300, 200);
    FX_cylinderNormal(&Q, &E, 200 * kOne, &far, &out);
    EXPECT_NEAR(real(out.z), 1.0, 0.02);
}

TEST(Geometry, ArcStepper)
{
    const GamePoint A = {0, 0, 0}, B = {100, 0, 100}, C = {0, 0, 100};
    ArcStepper stepper;
    // The arc runs from A to B around A + B - C, which is (100, 0, 0).
    FX_arcInit(&A, &B, &C, &stepper, 4);
    EXPECT_EQ(stepper.steps, 24);
    EXPECT_EQ(stepper.spare, 0);
    // Serves twice: it shows that FX_arcLength leaves the stepper where it was, and it keeps an
    // unused start for the later call, once the walk below has used up the original.
    ArcStepper copy = stepper;
    int32_t total = FX_arcLength(&stepper, &A, nullptr, nullptr);
    EXPECT_EQ(std::memcmp(&copy, &stepper, sizeof stepper), 0);
    // A quarter of the circle of radius 100 (157) as whole-unit steps, each
    // step's length cut to whole units.
    EXPECT_GE(total, 140);
    EXPECT_LE(total, 158);

    GamePoint point;
    // The first call gives A itself. The return value then counts down by one a call from 25, and
    // 0 means the walk is over.
    EXPECT_EQ(FX_arcNext(&stepper, &point), 25);
    EXPECT_EQ(point.x, A.x);
    EXPECT_EQ(point.z, A.z);
    int32_t last = 25, calls = 1, result;
    while ((result = FX_arcNext(&stepper, &point)) != 0) {
        EXPECT_EQ(result, last - 1);
        last = result;
        // On the circle of radius 100 around (100, 0, 0), within rounding.
        double r = std::hypot(point.x - 100.0, point.z);
        EXPECT_NEAR(r, 100.0, 2.0);
        calls++;
    }
    // The values 25 down to 2 make 24 calls, the same as steps; the call that returns 0 is not
    // counted.
    EXPECT_EQ(calls, 24);
    EXPECT_EQ(point.x, B.x);
    EXPECT_EQ(point.z, B.z);
    EXPECT_EQ(FX_arcNext(&stepper, &point), 0); // stays at B

    // A reference as far from the centre as B marks the middle of the arc.
    int32_t partial = -1;
    GamePoint middle;
    FX_arcLength(&copy, &A, &partial, &middle);
    // One step is about 157 / 24 = 6.5 units, so 10 allows the mark to fall a step away from the
    // true middle.
    EXPECT_NEAR(partial, total / 2, 10);
    // The angle is taken around the centre, starting from A: A is at 0, B at a quarter turn, so
    // the middle is at pi / 4.
    EXPECT_NEAR(std::atan2(middle.z, 100.0 - middle.x), std::acos(-1.0) / 4, 0.1);
    // Reference and B both at the centre: the mark falls on B, no division.
    const GamePoint end = {50, 0, 0};
    ArcStepper flat;
    FX_arcInit(&A, &end, &A, &flat, 2); // centre A + B - C is B itself
    FX_arcLength(&flat, &end, &partial, &middle);
    EXPECT_EQ(middle.x, end.x);
}
