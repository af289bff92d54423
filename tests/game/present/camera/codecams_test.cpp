// The programmed cameras: the turntable in and out of practice, the reverse
// orbit across its look-at point, the shake's jolts over its updates, the
// restart side view on either side of the spot, the end camera near the
// corners.
#include "game/present/cam.h"
#include "game/present/camera/camerarec.h"

#include "game/match/pitch.h"
#include "tests/game/present/camera/camfixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST_F(CameraTest, TheTurntableStartsByMatchTypeAndTurnsByTheStep)
{
    const struct {
        int32_t matchType;
        int32_t fov, position[3], pitch, heading;
    } cases[] = {{0, 4620, {0, 160, 0}, 1194, 0}, {3, 4620, {0, 160, 0}, 1194, 0}, {1, 4932, {-417, 474, -155}, 0, 16384}};
    for (const auto &c : cases) {
        start(plainSource());
        view().matchType = c.matchType;
        CAM_select(18, 1);
        CameraState &st = state();
        EXPECT_EQ(c.fov, st.fov) << c.matchType;
        EXPECT_EQ(c.pitch, st.pitch) << c.matchType;
        EXPECT_TRUE(st.flags & CAM_CALLERSTEP);
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(c.position[k] << 16, st.position[k]) << c.matchType;
        int32_t heading = st.heading;
        CAM_update(2 << 16);
        EXPECT_EQ((uint16_t)(heading + 600), st.heading) << c.matchType;
        CAM_shutdown();
    }
}

TEST_F(CameraTest, TheShakeJoltsEveryOtherUpdateAndDiesAway)
{
    start(plainSource());
    CAM_select(20, 1); // the switch runs the first update
    CameraState &st = state();
    std::vector<int32_t> x, y, z;
    int32_t last[3] = {st.position[0], st.position[1], st.position[2]};
    auto note = [&] {
        int32_t d[3];
        for (int k = 0; k < 3; k++) {
            d[k] = (st.position[k] - last[k]) >> 16;
            last[k] = st.position[k];
        }
        if (d[0])
            x.push_back(d[0]);
        if (d[1])
            y.push_back(d[1]);
        if (d[2])
            z.push_back(d[2]);
    };
    // The switch's own update gave the first jolt: +4, +4, +6 from the start.
    x = {4}, y = {4}, z = {6};
    for (int i = 0; i < 16; i++) {
        CAM_update(1 << 16);
        note();
    }
    EXPECT_EQ((std::vector<int32_t>{4, -3, 2, -1}), x);
    EXPECT_EQ((std::vector<int32_t>{6, -4, 4, -2, 2}), z);
    EXPECT_EQ((std::vector<int32_t>{4, -2, 2}), y);
    // Started again, the amplitudes are back at 6, 4, 4: after the switch's
    // jolt they stand where the first one left them.
    CAM_select(0, 1);
    CAM_select(20, 1);
    EXPECT_EQ(-4, st.work[0]);
    EXPECT_EQ(-3, st.work[1]);
    EXPECT_EQ(-2, st.work[2]);
}

TEST_F(CameraTest, TheReverseOrbitStandsAcrossItsLookAtPoint)
{
    start(plainSource());
    CAM_select(20, 1); // its start sets the orbit's distance and turn
    CameraState &st = state();
    st.work[0] = 100;
    st.work[1] = 0;
    st.look[0] = 50 << 16, st.look[2] = -20 << 16;
    st.position[1] = 100 << 16;
    st.heading = 0;
    CAM_select(19, 0);
    CAM_update(1 << 16);
    // Heading 0 + half a turn: sin 0, cos -1, so z lies 100 before the point.
    EXPECT_NEAR(50 << 16, st.position[0], 1 << 12);
    EXPECT_NEAR(-120 << 16, st.position[2], 1 << 12);
    EXPECT_EQ(0, st.heading);
    EXPECT_EQ((uint16_t)-8192, st.pitch); // 45 degrees down
}

TEST_F(CameraTest, TheSideViewStandsBesideTheSpot)
{
    const struct {
        int32_t x, z;
        uint32_t phase;
        int32_t cameraX;
        uint16_t pitch;
    } cases[] = {{100, 300, 2, 980, 59384}, {0, 300, 2, 880, 59384}, {-100, -50, 2, 1100, 57384}, {-100, -50, 5, 780, 59384}};
    for (const auto &c : cases) {
        start(plainSource());
        view().restartSpot[0] = c.x, view().restartSpot[1] = 0, view().restartSpot[2] = c.z;
        view().phase = c.phase;
        CAM_select(21, 1);
        CameraState &st = state();
        EXPECT_EQ(c.cameraX << 16, st.position[0]) << c.x << " " << c.phase;
        EXPECT_EQ(800 << 16, st.position[1]);
        EXPECT_EQ(c.z << 16, st.position[2]);
        EXPECT_EQ(c.pitch, st.pitch) << c.x << " " << c.phase;
        EXPECT_EQ(16384, st.heading);
        EXPECT_EQ(4000, st.fov);
        EXPECT_EQ(c.x << 16, st.look[0]);
        CAM_shutdown();
    }
}

