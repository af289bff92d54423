// The camera system: attach and refusals, selection, replay mode, custom
// setups, the quadrant, and the data-defined cameras' follow, limits, zones,
// paths and zoom-out.
#include "tests/game/present/camera/camfixture.h"

#include "tests/support/printcapture.h"

#include <cstring>

namespace {

// Drives the camera through its public calls and checks the state they leave behind. A test builds
// a source from plain setups, changes the few fields it is about, and start turns that into bytes
// and hands them to CAM_init. The match view is then filled by hand, CAM_select switches the
// camera and runs a first update of its own, and CAM_update advances it further. Init is refused
// while a camera system is running, so a second start within a test needs CAM_shutdown first.
// Positions are 16.16 fixed point, with kOne as one unit, and angles count 65536 to the turn.
constexpr int32_t kOne = 65536;

} // namespace

TEST_F(CameraTest, InitRefusesNullTwiceAndDamagedBlocks)
{
    EXPECT_EQ(CAM_init(nullptr, 0, 0), 0u);
    start(plainSource());
    EXPECT_EQ(cameraEvents(), 1);
    EXPECT_EQ(CAM_getCurrent(), 0);
    EXPECT_EQ(CAM_init(bytes.data(), (uint32_t)bytes.size(), 0), 0u);
    // Without this shutdown the calls below would be refused because a camera is already running,
    // as the line above shows, and not because of their damaged data.
    CAM_shutdown();

    CameraSource src = plainSource();
    // The last setup gets a table so that the data ends in table bytes; cutting one byte off the
    // end then damages a table and not a setup.
    src.setups[16].tableA = {0, 1, 2};
    src.setups[5].flags = 1;
    src.setups[5].path = {{0, 0, 0}, {0, 0, 100}};
    std::vector<uint8_t> good = CAMW_bytes(src);
    // The header takes 44 bytes and the four lists hold one shot each, 25 words or 100 bytes, so
    // the setups start at 444.
    uint32_t setups = 44 + 4 * 100;
    // Each size cuts the data in another part: nothing at all, one byte short of the header, after
    // one shot of four, one byte short of the 17 setups, and one byte short of the last table.
    uint32_t sizes[] = {0, 43, 44 + 100, setups + 17 * 148 - 1, (uint32_t)good.size() - 1};
    startprintcapture(16);
    for (uint32_t size : sizes) {
        // Cleared for each size, so that the message found below belongs to this call and not to
        // an earlier one.
        capturedprints().clear();
        EXPECT_EQ(CAM_init(good.data(), size, 0), 0u) << size;
        EXPECT_TRUE(printedline("damaged camera data")) << size;
    }
    // A path of one entry.
    std::vector<uint8_t> shortPath = good;
    uint32_t pathHeader = setups + 17 * 148; // setups 0..4 have no tables
    // Setup 5 is the first with a table, so its path count lies right behind the setups. The check
    // makes sure the offset is right before the byte is changed.
    ASSERT_EQ(shortPath[pathHeader], 2);
    shortPath[pathHeader] = 1;
    EXPECT_EQ(CAM_init(shortPath.data(), (uint32_t)shortPath.size(), 0), 0u);
    EXPECT_TRUE(printedline("a path of fewer than 2 entries"));
    // A huge shot count does not wrap the walk.
    std::vector<uint8_t> huge = good;
    // In 32 bits, 0xFFFFFFFF shots of 100 bytes come to -100, which would move the walk back
    // instead of past the end.
    huge[8] = huge[9] = huge[10] = huge[11] = 0xFF;
    EXPECT_EQ(CAM_init(huge.data(), (uint32_t)huge.size(), 0), 0u);
    EXPECT_FALSE(CAM_isrunning());
    // The undamaged bytes still start, so none of the refusals above left anything behind that
    // blocks a later init.
    EXPECT_EQ(CAM_init(good.data(), (uint32_t)good.size(), 0), 1u);
    PRINT_shutdown();
}

