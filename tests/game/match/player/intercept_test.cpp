#include "game/match/player/intercept.h"

#include "engine/math/fix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

constexpr int32_t kOne = 0x10000;

TEST(Intercept, TheReciprocalsAreWholeDivisionsOf65536)
{
    const int32_t *r = PLAYER_getReciprocals();
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 65536);
    EXPECT_EQ(r[3], 21845);
    EXPECT_EQ(r[179], 366);
}

struct InterceptCase {
    const char *what;
    GamePoint player;
    int32_t speed;
    GamePoint object;
    int32_t vx, vz;
    int32_t xLimit, zLimit;
    int32_t ticks;
    GamePoint meet;
};

TEST(Intercept, TicksAndMeetingPoints)
{
    const InterceptCase cases[] = {
        // Coming straight at him at 100 a tick: the needed speed round(6000 /
        // t) - 100 is within his 6 from tick 57 but falls on to 0 as the ball
        // passes him at 60; it stops falling at 61.
        {"straight on", {0, 0, 0}, 6 * kOne, {0, 0, 6000}, 0, -100 * kOne, 2000, 7000, 61, {0, 0, -100}},
        // Moving away at an angle from a player who cannot run.
        {"no speed", {0, 0, 0}, 0, {0, 0, 500}, 10 * kOne, 5 * kOne, 2000, 3000, -1, {1790, 0, 1395}},
        // The perpendicular distance over his speed is 180 ticks or more.
        {"too far aside", {0, 0, 0}, kOne, {0, 0, 2000}, 8 * kOne, 8 * kOne, 20000, 20000, -1,
         {8 * 1413, 0, 2000 + 8 * 1413}},
        // Running off the side before he can catch it.
        {"beyond the limit", {0, 0, 0}, 5 * kOne, {1000, 0, 0}, 20 * kOne, 0, 1200, 3000, -1, {1220, 0, 0}},
        // A slow ball rolling across in front of him.
        {"across", {0, 0, 0}, 6 * kOne, {-300, 0, 300}, 4 * kOne, 0, 2000, 3000, 56, {-76, 0, 300}},
    };
    for (const InterceptCase &c : cases) {
        GamePoint out = {1, 1, 1};
        int32_t t = PLAYER_interceptTicks(&c.player, c.speed, &c.object, c.vx, c.vz, c.xLimit, c.zLimit, &out);
        EXPECT_EQ(t, c.ticks) << c.what;
        EXPECT_EQ(out.x, c.meet.x) << c.what;
        EXPECT_EQ(out.y, 0) << c.what;
        EXPECT_EQ(out.z, c.meet.z) << c.what;
    }
}

// The search as first written: every tick walked to the last, the needed
// speed measured at each.
int32_t walkEveryTick(const GamePoint *P, int32_t speed, const GamePoint *O, int32_t vx, int32_t vz, int32_t xLimit,
                      int32_t zLimit, GamePoint *out)
{
    const int32_t *inverse = PLAYER_getReciprocals();
    int32_t s = speed >> 16, wx = vx >> 16, wz = vz >> 16;
    *out = {O->x, 0, O->z};
    int32_t dx = O->x - P->x, dz = O->z - P->z;
    int32_t d = FX_octDistance(dx, dz);
    int32_t a = (FIX_atan2(dx, dz) - FIX_atan2(wx, wz)) & 1023;
    if (a > 512)
        a = 1024 - a;
    int32_t t = 1;
    if (a > 14 && a < 256) {
        if (s == 0) {
            out->x += 179 * wx, out->z += 179 * wz;
            return -1;
        }
        int32_t sine, cosine;
        FIX_sincos(a, &sine, &cosine);
        int32_t q = FX_mul(d, sine);
        int64_t e = (int64_t)FX_mul(d, cosine) * s - (int64_t)FX_octDistance(wx, wz) * q;
        int32_t k = q / s;
        if (e < 0) {
            if (k >= 2) {
                out->x += (k - 1) * wx, out->z += (k - 1) * wz;
                if (k > 179)
                    return -1;
                t = k;
            }
        } else if (e == 0) {
            out->x += k * wx, out->z += k * wz;
            return k + 1;
        }
    }
    for (int32_t prev = 10000; t <= 179; t++) {
        out->x += wx, out->z += wz;
        if (std::abs(out->x) > xLimit || std::abs(out->z) > zLimit)
            return -1;
        int32_t r = FX_octDistance(FX_mul(dx, inverse[t]) + wx, FX_mul(dz, inverse[t]) + wz);
        if (r <= s && prev <= r)
            return t;
        prev = r;
    }
    return -1;
}

