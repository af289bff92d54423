// The scene camera: its requests by first match, moves that jump on a cut,
// timed behaviours without a duration, the orbit about its look-at point and
// the spline follower along a track of cubic segments.
#include "game/present/scenecam.h"

#include "engine/mem/byteorder.h"
#include "game/match/scenes.h"
#include "game/match/scenes/scenefile.h"
#include "game/match/scenes/sceneplayer.h"
#include "tools/zantdata/scene_writer.h"
#include "tests/game/present/camera/camfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kOne = 0x10000;

void put3(int32_t out[3], int32_t x, int32_t y, int32_t z)
{
    out[0] = x * kOne;
    out[1] = y * kOne;
    out[2] = z * kOne;
}

class SceneCamTest : public CameraTest {
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        start(plainSource());
        CAM_clearSceneBlock();
        CAM_select(17, 1);
        block().command = SCENECAM_ACTIVE;
    }
    SceneCameraBlock &block() { return *CAM_getSceneBlock(); }
    void requestNow(uint32_t bits)
    {
        block().command |= SCENECAM_REQUEST | bits;
        CAM_update(0);
    }
};

TEST_F(SceneCamTest, RequestsTakeTheFirstMatchOfEachGroupAndAnnounceTheChange)
{
    const int32_t object[3] = {10 * kOne, 0, 20 * kOne};
    const struct Case {
        const char *what;
        uint32_t bits;
        int32_t position[3]; // whole units
        int32_t followOffset[3];
        int32_t moveDelta0;
        int32_t fov;
        uint16_t heading;
    } cases[] = {
        {"place before move", SCENECAM_REQ_PLACE | SCENECAM_REQ_MOVE, {100, 50, 200}, {0, 0, 0}, 0, 0, 0},
        {"move", SCENECAM_REQ_MOVE, {0, 0, 0}, {0, 0, 0}, 40, 0, 0},
        {"place then follow offset", SCENECAM_REQ_PLACE | SCENECAM_REQ_FOLLOW, {100, 50, 200}, {90, 50, 180}, 0, 0, 0},
        {"follow offset alone", SCENECAM_REQ_FOLLOW, {0, 0, 0}, {-10, 0, -20}, 0, 0, 0},
        {"scene fov before its move", SCENECAM_REQ_FOV | SCENECAM_REQ_FOVMOVE, {0, 0, 0}, {0, 0, 0}, 0, 5000, 0},
        {"saved angles before the pan", SCENECAM_REQ_RESTOREANGLES | SCENECAM_REQ_PAN, {0, 0, 0}, {0, 0, 0}, 0, 0, 1234},
    };
    for (const Case &c : cases) {
        CAM_select(0, 1);
        CAM_clearSceneBlock();
        CAM_select(17, 1);
        SceneCameraBlock &b = block();
        b.command = SCENECAM_ACTIVE;
        put3(b.point, 100, 50, 200);
        put3(b.moveFrom, 0, 10, 0);
        put3(b.moveTo, 40, 10, 0);
        b.follow = object;
        b.sceneFov = 5000;
        b.fovTo = 9000;
        b.savedHeading = 1234;
        b.panTargetHeading = 5000;
        int before = cameraEvents();
        requestNow(c.bits);
        CameraState &st = state();
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(c.position[k] * kOne, st.position[k]) << c.what << " axis " << k;
            EXPECT_EQ(c.followOffset[k] * kOne, b.followOffset[k]) << c.what << " axis " << k;
        }
        EXPECT_EQ(c.moveDelta0 * kOne, b.moveDelta[0]) << c.what;
        EXPECT_EQ(c.fov, st.fov) << c.what;
        EXPECT_EQ(0, b.fovDelta) << c.what;
        EXPECT_EQ(c.heading, st.heading) << c.what;
        EXPECT_EQ(0, b.panHeadingDelta) << c.what;
        EXPECT_EQ(0u, b.command & SCENECAM_REQUEST) << c.what;
        EXPECT_EQ(0u, b.command & SCENECAM_CUTS) << c.what << ": cuts last one update";
        EXPECT_EQ(before + 1, cameraEvents()) << c.what;
    }
}