TEST_F(CameraTest, ZeroDivisorsBecomeOneAndShortGridsAreNotUsed)
{
    CameraSource src = plainSource();
    bytes = CAMW_bytes(src);
    // Setup 3 lies behind the 44-byte header, four shots of 100 bytes and three setups of 148
    // bytes, at 888.
    uint32_t at = 44 + 4 * 100 + 3 * 148;
    bytes[at + 72] = bytes[at + 73] = 0;   // follow divisor
    bytes[at + 104] = bytes[at + 105] = 0; // heading rate
    bytes[at + 8] |= 0x20;                 // grid bit with counts 0
    startprintcapture(16);
    // These faults are repaired with a printed line and the data is accepted, unlike the damaged
    // blocks above, which are refused as a whole.
    ASSERT_EQ(CAM_init(bytes.data(), (uint32_t)bytes.size(), 0), 1u);
    const CameraSetup &s = CAM_data()->setups[3];
    EXPECT_EQ(s.followDivisor, 1);
    EXPECT_EQ(s.headingRate, 1);
    EXPECT_EQ(s.target & CAM_GRID, 0u);
    EXPECT_TRUE(printedline("setup 3: follow divisor 0 counts as 1"));
    EXPECT_TRUE(printedline("setup 3: a grid of 0 x 0 cells is not used"));
    PRINT_shutdown();
}

TEST_F(CameraTest, SelectionRules)
{
    start(plainSource());
    // An id outside the range is refused even with the second argument set, which otherwise forces
    // a switch.
    EXPECT_EQ(CAM_select(25, 1), 0);
    EXPECT_EQ(CAM_getCurrent(), 0);
    EXPECT_EQ(CAM_select(8, 0), 1);
    EXPECT_EQ(cameraEvents(), 2);
    view().phase = 3; // ball out of play: a user id only becomes the user camera
    EXPECT_EQ(CAM_select(2, 0), 0);
    EXPECT_EQ(CAM_getCurrent(), 8);
    EXPECT_EQ(CAM_getUserCamera(), 2);
    EXPECT_EQ(cameraEvents(), 2);
    // The second argument forces the switch that the same id was just denied in phase 3, and a
    // switch that takes place raises one event.
    EXPECT_EQ(CAM_select(2, 1), 1);
    EXPECT_EQ(CAM_getCurrent(), 2);
    EXPECT_EQ(cameraEvents(), 3);
    view().phase = 9;
    EXPECT_EQ(CAM_select(17, 0), 1);
    EXPECT_EQ(CAM_select(1, 0), 1); // in play: switches
    EXPECT_EQ(CAM_getUserCamera(), 1);
}

TEST_F(CameraTest, ReplayModeSavesAndRestoresTheCamera)
{
    start(plainSource());
    CAM_select(3, 0);
    // Camera 10 is not a user view, so the user camera stays 3 while the current one becomes 10.
    // Replay mode needs the two to differ to show which one it picks and which one it restores.
    CAM_select(10, 0);
    CAM_setReplayMode(1, 0);
    EXPECT_EQ(CAM_getCurrent(), 3); // the user camera plays the replay
    EXPECT_TRUE(CAM_state()->flags & CAM_REPLAY);
    CAM_setReplayMode(0, 0);
    EXPECT_EQ(CAM_getCurrent(), 10);
    EXPECT_FALSE(CAM_state()->flags & CAM_REPLAY);

    // From 17 and 23 the user camera is saved; keep leaves the camera.
    for (int32_t from : {17, 23}) {
        CAM_select(from, 1);
        int before = cameraEvents();
        CAM_setReplayMode(1, 1);
        EXPECT_EQ(CAM_getCurrent(), from);
        EXPECT_EQ(cameraEvents(), before);
        CAM_setReplayMode(0, 0);
        // Leaving replay does not go back to 17 or 23 but to the user camera, still 3 from the
        // first part.
        EXPECT_EQ(CAM_getCurrent(), 3) << from;
    }
}

