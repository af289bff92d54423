/*
 * Calls the statistics functions directly, or raises the events they listen to, and reads the
 * results back from two shared records: the match statistics (STATS_get) and the running facts
 * (STATS_getFacts). The fixture wires each player to the row with his own slot number, so a count
 * for a player can be looked up by team and slot. Tests drive the code by writing the global state
 * it reads, such as the phase, the ball's owner or the last incident, before making the call. Both
 * records outlive a test, so SetUp resets them before the next one runs.
 */
#include "game/match/stats.h"

#include "engine/mem/byteorder.h"
#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "tests/game/match/match_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Two squads of 16 seated slot by slot (squad index = slot), statistics cleared.
class StatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bareMatch();
        MSETUP_clearSides();
        for (uint32_t t = 0; t < 2; t++) {
            MSETUP_getSide(t)->squadCount = 16;
            MSETUP_getSide(t)->onPitch = 11;
        }
        STATS_reset();
        STATS_resetFacts();
        for (uint32_t t = 0; t < 2; t++) {
            MatchTeam *team = MATCH_getTeam(t);
            team->onPitch = MATCH_TEAM_PLAYERS;
            for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++) {
                MatchPlayer *p = team->players[s];
                // Slot, squad index and row number agree here, so an expected row follows from the
                // player number: with 11 players a side, number 13 is team 1, slot 2, and his
                // counts are looked for in teams[1].rows[2].
                p->squadIndex = s;
                p->position = s;
                p->profile = &STATS_get()->teams[t].rows[s];
            }
        }
    }
    void TearDown() override
    {
        MSETUP_clearSides();
        selectFrontEnd();
    }
    // Members are built in declaration order, before SetUp runs, so the players must stay declared
    // ahead of the two lookups that use them.
    TestPlayers players;
    MatchStats &stats = *STATS_get();
    MatchPlayer *scorer = MATCH_getPlayer(9);
    MatchPlayer *defender = MATCH_getPlayer(13);
};

TEST_F(StatsTest, ResetNumbersTheSquadRows)
{
    EXPECT_EQ(stats.teams[1].rows[15].squadIndex, 15u);
    EXPECT_EQ(stats.goals[0] + stats.goals[1], 0u);
}

TEST_F(StatsTest, TheEightyFirstGoalDropsTheFirst)
{
    // The times run from 0 to 80 and serve as labels. The list holds 80 goals, so the entry with
    // time 0 falls out and the others move down one place, while the score and the scorer's row
    // still reach 81.
    for (uint16_t t = 0; t < 81; t++)
        STATS_recordGoal(0, scorer, 0, 0, t, 1);
    EXPECT_EQ(stats.goalCount, 80u);
    EXPECT_EQ(stats.goalList[0].time, 1u);
    EXPECT_EQ(stats.goalList[79].time, 80u);
    EXPECT_EQ(stats.goals[0], 81u);
    EXPECT_EQ(stats.teams[0].rows[9].goals, 81u);
}

TEST_F(StatsTest, OwnGoalsCountForTheOtherTeamAndTheScorersRow)
{
    // The first argument is the scorer's team and the third marks an own goal, so the goal raises
    // the score of team 0, while the list entry keeps team 1 and squad index 2 (13 - 11).
    STATS_recordGoal(1, defender, 1, 1, 300, 1);
    EXPECT_EQ(stats.goals[0], 1u);
    EXPECT_EQ(stats.goals[1], 0u);
    EXPECT_EQ(stats.teams[1].rows[2].ownGoals, 1u);
    EXPECT_EQ(stats.goalList[0].flags, GOAL_TEAM | GOAL_OWN | GOAL_FLAG);
    EXPECT_EQ(stats.goalList[0].player, 2u);
}

TEST_F(StatsTest, WithoutAGivenScorerTheBallNamesHim)
{
    MatchBall *ball = MATCH_getBall();
    ball->lastKicker = scorer;
    ball->prevOwner = defender; // touched it after the kick
    // With no scorer passed, an ordinary goal goes to the last kicker, even though the defender
    // owned the ball later.
    STATS_recordGoal(0, nullptr, 0, 0, 10, 0);
    EXPECT_EQ(stats.goals[0], 1u);
    EXPECT_EQ(stats.teams[0].rows[9].goals, 1u);
    // With the own goal argument set, the previous owner is taken instead. Team 0 is passed, yet
    // the entry carries team 1, so the team comes from the player found.
    STATS_recordGoal(0, nullptr, 1, 0, 20, 0); // the defender's own goal from the scorer's kick
    EXPECT_EQ(stats.goals[0], 2u);
    EXPECT_EQ(stats.teams[1].rows[2].ownGoals, 1u);
    // The kicker's row rises as well, from 1 to 2, so one own goal of this kind changes the rows
    // of two players.
    EXPECT_EQ(stats.teams[0].rows[9].goals, 2u);
    EXPECT_EQ(stats.goalList[1].flags & GOAL_TEAM, 1u); // credited to the toucher's team
}

