/*
 * Checks the pitch geometry that PITCH_init derives from a size code, and the position queries
 * that work from it. PITCH_get hands out one shared record, so the fixture wipes it before each
 * test, and each test then calls PITCH_init before asking anything. Coordinates have their origin
 * at the centre of the pitch, with x across the width and z along the length, so the goal lines
 * lie at plus and minus half the length. Expected values are mostly spelled as sums, such as 2832
 * - 864, to show which distance is taken from which line.
 */
#include "game/match/pitch.h"

#include "game/match/ball/ball.h"
#include "game/match/team.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class PitchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record outlives a test, and size code 4 reads the width and length already in it, so
        // leftovers from an earlier test would change results.
        std::memset(PITCH_get(), 0, sizeof(PitchGeometry));
        // Must follow the wipe, which would clear it again; PITCH_init fills the entry points only
        // while this flag is set.
        PITCH_get()->entryFlag = 1;
        MATCH_clearRecords();
    }
    // Returns a reference to the live record, not a copy, so values read through it change with
    // the next PITCH_init.
    const PitchGeometry &pitch() { return *PITCH_get(); }
};

} // namespace

TEST_F(PitchTest, SizesByCode)
{
    // The stored code can differ from the one passed: 9 is out of range and ends up as 2, in both
    // size and sizeCode.
    const struct {
        uint32_t code;
        int32_t width, length;
        uint32_t stored;
    } cases[] = {{0, 4080, 5664, 0}, {1, 3840, 5376, 1}, {2, 3648, 5088, 2}, {3, 3600, 4800, 3}, {9, 3648, 5088, 2}};
    for (const auto &c : cases) {
        PITCH_init(c.code);
        EXPECT_EQ(pitch().width, c.width) << c.code;
        EXPECT_EQ(pitch().length, c.length) << c.code;
        EXPECT_EQ(pitch().sizeCode, c.stored) << c.code;
    }
}

// Code 4 means "keep the present size", but a zeroed record has none to keep, so the size of code
// 2 is used.
TEST_F(PitchTest, CodeFourOnAZeroedRecordIsCodeTwo)
{
    PITCH_init(4);
    EXPECT_EQ(pitch().width, 3648);
    EXPECT_EQ(pitch().length, 5088);
    EXPECT_EQ(pitch().sizeCode, 2u);
    EXPECT_EQ(pitch().halfLength, 2544);
}

TEST_F(PitchTest, CodeFourKeepsThePresentSize)
{
    PITCH_init(0);
    // Sizes that no code produces, so the checks can only pass if code 4 kept them and still
    // recomputed the derived fields: 6000 / 2 - 864 = 2136.
    PITCH_get()->width = 4000;
    PITCH_get()->length = 6000;
    PITCH_init(4);
    EXPECT_EQ(pitch().width, 4000);
    EXPECT_EQ(pitch().halfWidth, 2000);
    EXPECT_EQ(pitch().penaltyLine, 3000 - 864);
    EXPECT_EQ(pitch().sizeCode, 0u);
}

TEST_F(PitchTest, DerivedFields)
{
    PITCH_init(0);
    const PitchGeometry &p = pitch();
    EXPECT_EQ(p.halfWidth, 2040);
    EXPECT_EQ(p.halfLength, 2832);
    EXPECT_EQ(p.penaltyLine, 2832 - 864);
    EXPECT_EQ(p.goalAreaLine, 2832 - 288);
    EXPECT_EQ(p.penaltySpots[0].z, 576 - 2832);
    EXPECT_EQ(p.penaltySpots[1].z, 2832 - 576);
    EXPECT_EQ(p.entryPoints[0].x, 2040 + 720);
    EXPECT_EQ(p.entryPoints[3].z, 112);
    EXPECT_EQ(p.goalLines[0], -2832);
    EXPECT_EQ(p.thirdLines[1], 5664 / 6);
    // Integer division: the 16.16 reciprocal of 2832 truncates to 23.
    EXPECT_EQ(p.inverseHalfLength, 65536 / 2832);
    EXPECT_EQ(p.widthFifth, 816);
    EXPECT_EQ(p.lengthThird, 1888);
    EXPECT_EQ(p.goalCentres[1].z, 2832);
    EXPECT_EQ(p.goalHalfWidth, 201);
    EXPECT_EQ(p.halfPenaltyDepth, 432);

    // Clears the entry flag along with the entry points the first PITCH_init wrote; otherwise
    // their old values would still be there.
    std::memset(PITCH_get(), 0, sizeof(PitchGeometry));
    PITCH_init(0); // without the entry flag the entry points stay as they were
    EXPECT_EQ(pitch().entryPoints[0].x, 0);
}

TEST_F(PitchTest, SpotsOnThePointsSide)
{
    PITCH_init(0);
    GamePoint out;
    const GamePoint nearSide = {-100, 0, -900};
    PITCH_goalKickSpot(&nearSide, &out);
    EXPECT_EQ(out.x, -(480 - 16));
    EXPECT_EQ(out.z, -(2832 - 288 + 32));
    PITCH_cornerSpot(&nearSide, &out);
    EXPECT_EQ(out.x, -(2040 - 16));
    EXPECT_EQ(out.z, -(2832 - 28));
    // A z of 0 counts as the positive end, and the point's height of 9 does not carry over to the
    // corner spot.
    const GamePoint farSide = {5, 9, 0};
    PITCH_cornerSpot(&farSide, &out);
    EXPECT_EQ(out.x, 2024);
    EXPECT_EQ(out.z, 2804);
    EXPECT_EQ(out.y, 0);
}