TEST_F(CameraTest, CustomSetups)
{
    start(plainSource());
    int32_t in[7] = {0, 7000, 200, 1, 2, 3, 4}, out[7] = {};
    CAM_setCustomSetup(2, in);
    CAM_readCustomSetup(2, out);
    EXPECT_EQ(out[CAM_CHANGED], 1);
    EXPECT_EQ(out[CAM_CUSTOMFOV], 7000);
    EXPECT_EQ(out[CAM_HEIGHTMAX], 4);
    CAM_select(2, 1);
    CAM_update(1 << 16);
    EXPECT_EQ(CAM_state()->fov, 7000);
    // The setup's own height offset of 1000 plus the custom height of 200 gives 1200.
    EXPECT_EQ(CAM_state()->position[1], 1200 * kOne); // height + offset
    CAM_getCustomSetup(2, out); // resets below 4
    EXPECT_EQ(out[CAM_CHANGED], 0);
    EXPECT_EQ(out[CAM_CUSTOMFOV], 9000);
    EXPECT_EQ(out[CAM_CUSTOMHEIGHT], 0);
    // The reset reaches the running camera at once: the field of view is back at 9000 with no
    // update in between.
    EXPECT_EQ(CAM_state()->fov, 9000);
    CAM_setCustomSetup(4, in); // no set from 4
    CAM_getCustomSetup(4, out);
    EXPECT_EQ(out[CAM_CUSTOMFOV], 9000);
    EXPECT_EQ(out[CAM_CHANGED], 0);
    // The fill pattern shows that a refused read leaves the caller's array untouched, which zeros
    // could not prove.
    std::memset(out, 0x55, sizeof out);
    CAM_readCustomSetup(16, out); // no copy from 4 either
    EXPECT_EQ(out[0], 0x55555555);
}

TEST_F(CameraTest, QuadrantsByHeadingAndOverride)
{
    CameraSource src = plainSource();
    src.setups[5].quadrant = 0x12;
    start(src);
    // Each quadrant is 16384 wide and centred on a multiple of it, so the borders lie at 8192,
    // 24576, 40960 and 57344. A heading on a border still belongs to the lower quadrant, and 57345
    // is already back in quadrant 0.
    struct Case {
        uint16_t heading;
        int quadrant;
    } cases[] = {{8192, 0}, {8193, 1}, {24576, 1}, {40960, 2}, {57344, 3}, {57345, 0}};
    for (const Case &c : cases) {
        CAM_state()->heading = c.heading;
        EXPECT_EQ(CAM_getQuadrant(), c.quadrant) << c.heading;
    }
    CAM_select(5, 1);
    // The setup's 0x12 overrides the heading, and its low digit is the quadrant returned.
    EXPECT_EQ(CAM_getQuadrant(), 2);
}

// Other threads read the quadrant as of the last update, and 0 once the
// camera is shut down: never the state the main thread frees.
TEST_F(CameraTest, TheSharedQuadrantFollowsUpdatesAndEndsWithTheCamera)
{
    CameraSource src = plainSource();
    src.setups[5].quadrant = 0x13;
    start(src);
    CAM_select(5, 1);
    EXPECT_EQ(CAM_getQuadrant(), 3);
    CAM_update(0);
    // The value is 3 and not 0 before the shutdown, so the 0 read afterwards cannot be a leftover.
    EXPECT_EQ(CAM_sharedQuadrant(), 3);
    CAM_shutdown();
    EXPECT_EQ(CAM_sharedQuadrant(), 0);
}

TEST_F(CameraTest, TheLaggedFollowHalvesTowardZero)
{
    CameraSource src = plainSource();
    // With no offset along z the camera already stands at its wanted z, and only x has a distance
    // to cover.
    src.setups[0].offset[2] = 0;
    start(src);
    ball(100, 0, 0);
    CAM_setCallerStep(1);
    CAM_state()->flags |= CAM_CALLERSTEP;
    // Position 0, desired 100: v = (100 / 4 + 0) / 2 = 12.5, then (87.5 / 4 + 12.5) / 2.
    CAM_update(1 << 16);
    EXPECT_EQ(CAM_state()->velocityX, 819200); // 12.5 x 65536
    EXPECT_EQ(CAM_state()->position[0], 819200);
    // With no error left the new velocity is (0 - 3) / 2 = -1.5. Division gives -1, whereas a
    // right shift would round down to -2 and never let a small negative velocity reach 0.
    CAM_state()->velocityX = -3;
    CAM_state()->position[0] = 100 * kOne; // no error left
    CAM_update(1 << 16);
    EXPECT_EQ(CAM_state()->velocityX, -1); // -3 / 2 toward zero
}

