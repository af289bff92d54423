// Practice scoring, the goal history and the set-piece cursor's limits,
// without a match (no players on the pitch); the sides of every size set up
// on the team shape.
#include "game/match/practice.h"

#include "game/match/ai.h"
#include "game/match/pitch.h"
#include "tests/game/match/team/shape_fixture.h"
#include "tests/support/printcapture.h"

#include <gtest/gtest.h>

namespace {

// No players are needed here: these tests work on the one practice session, the AI state and the
// pitch. The session outlives a test, so it is reset on both sides of each one.
class Practice : public ::testing::Test {
protected:
    void SetUp() override
    {
        PITCH_init(0);
        PRACT_reset();
    }
    void TearDown() override { PRACT_reset(); }
    PracticeSession &s = *PRACT_getSession();
    // One attempt of the scenario ended for the reason after the seconds.
    void attempt(uint32_t reason, uint32_t seconds)
    {
        // The reason and the seconds must be in place before scoring, which reads them. The same
        // seconds give the history its minute, so 60 * i is recorded as minute i.
        s.endReason = reason;
        AI_getState()->periodSeconds = seconds;
        PRACT_scoreAttempt();
        PRACT_recordGoalHistory();
    }
};

TEST_F(Practice, FormationTablesGiveTheSidesTheirShapes)
{
    const uint8_t *attack = PRACT_formationRow(0, 10), *defence = PRACT_formationRow(1, 10);
    // The three line counts are packed into one decimal number, so a row holding 4, 3, 3 reads 400
    // + 30 + 3 = 433. Entry 0 of the row is left out.
    EXPECT_EQ(attack[1] * 100 + attack[2] * 10 + attack[3], 433);
    EXPECT_EQ(defence[1] * 100 + defence[2] * 10 + defence[3], 532);
    EXPECT_EQ(PRACT_formationRow(1, 3)[1], 1);
    // Sizes run from an empty side to ten outfield players. The goalkeeper is not counted, so a
    // row for none must add up to 0.
    for (uint32_t n = 0; n <= 10; n++)
        for (uint32_t team = 0; team < 2; team++) {
            const uint8_t *row = PRACT_formationRow(team, n);
            EXPECT_EQ(row[1] + row[2] + row[3], (int)n) << team << " " << n;
        }
}

TEST_F(Practice, EachScenarioGivesThePointByItsEndReason)
{
    struct Case {
        uint32_t type, reason;
        int32_t side; // -1 a failed attempt
        // Types 0, 1, 2 and 4 expect the 30 seconds of the attempt as the score. Type 3 expects
        // 1025 when side 0 gets the point and 1024 when side 1 does, for the same 30 seconds.
        uint32_t score;
    } cases[] = {
        {0, PRACTEND_GOAL_TEAM0, 0, 30},   {0, PRACTEND_CLEARED, 1, 30},      {0, PRACTEND_STOPPAGE, -1, 30},
        {1, PRACTEND_GOAL_TEAM1, -1, 30},  {4, PRACTEND_CLEARED, 1, 30},      {2, PRACTEND_GOAL_TEAM1, 1, 30},
        {2, PRACTEND_CLEARED, -1, 30},     {3, PRACTEND_GOAL_TEAM0, 0, 1025}, {3, PRACTEND_PENALTY_OVER, 1, 1024},
    };
    for (const Case &c : cases) {
        // The totals below are compared as absolute values, so each case needs an empty session.
        // The type and the user's side are set after the reset.
        PRACT_reset();
        s.scenarioType = c.type;
        s.userSide = 0;
        attempt(c.reason, 30);
        EXPECT_EQ(s.scoreTotal, c.score) << c.type << " " << c.reason;
        EXPECT_EQ(s.failedAttempts, c.side < 0 ? 1u : 0u) << c.type << " " << c.reason;
        if (c.side >= 0) {
            EXPECT_EQ(s.goals[c.side], 1u) << c.type << " " << c.reason;
            EXPECT_EQ(s.history[0].side, (uint32_t)c.side);
            // The user is side 0. A point for side 1 puts him one behind, a margin of 1, while his
            // own point leaves it at 0.
            EXPECT_EQ(s.worstMargin, c.side == 1 ? 1 : 0);
        }
    }
}

TEST_F(Practice, TheTwentyFirstGoalPushesTheOldestOutOfTheHistory)
{
    s.userSide = 2; // both sides a user's: no margin is kept
    // Even turns score for one side and odd turns for the other. Each goal's minute equals its
    // turn, which tells the entries apart after they have moved.
    for (uint32_t i = 0; i < 25; i++)
        attempt(i % 2 ? PRACTEND_CLEARED : PRACTEND_GOAL_TEAM0, 60 * i);
    EXPECT_EQ(s.goalTotal, 25u);
    // This count goes on past the capacity of the history, so it must not be taken as the number
    // of entries held.
    EXPECT_EQ(s.historyGoals, 25u);
    // Of the minutes 0 to 24 the first five have been pushed out, so entry 0 holds minute 5 and
    // the last entry the newest, minute 24.
    for (uint32_t k = 0; k < (uint32_t)PRACT_HISTORY; k++)
        EXPECT_EQ(s.history[k].minute, k + 5) << k;
    EXPECT_EQ(s.worstMargin, 0);
    attempt(PRACTEND_STOPPAGE, 60 * 30); // no goal: the history stays
    EXPECT_EQ(s.history[PRACT_HISTORY - 1].minute, 24u);
}

TEST_F(Practice, TheCursorStaysWhereTheScenarioTakesItsKick)
{
    const PitchGeometry *pitch = PITCH_get();
    int32_t w = pitch->halfWidth, l = pitch->halfLength;
    // The area is the one at the positive z end: front is the z of its front line, h the distance
    // from the middle to its side.
    int32_t front = l - pitch->penaltyAreaDepth, h = pitch->penaltyAreaHalfWidth;
    // Type 0 snaps to a corner by the sign of x, and mode 1 turns x = 100 to the other side. Type
    // 4 expects x on the positive touch line, with z brought up to 0 or down to l - 48. Type 1
    // stays out of the penalty area: 10 deep it goes back to the front line, 100 deep out to the
    // side. Far off the pitch it ends 16 inside both lines.
    struct Case {
        uint32_t type, mode;
        int32_t x, z, wantX, wantZ;
    } cases[] = {
        {0, 0, 100, 0, w, l},         {0, 1, 100, 0, -w, l},        {0, 0, -100, 0, -w, l},
        {4, 2, -100, l, w, l - 48},   {4, 0, 100, -50, w, 0},       {1, 0, 0, front + 100, h, front + 100},
        {1, 0, -10, front + 10, -10, front}, {1, 0, 9 * w, 5 * l, w - 16, l - 16},
    };
    for (const Case &c : cases) {
        s.scenarioType = c.type;
        // The clamp works in place on the cursor in the AI state. Both coordinates are written
        // anew for each case, so no result carries over to the next.
        int32_t *cursor = AI_getState()->setPieceCursor;
        cursor[0] = c.x;
        cursor[2] = c.z;
        PRACT_clampCursor(c.mode);
        EXPECT_EQ(cursor[0], c.wantX) << c.type << " " << c.x << " " << c.z;
        EXPECT_EQ(cursor[2], c.wantZ) << c.type << " " << c.x << " " << c.z;
    }
}

class PracticeSides : public ShapeTest {
protected:
    // The mode is set after the base fixture, so nothing the base sets up can replace it.
    void SetUp() override
    {
        ShapeTest::SetUp();
        SETTINGS_setGameMode(SETTINGS_get(), 4); // match type 1
    }
};

// Every size of either side plays the shape of its row of the table, empty
// lines included: no set is replaced, every player on the pitch has a lane
// of his line and a formation slot.
TEST_F(PracticeSides, EverySizeOfSidePlaysItsTableRow)
{
    for (uint32_t team = 0; team < 2; team++)
        for (uint32_t keeper = 0; keeper < 2; keeper++)
            for (uint32_t n = 0; n <= 10; n++) {
                MatchTeam *t = seat(team);
                // A refused set is reported as an alert, so the capture has to be open before the
                // side is set up.
                startprintcapture(PRINT_ALERT);
                PRACT_setupTeam(team, n, keeper);
                // The message is evaluated only when the expectation fails, so front() is not
                // called on an empty list.
                EXPECT_TRUE(capturedprints().empty()) << capturedprints().front();
                // The capture is closed before the ASSERT lines below, since a failing one leaves
                // the test at once and would leave it open.
                PRINT_shutdown();
                const uint8_t *row = PRACT_formationRow(team, n);
                // The descriptor's order is goalkeeper, then the three lines from the back. Team 0
                // with ten players and a goalkeeper wants 1, 4, 3, 3.
                const uint8_t want[4] = {(uint8_t)keeper, row[1], row[2], row[3]};
                ASSERT_EQ(t->onPitch, n + keeper);
                for (uint32_t set = 0; set < (uint32_t)SHEET_SETCOUNT; set++) {
                    const uint8_t *bytes = setOf(t, set);
                    EXPECT_EQ(std::memcmp(bytes + SET_DESCRIPTOR, want, 4), 0) << team << " " << n << " " << set;
                    for (uint32_t line = 0; line < 3; line++) {
                        // A line without players has no entry in the table, so a null here counts
                        // as zero players.
                        const FormationLine *e = FORM_getLine(line, bytes[SET_ROWS + line]);
                        EXPECT_EQ(e ? e->count : 0, row[1 + line]) << team << " " << n << " " << line;
                    }
                }
                uint32_t perClass[4] = {};
                for (uint32_t i = 0; i < t->onPitch; i++) {
                    const MatchPlayer *p = t->players[i];
                    ASSERT_LT(p->lane, (uint32_t)LINEUP_LANES) << team << " " << n << " " << i;
                    EXPECT_NE(p->formationSlot, (uint32_t)FORM_NO_SLOT) << team << " " << n << " " << i;
                    // The mask keeps the index inside the four counters, whatever else roleClass
                    // holds.
                    perClass[p->roleClass & 3]++;
                }
                for (uint32_t c = 0; c < 4; c++)
                    EXPECT_EQ(perClass[c], want[c]) << team << " " << keeper << " " << n << " class " << c;
            }
}

// An empty line is a practice side's: outside practice the set is refused,
// and in practice a line of no row that the descriptor says holds players.
TEST_F(PracticeSides, AnEmptyLineIsRefusedOutsidePracticeOrWithPlayersOnIt)
{
    MatchTeam *t = seat(0);
    PRACT_setupTeam(0, 3, 1); // 0-1-2: no defence
    uint8_t sheet[TEAM_SHEET_BYTES];
    // In the first case descriptor and rows agree, but the mode is not practice, so all three sets
    // fail. In the second the mode allows an empty line, but one set claims a defender its row
    // does not hold.
    struct Case {
        uint32_t gameMode;
        uint8_t defenders;
        int32_t replaced;
        const char *says;
    } cases[] = {{0, 0, 3, "a line row outside its table"}, {4, 1, 1, "a count descriptor its line rows do not hold"}};
    for (const Case &c : cases) {
        // The check writes a replacement over a refused set, so it is given a copy and the team's
        // own sheet stays good for the next case.
        std::memcpy(sheet, t->sheet, sizeof sheet);
        SETTINGS_setGameMode(SETTINGS_get(), c.gameMode);
        // Only the first set is altered. Byte 0 of the descriptor is the goalkeeper, so the
        // defenders are at + 1.
        sheet[SHEET_SETS + SET_DESCRIPTOR + 1] = c.defenders;
        startprintcapture(PRINT_ALERT);
        EXPECT_EQ(LINEUP_checkSheet(sheet, "TEAM_init"), c.replaced) << c.says;
        EXPECT_TRUE(printedline(c.says)) << c.says;
        PRINT_shutdown();
        EXPECT_EQ(sheet[SHEET_SETS + SET_ROWS], 2) << c.says; // a 4-4-2
    }
    // The same sheet unaltered passes in practice, which shows that the mode and the false count
    // caused the refusals above.
    SETTINGS_setGameMode(SETTINGS_get(), 4);
    std::memcpy(sheet, t->sheet, sizeof sheet);
    EXPECT_EQ(LINEUP_checkSheet(sheet, "TEAM_init"), 0);
}

} // namespace

