// The render pose snapshot: blending by the step fraction, the short way
// round for angles, the first write and cuts unblended, and reads that leave
// the live pose blocks alone.
#include "game/present/scene/snapshot.h"

#include "tests/game/present/camera/camfixture.h"

#include <cstring>

namespace {

constexpr int32_t kOne = 65536;

struct People {
    int32_t positions[SNAPSHOT_PERSONS][3];
    PoseBuffer blocks[SNAPSHOT_PERSONS];
};
People g_people;

void testPerson(int32_t code, SnapshotPerson *out)
{
    std::memcpy(out->position, g_people.positions[code], sizeof out->position);
    out->block = &g_people.blocks[code];
}

class SnapshotTest : public CameraTest {
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        g_people = {};
        WORLD_setSnapshotSource(testPerson);
        WORLD_initPoseSnapshot();
    }
    void TearDown() override
    {
        WORLD_setSnapshotSource(nullptr);
        CameraTest::TearDown();
    }

    void positions(int32_t lag, int32_t t, int32_t home[11][3], int32_t ball[3], uint32_t *rotation)
    {
        int32_t away[11][3], assistants[2][3], referee[3];
        WORLD_readSnapshotPositions(home, away, assistants, referee, ball, rotation, lag, t);
    }
};

} // namespace

TEST_F(SnapshotTest, PositionsBlendByTheFraction)
{
    g_people.positions[0][0] = 0;
    WORLD_writePoseSnapshot();
    g_people.positions[0][0] = 6000 * kOne;
    g_people.positions[0][2] = -2 * kOne;
    WORLD_writePoseSnapshot();
    EXPECT_EQ(WORLD_getSnapshotCount(), 2);
    int32_t home[11][3], ball[3];
    uint32_t rotation = 0;
    struct Case {
        int32_t t, x, z;
    } cases[] = {{0, 0, 0}, {kOne / 4, 1500 * kOne, -kOne / 2}, {kOne / 2, 3000 * kOne, -kOne}, {kOne, 6000 * kOne, -2 * kOne}};
    for (const Case &c : cases) {
        positions(1, c.t, home, ball, &rotation);
        EXPECT_EQ(home[0][0], c.x) << c.t;
        EXPECT_EQ(home[0][2], c.z) << c.t;
    }
    WORLD_writePoseSnapshot();
    EXPECT_EQ(WORLD_getSnapshotCount(), 2);
}

TEST_F(SnapshotTest, TheOfficialsKeepTheirOwnPlaces)
{
    for (int code = 22; code < 25; code++)
        g_people.positions[code][0] = (code - 21) * 100 * kOne;
    WORLD_writePoseSnapshot();
    WORLD_writePoseSnapshot();
    int32_t home[11][3], away[11][3], assistants[2][3], referee[3], ball[3];
    uint32_t rotation;
    WORLD_readSnapshotPositions(home, away, assistants, referee, ball, &rotation, 1, kOne / 2);
    EXPECT_EQ(referee[0], 100 * kOne);
    EXPECT_EQ(assistants[0][0], 200 * kOne);
    EXPECT_EQ(assistants[1][0], 300 * kOne);
}

TEST_F(SnapshotTest, TheFirstWriteAndACutReadUnblended)
{
    g_people.positions[3][1] = 700 * kOne;
    WORLD_writePoseSnapshot();
    int32_t home[11][3], ball[3];
    uint32_t rotation;
    for (int32_t t : {0, kOne / 3, kOne}) {
        positions(1, t, home, ball, &rotation);
        EXPECT_EQ(home[3][1], 700 * kOne) << t;
    }
    g_people.positions[3][1] = 100 * kOne;
    WORLD_writePoseSnapshot();
    start(plainSource()); // the camera changes: event 147 cuts
    EXPECT_EQ(WORLD_poseSnapshot()->buffers[0].cut, 1u);
    positions(1, kOne / 2, home, ball, &rotation);
    EXPECT_EQ(home[3][1], 100 * kOne); // the newer, exactly
    positions(1, kOne / 2, home, ball, &rotation);
    EXPECT_EQ(home[3][1], 400 * kOne); // then blending resumes
}

// A restart changes the camera during the step that places the ball: the
// step's own write must not undo the cut, or that frame shows the ball
// halfway between where it flew and where it was placed.
TEST_F(SnapshotTest, ACutDuringAStepReadsThatStepUnblended)
{
    g_people.positions[3][1] = 700 * kOne;
    WORLD_writePoseSnapshot();
    WORLD_writePoseSnapshot();
    start(plainSource());
    g_people.positions[3][1] = 100 * kOne;
    WORLD_writePoseSnapshot();
    int32_t home[11][3], ball[3];
    uint32_t rotation;
    positions(1, kOne / 2, home, ball, &rotation);
    EXPECT_EQ(home[3][1], 100 * kOne);
    g_people.positions[3][1] = 300 * kOne;
    WORLD_writePoseSnapshot();
    positions(1, kOne / 2, home, ball, &rotation);
    EXPECT_EQ(home[3][1], 200 * kOne); // blending resumes with the next step
}

TEST_F(SnapshotTest, AnglesBlendTheShortWayRound)
{
    start(plainSource());
    int32_t home[11][3], ball[3];
    uint32_t rotation = 0;
    positions(1, 0, home, ball, &rotation); // takes the cut of the camera's start
    view().ballRotation = 0x3FFFFu << 12 | 1000;
    CAM_state()->heading = 65000;
    CAM_state()->pitch = 100;
    WORLD_writePoseSnapshot();
    view().ballRotation = 1u << 12 | 20;
    CAM_state()->heading = 500;
    CAM_state()->pitch = 65436;
    WORLD_writePoseSnapshot();
    positions(1, kOne / 2, home, ball, &rotation);
    EXPECT_EQ(rotation >> 12, 0u);       // 0x3FFFF to 1 through 0
    EXPECT_EQ(rotation & 0x3FF, 1022u);  // 1000 to 20 through 0, not back through 512
    int32_t p[3], heading, pitch, fov, extra;
    WORLD_readSnapshotCamera(p, &heading, &pitch, &fov, &extra, 1, kOne / 2);
    EXPECT_EQ(heading, 65518); // 65000 to 500 through 0
    EXPECT_EQ(pitch, 0);
}

TEST_F(SnapshotTest, APoseReadLeavesTheLiveBlockAlone)
{
    for (int b = 0; b < 20; b++)
        g_people.blocks[5].bone[b][7] = kOne; // unit quaternions
    WORLD_writePoseSnapshot();
    for (int b = 0; b < 20; b++)
        g_people.blocks[5].bone[b][0] = 1000 * kOne;
    WORLD_writePoseSnapshot();
    PoseBuffer live = g_people.blocks[5];
    PoseBuffer out = {};
    WORLD_readSnapshotPose(5, &out, 1, kOne / 4);
    EXPECT_EQ(std::memcmp(&live, &g_people.blocks[5], sizeof live), 0);
    EXPECT_NEAR(out.bone[0][0], 250 * kOne, 1);
    EXPECT_EQ(WORLD_readSnapshotPose(25, &out, 1, 0), 0u);
}
