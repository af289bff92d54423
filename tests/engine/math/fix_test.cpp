#include "engine/math/fix.h"

#include "engine/math/fixtab.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

const double kPi = std::acos(-1.0);
constexpr int32_t kOne = 65536;

// Distance between two angles on a circle of the given size.
int32_t angleError(int64_t a, int64_t b, int64_t turn)
{
    int64_t d = std::llabs(a - b) % turn;
    return (int32_t)std::min(d, turn - d);
}

// A deterministic spread of test values, small and large.
struct Lcg {
    uint32_t state = 12345;
    int32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return (int32_t)state >> (state & 15);
    }
};

// The angle as first written: folded with branches, equal magnitudes a case
// of their own.
int32_t referenceAtan2(int32_t y, int32_t x)
{
    uint32_t ax = x < 0 ? 0u - (uint32_t)x : (uint32_t)x, ay = y < 0 ? 0u - (uint32_t)y : (uint32_t)y;
    bool swapped = ay > ax;
    uint32_t small = swapped ? ax : ay, large = swapped ? ay : ax;
    int32_t t = 128;
    if (small != large) {
        uint32_t index;
        if (small < 0x800000) {
            index = (large / 2 + small * 256) / large;
        } else {
            uint64_t r = ((uint64_t)small << 32) / large;
            index = (uint32_t)((r >> 24) + ((r >> 23) & 1));
        }
        t = kFixAtan[index];
    }
    int32_t first = swapped ? 256 - t : t;
    if (y < 0)
        return x < 0 ? first - 512 : -first;
    return x < 0 ? 512 - first : first;
}

// The sine and cosine as first written: a switch over the quadrant.
void referenceSinCos(int32_t a, int32_t *sine, int32_t *cosine)
{
    uint32_t i = (uint32_t)a & 255;
    int32_t up = kFixSine[i], down = kFixSine[256 - i];
    switch (((uint32_t)a >> 8) & 3) {
    case 0: *sine = up; *cosine = down; break;
    case 1: *sine = down; *cosine = -up; break;
    case 2: *sine = -up; *cosine = -down; break;
    default: *sine = -down; *cosine = up; break;
    }
}

} // namespace

struct AngleCase {
    int32_t a, expected;
};

TEST(FixTrig, SineEdgeCases)
{
    const AngleCase cases[] = {
        {0, 0}, {256, 65536}, {512, 0}, {768, -65536}, {-256, -65536}, {1024, 0}, {128, 46340}, {-128, -46340},
    };
    for (const AngleCase &c : cases)
        EXPECT_EQ(FIX_sin(c.a), c.expected) << c.a;
    EXPECT_EQ(FIX_sin(1024 + 5), FIX_sin(5));
    EXPECT_EQ(FIX_sin(INT32_MIN + 5), FIX_sin(5));
    EXPECT_EQ(FIX_cos(0), 65536);
    EXPECT_EQ(FIX_cos(512), -65536);
    EXPECT_EQ(FIX_cos(INT32_MAX), FIX_sin(255)); // 0x7FFFFFFF is angle 1023
}

TEST(FixTrig, SinCosAgreesWithSinAndCos)
{
    for (int32_t a = -2048; a <= 2048; a++) {
        int32_t s, c;
        FIX_sincos(a, &s, &c);
        ASSERT_EQ(s, FIX_sin(a)) << a;
        ASSERT_EQ(c, FIX_sin(a + 256)) << a;
        ASSERT_EQ(c, FIX_cos(a)) << a;
    }
}