#include "game/match/controllers.h"
#include "game/match/referee.h"
#include "tests/game/match/player/player_fixture.h"

namespace {

class PracticeAim : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        PRACT_reset();
        PRACT_getSession()->scenarioType = 0; // corners
        AI_getState()->attackingTeam = 0;
    }
    void TearDown() override
    {
        // The practice session is cleared while the base fixture still stands, in the reverse
        // order of SetUp.
        PRACT_reset();
        PlayerTest::TearDown();
    }
};

// The corner's aim step: with a user on the taker his pad's up or down
// picks the corner and a button starts the attempt, the taker standing
// meanwhile; with no user the point is drawn and the attempt goes on.
TEST_F(PracticeAim, AUserPicksTheCornerAndAButtonStartsItWithoutOneThePointIsDrawn)
{
    const int32_t w = PITCH_get()->halfWidth, l = PITCH_get()->halfLength;
    // A waiting step shows as step number 2; otherwise the number stays at the 0 set before the
    // call. A button held together with up both picks the corner and starts, and CTRLBIT_CURL_UP
    // counts as a button, not as up.
    struct Case {
        bool user;
        uint32_t held;
        bool waits;
        int32_t x; // 0: either corner
    } cases[] = {
        {false, 0, false, 0},
        {true, 0, true, w},
        {true, CTRLBIT_UP, true, -w},
        {true, CTRLBIT_DOWN, true, w},
        {true, CTRLBIT_UP | CTRLBIT_PASS, false, -w},
        {true, CTRLBIT_CURL_UP, false, w},
    };
    ControllerRecord *pad = CTRL_getRecord(0);
    MatchPlayer *taker = player(0, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.user << " " << c.held);
        PracticeSession &s = *PRACT_getSession();
        // The point starts at positive x, so with a user an untouched pad keeps the corner at w
        // and only up moves it to -w.
        s.practicePoint[0] = 100;
        s.practicePoint[1] = 0;
        s.practicePoint[2] = l;
        // The link goes both ways, and the team's count of users must agree with it.
        taker->controller = c.user ? pad : nullptr;
        pad->player = c.user ? taker : nullptr;
        taker->team->userControllers = c.user ? 1 : 0;
        pad->held = c.held;
        // A case with a user leaves the taker in PS_KNOCKED_DOWN, so his state is set back before
        // it is noted for comparison.
        PLAYER_setState(taker, PS_PLAY, 0, 1, 0, 0);
        uint32_t before = taker->state;
        REF_getState()->stepNumber = 0;
        PRACT_stepAim();
        EXPECT_EQ(REF_getState()->stepNumber, c.waits ? 2u : 0u);
        EXPECT_EQ(taker->state, c.user ? (uint32_t)PS_KNOCKED_DOWN : before) << "he stands while his user picks";
        const int32_t *cursor = AI_getState()->setPieceCursor;
        if (c.x)
            EXPECT_EQ(cursor[0], c.x);
        else
            EXPECT_EQ(std::abs(cursor[0]), w);
        EXPECT_EQ(cursor[2], l);
    }
    // The pad's record outlasts this test, so the link is undone on both ends.
    taker->controller = nullptr;
    pad->player = nullptr;
    taker->team->userControllers = 0;
}

} // namespace
