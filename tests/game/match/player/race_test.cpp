// The interception race: the records of a clear and a contested race, the
// lead between the teams' ticks, the analysis reading the path as predicted
// without extending it, a full tick of candidates, the hazards of a ball
// going out and the intents that forbid shadowing.
#include "game/match/race.h"

#include "game/match/ball/ballflight.h"
#include "game/match/ball/kick.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/statehandlers.h"
#include "tests/game/match/player/player_fixture.h"

namespace {

class Race : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        RACE_clear();
        // Everyone far from the ball's line unless a test says otherwise.
        for (uint32_t t = 0; t < 2; t++)
            for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
                place(player(t, s), -2000 + (int32_t)s * 60, t ? 2400 : -2400);
    }
    // A ground pass from the centre toward +x arriving over n ticks.
    void roll(int32_t x, int32_t n)
    {
        GamePoint target = {x, 0, 0};
        KICK_passGround(nullptr, &target, n, 2);
    }
};

TEST_F(Race, AClearRaceGivesTheOtherTeamNoTickAndMinus1600)
{
    MatchPlayer *near = player(0, 5);
    place(near, 600, 40);
    roll(900, 90);
    RACE_clear();
    RACE_analyse();
    ASSERT_EQ(RACE_getPlayer(0), near);
    EXPECT_GT(RACE_getTick(0), (int32_t)AI_getTickCount());
    EXPECT_GT(RACE_getMargin(0), 0);
    EXPECT_EQ(RACE_getTick(1), -1);
    EXPECT_EQ(RACE_getMargin(1), -RACE_CLEAR);
    EXPECT_EQ(RACE_getRecord(0)->flight, MATCH_getBall()->launchCount);
    EXPECT_EQ(AI_getState()->chaseTick, RACE_getTick(0) + 5);
}

TEST_F(Race, WithNobodyToRaceTheWinnerIsClearBy1600)
{
    MATCH_getTeam(1)->onPitch = 0;
    place(player(0, 5), 600, 40);
    roll(900, 90);
    RACE_clear();
    RACE_analyse();
    EXPECT_EQ(RACE_getPlayer(0), player(0, 5));
    EXPECT_EQ(RACE_getMargin(0), RACE_CLEAR);
    EXPECT_EQ(RACE_getPlayer(1), nullptr);
    EXPECT_EQ(RACE_getTick(1), -1);
    EXPECT_EQ(RACE_getMargin(1), -RACE_CLEAR);
}

TEST_F(Race, TwoPlayersCloseTogetherContestIt)
{
    place(player(0, 5), 600, 40);
    place(player(1, 5), 600, -40);
    roll(900, 90);
    RACE_clear();
    RACE_analyse();
    MatchPlayer *leader = RACE_getPlayer(0) == player(0, 5) ? player(0, 5) : player(1, 5);
    uint32_t lt = leader->team->index;
    EXPECT_EQ(RACE_getTick(lt), RACE_getTick(lt ^ 1)); // both meet at the leader's tick
    EXPECT_EQ(RACE_getMargin(lt), -RACE_getMargin(lt ^ 1));
    EXPECT_LT(RACE_getMargin(lt), 81);
}

TEST_F(Race, TheLeadIsTheOtherTeamsTickLessTheOwn)
{
    RACE_set(player(0, 3), 500, 40);
    RACE_set(player(1, 3), 530, -40);
    EXPECT_EQ(RACE_tickLead(0), 30);
    EXPECT_EQ(RACE_tickLead(1), -30);
    RACE_clear();
    RACE_set(player(0, 3), 500, RACE_CLEAR);
    EXPECT_EQ(RACE_tickLead(0), RACE_LEAD_UNKNOWN);
    EXPECT_EQ(RACE_tickLead(1), -RACE_LEAD_UNKNOWN);
    RACE_clear();
    EXPECT_EQ(RACE_tickLead(0), -RACE_LEAD_UNKNOWN);
    EXPECT_EQ(RACE_getTick(0), -1);
}

TEST_F(Race, TheAnalysisReadsThePredictionWithoutExtendingIt)
{
    place(player(0, 5), 600, 40);
    roll(900, 90);
    BallPath &path = MATCH_getBall()->path;
    int32_t ahead = path.ahead, tickCount = path.tickCount;
    RACE_analyse();
    EXPECT_EQ(path.ahead, ahead);
    EXPECT_EQ(path.tickCount, tickCount);
}

TEST_F(Race, ALaunchClearsTheRecords)
{
    RACE_set(player(0, 3), 500, 40);
    roll(400, 40);
    EXPECT_EQ(RACE_getPlayer(0), nullptr);
    EXPECT_EQ(RACE_getTick(0), -1);
    EXPECT_EQ(RACE_getMargin(0), 0);
}

