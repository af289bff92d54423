// The goal commentary: how the goal was scored, the first rule that holds;
// own goals, the keeper's goal, penalties and extra time; the match facts a
// goal changes, the goal-count and score lines and the replay's phrase.
#include "game/audio/comm/commstate.h"
#include "game/audio/commentary.h"
#include "game/match/ai.h"
#include "game/match/stats.h"
#include "tests/game/audio/comm/chance_fixture.h"

namespace {

class CommGoal : public ChanceTest {
public:
    void SetUp() override
    {
        ChanceTest::SetUp();
        phases(0, 0);
        MATCH_getBall()->outPoint = {0, 60, l2_};
        speed(10);
    }
    // The ball's launch speed in whole units a tick.
    void speed(int32_t whole) { MATCH_getBall()->path.launchVel = {whole * 65536, 0, 0}; }
    // The referee counts the goal before the event is raised.
    void goal(uint32_t forA = 1, uint32_t forB = 0)
    {
        score(forA, forB);
        COMM_onGoal(keeper_, shooter_);
    }
    void keeperAt(int32_t z) { players_->place(keeper_, 0, z); }
    // A row of a table starts from a bare match.
    void fresh()
    {
        TearDown();
        SetUp();
    }
    std::vector<uint16_t> queue(int n) const { return last()[n - 1]; }
};

TEST_F(CommGoal, HowItWasScoredTheFirstRuleThatHolds)
{
    struct Case {
        const char *name;
        void (*arrange)(CommGoal &t);
        std::vector<uint16_t> q1;
        uint16_t replay;
    } cases[] = {
        {"from the corner phase", [](CommGoal &t) { t.phases(2, 0); }, {864}, 1218},
        {"straight after a save", [](CommGoal &) { COMM_state()->facts.lastSaveTick = 9900; }, {882}, 1218},
        {"the rebound off the keeper",
         [](CommGoal &) { STATS_getFacts()->flightOutcome = 3; }, {877}, 1225},
        {"the rebound into the roof",
         [](CommGoal &) {
             STATS_getFacts()->flightOutcome = 3;
             MATCH_getBall()->outPoint.y = PITCH_get()->crossbarHeight - 10;
         },
         {887}, 1225},
        {"a header", [](CommGoal &t) { t.phases(1, 0); }, {868}, 1223},
        {"a header on target", [](CommGoal &t) { t.phases(1, 0), COMM_state()->facts.headerOnTarget = 1; }, {866}, 1223},
        {"the free kick", [](CommGoal &t) { t.phases(3, 0); }, {867}, 1220},
        {"from far out, the keeper near", [](CommGoal &t) { t.shootFrom(0, t.l2_ - 1500); }, {890}, 1218},
        {"from far out, the keeper stranded",
         [](CommGoal &t) {
             t.shootFrom(0, t.l2_ - 1500);
             t.keeperAt(t.l2_ - 600);
         },
         {886}, 1224},
        {"after advantage", [](CommGoal &) { COMM_state()->facts.advantageActive = 1; }, {856}, 1218},
        {"off the bar", [](CommGoal &) { STATS_getFacts()->flightOutcome = 2; }, {875}, 1226},
        {"after a hit of the bar", [](CommGoal &) { COMM_state()->facts.lastWoodworkTickA = 9900; }, {880}, 1218},
        {"barely over the line",
         [](CommGoal &t) {
             t.speed(2);
             MATCH_getBall()->outPoint.y = 4;
         },
         {944}, 1227},
        {"under the bar", [](CommGoal &) { MATCH_getBall()->outPoint.y = PITCH_get()->crossbarHeight - 10; }, {885}, 1218},
        {"inside the far post",
         [](CommGoal &) { MATCH_getBall()->outPoint.x = PITCH_get()->goalHalfWidth - 10; }, {883}, 1218},
        {"nothing special", [](CommGoal &) {}, {870}, 1218},
        {"a fierce one", [](CommGoal &t) { t.speed(28); }, {871, 872, 870}, 1218},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        c.arrange(*this);
        goal();
        ASSERT_FALSE(flushes().empty());
        EXPECT_EQ(queue(1), c.q1);
        EXPECT_EQ(COMM_state()->facts.replayPhrase, c.replay);
        EXPECT_EQ(COMM_state()->facts.advantageActive, 0u);
    }
}

TEST_F(CommGoal, OwnGoalsAndTheKeepersGoal)
{
    // Scored into the other end by team 1's defender: his side's goal
    // against, no tally for him.
    AI_getState()->incidentPlayer = defender_;
    COMM_state()->facts.kicker = defender_;
    setGoals(1, 0);
    COMM_onGoal(keeper_, defender_);
    EXPECT_EQ(queue(1), (std::vector<uint16_t>{941}));
    EXPECT_EQ(queue(2), (std::vector<uint16_t>{185}));
    EXPECT_EQ(COMM_state()->facts.replayPhrase, 1232);
    EXPECT_EQ(COMM_state()->teams[1].tallies[defender_->squadIndex].goals, 0u);
    AI_getState()->incidentPlayer = nullptr;

    // Team 0's keeper scores at the far end: his own phrase and the remark.
    freshRow();
    MatchPlayer *ours = MATCH_getTeam(0)->players[0];
    MATCH_getBall()->outPoint.z = l2_;
    setGoals(1, 0);
    COMM_onGoal(keeper_, ours);
    EXPECT_EQ(queue(1), (std::vector<uint16_t>{938}));
    EXPECT_EQ(queue(2), (std::vector<uint16_t>{353}));
}

TEST_F(CommGoal, PenaltiesAndExtraTime)
{
    phases(4, 0);
    goal();
    EXPECT_EQ(queue(1), (std::vector<uint16_t>{1183}));
    EXPECT_EQ(COMM_state()->facts.replayPhrase, 1231);
    EXPECT_EQ(COMM_state()->facts.penaltyLeadSide, 0u);

    freshRow();
    phases(4, 0);
    STATS_getFacts()->flightOutcome = 1;
    goal(2, 1);
    EXPECT_EQ(queue(1), (std::vector<uint16_t>{1190}));
    EXPECT_EQ(queue(2), (std::vector<uint16_t>{418}));

    // The golden goal's own lines take over: nothing from here.
    freshRow();
    phases(0, 0);
    AI_getState()->periodIndex = 2;
    ASSERT_TRUE(STATS_isExtraTime());
    goal();
    EXPECT_TRUE(flushes().empty());
}

TEST_F(CommGoal, MatchFactsGoalCountsAndTheScoreLine)
{
    struct Case {
        const char *name;
        uint32_t forA, forB, minute;
        uint32_t firstGoalSide;
        uint16_t scoreLine;
    } cases[] = {
        {"the opener, early", 1, 0, 300, 0, 915},
        {"the opener, later", 1, 0, 800, 2, 915},
        {"two ahead", 2, 0, 300, 2, 906},
        {"level", 1, 1, 300, 2, 916},
        {"one back", 1, 2, 300, 2, 935},
        {"two back", 1, 3, 300, 2, 936},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        atMinute(c.minute);
        goal(c.forA, c.forB);
        EXPECT_EQ(COMM_state()->facts.firstGoalSide, c.firstGoalSide);
        EXPECT_EQ(COMM_state()->facts.scoreLinePhrase, c.scoreLine);
        EXPECT_EQ(COMM_state()->facts.scoredSide, 0u);
    }
}

TEST_F(CommGoal, WithNoPeriodLengthNoGoalCountsAsEarly)
{
    AI_getState()->periodDuration = 0;
    atMinute(0);
    goal();
    EXPECT_EQ(COMM_state()->facts.firstGoalSide, 2u);
}

TEST_F(CommGoal, TheGoalCountLinesOnlyWhileLevelOrNotFarBehind)
{
    struct Case {
        const char *name;
        uint32_t forA, forB;
        bool counted;
    } cases[] = {
        {"ahead", 2, 0, false},
        {"level", 1, 1, true},
        {"two behind", 1, 3, true},
        {"three behind", 1, 4, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        shooter_->profile->goals = 2;
        COMM_state()->teams[0].tallies[3].woodworkHits = 1;
        goal(c.forA, c.forB);
        EXPECT_EQ(has(queue(2), 223), c.counted);
        EXPECT_EQ(has(queue(2), 162), !c.counted);
    }
}

} // namespace
