/*
 * Checks which command a joypad button gives in each play context, first by reading the binding
 * and command tables, then by holding buttons and polling the controller. In the polled tests a
 * button passes through its context's gesture to a command, and a tap appends that command's
 * number to a shared list while the command itself still runs. A test can therefore check both
 * which command was chosen and what it did to the player. One test skips buttons and gestures and
 * runs commands directly by number.
 */
#include "tests/game/match/control/control_fixture.h"

#include "game/match/ball/ball.h"
#include "game/match/player/kickrequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The binding table as the game's manual gives it: gesture and commands of
// each (context, button); "" binds nothing.
const char *const kBindings[CTX_COUNT][CTRL_BUTTONS] = {
    {"P0", "P1", "C2", "P7", "P3", "", "T35/32", "T33/36"},
    {"D9/14", "D10/15", "D11/16", "P26", "P3", "", "P39", "P38"},
    {"P17", "P12", "P18", "", "P3", "P19", "P39", "P38"},
    {"P21", "P22", "C23", "P26", "P3", "", "P39", "P38"},
    {"P53", "S47", "P55", "", "P54", "", "", ""},
    {"P40", "P42", "P42", "P46", "", "", "", ""},
    {"P51", "P50", "P49", "", "", "", "", ""},
    {"P0", "P1", "C2", "P7", "", "", "P32", "P34"},
    {"P56", "P12", "P58", "", "P57", "", "", ""},
};

// Writes a cell in the notation of kBindings, so that a mismatch prints as readable text. A cell
// with gesture 2, a 35 and b 32 reads "T35/32"; a negative b means there is no second command and
// the slash is left out.
std::string cellText(const JoypadBinding &cell)
{
    // Indexed by the gesture's value, so the letters must stay in the order of the gesture
    // constants. The leading space only fills index 0.
    static const char kGesture[] = " PTDCS";
    if (cell.gesture == BIND_NONE)
        return "";
    std::string out(1, kGesture[cell.gesture]);
    out += std::to_string(cell.a);
    if (cell.b >= 0)
        out += "/" + std::to_string(cell.b);
    return out;
}

TEST(JoypadTable, EveryCellOfTheBindingTable)
{
    for (int32_t c = 0; c < CTX_COUNT; c++)
        for (int32_t b = 0; b < CTRL_BUTTONS; b++)
            EXPECT_EQ(cellText(JOYPAD_bindingRow(c)[b]), kBindings[c][b]) << "context " << c << " button " << b;
    for (int32_t b = 0; b < CTRL_BUTTONS; b++)
        EXPECT_EQ(cellText(JOYPAD_keeperSchemeDefending()[b]), kBindings[CTX_DEFENDING][b]);
    // The rows run from 0 to 8, so 9 is the first index past the end.
    EXPECT_EQ(JOYPAD_bindingRow(9), nullptr);
}

TEST(JoypadTable, RowsNoContextBindsDoNothingAndTheFlagsAreKept)
{
    // These rows exist but have no command behind them, hence -1. Commands 37 and 52 are also
    // named by no cell of kBindings, yet they are not in this list; 52 is shown below to have a
    // handler of its own.
    for (int32_t n : {4, 5, 6, 8, 13, 20, 24, 25, 27, 28, 29, 30, 31, 41, 43, 44, 45, 48}) {
        ASSERT_NE(JOYPAD_row(n), nullptr);
        EXPECT_EQ(JOYPAD_commandOf(JOYPAD_row(n)->handler), -1) << n;
    }
    struct Flags {
        int32_t command;
        uint8_t flags;
    };
    // Only the first element names its type, and the type of the whole list is deduced from it, so
    // the name must stay there.
    for (Flags f : {Flags{0, 3}, {3, 1}, {7, 3}, {12, 1}, {17, 3}, {32, 2}, {35, 2}, {47, 3}, {52, 1}, {58, 1}}) {
        EXPECT_EQ(JOYPAD_row(f.command)->flags, f.flags) << f.command;
        // A round trip: the row's handler must lead back to the number that found the row.
        EXPECT_EQ(JOYPAD_commandOf(JOYPAD_row(f.command)->handler), f.command);
    }
    EXPECT_EQ(JOYPAD_row(59), nullptr);
    EXPECT_EQ(JOYPAD_row(-1), nullptr);
}

class JoypadCommands : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ran.clear();
        // The lambda captures nothing and can reach the list only because it is static. For the
        // same reason the list outlives a test and is emptied above.
        JOYPAD_setTap([](int32_t command, MatchPlayer *) { ran.push_back(command); });
        AI_getState()->phase = PHASE_IN_PLAY;
    }
    void TearDown() override
    {
        JOYPAD_setTap(nullptr);
        ControlTest::TearDown();
    }
    static inline std::vector<int32_t> ran;
};

