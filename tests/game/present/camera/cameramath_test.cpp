// The camera's angle arithmetic: view angles, the follow, arc clamps and
// angular distances.
#include "game/present/camera/cameramath.h"

#include <gtest/gtest.h>

TEST(CameraMath, ViewAnglesFromAPointToAPoint)
{
    struct Case {
        int32_t p[3];
        uint16_t heading, pitch;
    } cases[] = {
        {{1000, 0, 0}, 16384, 0},
        {{0, 1000, -1000}, 0, 57344},
        {{0, 0, 1000}, 32768, 0},
        {{-1000, 0, 0}, 49152, 0},
    };
    const int32_t origin[3] = {0, 0, 0};
    for (const Case &c : cases) {
        int32_t p[3] = {c.p[0] << 16, c.p[1] << 16, c.p[2] << 16};
        uint16_t h = 0, v = 0;
        CAM_viewAngles(p, origin, &h, &v);
        EXPECT_NEAR(h, c.heading, 1) << c.p[0] << " " << c.p[1] << " " << c.p[2];
        EXPECT_EQ(v, c.pitch) << c.p[0] << " " << c.p[1] << " " << c.p[2];
    }
}

TEST(CameraMath, TheFollowNeverPassesItsTargetAndWrapsThroughZero)
{
    struct Case {
        uint16_t c, w;
        int32_t rate, step;
        uint16_t expect;
    } cases[] = {
        {1000, 2000, 4, 1 << 16, 1125},       // (1000 / 4) / 2
        {1000, 2000, 4, 3 << 16, 1375},       // three ticks
        {1000, 2000, 1, 8 << 16, 2000},       // would pass: stops on it
        {65000, 500, 4, 1 << 16, 65000 + 129}, // the short way, through 0
        {65000, 500, 1, 4 << 16, 500},        // wraps and stops on it
        {500, 65000, 1, 4 << 16, 65000},
        {0, 32768, 2, 1 << 16, 57344},        // half a turn turns through 0
        {1000, 2000, 4, 0x8000, 1000},        // below one tick: no move
    };
    for (const Case &c : cases)
        EXPECT_EQ(CAM_follow(c.c, c.w, c.rate, c.step), c.expect) << c.c << " -> " << c.w;
}

TEST(CameraMath, ArcClampsForHeadingAndPitch)
{
    struct Case {
        uint16_t v, low, high;
        int pitch;
        uint16_t expect;
    } cases[] = {
        {5000, 10000, 20000, 0, 10000},
        {25000, 10000, 20000, 0, 20000},
        {15000, 10000, 20000, 0, 15000},
        {60000, 50000, 64000, 1, 60000},
        {1000, 50000, 64000, 1, 64000},  // pitch below half a turn: the high end
        {40000, 50000, 64000, 1, 50000},
        {2000, 60000, 5000, 0, 2000},    // through 0
        {8000, 60000, 5000, 0, 5000},
        {40000, 60000, 5000, 0, 60000},
        {62000, 60000, 5000, 1, 62000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CAM_arcClamp(c.v, c.low, c.high, c.pitch), c.expect) << c.v << " in " << c.low << ".." << c.high;
}

TEST(CameraMath, AngularDistanceAcrossZero)
{
    EXPECT_EQ(CAM_angularDistance(60000, 1000), 6536);
    EXPECT_EQ(CAM_angularDistance(1000, 60000), 6536);
    EXPECT_EQ(CAM_angularDistance(30000, 20000), 10000);
    EXPECT_EQ(CAM_mulRound(3 << 16, 0x8000), 0x18000);
    EXPECT_EQ(CAM_mulRound(1, 0x8000), 1);   // half rounds up
    EXPECT_EQ(CAM_mulRound(-1, 0x8000), 0);
}