// Every outfield player reaches a slow ball on its first tick: one tick's
// candidates, all twenty of them, are kept and the search ends.
TEST_F(Race, EveryOutfieldPlayerOfOneTickIsACandidate)
{
    for (uint32_t t = 0; t < 2; t++)
        for (uint32_t s = 1; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
            place(player(t, s), (int32_t)s * 4 - 20, t ? 30 : -30);
    roll(60, 120);
    RACE_analyse();
    const RaceCandidate *table;
    int32_t n = RACE_candidates(&table);
    EXPECT_EQ(n, 20);
    for (int32_t i = 0; i < n; i++)
        EXPECT_NE(table[i].player->position, 0u);
}

TEST_F(Race, ABallGoingOutOverTheTouchlineIsAHazardForThePossessorsTeamOnly)
{
    BALL_take(player(0, 5), 1);
    BALL_release(player(0, 5));
    RaceCandidate c{};
    c.player = player(0, 5);
    c.slotFlags = BALL_SLOT_OUT;
    c.point = {PITCH_get()->halfWidth + 20, 0, 0};
    c.advantage = 150;
    int32_t code = RACE_hazardCode(&c);
    EXPECT_EQ(code, 6);
    EXPECT_EQ(RACE_isHazard(&c, code), 1);
    EXPECT_EQ(RACE_score(&c), -1);
    c.advantage = 170;
    EXPECT_EQ(RACE_isHazard(&c, code), 0);
    c.player = player(1, 5);
    c.advantage = 150;
    EXPECT_EQ(RACE_isHazard(&c, code), 0);
    c.slotFlags = 0;
    EXPECT_EQ(RACE_hazardCode(&c), 0);
    EXPECT_GE(RACE_score(&c), 0);
}

TEST_F(Race, ShotsAndClearancesForbidShadowingPassesAllowIt)
{
    const struct {
        uint32_t intent, forbids;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 0}, {6, 0}, {9, 0}, {14, 0}, {15, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(RACE_intentForbidsShadow(c.intent), c.forbids) << c.intent;
}

TEST_F(Race, AMeetingOffTheMoveHeadingIsFoundButReportedOutsideTheCone)
{
    MatchPlayer *p = player(0, 5);
    place(p, 400, 300);
    roll(900, 90);
    GamePoint point;
    int32_t ticks = 0;
    int32_t found = RACE_findMeeting(p, 16, 600, 15, 5, &point, &ticks);
    EXPECT_GE(found, 0);
    EXPECT_GE(ticks, 15);
    EXPECT_EQ(RACE_findMeeting(player(1, 9), 16, 40, 15, 5, &point, &ticks), -1) << "out of reach by 40 ticks";
}

// A planned interception waits while no meeting is found, for the next
// flight; a ball at rest has none coming, so he gives the ball up (and the
// others may go for it) where a rolling one keeps him racing.
TEST_F(Race, APlayerRacingForABallAtRestGivesItUp)
{
    const struct {
        bool rolling;
        bool stillRacing;
    } cases[] = {{false, false}, {true, true}};
    for (const auto &c : cases) {
        MatchPlayer *p = player(0, 5);
        place(p, 600, 40);
        if (c.rolling)
            roll(900, 90);
        ASSERT_EQ(MATCH_getBall()->speed == 0, !c.rolling);
        RACE_clear();
        RACE_set(p, c.rolling ? (int32_t)AI_getTickCount() + 60 : -1, 100);
        PLAYER_setState(p, PS_RACE, 0, 0, 0, 0);
        PLAYER_handleRace(p);
        EXPECT_EQ(p->state == PS_RACE, c.stillRacing) << "rolling " << c.rolling;
        if (!c.stillRacing) {
            EXPECT_EQ(RACE_getMargin(0), -RACE_CLEAR);
        }
    }
}

// A loose ball in play and the team's chaser left out by the race: he still
// goes for it once it has stopped, never for one the race gave away.
TEST_F(Race, TheChaserGoesForABallAtRestWhoeverTheRaceNamed)
{
    const struct {
        const char *name;
        bool rolling;
        bool raceNamesAMate; // else his side gave the race up
        bool chases;
    } cases[] = {
        {"at rest, a team-mate won the race", false, true, true},
        {"at rest, his side gave it up", false, false, true},
        {"rolling, a team-mate won the race", true, true, false},
        {"rolling, his side gave it up", true, false, false},
    };
    for (const auto &c : cases) {
        MatchPlayer *p = player(1, 6), *mate = player(1, 7);
        place(p, 300, 200);
        GamePoint centre = {0, 0, 0};
        BALL_setPosition(&centre, 0, 0);
        if (c.rolling)
            roll(900, 90);
        ASSERT_EQ(MATCH_getBall()->owner, nullptr);
        RACE_clear();
        if (c.raceNamesAMate)
            RACE_set(mate, (int32_t)AI_getTickCount() + 30, 100);
        else
            RACE_set(p, -1, -RACE_CLEAR);
        p->team->chaser = p;
        p->team->pendingReceiver = nullptr;
        PLAYER_setState(p, PS_PLAY, 0, 0, 0, 0);
        PLAYER_selectState(p);
        EXPECT_EQ(p->state == PS_CHASE, c.chases) << c.name;
    }
}

} // namespace