TEST_F(JoypadCommands, ButtonTwoKicksAtOnceInTheOwnHalfAndChargesInTheForwardHalf)
{
    // Team 0 defends negative z.
    struct Case {
        int32_t z;
        int32_t heldPolls;
        int32_t kind;
    };
    // At z -400 the kick is of kind 19 and no charge is expected; at z 400 the button charges and
    // the kick of kind 6 comes after the release.
    for (Case c : {Case{-400, 1, 19}, Case{400, 6, 6}}) {
        MatchPlayer *p = player(0, 9);
        // The first case leaves the player in the kick state, so state, kick request, place and
        // ball are all set again for the second.
        PLAYER_setState(p, PS_PLAY, 0, 1, 0, 0);
        PLAYER_clearKickRequest(&p->kickRequest);
        place(p, 0, c.z);
        BALL_take(p, 1);
        p->flags |= PFLAG_INTERRUPTIBLE;
        bind(0, p);
        ran.clear();
        hold(0x4); // button 2
        poll(c.heldPolls + 1);
        if (c.kind == 6) {
            EXPECT_TRUE(ran.empty()) << "still charging";
        }
        hold(0);
        poll(2);
        // One press gives one command, even in the first case, where the button stays down for two
        // polls.
        ASSERT_EQ(ran, std::vector<int32_t>{2}) << c.z;
        EXPECT_EQ(CMD_lastKickKind(), c.kind);
        EXPECT_EQ(p->state, (uint32_t)PS_KICK);
        if (c.kind == 6) {
            // Each poll with the button down adds 127 * 19 = 2413, so seven polls give 16891.
            EXPECT_EQ(CTRL_getPowerBar(0), (c.heldPolls + 1) * 127 * 19);
        }
        // Undoes the binding on all three sides, player, team and record, so that the next case
        // binds from a clean start.
        p->controller = nullptr;
        p->team->userControllers = 0;
        CTRL_getRecord(0)->player = nullptr;
    }
}

TEST_F(JoypadCommands, SprintTapsClearTheRunNoteAndSwitchAndPenaltyChangesKnowTheirLimits)
{
    MatchPlayer *p = player(0, 6), *runner = player(0, 8);
    MatchTeam *t = p->team;
    bind(0, p);
    p->flags |= PFLAG_INTERRUPTIBLE;
    CMD_noteRun(runner, 4);
    t->passReceiver = runner;
    JOYPAD_runDirect(3, p);
    EXPECT_EQ(t->runner, nullptr);
    EXPECT_EQ(t->passReceiver, nullptr);
    EXPECT_EQ(t->runCountdown, 0u);
    // The ball owner keeps control on the switch.
    BALL_take(p, 1);
    JOYPAD_runDirect(12, p);
    EXPECT_EQ(p->controller, CTRL_getRecord(0));
    // A penalty taker with two players on the pitch stays the taker.
    AI_getState()->savedPhase = 4;
    t->onPitch = 2;
    p->state = 389;
    JOYPAD_runDirect(50, p);
    EXPECT_EQ(p->state, 389u);
    t->onPitch = MATCH_TEAM_PLAYERS;
}

TEST_F(JoypadCommands, TheSkillModifierLeavesButtonFourWithoutACommand)
{
    MatchPlayer *p = player(0, 9);
    place(p, 0, -400);
    BALL_take(p, 1);
    p->flags |= PFLAG_INTERRUPTIBLE;
    ControllerRecord *r = bind(0, p);
    hold(0x20 | 0x10); // button 5 (the skill modifier, 0x200) and button 4
    poll(3);
    EXPECT_EQ(CTRL_getContext(r), CTX_SKILL);
    EXPECT_TRUE(p->flags & PFLAG_SHIELD);
    // Button 4 was down for three polls, but its cell is empty in the skill context.
    EXPECT_TRUE(ran.empty());
    hold(0x10); // the modifier let go: on the ball, button 4 is a sprint tap
    // A single poll must be enough both to change the context and to clear the flag.
    poll(1);
    EXPECT_EQ(CTRL_getContext(r), CTX_ON_BALL);
    EXPECT_FALSE(p->flags & PFLAG_SHIELD) << "the skill context's exit clears the flag";
}

TEST_F(JoypadCommands, ADoublePressInTheAirInTheShootingAreaMeetsTheBallWithKindEleven)
{
    // Team 0 attacks positive z; the player well inside the wedge.
    MatchPlayer *p = player(0, 9);
    place(p, 0, 2200);
    MatchBall *ball = MATCH_getBall();
    GamePoint high{0, 200, 2100};
    BALL_setPosition(&high, 0, 0);
    ControllerRecord *r = bind(0, p);
    ASSERT_EQ(CTRL_inShootingArea(p), 1);
    // The presses start at polls 0 and 8, near enough to count as a double, so the cell D9/14
    // gives its second command, 14, and not 9.
    const char *pattern = "##......##.....";
    for (const char *c = pattern; *c; c++) {
        hold(*c == '#' ? 0x1 : 0);
        poll();
        if (c == pattern) {
            EXPECT_EQ(CTRL_getContext(r), CTX_BALL_IN_AIR);
        }
    }
    ASSERT_EQ(ran, std::vector<int32_t>{14});
    // Read from the record again and not taken from p, since control may have passed to another
    // player by now.
    MatchPlayer *met = r->player;
    ASSERT_NE(met, nullptr);
    EXPECT_EQ(met->skillMove, 11);
    (void)ball;
}

} // namespace