TEST_F(SceneCamTest, APositionMoveIsAveragedUnlessACutJumpsIt)
{
    const struct {
        uint32_t cut;
        int32_t x; // whole units after the update at half the move
    } cases[] = {{0, 10}, {1u << 1, 20}, {1u << 3, 20}};
    for (const auto &c : cases) {
        SceneCameraBlock &b = block();
        CameraState &st = state();
        put3(st.position, 0, 0, 0);
        put3(b.moveOrigin, 0, 0, 0);
        put3(b.moveDelta, 40, 0, 0);
        b.moveStart = 0;
        b.moveDuration = 2 * kOne;
        b.clock = kOne;
        b.mode = SCENECAM_MOVE;
        b.command = SCENECAM_ACTIVE | c.cut;
        CAM_update(0);
        EXPECT_EQ(c.x * kOne, st.position[0]) << c.cut;
        EXPECT_EQ(st.position[0], b.point[0]) << "the camera point holds the position";
        EXPECT_EQ(0u, b.command & SCENECAM_CUTS);
    }
}

TEST_F(SceneCamTest, TimedBehavioursWithoutADurationAreDoneAtOnce)
{
    SceneCameraBlock &b = block();
    CameraState &st = state();
    b.fovFrom = 4000;
    b.fovTo = 6000;
    b.fovDuration = 0;
    put3(b.moveFrom, 0, 100, 0);
    put3(b.moveTo, 300, 100, -60);
    b.moveDuration = 0;
    b.lookDuration = 0;
    b.savedHeading = 100;
    b.panTargetHeading = 900;
    b.mode = SCENECAM_FOVMOVE | SCENECAM_MOVE | SCENECAM_PAN;
    requestNow(SCENECAM_REQ_FOVMOVE | SCENECAM_REQ_MOVE | SCENECAM_REQ_PAN);
    EXPECT_EQ(6000, st.fov);
    EXPECT_EQ(6000, b.sceneFov);
    EXPECT_EQ(300 * kOne, st.position[0]); // the request's cut jumps it there
    EXPECT_EQ(-60 * kOne, st.position[2]);
    EXPECT_EQ(900, st.heading);
    // Still inactive, a block's requests run but nothing moves.
    b.command = 0;
    b.mode = SCENECAM_MOVE;
    put3(b.moveDelta, 0, 0, 0);
    put3(st.position, 7, 7, 7);
    CAM_update(kOne);
    EXPECT_EQ(7 * kOne, st.position[0]);
}

TEST_F(SceneCamTest, TheOrbitTurnsAboutTheLookAtPointAtItsDistanceAndClimbs)
{
    SceneCameraBlock &b = block();
    CameraState &st = state();
    put3(st.look, 0, 0, 0);
    put3(b.point, 0, 100, -400); // heading 0 stands on -z
    put3(st.position, 0, 100, -400);
    b.orbitAmount = 90 * kOne; // degrees a second
    b.orbitDuration = 2 * kOne;
    b.orbitTargetHeight = 300 * kOne;
    b.mode = SCENECAM_ORBIT;
    requestNow(SCENECAM_REQ_ORBIT);
    EXPECT_EQ(400 * kOne, b.orbitDistance);
    const struct {
        int32_t clock; // 16.16 seconds
        uint16_t heading;
        int32_t x, y, z;
    } cases[] = {{kOne, 16384, 400, 200, 0}, {2 * kOne, 32768, 0, 300, 400}};
    for (const auto &c : cases) {
        b.clock = c.clock;
        CAM_update(0);
        EXPECT_NEAR(c.x, st.position[0] / (double)kOne, 0.01) << c.clock;
        EXPECT_NEAR(c.y, st.position[1] / (double)kOne, 0.01) << c.clock;
        EXPECT_NEAR(c.z, st.position[2] / (double)kOne, 0.01) << c.clock;
    }
    EXPECT_EQ(0u, b.mode & SCENECAM_ORBIT) << "the orbit ends at its duration";
}

// Segments of 148 bytes: the x, y and z cubics at 48, 64 and 80, start and
// duration at 140 and 144; a path header with its end time at 8.
struct Track {
    std::vector<uint8_t> header = std::vector<uint8_t>(48, 0);
    std::vector<uint8_t> segments;
    static void f(uint8_t *at, float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        MEM_putle(at, bits, 4);
    }
    void add(float start, float duration, const float x[4], const float y[4], const float z[4])
    {
        size_t at = segments.size();
        segments.resize(at + SCENECAM_SEGMENTBYTES, 0);
        uint8_t *s = segments.data() + at;
        for (int k = 0; k < 4; k++) {
            f(s + 48 + 4 * k, x[k]);
            f(s + 64 + 4 * k, y[k]);
            f(s + 80 + 4 * k, z[k]);
        }
        f(s + 140, start);
        f(s + 144, duration);
    }
};

