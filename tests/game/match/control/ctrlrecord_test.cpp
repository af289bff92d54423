#include "tests/game/match/control/control_fixture.h"

#include <gtest/gtest.h>

namespace {

using ControllerRecords = ControlTest;

TEST_F(ControllerRecords, DirectionsTurnByTheQuadrantAndOppositesCancel)
{
    ControllerRecord *r = bind(0, player(0, 9));
    struct Case {
        uint16_t directions;
        uint8_t quadrant;
        uint32_t held, raw;
        int32_t stepX, stepZ;
    };
    const Case cases[] = {
        {CTRLBIT_UP, 1, 5, 1, -1, 0},                 // up turns to down; the raw word keeps up
        {CTRLBIT_UP, 3, 1, 1, 1, 0},                  // quadrant 3 leaves them
        {CTRLBIT_UP, 0, 7, 1, 0, 1},                  // up turns to left
        {CTRLBIT_RIGHT, 2, 5, 3, -1, 0},              // right turns to down
        {CTRLBIT_UP | CTRLBIT_RIGHT, 3, 2, 2, 1, -1}, // a diagonal
        {CTRLBIT_UP | CTRLBIT_DOWN, 3, 0, 0, 0, 0},
        {CTRLBIT_LEFT | CTRLBIT_RIGHT | CTRLBIT_UP, 3, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        hold(0, c.directions, c.quadrant);
        poll();
        EXPECT_EQ(r->direction, c.held) << c.directions << " q" << (int)c.quadrant;
        EXPECT_EQ(r->rawDirection, c.raw) << c.directions << " q" << (int)c.quadrant;
        EXPECT_EQ(r->stepX, c.stepX) << c.directions;
        EXPECT_EQ(r->stepZ, c.stepZ) << c.directions;
    }
}

TEST_F(ControllerRecords, TheStickReplacesTheDigitalDirections)
{
    ControllerRecord *r = bind(0, player(0, 9));
    struct Case {
        uint8_t x, y;
        int32_t magnitude;
        uint32_t rawDirection;
    };
    const Case cases[] = {
        {127, 127, 0, 0},    // centred
        {127, 0, 65536, 1},  // full up
        {127, 112, 0, 0},    // 15 off centre: inside the dead zone of one eighth
        {127, 111, 8256, 1}, // 16 off centre: just outside it
        {0, 127, 65536, 7},  // full left
    };
    for (const Case &c : cases) {
        pad = CtrlPadInput{};
        pad.analog = 1;
        pad.directions = CTRLBIT_DOWN; // a stick's pad ignores the digital bits
        pad.stickX = c.x;
        pad.stickY = c.y;
        poll();
        EXPECT_EQ(r->stickMagnitude, c.magnitude) << (int)c.x << "," << (int)c.y;
        EXPECT_EQ(r->rawDirection, c.rawDirection) << (int)c.x << "," << (int)c.y;
        if (c.magnitude == 0) {
            EXPECT_EQ(r->held & CTRLBIT_DIRECTIONS, 0u);
        }
    }
    int32_t x = 0, z = 0;
    CTRL_getStickVector(r, 1000, &x, &z);
    EXPECT_EQ(r->stickHeading, 0); // full left: atan2 256, less 256
    EXPECT_EQ(x, 0);
    EXPECT_EQ(z, 1000);
}

TEST_F(ControllerRecords, APressShowsForOnePollAndItsButtonByteOnePollLater)
{
    ControllerRecord *r = bind(0, player(0, 9));
    hold(0x1); // button 0: command bit 0x10 in scheme 0, the fourth byte
    poll();
    EXPECT_EQ(r->pressed, 0x10u);
    EXPECT_EQ(r->buttons[3], 0);
    poll();
    EXPECT_EQ(r->pressed, 0u);
    EXPECT_EQ(r->buttons[3], 1);
    hold(0);
    poll();
    EXPECT_EQ(r->released, 0x10u);
    poll();
    EXPECT_EQ(r->released, 0u);
    EXPECT_EQ(r->buttons[3], 0);
}

TEST_F(ControllerRecords, AtAGoalOnlyTheScoringSidesPauseCountsAgainstAnotherUser)
{
    ControllerRecord *home = bind(0, player(0, 9));
    MatchStateBlock *b = AI_getState();
    b->phase = 13;
    b->scorer = player(1, 9);
    b->ownGoalPlayer = nullptr;
    hold(0x100); // the pause button passes through as bit 0x1000
    poll();
    EXPECT_TRUE(b->aiFlags & 0x1000) << "against a computer team the pause always counts";
    bind(1, player(1, 5));
    poll();
    EXPECT_TRUE(b->aiFlags & 0x1000) << "the away user scored";
    home->player = nullptr;
    player(0, 9)->controller = nullptr;
    CTRL_getRecord(1)->player = nullptr;
    player(1, 5)->controller = nullptr;
    bind(2, player(0, 9));
    bind(3, player(1, 5));
    pad.buttons = 0x100;
    // Only the home user pauses now (the away record reads no pause).
    CTRL_getRecord(3)->player = nullptr;
    poll();
    EXPECT_FALSE(b->aiFlags & 0x1000) << "the conceding user's pause";
    b->ownGoalPlayer = player(1, 2); // an own goal by the away side counts for home
    poll();
    EXPECT_TRUE(b->aiFlags & 0x1000);
}

TEST_F(ControllerRecords, AssignNthMovesATeamsControllerAndNeedsOne)
{
    MatchPlayer *target = player(1, 4);
    CTRL_assignNth(0, target);
    EXPECT_EQ(target->controller, nullptr) << "a team without user controllers";
    ControllerRecord *r = bind(0, player(0, 9));
    bind(1, player(0, 3));
    CTRL_assignNth(3, player(0, 6)); // 3 mod 2: the second record in number order
    EXPECT_EQ(player(0, 6)->controller, CTRL_getRecord(1));
    EXPECT_EQ(player(0, 3)->controller, nullptr);
    CTRL_assignNth(-2, player(0, 7)); // a negative k counts as 0
    EXPECT_EQ(player(0, 7)->controller, r);
}

TEST_F(ControllerRecords, AutoSwitchMovesEachUserToTheOutfieldPlayerNearestTheBall)
{
    ControllerRecord *r = bind(0, player(0, 9));
    place(player(0, 0), 10, 0);  // the goalkeeper, nearest of all, is left out
    place(player(0, 4), 40, 40); // the nearest outfield player
    CTRL_autoSwitchAll();
    EXPECT_EQ(player(0, 4)->controller, r);
    EXPECT_EQ(r->player, player(0, 4));
    EXPECT_EQ(player(0, 9)->controller, nullptr);
}

TEST_F(ControllerRecords, ReaderAndFeedbackHooksKeepDefaults)
{
    ControllerRecord *r = bind(0, player(0, 9));
    CTRL_setPadReader(nullptr); // ignored: the test reader stays
    hold(0, CTRLBIT_LEFT);
    poll();
    EXPECT_EQ(r->direction, 7u);
    static int32_t got[4];
    CTRL_setFeedback([](int32_t n, int32_t kind, int32_t heading, int32_t strength) {
        got[0] = n, got[1] = kind, got[2] = heading, got[3] = strength;
    });
    CTRL_feedback(r, 4, 300, 10);
    EXPECT_EQ(got[2], 556 - 1024);
    CTRL_setFeedback(nullptr);
}

} // namespace