TEST_F(CameraTest, TheEndCameraStaysNearThePitchAndAboveTheBall)
{
    start(plainSource());
    const PitchGeometry *p = PITCH_get();
    const int32_t hw = p->halfWidth, hl = p->halfLength;
    const struct {
        int32_t x, y, z;
        uint16_t heading;
    } cases[] = {{0, 0, 0, 0}, {hw, 0, -hl, 0}, {-hw, 0, -hl, 8192}, {hw, 40, hl, 40000}, {-hw, 0, hl, 57000},
                 {0, 300, 0, 0}};
    for (const auto &c : cases) {
        CAM_select(23, 1);
        CameraState &st = state();
        st.heading = c.heading;
        ball(c.x, c.y, c.z);
        CAM_update(1 << 16);
        int32_t x = st.position[0] >> 16, y = st.position[1] >> 16, z = st.position[2] >> 16;
        EXPECT_LE(std::abs(x), hw + 320 + 1) << c.x << "," << c.z << " heading " << c.heading;
        EXPECT_LE(std::abs(z), hl + 320 + 1) << c.x << "," << c.z << " heading " << c.heading;
        EXPECT_GE(y, 159) << c.x << "," << c.z;
        EXPECT_EQ(c.heading, st.heading); // the heading does not change
        EXPECT_TRUE(st.pitch == 0 || st.pitch >= 32768) << st.pitch; // level or looking down
    }
    // Open pitch: straight behind the ball at the full distance, at 160.
    CAM_select(23, 1);
    ball(0, 0, 0);
    CAM_update(1 << 16);
    EXPECT_EQ(0, state().position[0]);
    EXPECT_EQ(-1120 << 16, state().position[2]);
    EXPECT_EQ(160 << 16, state().position[1]);
}

} // namespace

namespace {

// A shot of 25 words: start (10, 20, 30), end (110, 220, 330), look-at from
// (0, 0, 100) to (0, 0, 300), field of view 5000 to 7000.
std::vector<long> shotWords(long positionFlags, long duration, long delay)
{
    std::vector<long> w(25, 0);
    const long words[] = {10, 20, 30, 110, 220, 330};
    for (int i = 0; i < 6; i++)
        w[(size_t)i] = words[i];
    w[6] = duration, w[7] = delay, w[8] = positionFlags;
    w[11] = 100, w[14] = 300, w[15] = duration, w[16] = delay, w[17] = 2;
    w[18] = 5000, w[19] = 7000, w[20] = duration, w[21] = delay, w[22] = 2;
    w[23] = 77, w[24] = 55;
    return w;
}

} // namespace

TEST_F(CameraTest, TheShotCameraPlaysItsMovesToTheEnd)
{
    const struct {
        const char *what;
        long flags, duration, delay;
        bool mirrored;
        int32_t step;         // 16.16 ticks (whole) of the update after the start
        int32_t position[3];  // whole units after it
        int32_t fov;
    } cases[] = {
        {"half way", 2, 10 << 16, 0, false, 5 << 16, {60, 120, 180}, 6000},
        {"before its delay", 2, 10 << 16, 4 << 16, false, 3 << 16, {10, 20, 30}, 5000},
        {"past its end", 2, 10 << 16, 0, false, 30 << 16, {110, 220, 330}, 7000},
        {"zero duration counts as reached", 2, 0, 0, false, 1 << 16, {110, 220, 330}, 7000},
        {"mirrored", 2, 10 << 16, 0, true, 5 << 16, {60, 120, -180}, 6000},
        {"to the setup's reference point", 8, 10 << 16, 0, false, 10 << 16, {400, 500, 600}, 9000},
        {"no move", 0, 10 << 16, 0, false, 5 << 16, {10, 20, 30}, 6000},
    };
    for (const auto &c : cases) {
        CameraSource src = plainSource();
        src.lists[2] = {shotWords(c.flags, c.duration, c.delay)};
        src.setups[2].reference[0] = 400, src.setups[2].reference[1] = 500, src.setups[2].reference[2] = 600;
        start(src);
        state().userCamera = 2;
        view().restartTeam = 1;
        view().direction[1] = c.mirrored ? 1 : 0;
        CAM_select(22, 0);
        CameraState &st = state();
        EXPECT_EQ(2u, st.shotList) << c.what;
        EXPECT_EQ(55, st.extra) << c.what;
        EXPECT_EQ(77, CAM_getShotDepthOfField()) << c.what;
        // Camera 22 takes its step from the ticks the match ran.
        view().ticks = (uint32_t)(c.step >> 16);
        CAM_update(0);
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(c.position[k], st.position[k] >> 16) << c.what << " axis " << k;
        EXPECT_EQ(c.fov, st.fov) << c.what;
        CAM_shutdown();
    }
}

TEST_F(CameraTest, TheShotCameraKeepsTheViewForAnEmptyList)
{
    CameraSource src = plainSource();
    src.lists[1].clear();
    start(src);
    CameraState &st = state();
    st.userCamera = 1;
    st.position[0] = 123 << 16;
    st.fov = 4321;
    CAM_select(22, 0);
    CAM_update(1 << 16);
    EXPECT_EQ(123 << 16, st.position[0]);
    EXPECT_EQ(4321, st.fov);
}