TEST_F(CameraTest, LargeDivisorsDoNotOverflow)
{
    CameraSource src = plainSource();
    // 40000 in 16.16 is 2621440000, more than a signed 32-bit value holds, so a divisor scaled
    // that way would turn negative.
    src.setups[0].followDivisor = 40000;
    src.setups[0].offset[2] = 0;
    start(src);
    ball(4000, 0, 0);
    CAM_state()->flags |= CAM_CALLERSTEP;
    CAM_update(1 << 16);
    // 4000 / 40000 = 0.1 a tick, halved.
    EXPECT_NEAR(CAM_state()->position[0], 3277, 2);
}

TEST_F(CameraTest, ZoomOutGrowsBy24UpToTheLargestFieldOfView)
{
    CameraSource src = plainSource();
    // The limit is no whole number of steps above 9000: the third step would reach 9072 and has to
    // stop at 9050.
    src.setups[10].adjust[CAM_FOVMAX] = 9050;
    start(src);
    view().restartTeam = 1;
    // The fixture sets the role slots to -1, so player 15 is the only one the zoom has to bring
    // into view.
    view().roleSlots[1][0] = 15;
    view().players[15].position[0] = 3000 * kOne; // far off to the side
    CAM_select(10, 1);
    EXPECT_EQ(CAM_state()->fov, 9024); // the switch's own update
    CAM_update(1 << 16);
    EXPECT_EQ(CAM_state()->fov, 9048);
    CAM_update(1 << 16);
    EXPECT_EQ(CAM_state()->fov, 9050);
    CAM_update(1 << 16);
    EXPECT_EQ(CAM_state()->fov, 9050);
    view().roleMarks[1][0] = -1; // a skipped slot asks nothing
    CAM_select(10, 1);
    // Selecting the camera again starts the field of view over at the setup's 9000, and with the
    // slot skipped nothing makes it grow.
    EXPECT_EQ(CAM_state()->fov, 9000);
}

TEST_F(CameraTest, GridCellsAtTheTableEdgesWithAndWithoutSwap)
{
    CameraSource src = plainSource();
    CameraSourceSetup &s = src.setups[10];
    s.target = 0x21;
    s.widthX = s.widthZ = 60000;
    // Three edges in A and one span in B make two cells. Without swap the ball's z is looked up in
    // A, with CAM_SWAP its x. A ball on the middle edge 0 belongs to the upper cell, and one
    // beyond the outer edges gets the nearest cell.
    s.tableA = {-1000, 0, 1000};
    s.tableB = {-500, 500};
    // Cells by A then B: heading high tells them apart.
    s.cells = {{1000, 0, 60000, 0}, {2000, 0, 61000, 0}};
    start(src);
    struct Case {
        int32_t x, z;
        uint32_t swap;
        uint16_t heading;
    } cases[] = {
        {0, -5000, 0, 1000}, {0, -1, 0, 1000}, {0, 0, 0, 2000}, {0, 5000, 0, 2000},
        {-5000, 0, CAM_SWAP, 1000}, {0, 0, CAM_SWAP, 2000}, {5000, 0, CAM_SWAP, 2000},
    };
    for (const Case &c : cases) {
        // The loaded setup is changed in place, so one start serves both lookups.
        CAM_data()->setups[10].target = 0x21 | c.swap;
        ball(c.x, 0, c.z);
        // Selecting camera 10 again restarts it, which puts the cell's angles in place at once
        // instead of turning toward them over several updates.
        CAM_select(10, 1);
        EXPECT_EQ(CAM_state()->heading, c.heading) << c.x << " " << c.z << " " << c.swap;
    }
    EXPECT_EQ(CAM_state()->pitch, 61000);
}