TEST_F(PitchTest, AreaTests)
{
    PITCH_init(0);
    const int32_t line = 2832 - 864;
    // PITCH_inPenaltyArea takes no side, so it accepts either end, and it has no limit at the goal
    // line: z = 2900 still counts. The two "own" tests do stop there.
    const struct {
        GamePoint p;
        uint32_t side;
        int32_t penalty, ownPenalty, ownGoalArea;
    } cases[] = {
        {{0, 0, line}, 1, 0, 1, 0},        // on the line: strict test no, inclusive yes
        {{0, 0, line + 1}, 1, 1, 1, 0},
        {{1056, 0, 2700}, 1, 0, 1, 0},     // on the side line
        {{0, 0, -2700}, 0, 1, 1, 1},
        {{0, 0, -2700}, 1, 1, 0, 0},       // the other end's area
        {{0, 0, -2700}, 7, 1, 1, 1},       // any side but 1 defends negative z
        {{0, 0, 2900}, 1, 1, 0, 0},        // behind the goal line
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PITCH_inPenaltyArea(&c.p), c.penalty) << c.p.x << "," << c.p.z;
        EXPECT_EQ(PITCH_inOwnPenaltyArea(c.side, &c.p), c.ownPenalty) << c.p.x << "," << c.p.z;
        EXPECT_EQ(PITCH_inOwnGoalArea(c.side, &c.p), c.ownGoalArea) << c.p.x << "," << c.p.z;
    }
}

TEST_F(PitchTest, GoalIncludesItsLineAndItsBack)
{
    PITCH_init(0);
    // With the goal line at 2832 the goal spans z 2832 to 2966, x up to 201 and height up to 134,
    // all limits included.
    const struct {
        GamePoint p;
        int32_t in;
    } cases[] = {
        {{0, 0, 2832}, 1}, {{0, 0, 2832 + 134}, 1}, {{0, 0, 2832 + 135}, 0}, {{201, 134, 2900}, 1},
        {{202, 0, 2900}, 0}, {{0, 135, 2900}, 0}, {{0, 0, 2831}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PITCH_inGoal(1, &c.p), c.in) << c.p.x << "," << c.p.y << "," << c.p.z;
    const GamePoint inside = {0, 0, 2850};
    EXPECT_EQ(PITCH_inGoal(9, &inside), 1); // an end outside 0..1 reads end 0's line
}

TEST_F(PitchTest, OnPitchAndClamp)
{
    PITCH_init(3);
    // Size code 3 gives half sizes of 1800 and 2400. The clamp keeps points 16 inside those lines,
    // so this point sits exactly on its limit and must come back unchanged.
    GamePoint inside = {1800 - 16, 0, -(2400 - 16)};
    GamePoint copy = inside;
    EXPECT_EQ(PITCH_clampToPitch(&copy), inside.z);
    EXPECT_EQ(copy.x, inside.x);
    GamePoint outside = {5000, 3, -9000};
    EXPECT_EQ(PITCH_onPitch(&outside), 0);
    EXPECT_EQ(PITCH_clampToPitch(&outside), -(2400 - 16));
    EXPECT_EQ(outside.x, 1800 - 16);
    EXPECT_EQ(outside.y, 3);
    // PITCH_onPitch counts the lines themselves as on the pitch, without the clamp's margin of 16.
    const GamePoint corner = {1800, 0, 2400};
    EXPECT_EQ(PITCH_onPitch(&corner), 1);
}

TEST_F(PitchTest, AdjustNearBox)
{
    PITCH_init(0);
    const int32_t line = 2832 - 864;
    // The ball's half matters as well as the side, so it is set before the first call; z = 2000 is
    // in side 1's end.
    MATCH_getBall()->pos = {0, 0, 2000};
    // From wide of the box, heading across its edge band: pushed to its side.
    GamePoint from = {1070, 0, line + 10}, target = {0, 0, line + 10};
    PITCH_adjustNearBox(1, &from, &target);
    EXPECT_EQ(target.x, 1056 + 32);
    // From inside the width, heading into the band: held on the band's line.
    from = {0, 0, line - 50};
    target = {0, 0, line + 400};
    PITCH_adjustNearBox(1, &from, &target);
    EXPECT_EQ(target.z, line - 32);
    // A step that stays short of the band: nothing changes.
    from = {0, 0, line - 100};
    target = {0, 0, line + 400};
    PITCH_adjustNearBox(1, &from, &target);
    EXPECT_EQ(target.z, line + 400);
    // Too far from the goal line: nothing changes.
    from = {0, 0, line - 200};
    target = {0, 0, line + 400};
    PITCH_adjustNearBox(1, &from, &target);
    EXPECT_EQ(target.z, line + 400);
    // The ball in the other half: nothing changes.
    MATCH_getBall()->pos = {0, 0, -10};
    from = {0, 0, line - 50};
    // The target is not reset here: the call before left it at line + 400.
    PITCH_adjustNearBox(1, &from, &target);
    EXPECT_EQ(target.z, line + 400);
    // Side 0 acts at the negative end only.
    MATCH_getBall()->pos = {0, 0, -2000};
    from = {0, 0, -(line - 50)};
    target = {0, 0, -(line + 400)};
    PITCH_adjustNearBox(0, &from, &target);
    EXPECT_EQ(target.z, -(line - 32));
}