TEST_F(StatsTest, ShootoutGoalsAreListedButLeaveTheScore)
{
    AI_getState()->periodKind = PERIODKIND_SHOOTOUT;
    STATS_recordGoal(0, scorer, 0, 0, 0, 1);
    EXPECT_EQ(stats.goals[0], 0u);
    EXPECT_EQ(stats.goalCount, 1u);
    EXPECT_EQ(stats.goalList[0].flags & GOAL_SHOOTOUT, GOAL_SHOOTOUT);
    EXPECT_EQ(stats.teams[0].rows[9].goals, 0u);
}

TEST_F(StatsTest, AForfeitIsTwoNilAgainstTheTeamAndClearsTheScorers)
{
    // One goal for each side first, so that the forfeit has a score, a list and two rows to
    // overwrite.
    STATS_recordGoal(0, scorer, 0, 0, 0, 1);
    STATS_recordGoal(1, defender, 0, 0, 0, 1);
    STATS_forfeit(0);
    EXPECT_EQ(stats.goals[0], 0u);
    EXPECT_EQ(stats.goals[1], 2u);
    EXPECT_EQ(stats.goalCount, 0u);
    EXPECT_EQ(stats.teams[0].flags & 1, 1u);
    EXPECT_EQ(stats.teams[0].rows[9].goals, 0u);
    EXPECT_EQ(stats.teams[1].rows[2].goals, 0u);
    EXPECT_EQ(STATS_isTeamAbandoned(0), 1);
    EXPECT_EQ(STATS_isTeamAbandoned(1), 0);
    // Team 1 has not forfeited; being down to six players is enough for it to count as abandoned.
    MATCH_getTeam(1)->onPitch = 6;
    EXPECT_EQ(STATS_isTeamAbandoned(1), 1);
}

TEST_F(StatsTest, BookedTwiceIsSentOff)
{
    StatsPlayerRow &row = stats.teams[0].rows[4];
    // The row starts one step before booked. Each card of kind 1 moves the status on a step, and
    // the comparisons take the whole value, so the booking must be gone once the player is sent
    // off.
    row.status = STATUS_FIRST_BOOKING;
    STATS_markCard(0, 4, 1);
    EXPECT_EQ(row.status, STATUS_BOOKED);
    STATS_markCard(0, 4, 1);
    EXPECT_EQ(row.status, STATUS_SENT_OFF | STATUS_UNAVAILABLE);
    EXPECT_EQ(STATS_maySubstitute(0, 4), 0);
    // A card of kind 2 sends a player off at once, with no booking before it.
    STATS_markCard(1, 5, 2);
    EXPECT_EQ(stats.teams[1].rows[5].status, STATUS_SENT_OFF | STATUS_UNAVAILABLE);
}

TEST_F(StatsTest, TheDisciplineListKeepsTheLatestTwenty)
{
    // Only the last card, at time 20, has its third argument set. It must end up at index 19 after
    // the card from time 0 is dropped, while the team's card count goes on to 21.
    for (uint16_t t = 0; t < 21; t++)
        STATS_addCard(1, 3, t == 20, t);
    EXPECT_EQ(stats.disciplineCount, 20u);
    EXPECT_EQ(stats.disciplineList[0].time, 1u);
    EXPECT_EQ(stats.disciplineList[19].flags, 1u | 2u);
    EXPECT_EQ(stats.teams[1].cards, 21u);
}

TEST_F(StatsTest, FoulsAndInfringementsCountThroughTheIncident)
{
    // The two recording calls take no arguments: they read the offender and the victim from this
    // incident, so it has to be recorded first.
    REF_recordIncident(0, defender, scorer, nullptr, 0, 0);
    STATS_recordFoul();
    STATS_recordInfringement();
    EXPECT_EQ(stats.teams[1].rows[2].foulsCommitted, 1u);
    EXPECT_EQ(stats.teams[0].rows[9].foulsSuffered, 1u);
    EXPECT_EQ(stats.teams[1].fouls, 1u);
    EXPECT_EQ(stats.teams[1].rows[2].infringements, 1u);
    EXPECT_EQ(stats.teams[1].counter2, 1u);
    // This replaces the incident with one that has no victim, so the next call must leave the foul
    // count at 1.
    REF_recordIncident(0, defender, nullptr, nullptr, 0, 0);
    STATS_recordFoul(); // a foul needs both players
    EXPECT_EQ(stats.teams[1].fouls, 1u);
}

