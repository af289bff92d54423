#include "game/match/player/intercept.h"

#include <gtest/gtest.h>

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

} // namespace