TEST_F(SceneCamTest, TheSplineFollowerRunsAlongItsSegmentsAndStopsAtTheEnd)
{
    Track t;
    const float zero[4] = {0, 0, 0, 0};
    const float line[4] = {0, 0, 100, 0};      // x = 100 u
    const float lift[4] = {0, 0, 0, 50};        // y = 50
    const float back[4] = {0, 0, -100, 100};   // x = 100 - 100 u
    const float cube[4] = {8, 0, 0, 0};         // z = 8 u^3
    t.add(0, 1, line, lift, cube);
    t.add(1, 0, zero, zero, zero); // no time: stepped over
    t.add(1, 2, back, lift, zero);
    Track::f(t.header.data() + 8, 3.0f);
    const int32_t origin[3] = {10 * kOne, 0, -5 * kOne};
    const struct {
        int32_t mirror;
        float dt;
        float x, y, z;
    } cases[] = {
        {1, 0, 10, 50, -5},     // the first point: the d terms
        {1, 0.5f, 60, 50, -4},  // mid-segment: 8 x 0.125 = 1
        {1, 1.0f, 85, 50, -5},  // on into the third segment, a quarter through
        {1, 10, 10, 50, -5},    // held at the end time
        {-1, 0.5f, -40, 50, -6} // mirrored on x and z
    };
    SplineFollower f{};
    SceneCameraBlock &b = block();
    for (const auto &c : cases) {
        b.mirrorX = b.mirrorZ = c.mirror;
        if (c.dt == 0 || c.mirror == -1)
            CAM_startSpline(&f, origin, t.header.data(), t.segments.data(), 3);
        if (c.dt != 0)
            CAM_advanceSpline(&f, c.dt);
        EXPECT_NEAR(c.x, f.point[0], 1e-3) << c.dt << " mirror " << c.mirror;
        EXPECT_NEAR(c.y, f.point[1], 1e-3) << c.dt << " mirror " << c.mirror;
        EXPECT_NEAR(c.z, f.point[2], 1e-3) << c.dt << " mirror " << c.mirror;
    }
    // A follower without a path stays put and reads nothing.
    SplineFollower none{};
    CAM_startSpline(&none, origin, nullptr, nullptr, 0);
    CAM_advanceSpline(&none, 1.0f);
    EXPECT_EQ(10.0f, none.point[0]);
}

TEST_F(SceneCamTest, ThePositionSplineCarriesTheCameraByTheStep)
{
    Track t;
    const float line[4] = {0, 0, 100, 0};
    const float flat[4] = {0, 0, 0, 20};
    t.add(0, 60, line, flat, flat); // in ticks, as the camera's step
    Track::f(t.header.data() + 8, 60.0f);
    SceneCameraBlock &b = block();
    b.followers[0].path = t.header.data();
    b.followers[0].segments = t.segments.data();
    b.followers[0].segmentCount = 1;
    b.mode = SCENECAM_SPLINE;
    requestNow(SCENECAM_REQ_SPLINE);
    EXPECT_EQ(0, state().position[0]);
    EXPECT_EQ(20 * kOne, state().position[1]);
    view().ticks = 15; // a quarter of the way
    CAM_update(0);
    EXPECT_EQ(25 * kOne, state().position[0]);
    EXPECT_EQ(b.point[0], state().position[0]);
}