TEST_F(StatsTest, PossessionByThirdsOfTheTeamsEnd)
{
    AI_getState()->phase = PHASE_IN_PLAY;
    MATCH_getTeam(0)->side = 0;
    // The arguments are the amount, the owning team and the ball's z. The amounts all differ, so a
    // value in the wrong third would show.
    STATS_addPossession(3, 0, 0);     // the middle third
    STATS_addPossession(5, 0, -2000); // team end 0 and z below 0
    STATS_addPossession(7, 0, 2000);
    STATS_addPossession(9, 2, 0);     // nobody's
    EXPECT_EQ(stats.teams[0].possession[1], 3u);
    EXPECT_EQ(stats.teams[0].possession[2], 5u);
    EXPECT_EQ(stats.teams[0].possession[0], 7u);
    // Outside play nothing is added, so the middle third stays at 3 despite the 100.
    AI_getState()->phase = 8;
    STATS_addPossession(100, 0, 0);
    EXPECT_EQ(stats.teams[0].possession[1], 3u);
}

TEST_F(StatsTest, TheBestPlayerIsTheLastOfEqualsWithARecord)
{
    // Neither start value is a valid answer, so the search has to write both. With every row at
    // zero the last one compared wins, which is team 1, slot 15.
    uint32_t team = 9, slot = 99;
    STATS_findBestPlayer(&team, &slot);
    EXPECT_EQ(team, 1u);
    EXPECT_EQ(slot, 15u);
    // The attacker search looks at counter 0 alone and finds the 5. The best player search adds
    // the counters, giving 5 - 20 = -15.
    STATS_addPlayerCounter(5, 0, MATCH_getPlayer(3));
    STATS_addPlayerCounter(-20, 1, MATCH_getPlayer(3));
    STATS_findTopAttacker(&team, &slot);
    EXPECT_EQ(team, 0u);
    EXPECT_EQ(slot, 3u);
    STATS_findBestPlayer(&team, &slot); // 5 - 20 ranks below the zeros
    EXPECT_EQ(team, 1u);
    EXPECT_EQ(slot, 15u);
}

// The facts follow the ball's owner from the events' payloads (player numbers).
TEST_F(StatsTest, FactsFollowTheOwnerByPlayerNumber)
{
    EVENT_reset();
    STATS_registerFactsListeners();
    uint8_t payload[24] = {};
    // The listeners read the player number from the first four bytes, low byte first. The payload
    // keeps its value between events, so events 52, 112 and 89 below all name player 13.
    MEM_putle(payload, 9, 4);
    AI_getState()->phase = PHASE_IN_PLAY;
    EVENT_raise(51, payload);
    EXPECT_EQ(STATS_getFacts()->owner, scorer);
    MEM_putle(payload, 13, 4);
    EVENT_raise(51, payload);
    EXPECT_EQ(STATS_getFacts()->owner, defender);
    EXPECT_EQ(STATS_getFacts()->previousOwner, scorer);
    EVENT_raise(52, payload);
    EXPECT_EQ(STATS_getFacts()->owner, nullptr);
    EXPECT_EQ(STATS_getFacts()->previousOwner, defender);
    EVENT_raise(112, payload);
    EXPECT_EQ(STATS_isInWall(defender), 1);
    EVENT_raise(89, payload);
    EXPECT_EQ(STATS_isInWall(defender), 0);
    EVENT_reset();
}

TEST_F(StatsTest, SavesAndGoalsRateTheKeeperAndTheShooter)
{
    MatchPlayer *keeper = MATCH_getPlayer(11);
    STATS_rateSave(2, keeper, scorer, 2);
    // The fact rows of both teams lie in one array, team 1 starting at MATCH_SQUAD, so this is the
    // keeper in slot 0 of team 1.
    EXPECT_EQ(STATS_getFacts()->rows[MATCH_SQUAD + 0].counters[1], 7);
    EXPECT_EQ(STATS_getFacts()->rows[9].counters[0], 3);
    STATS_rateGoal(MATCH_getPlayer(0), scorer, 0); // team-mates: an own goal
    EXPECT_EQ(STATS_getFacts()->rows[9].counters[0], 3 - 30);
}