// A walk given up once no later tick can meet answers as the whole walk:
// the same ticks and the same point, met or not, for objects faster and
// slower than the runner, near and far, at every angle and both signs, up to
// and past the limits.
TEST(Intercept, AWalkCutShortAnswersAsTheWholeWalk)
{
    std::mt19937 rng(62);
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    int32_t met = 0, missed = 0;
    auto check = [&](const GamePoint &P, int32_t speed, const GamePoint &O, int32_t vx, int32_t vz, int32_t xl,
                     int32_t zl) {
        GamePoint want = {7, 7, 7}, got = {7, 7, 7};
        int32_t w = walkEveryTick(&P, speed, &O, vx, vz, xl, zl, &want);
        int32_t g = PLAYER_interceptTicks(&P, speed, &O, vx, vz, xl, zl, &got);
        (w < 0 ? missed : met)++;
        ASSERT_EQ(g, w) << P.x << "," << P.z << " s " << speed << " O " << O.x << "," << O.z << " v " << vx << ","
                        << vz;
        ASSERT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z)
            << P.x << "," << P.z << " s " << speed << " O " << O.x << "," << O.z << " v " << vx << "," << vz;
    };
    // A grid about the runner: every object offset, velocity and speed a
    // player or the ball has, with the fractions that round each way.
    const int32_t speeds[] = {-kOne, 0, kOne / 2, kOne, 3 * kOne + 1, 5 * kOne + kOne / 2, 7 * kOne, 9 * kOne - 1,
                              12 * kOne};
    for (int32_t ox = -2400; ox <= 2400; ox += 400)
        for (int32_t oz = -2400; oz <= 2400; oz += 300)
            for (int32_t vx = -11; vx <= 11; vx += 2)
                for (int32_t vz = -12; vz <= 12; vz += 3)
                    for (int32_t speed : speeds)
                        check({0, 0, 0}, speed, {ox, 0, oz}, vx * kOne + kOne / 3, vz * kOne - kOne / 5, 3400,
                              5200);
    // Anywhere on the pitch, fast balls and tight limits.
    for (int32_t n = 0; n < 200000; n++) {
        GamePoint P = {pick(-3400, 3400), 0, pick(-5200, 5200)};
        GamePoint O = {pick(-3400, 3400), 0, pick(-5200, 5200)};
        if (n % 4 == 0)
            O = {P.x + pick(-200, 200), 0, P.z + pick(-200, 200)};
        int32_t reach = n % 3 == 0 ? 40 : 12;
        check(P, pick(-kOne, 12 * kOne), O, pick(-reach * kOne, reach * kOne), pick(-reach * kOne, reach * kOne),
              n % 5 == 0 ? pick(0, 4000) : 3400, n % 7 == 0 ? pick(0, 6000) : 5200);
    }
    // Extreme offsets and velocities.
    for (int32_t big : {INT32_MAX / 4, INT32_MIN / 4, 1 << 24})
        for (int32_t v : {INT32_MIN, INT32_MAX, 0, -kOne, 0x7FFF0000})
            check({0, 0, 0}, 6 * kOne, {big, 0, -big}, v, v / 3, INT32_MAX, INT32_MAX);
    EXPECT_GT(met, 10000);
    EXPECT_GT(missed, 10000);
}

} // namespace