TEST_F(CameraTest, ZonesAndTheirMirror)
{
    CameraSource src = plainSource();
    CameraSourceSetup &s = src.setups[2];
    s.target = 0x12;
    s.widthX = s.widthZ = 60000;
    // The edges become -1500, -500, 500, 1500 and 2500 with offsets 100 to 500. A z on an edge
    // belongs to the next zone: -1500 gets 200, while -2000 gets 100.
    for (int i = 0; i < 5; i++) {
        s.zones[i] = (long)(-1500 + 1000 * i);
        s.zoneOffsets[i] = (long)(100 * (i + 1));
    }
    start(src);
    view().owner = 3;
    view().players[3].role = 4;
    view().players[3].facing = 0; // pushes along +z
    struct Case {
        int32_t z;
        uint32_t direction;
        int32_t offset;
    } cases[] = {{-2000, 0, 100}, {-1500, 0, 200}, {0, 0, 300}, {600, 0, 400}, {2000, 0, 500},
                 {-2000, 1, 500}, {2000, 1, 100}};
    for (const Case &c : cases) {
        // Direction 1 reads the zones from the other end, so -2000 takes the offset that 2000 has
        // in direction 0, and the other way round.
        view().direction[0] = c.direction;
        view().players[3].position[2] = c.z * kOne;
        ball(0, 0, c.z);
        CAM_select(2, 1);
        EXPECT_EQ(CAM_state()->look[2], (c.z + c.offset) * kOne) << c.z << " " << c.direction;
    }
}

TEST_F(CameraTest, PathSegmentsReadFromTheOtherEnd)
{
    CameraSource src = plainSource();
    CameraSourceSetup &s = src.setups[1];
    s.flags = 1;
    s.offset[2] = 0;
    s.widthX = s.widthZ = 60000;
    // A divisor of 1 closes the whole height gap in one tick, so the position shows the path's
    // height directly.
    s.heightDivisor = 1;
    s.path = {{0, 100, -1000}, {0, 300, 0}, {0, 700, 1000}};
    start(src);
    CAM_select(1, 1);
    CAM_state()->flags |= CAM_CALLERSTEP;
    ball(0, 0, 500);
    CAM_state()->position[1] = 0;
    CAM_state()->position[2] = 500 * kOne;
    CAM_update(1 << 16); // segment 1..2 at t = 0.5: height 500
    EXPECT_EQ(CAM_state()->position[1], 500 * kOne);
    view().owner = 0;
    view().players[0].role = 3;
    view().direction[0] = 1;
    // The height goes back to 0 so that the second result cannot rest on the 500 reached before.
    CAM_state()->position[1] = 0;
    CAM_state()->position[2] = 500 * kOne;
    CAM_update(1 << 16); // k = 2 becomes 3 - 2 = 1: entry 0's height + t x 400
    EXPECT_EQ(CAM_state()->position[1], 300 * kOne);
}

TEST_F(CameraTest, CameraSixteenKeepsTheAnglesOfItsStart)
{
    start(plainSource());
    ball(0, 0, 0);
    CAM_select(16, 1);
    uint16_t h = CAM_state()->heading, p = CAM_state()->pitch;
    // The ball moves well away on both axes, so a camera still turning after it would show new
    // angles.
    ball(2000, 0, 2000);
    CAM_update(1 << 16);
    EXPECT_EQ(CAM_state()->heading, h);
    EXPECT_EQ(CAM_state()->pitch, p);
}

TEST_F(CameraTest, CodeCamerasRunTheirHooksAndKeepTheViewWithout)
{
    start(plainSource());
    // Without hooks a programmed camera keeps the view it was given.
    CAM_setCodeHooks(nullptr);
    int32_t before[3];
    int32_t h0, p0, f0;
    CAM_getView(before, &h0, &p0, &f0, nullptr);
    CAM_select(18, 1);
    ball(3000, 0, 3000);
    CAM_update(1 << 16);
    int32_t after[3], h1, p1, f1;
    CAM_getView(after, &h1, &p1, &f1, nullptr);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    EXPECT_EQ(h0, h1);

    // The counters are static because lambdas without captures can reach them, while ordinary
    // locals would need a capture.
    static int starts = 0, updates = 0;
    CameraCodeHooks hooks = {[](int32_t) { starts++; }, [](int32_t) { updates++; }};
    CAM_setCodeHooks(&hooks);
    CAM_select(21, 1);
    CAM_update(1 << 16);
    CAM_setCodeHooks(nullptr);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(updates, 2); // the switch's and the frame's
}