// How a flight ended, from its events, until a kick, a new owner or a release.
TEST_F(StatsTest, FlightOutcomeByEventAndItsClearing)
{
    EVENT_reset();
    STATS_registerFactsListeners();
    uint8_t payload[24] = {};
    AI_getState()->phase = PHASE_IN_PLAY;
    MatchBall *ball = MATCH_getBall();
    const PitchGeometry *g = PITCH_get();
    // Team 0 defends negative z: player 13 of team 1 is in his own third at
    // positive z, player 9 of team 0 is not.
    MATCH_getTeam(0)->side = 0;
    MATCH_getTeam(1)->side = 1;
    players.place(defender, 0, g->halfLength - 100);
    players.place(scorer, 0, g->halfLength - 100);
    MATCH_getPlayerIntPosition(defender);
    MATCH_getPlayerIntPosition(scorer);
    // Event 56 counts only while nobody owns the ball, 57 even when it is owned. Event 111 depends
    // on where the named player stands: both are at the same spot, but only player 13 is in his
    // own third.
    struct { uint32_t id; int32_t player; bool owned; uint32_t outcome; } cases[] = {
        {56, -1, false, 1}, {56, -1, true, 0}, {57, -1, true, 2}, {110, 9, false, 3},
        {111, 13, false, 4}, {111, 9, false, 0},
    };
    for (auto c : cases) {
        // Cleared for each case, so an expected 0 means the event set nothing and is not left over
        // from the case before.
        STATS_getFacts()->flightOutcome = 0;
        ball->owner = c.owned ? scorer : nullptr;
        MEM_putle(payload, (uint32_t)c.player, 4);
        EVENT_raise(c.id, payload);
        EXPECT_EQ(STATS_getFacts()->flightOutcome, c.outcome) << "event " << c.id << " player " << c.player;
    }
    for (uint32_t clearing : {51u, 52u, 72u}) {
        STATS_getFacts()->flightOutcome = 2;
        MEM_putle(payload, 9, 4);
        EVENT_raise(clearing, payload);
        EXPECT_EQ(STATS_getFacts()->flightOutcome, 0u) << clearing;
    }
    EVENT_reset();
}

TEST_F(StatsTest, LooseBallTicksCountOnlyInPlayOnTheGround)
{
    MatchBall *ball = MATCH_getBall();
    // One tick per frame makes the counter equal the number of calls. A height of 2 still counts
    // as on the ground, 30 does not.
    AI_getState()->frameTicks = 1;
    AI_getState()->phase = PHASE_IN_PLAY;
    ball->owner = nullptr;
    ball->pos = {0, 2, 0};
    for (int i = 0; i < 5; i++)
        STATS_onPlayerTick();
    EXPECT_EQ(STATS_getFacts()->looseBallTicks, 5u);
    ball->pos.y = 30;
    STATS_onPlayerTick();
    EXPECT_EQ(STATS_getFacts()->looseBallTicks, 0u) << "in the air";
    ball->pos.y = 0;
    // Builds the count up to 1 again, so the zero that follows shows a reset and not a counter
    // that merely stopped.
    STATS_onPlayerTick();
    AI_getState()->phase = 3;
    STATS_onPlayerTick();
    EXPECT_EQ(STATS_getFacts()->looseBallTicks, 0u) << "out of play";
    AI_getState()->phase = PHASE_IN_PLAY;
    STATS_onPlayerTick();
    ball->owner = scorer;
    AI_getState()->phase = 3;
    STATS_onPlayerTick();
    EXPECT_EQ(STATS_getFacts()->looseBallTicks, 0u) << "owned, in any phase";
}

// The keeper code counts the save; noting the attempt for the shooter
// counts nothing again.
TEST_F(StatsTest, ARecordedShotKeepsItsKindAndASaveCountsOnce)
{
    MatchPlayer *keeper = MATCH_getPlayer(11);
    // This call alone produces both totals checked below, a blocked shot for team 1 and a shot on
    // target for team 0. If recordShot counted too, they would be 2.
    STATS_countSave(1, 0);
    STATS_recordShot(7, keeper, scorer, 2);
    EXPECT_EQ(stats.blockedShots[1], 1u);
    EXPECT_EQ(stats.teams[0].shotsOnTarget, 1u);
    // The squad index alone finds the row only because the scorer is in team 0, whose rows come
    // first.
    const MatchFactsRow &row = STATS_getFacts()->rows[scorer->squadIndex];
    EXPECT_EQ(row.shotRecorded, 1u);
    EXPECT_EQ(row.shotKind, 7u);
    EXPECT_EQ(row.shotHandling, 2u);
    STATS_recordShot(3, keeper, nullptr, 1);
    EXPECT_EQ(stats.blockedShots[1], 1u);
}

} // namespace