// A track the scene writer lays out from keys, read back through the scene
// file's track tables: the follower passes each key at its time.
TEST_F(SceneCamTest, AWrittenTrackTakesTheSplineThroughItsKeysAtTheirTimes)
{
    const std::vector<SceneSplineKey> keys = {
        {0, {-900, 200, 0}}, {30, {-700, 160, -200}}, {45, {-650, 150, -320}}, {90, {-600, 140, -350}}};
    SceneBlobSource source = SCENEW_walkout();
    std::string error;
    source.tracks.resize(2);
    ASSERT_TRUE(SCENEW_splineTrack(keys, &source.tracks[1], &error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(SCENEW_blob(source, &bytes, &error)) << error;
    SceneBlob blob{};
    ASSERT_EQ(0, SCENE_checkBlob(bytes.data(), bytes.size(), &blob));
    uint32_t count = 0;
    uint32_t segments = SCENE_trackSegments(&blob, 1, &count);
    ASSERT_EQ(3u, count);
    const int32_t origin[3] = {0, 0, 0};
    SplineFollower f{};
    CAM_startSpline(&f, origin, bytes.data() + blob.track + SCENE_TRACKRECORD, bytes.data() + segments, 3);
    EXPECT_EQ(90.0f, f.endTime);
    float at = 0;
    for (const SceneSplineKey &k : keys) {
        if (k.time > at)
            CAM_advanceSpline(&f, k.time - at);
        at = k.time;
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(k.point[i], f.point[i], 1e-2) << "key at " << k.time << " axis " << i;
    }
    CAM_advanceSpline(&f, 15.0f); // past the end: held at the last key
    EXPECT_NEAR(-600, f.point[0], 1e-2);

    struct Refused {
        std::vector<SceneSplineKey> keys;
        const char *says;
    } refused[] = {
        {{{0, {1, 2, 3}}}, "two keys at least"},
        {{{0, {1, 2, 3}}, {0, {4, 5, 6}}}, "key 1's time does not follow key 0's"},
        {{{0, {1, 2, 3}}, {5, {4, 5, 6}}, {4, {0, 0, 0}}}, "key 2's time does not follow key 1's"},
    };
    for (const Refused &r : refused) {
        SceneTrack t;
        EXPECT_FALSE(SCENEW_splineTrack(r.keys, &t, &error));
        EXPECT_NE(error.find(r.says), std::string::npos) << error;
    }
}

} // namespace

namespace {

// The authored walk-out's camera stream played through the scene player
// with camera 17 current: the view starts where the scene puts it, then the
// eye runs along the scene's track, passing each of its keys one tick of
// track time per tick of play.
TEST_F(SceneCamTest, TheWalkOutsCameraRunsAlongItsTrack)
{
    CUTSCENE_init();
    std::vector<uint8_t> blob;
    std::string error;
    ASSERT_TRUE(SCENEW_blob(SCENEW_walkout(), &blob, &error)) << error;
    ASSERT_EQ(SCENE_REGISTERED, CUTSCENE_register(-1, blob.data(), blob.size()));
    ScenePlayer *p = SCENE_player();
    p->blob = SCENE_slotBlob(0, 0, 0);
    p->mode = 2; // the stream alone: no actors to move
    p->keyCount = p->blob->keyFrames;
    p->stream = 0;
    p->scriptStopped = 1;
    p->clock = p->target = 4 << 16;
    SCENE_resetCamera();
    CUTSCENE_setState(SCENESTATE_PLAYING);
    CameraState &st = state();
    view().ticks = 1; // the camera's step: one tick a frame, as the scene's
    std::vector<std::array<double, 3>> eye;
    int trackFrom = -1;
    for (int frame = 0; frame < 116; frame++) {
        CUTSCENE_step(1 << 16);
        // A replay stream's clock runs with the playback, which is not on.
        CUTSCENE_getCamera()->clock += (1 << 16) / 60;
        CAM_update(1 << 16);
        if (trackFrom < 0 && (CUTSCENE_getCamera()->mode & SCENECAM_SPLINE))
            trackFrom = frame;
        eye.push_back({st.position[0] / 65536.0, st.position[1] / 65536.0, st.position[2] / 65536.0});
        if (frame == 0) {
            EXPECT_EQ(-900, st.position[0] >> 16);
            EXPECT_EQ(200, st.position[1] >> 16);
        }
    }
    ASSERT_GT(trackFrom, 0) << "the track starts after the wide opening view";
    // The follower starts at the track's time 0 and moves one tick at each
    // update, the one that starts it included.
    for (const SceneSplineKey &k : SCENEW_walkoutTrack()) {
        size_t at = (size_t)trackFrom + (size_t)k.time - 1;
        ASSERT_LT(at, eye.size());
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(k.point[i], eye[at][i], 0.01) << "key at " << k.time << " axis " << i;
    }
    EXPECT_NEAR(-600, eye.back()[0], 0.01) << "held at the track's end";
    EXPECT_TRUE(std::is_sorted(eye.begin(), eye.end(), [](const auto &a, const auto &b) { return a[0] < b[0]; }));
    EXPECT_EQ(4544, st.fov) << "a field of view to draw with: 25 degrees";
    CUTSCENE_init();
}

} // namespace