// Every plain angle, and the high bits that only wrap, against the switch
// over quadrants; the fine angles through the same quarter look-up.
TEST(FixTrig, SinCosAgreesWithTheQuadrantSwitch)
{
    std::vector<int32_t> angles = {INT32_MIN, INT32_MAX, INT32_MIN + 255, INT32_MAX - 256};
    for (int32_t a = -2048; a <= 2048; a++)
        angles.push_back(a);
    for (int32_t a = 0; a < 1024; a++)
        angles.push_back(a + 0x12345400);
    for (int32_t a : angles) {
        int32_t s, c, rs, rc;
        FIX_sincos(a, &s, &c);
        referenceSinCos(a, &rs, &rc);
        ASSERT_EQ(s, rs) << a;
        ASSERT_EQ(c, rc) << a;
        ASSERT_EQ(FIX_sin(a), rs) << a;
        ASSERT_EQ(FIX_cos(a), rc) << a;
    }
    for (int32_t a = -70000; a <= 70000; a++) {
        int32_t s, c, rs, rc;
        FIX_sincosfine(a, &s, &c);
        referenceSinCos(a >> 6, &rs, &rc);
        int32_t d = ((a & 63) * 411774) >> 9;
        ASSERT_EQ(s, rs + (((rc >> 2) * d) >> 21)) << a;
        ASSERT_EQ(c, rc - (((rs >> 2) * d) >> 21)) << a;
    }
}

TEST(FixTrig, FineSineFollowsTableAndCorrection)
{
    // Whole 1024ths read the table as they are.
    for (int32_t a = -1024; a <= 1024; a++) {
        ASSERT_EQ(FIX_sinfine(a * 64), FIX_sin(a)) << a;
        ASSERT_EQ(FIX_cosfine(a * 64), FIX_cos(a)) << a;
    }
    // In between, the first-order correction stays within two units of the true value.
    for (int32_t a = -70000; a <= 70000; a += 7) {
        int32_t s, c;
        FIX_sincosfine(a, &s, &c);
        ASSERT_EQ(s, FIX_sinfine(a));
        ASSERT_EQ(c, FIX_cosfine(a));
        double r = a * 2 * kPi / 65536;
        ASSERT_LE(std::abs(s - std::lround(65536 * std::sin(r))), 2) << a;
        ASSERT_LE(std::abs(c - std::lround(65536 * std::cos(r))), 2) << a;
    }
    // (a & 63) = 32 in the first quarter: sin(0) + (65536 >> 2) x d >> 21 with d = 25737.
    EXPECT_EQ(FIX_sinfine(32), (16384 * ((32 * 411774) >> 9)) >> 21);
}

struct Atan2Case {
    int32_t y, x, coarse, fine;
};

TEST(FixTrig, Atan2EdgeCases)
{
    const Atan2Case cases[] = {
        {0, 5, 0, 0},
        {5, 0, 256, 16384},
        {0, -5, 512, 32768},
        {-5, 0, -256, -16384},
        {3, 3, 128, 8192},
        {0, 0, 128, 8192},
        {3, -3, 384, 24576},
        {-3, 3, -128, -8192},
        {-3, -3, -384, -24576},
        {INT32_MIN, INT32_MIN, -384, -24576},
        {INT32_MAX, INT32_MIN, 384, 24577}, // a hair short of 45 degrees
    };
    for (const Atan2Case &c : cases) {
        EXPECT_EQ(FIX_atan2(c.y, c.x), c.coarse) << c.y << ", " << c.x;
        EXPECT_EQ(FIX_atan2fine(c.y, c.x), c.fine) << c.y << ", " << c.x;
    }
}

TEST(FixTrig, Atan2StaysWithinOneUnit)
{
    // Small vectors take the direct ratio, vectors of 0x800000 and more the wide one.
    const int32_t scales[] = {1, 1000, 0x800000, 0x10000000};
    for (int32_t scale : scales) {
        for (int32_t y = -40; y <= 40; y += 3) {
            for (int32_t x = -40; x <= 40; x += 5) {
                int32_t sy = (int32_t)((int64_t)y * scale / 40), sx = (int32_t)((int64_t)x * scale / 40);
                if (sx == 0 && sy == 0)
                    continue;
                double r = std::atan2((double)sy, (double)sx) / (2 * kPi);
                EXPECT_LE(angleError(FIX_atan2(sy, sx), std::llround(r * 1024), 1024), 1) << sy << ", " << sx;
                EXPECT_LE(angleError(FIX_atan2fine(sy, sx), std::llround(r * 65536), 65536), 1) << sy << ", " << sx;
                int32_t coarse = FIX_atan2(sy, sx), fine = FIX_atan2fine(sy, sx);
                EXPECT_TRUE(coarse >= -512 && coarse <= 512);
                EXPECT_TRUE(fine > -32768 && fine <= 32768);
            }
        }
    }
}