TEST_F(CameraTest, TheFrameStepComesFromTheTicksOrTheReplay)
{
    start(plainSource());
    view().ticks = 3;
    CAM_update(0);
    EXPECT_EQ(CAM_state()->step, 3 << 16);
    CAM_update(-1);
    // An argument of -1 outside replay stops the camera's time, although the view still reports 3
    // ticks.
    EXPECT_EQ(CAM_state()->step, 0);
    CAM_setReplayMode(1, 1);
    CAM_update(0);
    // In replay mode the step is 2 ticks whatever the view's count of 3 says, and freezing with -1
    // below leaves it there.
    EXPECT_EQ(CAM_state()->step, 2 << 16);
    CAM_setFrozen(1);
    CAM_update(-1);
    EXPECT_EQ(CAM_state()->step, 2 << 16);
}

TEST_F(CameraTest, RestartFramingAndTheEndTargets)
{
    CameraSource src = plainSource();
    for (int id : {8, 9, 12, 13})
        src.setups[id].target = 5;
    src.setups[8].ballRaise = 100;
    src.setups[10].target = 6;
    start(src);
    const PitchGeometry *g = PITCH_get();
    int32_t L = g->halfLength;
    // A row gives the situation and then the expected look-at point in whole units. In phase 3 or
    // 5 with an owner, the raise of 100 shrinks with the distance left to the end: L of 2L gives
    // 50, L / 2 of 2L gives 25.
    struct Case {
        int32_t camera;
        uint32_t phase;
        int32_t ballZ, owner;
        uint32_t direction;
        int32_t x, y, z;
    } cases[] = {
        {8, 1, 700, -1, 0, 0, 0, 700},
        {9, 1, 700, -1, 0, -g->halfWidth, 0, 700},
        {12, 2, -10, -1, 0, -576, 0, -g->penaltyLine},
        {13, 2, 10, -1, 0, 0, 0, g->penaltyLine + 192},
        {9, 2, 10, -1, 0, 0, 0, g->penaltyLine},
        {8, 3, 0, -1, 1, 0, 0, -L},
        {8, 3, 0, 4, 0, 0, 50, L},       // half the way: half the scale
        {8, 5, L / 2, 4, 0, 0, 25, L},   // a quarter left
        {8, 9, 300, -1, 0, 0, 40, 300},  // other phases: the ball
        {10, 9, 0, -1, 0, 0, 0, -L},
        {10, 9, 1, -1, 0, 0, 0, L},
    };
    for (const Case &c : cases) {
        view().phase = c.phase;
        view().owner = c.owner;
        view().restartTeam = 0;
        view().direction[0] = c.direction;
        // The ball's height of 40 tells the targets apart: a look-at point on the ball has y = 40,
        // one on a fixed spot has 0.
        ball(0, 40, c.ballZ);
        CAM_select(c.camera, 1);
        EXPECT_EQ(CAM_state()->look[0], c.x * kOne) << c.camera << " phase " << c.phase;
        // The raise is scaled by a fraction of the pitch length, so its height may be off by
        // rounding, while x and z must match exactly.
        EXPECT_NEAR(CAM_state()->look[1], c.y * kOne, 2) << c.camera << " phase " << c.phase;
        EXPECT_EQ(CAM_state()->look[2], c.z * kOne) << c.camera << " phase " << c.phase;
    }
}

TEST_F(CameraTest, TheAimedRestartTurnsByTheAimWithThe48152Correction)
{
    start(plainSource());
    view().phase = 5;
    view().restartKind = 1;
    view().aimActive = 1;
    // The aim counts 1024 to the turn and runs the other way: 1024 - 271 = 753, and 64 brings it
    // to the 65536 scale.
    view().aimDirection = 271; // a = 753 x 64 = 48192: above 48152, not above 49152
    CAM_select(0, 1);
    CAM_state()->aimHeading = 1000;
    CAM_update(1 << 16);
    // D = 1000 - 48192 + 65536 = 18344; 1000 - 18344 / 2 wraps to 57364.
    EXPECT_EQ(CAM_state()->heading, 57364);
    view().aimActive = 0; // restart kind 1 without the aim: the heading stays
    CAM_update(1 << 16);
    EXPECT_EQ(CAM_state()->heading, 57364);
}

