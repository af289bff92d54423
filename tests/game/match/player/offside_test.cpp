/*
 * Marks players beyond the offside line when a pass is made, then checks who gets a mark, what
 * stops the marking, what a later take of the ball does to the marks, and how a target is pulled
 * back onside. The fixture puts two attackers 48 and 49 beyond the deepest outfield defender, one
 * on each side of the limit. The teams hold their deepest and most advanced players as stored
 * pointers, so these have to be refreshed between moving a player and passing.
 */
#include "game/match/player/offside.h"

#include "game/match/referee.h"
#include "tests/game/match/player/player_fixture.h"

#include <gtest/gtest.h>

namespace {

// Team 0 attacks positive z, team 1's deepest outfield player stands at
// z = 1000 with the ball behind him at the centre.
class Offside : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        REF_create();
        for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++) {
            // The goalkeepers in slot 0 stand at 2400 from the centre, deeper than the defender at
            // 1000, so the tests also show that they do not count as the line.
            place(player(0, s), (int32_t)s * 100 - 500, s == 0 ? -2400 : -500);
            place(player(1, s), (int32_t)s * 100 - 500, s == 0 ? 2400 : 600);
        }
        place(deepest(), 300, 1000);
        place(kicker(), -200, -100);
        place(at48(), 0, 1048);
        place(at49(), 100, 1049);
        refreshLines();
    }

public:
    // A test that moves a player calls this before it passes, or lastDefender and mostAdvanced
    // still name the players picked from the old places.
    void refreshLines()
    {
        TEAMAI_setDeepest();
    }
    MatchPlayer *deepest() { return player(1, 4); }
    MatchPlayer *kicker() { return player(0, 5); }
    MatchPlayer *at48() { return player(0, 9); }
    MatchPlayer *at49() { return player(0, 10); }
    void pass(MatchPlayer *from = nullptr, GamePoint target = {0, 0, 1500})
    {
        PLAYER_markOffsides(from ? from : kicker(), &target);
    }
};

TEST_F(Offside, APlayerMoreThan48BeyondTheLineIsMarkedWithHisPlace)
{
    ASSERT_EQ(MATCH_getTeam(1)->lastDefender, deepest());
    ASSERT_EQ(MATCH_getTeam(0)->mostAdvanced, at49());
    // The line is the defender's z of 1000, so 1048 gives 48 and 1049 gives 49; the pass below
    // marks the second player but not the first.
    EXPECT_EQ(PLAYER_offsideAmount(at48()), 48);
    EXPECT_EQ(PLAYER_offsideAmount(at49()), 49);
    pass();
    EXPECT_EQ(at48()->offsideAmount, 0);
    EXPECT_EQ(at49()->offsideAmount, 49);
    EXPECT_EQ(at49()->offsidePosition.x, 100);
    EXPECT_EQ(at49()->offsidePosition.z, 1049);
    EXPECT_TRUE(MATCH_getTeam(0)->flags & 0x80);
    // The ball beyond the deepest defender is the line.
    GamePoint ball = {0, 0, 1040};
    BALL_setPosition(&ball, 0, 0);
    EXPECT_EQ(PLAYER_offsideAmount(at49()), 9);
}