TEST(FixTrig, ArcSine)
{
    const AngleCase cases[] = {
        {0, 0},         {65536, 256},   {-65536, -256},  {70000, 256}, {INT32_MIN, -256},
        {32768, 85},    {-32768, -85},  {64000, 221},    {46341, 128}, {65535, 255},
    };
    for (const AngleCase &c : cases)
        EXPECT_EQ(FIX_asin(c.a), c.expected) << c.a;
    EXPECT_EQ(FIX_acos(0), 256);
    EXPECT_EQ(FIX_acos(65536), 0);
    EXPECT_EQ(FIX_acos(-65536), 512);
    // The interpolated stretch near 1.0 climbs without a step back.
    for (int32_t v = 64000; v < 65536; v++)
        ASSERT_LE(FIX_asin(v), FIX_asin(v + 1)) << v;
}

struct RatioCase {
    int32_t a, b, expected;
};

TEST(FixTrig, ArcSineOfRatio)
{
    const RatioCase cases[] = {
        {5, 5, 256},
        {-7, 5, -256},
        {1, 2, 85},
        {-1, 2, -85},
        {0, 0, -256},
        {0, 1, 0},
        // Numerators of 2.0 and more: the ratio 0.75 whatever the scale.
        {3 * kOne, 4 * kOne, FIX_asin(49152)},
        {-3000 * kOne, 4000 * kOne, FIX_asin(-49152)},
        // -b of INT32_MIN is taken in 64 bits: a <= -b holds first.
        {INT32_MIN, INT32_MIN, -256},
        {INT32_MIN + 1, INT32_MAX, -256},
    };
    for (const RatioCase &c : cases)
        EXPECT_EQ(FIX_asinratio(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(FixRoots, SquareRoot)
{
    EXPECT_EQ(FIX_sqrt(65536), 66080);
    EXPECT_EQ(FIX_sqrt(0), 0);
    // The fit stays within 1% from 1/65536 up.
    for (uint32_t v = 1; v < 0x80000000u; v += v / 97 + 1) {
        double exact = std::sqrt(v / 65536.0) * 65536;
        ASSERT_NEAR(FIX_sqrt((int32_t)v), exact, exact * 0.01 + 1) << v;
    }
    // Negative values are read as their unsigned bits, the range of the last fit segment.
    EXPECT_EQ(FIX_sqrt(INT32_MIN), 7047816 + 4915200);
}

TEST(FixRoots, Hypot)
{
    EXPECT_EQ(FIX_hypot(0, 0), 0);
    EXPECT_EQ(FIX_hypot(kOne, 0), kOne);
    EXPECT_EQ(FIX_hypot(0, -kOne), kOne);
    EXPECT_EQ(FIX_hypot(-kOne, 0), kOne);
    EXPECT_NEAR(FIX_hypot(3 * kOne, 4 * kOne), 5 * kOne, 5 * kOne / 250);
    EXPECT_NEAR(FIX_hypot(-300 * kOne, 400 * kOne), 500 * kOne, 500 * kOne / 250);
    // A length beyond 32768.0 does not fit: it saturates.
    EXPECT_EQ(FIX_hypot(INT32_MAX, INT32_MAX), INT32_MAX);
    EXPECT_EQ(FIX_hypot(INT32_MIN, 0), INT32_MAX);
}

// The length as first written: the angle's magnitude folded onto 0..256, then
// the nearer axis's component over that angle's cosine, in 64 bits.
int32_t referenceHypot(int32_t x, int32_t y)
{
    int32_t theta = std::abs(referenceAtan2(y, x));
    if (theta > 256)
        theta = 512 - theta;
    int64_t q = theta <= 128 ? std::llabs((int64_t)x) * 32768 / (kFixSine[256 - theta] / 2)
                             : std::llabs((int64_t)y) * 32768 / (kFixSine[theta] / 2);
    return q > INT32_MAX ? INT32_MAX : (int32_t)q;
}

// Steps over every octant at several scales, the 32-bit edges, equal and
// nearly equal magnitudes (where a 45-degree angle picks the axis), and a
// spread of large values.
TEST(FixRoots, AngleLengthAndBothTogetherAgreeWithTheFirstForms)
{
    std::vector<std::pair<int32_t, int32_t>> steps;
    for (int32_t scale : {1, 3, 255, kOne, kOne + 1, 1 << 22, (1 << 23) + 5, 1 << 25})
        for (int32_t x = -130; x <= 130; x++)
            for (int32_t y = -130; y <= 130; y++)
                steps.push_back({(int32_t)((int64_t)x * scale >> 2), (int32_t)((int64_t)y * scale >> 2)});
    const int32_t edges[] = {0, 1, -1, 2, 0x7FFFFF, 0x800000, 0x800001, kOne, -kOne, INT32_MAX, INT32_MIN,
                             INT32_MAX - 1, INT32_MIN + 1, 0x40000000, -0x40000000};
    for (int32_t a : edges)
        for (int32_t b : edges)
            steps.push_back({a, b});
    for (int32_t m : {1000, 0x7FFFFF, 0x800000, 100 * kOne, INT32_MAX - 300})
        for (int32_t d = -300; d <= 300; d++)
            for (int32_t sx : {1, -1})
                for (int32_t sy : {1, -1})
                    steps.push_back({sx * m, sy * (m - d)});
    Lcg lcg;
    for (int i = 0; i < 200000; i++)
        steps.push_back({lcg.next(), lcg.next()});
    int32_t wrong = 0;
    for (auto [x, y] : steps) {
        int32_t heading = 12345;
        int32_t length = FIX_hypotHeading(x, y, &heading);
        int32_t expected = referenceHypot(x, y);
        if (FIX_hypot(x, y) != expected || length != expected || heading != referenceAtan2(x, y) ||
            FIX_atan2(y, x) != referenceAtan2(y, x)) {
            ADD_FAILURE() << x << ", " << y << ": " << FIX_hypot(x, y) << " / " << length << " for " << expected
                          << ", heading " << heading << " for " << referenceAtan2(x, y) << ", angle "
                          << FIX_atan2(y, x) << " for " << referenceAtan2(y, x);
            if (++wrong == 10)
                break;
        }
    }
}

struct DivCase {
    int32_t a, b, expected;
};

TEST(FixDivision, Div)
{
    const DivCase cases[] = {
        {3 * kOne, 2 * kOne, 98304},
        {kOne, 3 * kOne, 21845},
        {-kOne, 3 * kOne, -21845},
        {7 * kOne, -2 * kOne, -229376},
        {-1, 3, -21845},
        {32767 * kOne, kOne, 32767 * kOne},
        // Trapping divisions saturate by the quotient's sign.
        {5, 0, INT32_MAX},
        {-5, 0, INT32_MIN},
        {0, 0, 0},
        {INT32_MIN, -1, INT32_MAX},
    };
    for (const DivCase &c : cases)
        EXPECT_EQ(FIX_div(c.a, c.b), c.expected) << c.a << " / " << c.b;
    // Within range it is the truncated 64-bit quotient.
    Lcg lcg;
    for (int i = 0; i < 20000; i++) {
        int32_t a = lcg.next(), b = lcg.next();
        if (b == 0)
            continue;
        int64_t q = (int64_t)a * 65536 / b;
        if (q >= INT32_MIN && q <= INT32_MAX) {
            ASSERT_EQ(FIX_div(a, b), q) << a << " / " << b;
        }
    }
}

// The division as first written: the quotient and remainder of a / b, the
// remainder's fraction added to the shifted quotient with the wrap of 32 bits.
int32_t referenceDiv(int32_t a, int32_t b)
{
    if (b == 0)
        return a > 0 ? INT32_MAX : a < 0 ? INT32_MIN : 0;
    if (b == -1 && a == INT32_MIN)
        return INT32_MAX;
    int32_t q = a / b, r = a % b;
    return (int32_t)(((uint32_t)q << 16) + (uint32_t)(int32_t)((int64_t)r * 65536 / b));
}

// Every sign, the 32-bit edges, quotients that wrap (huge ratios), fractions
// only (tiny ones) and a dense grid around the 16-bit boundaries.
TEST(FixDivision, DivAgreesWithQuotientAndRemainderEverywhere)
{
    std::vector<int32_t> values = {0,      1,          -1,         2,         -2,         3,         7,
                                   32767,  32768,      -32768,     65535,     65536,      -65536,    65537,
                                   0x7FFF, 0x7FFFFFFF, INT32_MIN,  INT32_MIN + 1, INT32_MAX - 1, 0x40000000,
                                   -0x40000000, 0x7FFF0000, -0x7FFF0000, 0x00010001, 23170, 11585};
    for (int32_t v = -300; v <= 300; v++)
        for (int32_t scale : {1, 97, 32768, 65536, 1 << 20})
            values.push_back((int32_t)((int64_t)v * scale));
    Lcg lcg;
    for (int i = 0; i < 400; i++)
        values.push_back(lcg.next());
    int32_t wrong = 0;
    for (int32_t a : values) {
        for (int32_t b : values) {
            if (FIX_div(a, b) != referenceDiv(a, b)) {
                ADD_FAILURE() << a << " / " << b << ": " << FIX_div(a, b) << " for " << referenceDiv(a, b);
                if (++wrong == 10)
                    return;
            }
        }
    }
}

TEST(FixDivision, DivWideAndDivMod)
{
    const DivCase cases[] = {
        {3 * kOne, 2 * kOne, 98304},
        {-1, 3, -21845},
        {INT32_MAX, 1, INT32_MAX},
        {INT32_MIN, 1, INT32_MIN},
        {INT32_MIN, -1, INT32_MAX},
        {kOne, -1, INT32_MIN},
        {5, 0, INT32_MAX},
        {-5, 0, INT32_MIN},
        {0, 0, 0},
    };
    for (const DivCase &c : cases) {
        EXPECT_EQ(FIX_divwide(c.a, c.b), c.expected) << c.a << " / " << c.b;
        int32_t r = 12345;
        EXPECT_EQ(FIX_divmod(c.a, c.b, &r), c.expected) << c.a << " / " << c.b;
        EXPECT_EQ(r, c.b ? (int32_t)((int64_t)c.a * 65536 % c.b) : 0) << c.a << " % " << c.b;
    }
    int32_t r;
    EXPECT_EQ(FIX_divmod(1, 3, &r), 21845);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(FIX_divmod(-1, 3, &r), -21845);
    EXPECT_EQ(r, -1);
}

TEST(FixDivision, Reciprocal)
{
    const DivCase cases[] = {
        {kOne, 0, kOne},
        {2 * kOne, 0, 32768},
        {-4 * kOne, 0, -16384},
        {3, 0, 1431655765},
        {-2, 0, INT32_MIN},
        // 2^32 / x does not fit for these: saturated.
        {0, 0, INT32_MAX},
        {1, 0, INT32_MAX},
        {2, 0, INT32_MAX},
        {-1, 0, INT32_MIN},
    };
    for (const DivCase &c : cases)
        EXPECT_EQ(FIX_recip(c.a), c.expected) << c.a;
}

struct MulDivCase {
    int32_t a, b, c, expected;
};

TEST(FixDivision, MulDiv)
{
    const MulDivCase cases[] = {
        {6, 7, 3, 14},
        {-7, 2, 4, -3},
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
        {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
        {100000, 100000, 1000, 10000000},
        {INT32_MAX, 4, 2, INT32_MAX},
        {INT32_MIN, 4, 2, INT32_MIN},
        {5, 5, 0, INT32_MAX},
        {-5, 5, 0, INT32_MIN},
        {0, 5, 0, 0},
    };
    for (const MulDivCase &c : cases)
        EXPECT_EQ(FIX_muldiv(c.a, c.b, c.c), c.expected) << c.a << " x " << c.b << " / " << c.c;
}

struct LerpCase {
    int32_t a, b, t, expected;
};

TEST(FixInterpolation, Lerp)
{
    const LerpCase cases[] = {
        {0, 10, 32768, 5},  {0, 1, 32768, 1},    {0, -1, 32768, 0},      {10, 20, 0, 10},
        {10, 20, 65536, 20}, {20, 10, 16384, 18}, {-kOne, kOne, 49152, 32768}, {0, 3, 21845, 1},
    };
    for (const LerpCase &c : cases)
        EXPECT_EQ(FIX_lerp(c.a, c.b, c.t), c.expected) << c.a << " " << c.b << " " << c.t;
}

TEST(FixInterpolation, Clamp)
{
    EXPECT_EQ(FIX_clamp(5, 0, 10), 5);
    EXPECT_EQ(FIX_clamp(-5, 0, 10), 0);
    EXPECT_EQ(FIX_clamp(15, 0, 10), 10);
}

TEST(FixMatrix, MatMulRoundsEachTerm)
{
    const int32_t identity[9] = {kOne, 0, 0, 0, kOne, 0, 0, 0, kOne};
    const int32_t m[9] = {1 * kOne, 2 * kOne, 3 * kOne, -4 * kOne, 5 * kOne, 6 * kOne, 7, -8, 9};
    int32_t out[9];
    FIX_matmul3(identity, m, out);
    for (int e = 0; e < 9; e++)
        EXPECT_EQ(out[e], m[e]);
    // Three products of half a unit round up one by one to 3, not to 2 as their sum would.
    int32_t ones[9], halves[9];
    for (int e = 0; e < 9; e++) {
        ones[e] = 1;
        halves[e] = 32768;
    }
    FIX_matmul3(ones, halves, out);
    for (int e = 0; e < 9; e++)
        EXPECT_EQ(out[e], 3);
}

TEST(FixMatrix, MatMulMayWriteOverAnInput)
{
    const int32_t a[9] = {kOne, 2 * kOne, 0, -kOne, kOne / 2, 3 * kOne, 100, 200, 300};
    const int32_t b[9] = {0, kOne, 0, -kOne, 0, 0, 0, 0, kOne * 2};
    int32_t expected[9], left[9], right[9];
    FIX_matmul3(a, b, expected);
    std::copy(a, a + 9, left);
    FIX_matmul3(left, b, left);
    std::copy(b, b + 9, right);
    FIX_matmul3(a, right, right);
    for (int e = 0; e < 9; e++) {
        EXPECT_EQ(left[e], expected[e]);
        EXPECT_EQ(right[e], expected[e]);
    }
}

TEST(FixMatrix, VecMatShiftsTheSumOnce)
{
    const int32_t identity[9] = {kOne, 0, 0, 0, kOne, 0, 0, 0, kOne};
    int32_t v[3] = {kOne, -2 * kOne, 12345}, out[3];
    FIX_vecmat3(v, identity, out);
    EXPECT_EQ(out[0], kOne);
    EXPECT_EQ(out[1], -2 * kOne);
    EXPECT_EQ(out[2], 12345);
    // No rounding: 3 x 0.5 raw units is 1; the shift is arithmetic, so -1 raw stays -1.
    const int32_t halves[9] = {32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768};
    const int32_t ones[3] = {1, 1, 1};
    FIX_vecmat3(ones, halves, out);
    EXPECT_EQ(out[0], 1);
    const int32_t minus[3] = {-1, 0, 0};
    FIX_vecmat3(minus, identity, out);
    EXPECT_EQ(out[0], -1);
    // The result may replace the vector.
    FIX_vecmat3(v, halves, v);
    EXPECT_EQ(v[0], (kOne - 2 * kOne + 12345) / 2 - 1); // floor of -26767.5
    // Sums beyond int64 wrap as 64-bit hardware sums do: 3 x 2^62 is -2^62.
    const int32_t mins[9] = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN,
                             INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
    const int32_t vmin[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
    FIX_vecmat3(vmin, mins, out);
    EXPECT_EQ(out[0], 0);
}