TEST_F(CameraTest, BelowOneTickTheAnglesStayWhileThePositionMoves)
{
    start(plainSource());
    CAM_state()->flags |= CAM_CALLERSTEP;
    ball(400, 0, 400);
    uint16_t heading = CAM_state()->heading, pitch = CAM_state()->pitch;
    int32_t x = CAM_state()->position[0];
    // This is half a tick. The angles move by whole ticks and so get none, while the position uses
    // the fraction.
    CAM_update(0x8000);
    EXPECT_EQ(CAM_state()->heading, heading);
    EXPECT_EQ(CAM_state()->pitch, pitch);
    EXPECT_GT(CAM_state()->position[0], x);
}

TEST_F(CameraTest, AnUnchangedCustomSetupUsesTheBaseView)
{
    CameraSource src = plainSource();
    // The data holds custom values that are not marked as changed, so the field of view stays 9000
    // and the height 1000; CAM_setCustomSetup sets that mark.
    src.setups[1].adjust[CAM_CUSTOMFOV] = 5000;
    src.setups[1].adjust[CAM_CUSTOMHEIGHT] = 700;
    start(src);
    CAM_select(1, 1);
    CAM_update(1 << 16);
    EXPECT_EQ(CAM_state()->fov, 9000);
    EXPECT_EQ(CAM_state()->position[1], 1000 * kOne);
}

TEST_F(CameraTest, UnderASceneCameraAUserViewWaitsForTheScene)
{
    start(plainSource());
    CAM_select(17, 1);
    view().phase = 3;
    // The refused id is only stored as the user camera, and the scene camera 17 keeps running
    // until a later select in play.
    EXPECT_EQ(CAM_select(3, 0), 0);
    EXPECT_EQ(CAM_getCurrent(), 17);
    EXPECT_EQ(CAM_getUserCamera(), 3);
    view().phase = 9;
    EXPECT_EQ(CAM_select(CAM_getUserCamera(), 0), 1);
    EXPECT_EQ(CAM_getCurrent(), 3);
}

TEST_F(CameraTest, HighAndLooseBallLatches)
{
    CameraSource src = plainSource();
    CameraSourceSetup &s = src.setups[0];
    s.highBall[0] = 100;   // above 100 units
    s.highBall[1] = 100;   // more than 100 off the wanted pitch
    s.highBall[2] = 60000;
    s.highBall[3] = 62000;
    s.ballRaise = 600;
    start(src);
    CAM_state()->flags |= CAM_CALLERSTEP;
    ball(0, 500, 0);
    CAM_update(1 << 16);
    // The latch is a bit in the running state's target. At 500 the ball is above the limit of 100
    // and sets it; at 50 it is below and the bit goes.
    EXPECT_TRUE(CAM_state()->target & CAM_HIGHBALL);
    ball(0, 50, 0);
    CAM_update(1 << 16);
    EXPECT_FALSE(CAM_state()->target & CAM_HIGHBALL);

    // A grid cell that keeps the view off the ball sets the loose latch; one
    // that lets it look at the ball releases it.
    CameraSetup &d = CAM_data()->setups[0];
    d.looseThreshold = 1000;
    d.looseRelease = 500;
    d.looseLow = 60000;
    d.looseHigh = 5536;
    CameraSource grid = plainSource();
    grid.setups[0].target = 0x21;
    grid.setups[0].tableA = {-5000, 5000};
    grid.setups[0].tableB = {-5000, 5000};
    // Two edges per axis make a single cell that covers the whole range, so its angles apply to
    // the ball at the origin.
    grid.setups[0].cells = {{20000, 10000, 65535, 0}};
    grid.setups[0].looseBall[0] = 1000;
    grid.setups[0].looseBall[1] = 500;
    // The arc from 60000 to 5536 runs through 0 and reaches 5536 to either side, since 65536 -
    // 60000 = 5536.
    grid.setups[0].looseBall[2] = 60000;
    grid.setups[0].looseBall[3] = 5536;
    // The running camera has to go first, or the init inside start would be refused.
    CAM_shutdown();
    start(grid);
    CAM_state()->flags |= CAM_CALLERSTEP;
    ball(0, 0, 0);
    CAM_update(1 << 16);
    EXPECT_TRUE(CAM_state()->target & CAM_LOOSEBALL);
    view().owner = 4; // an owner clears both
    CAM_update(1 << 16);
    EXPECT_FALSE(CAM_state()->target & (CAM_LOOSEBALL | CAM_HIGHBALL));
}