TEST_F(Offside, NoMarksAtPenaltiesWhileTheHoldTimerRunsOrWithTheRuleOff)
{
    struct Case {
        const char *what;
        // Lambdas without captures convert to this plain function pointer, so the fixture comes in
        // as an argument, and what they call through it has to be public.
        void (*arrange)(Offside *t);
        GamePoint target;
    };
    const Case cases[] = {
        {"throw-in hold", [](Offside *) { AI_getState()->tickCountdown = 300; }, {0, 0, 1500}},
        {"penalty", [](Offside *) { AI_getState()->phase = 4; }, {0, 0, 1500}},
        {"shoot-out kick", [](Offside *) { AI_getState()->phase = 6; }, {0, 0, 1500}},
        {"rule off", [](Offside *) { SETTINGS_setOffside(SETTINGS_get(), 0); }, {0, 0, 1500}},
        {"practice", [](Offside *) { SETTINGS_setGameMode(SETTINGS_get(), 4); }, {0, 0, 1500}},
        {"pass into his own half", [](Offside *) {}, {0, 0, -1}},
        {"the most advanced is the taker of record",
         [](Offside *t) { AI_getState()->takerOfRecord = t->at49(); }, {0, 0, 1500}},
        {"the most advanced is in his own half", [](Offside *t) {
             // Both leave the far half, or the other one would still be the most advanced; at -10
             // this player leads team 0, short of the halfway line.
             t->place(t->at48(), 0, -10);
             t->place(t->at49(), 0, -20);
             t->refreshLines();
         }, {0, 0, 1500}},
    };
    for (const Case &c : cases) {
        c.arrange(this);
        pass(nullptr, c.target);
        EXPECT_EQ(at49()->offsideAmount, 0) << c.what;
        EXPECT_FALSE(MATCH_getTeam(0)->flags & 0x80) << c.what;
        // Back as it was.
        AI_getState()->tickCountdown = 0;
        AI_getState()->phase = PHASE_IN_PLAY;
        AI_getState()->takerOfRecord = nullptr;
        SETTINGS_setOffside(SETTINGS_get(), 1);
        SETTINGS_setGameMode(SETTINGS_get(), 0);
        place(at48(), 0, 1048);
        place(at49(), 100, 1049);
        refreshLines();
    }
    pass(at49());
    EXPECT_EQ(at49()->offsideAmount, 0) << "the most advanced making the pass";
}

TEST_F(Offside, AnOutfieldTakeClearsTheMarksAMarkedTakerIsCalledTheGoalkeeperLeavesThem)
{
    pass();
    // The steps build on one another: the mark must outlast the goalkeeper's take for the outfield
    // take to have something to clear.
    BALL_take(MATCH_getTeam(1)->players[0], 0);
    EXPECT_EQ(at49()->offsideAmount, 49) << "the goalkeeper's take leaves the marks";
    BALL_take(deepest(), 1);
    EXPECT_EQ(at49()->offsideAmount, 0) << "an outfield take clears them";
    EXPECT_EQ(REF_incidentPlayer(0), nullptr);
    pass();
    BALL_take(at48(), 1);
    EXPECT_EQ(at49()->offsideAmount, 0) << "an unmarked team-mate's take clears them too";
    EXPECT_EQ(REF_incidentPlayer(0), nullptr);
    pass();
    // This take comes last because it records an incident, and the checks above expect none.
    BALL_take(at49(), 1);
    EXPECT_EQ(at49()->offsideAmount, 0);
    EXPECT_EQ(REF_incidentPlayer(0), at49()) << "the marked player taking the ball is offside";
}

TEST_F(Offside, ATargetIsKeptOnside)
{
    struct Case {
        const char *what;
        uint32_t side;
        int32_t defenderZ, targetZ, playerZ, expect;
    };
    // The limit lies 48 short of the line: 1000 - 48 = 952. With the deepest defender at -200 it
    // is taken from z = 0 instead, giving -48, or 48 when the attack runs the other way. A player
    // already past the limit, at 960, gets his own z back rather than being sent backwards.
    const Case cases[] = {
        {"behind the deepest", 0, 1000, 1500, 0, 952},
        {"well onside", 0, 1000, 800, 0, 800},
        {"deepest in the attackers' half, end 0", 0, -200, 1500, -500, -48},
        {"deepest in the attackers' half, end 1", 1, 200, -1500, 500, 48},
        {"target in his own half", 0, 1000, -300, 0, -300},
        {"already there", 0, 1000, 1500, 960, 960},
    };
    for (const Case &c : cases) {
        MatchTeam *a = MATCH_getTeam(0), *d = MATCH_getTeam(1);
        a->side = c.side;
        d->side = c.side ^ 1;
        MatchPlayer *p = at48();
        place(p, 0, c.playerZ);
        place(deepest(), 300, c.defenderZ);
        // Set by hand, because with this defender at -200 his team-mates at 600 are deeper and a
        // refresh would pick one of them.
        d->lastDefender = deepest();
        GamePoint target = {77, 0, c.targetZ}, out;
        PLAYER_onsidePoint(p, &target, &out);
        EXPECT_EQ(out.x, 77) << c.what;
        EXPECT_EQ(out.z, c.expect) << c.what;
    }
}

} // namespace
