// The goal commentary: how the goal was scored, the first rule that holds;
// own goals, the keeper's goal, penalties and extra time; the match facts a
// goal changes, the goal-count and score lines and the replay's phrase.
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/commentary.h"
#include "game/match/ai.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "tests/game/audio/comm/chance_fixture.h"

namespace {

// Tests what a goal makes the commentary say and which facts it leaves behind. SetUp builds a
// plain goal that no special rule remarks on; a test then bends the shared match, ball, statistics
// and commentary state through their global getters and raises the goal with COMM_onGoal. The
// phrases are read back from the last flush by queue number, the rest from the commentary facts.
// Because that state is shared, tables rebuild the fixture before each row, and a row must arrange
// its facts after the rebuild and before the goal.
class CommGoal : public ChanceTest {
public:
    void SetUp() override
    {
        ChanceTest::SetUp();
        // Phase 0 is the neutral case. The rows pass 1 for a header, 2 for a corner, 3 for a free
        // kick and 4 for a penalty, and each of these changes the phrase.
        phases(0, 0);
        // The ball goes in midway between the posts, at height 60 on the goal line. Rows move only
        // x to reach the post, or only y to reach the bar or the ground.
        MATCH_getBall()->outPoint = {0, 60, l2_};
        speed(10);
        AI_getState()->matchSeconds = 900; // well past the opening seconds
        shooter_->profile->stamina = 90;
    }
    // The ball's launch speed in whole units a tick.
    void speed(int32_t whole) { MATCH_getBall()->path.launchVel = {whole * 65536, 0, 0}; }
    // The referee counts the goal before the event is raised.
    void goal(uint32_t forA = 1, uint32_t forB = 0)
    {
        score(forA, forB);
        // The scorer is fixed as shooter_, so a test with another scorer has to set the goals and
        // call COMM_onGoal itself.
        COMM_onGoal(keeper_, shooter_);
    }
    void keeperAt(int32_t z) { players_->place(keeper_, 0, z); }
    // A row of a table starts from a bare match.
    void fresh()
    {
        // Both calls are virtual, so in a derived fixture its own SetUp runs again too. The order
        // keeps the pairs balanced: the framework has already run SetUp once and will run TearDown
        // once more at the end.
        TearDown();
        SetUp();
    }
    // Queues are counted from 1, so queue(1) reads index 0. Check that something was flushed
    // before calling it, as the tables do.
    std::vector<uint16_t> queue(int n) const { return last()[n - 1]; }
};

TEST_F(CommGoal, HowItWasScoredTheFirstRuleThatHolds)
{
    struct Case {
        const char *name;
        // A plain function pointer, so the lambdas cannot capture. They reach the fixture through
        // t and the rest through the global getters.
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
             // Outcome 3 is the same as in the row above; only the height differs. Ten units under
             // the bar turns 877 into 887, while the replay phrase stays 1225.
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
             // The same distance as the row above, 1500 short of the goal line. Moving the keeper
             // to 600 off his line is what changes both the phrase, 890 to 886, and the replay,
             // 1218 to 1224.
             t.shootFrom(0, t.l2_ - 1500);
             t.keeperAt(t.l2_ - 600);
         },
         {886}, 1224},
        {"after advantage", [](CommGoal &) { COMM_state()->facts.advantageActive = 1; }, {856}, 1218},
        {"off the bar", [](CommGoal &) { STATS_getFacts()->flightOutcome = 2; }, {875}, 1226},
        {"after a hit of the bar", [](CommGoal &) { COMM_state()->facts.lastWoodworkTickA = 9900; }, {880}, 1218},
        {"barely over the line",
         [](CommGoal &t) {
             // Both the pace and the height drop, from 10 to 2 and from 60 to 4, and the replay
             // phrase changes along with the line.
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
        // Without the rebuild, facts from one row, such as a recent save or a flight outcome,
        // would carry into the next and could satisfy an earlier rule there.
        fresh();
        c.arrange(*this);
        goal();
        // ASSERT ends the whole test here, because the queue reads below need a flush. The EXPECT
        // checks let the remaining rows run.
        ASSERT_FALSE(flushes().empty());
        EXPECT_EQ(queue(1), c.q1);
        EXPECT_EQ(COMM_state()->facts.replayPhrase, c.replay);
        // This matters in the row that sets the flag to 1: the goal must use the advantage up, so
        // that it does not colour a later goal.
        EXPECT_EQ(COMM_state()->facts.advantageActive, 0u);
    }
}

TEST_F(CommGoal, OwnGoalsAndTheKeepersGoal)
{
    // Scored into the other end by team 1's defender: his side's goal
    // against, no tally for him.
    AI_getState()->ownGoalPlayer = defender_;
    // The kicker, the own-goal player and the scorer passed to COMM_onGoal all name the same
    // defender, while the goal itself is counted for side 0.
    COMM_state()->facts.kicker = defender_;
    setGoals(1, 0);
    COMM_onGoal(keeper_, defender_);
    EXPECT_EQ(queue(1), (std::vector<uint16_t>{941}));
    EXPECT_EQ(queue(2), (std::vector<uint16_t>{185}));
    EXPECT_EQ(COMM_state()->facts.replayPhrase, 1232);
    EXPECT_EQ(COMM_state()->teams[1].tallies[defender_->squadIndex].goals, 0u);
    // Cleared before the rebuild so that the next part cannot start out as an own goal.
    AI_getState()->ownGoalPlayer = nullptr;

    // The player of an earlier card is still the match's incident player: a
    // goal then is the scorer's own, with his tally.
    fresh();
    // Only ownGoalPlayer makes an own goal. With incidentPlayer set instead, the goal must give
    // the ordinary 870 and raise the shooter's tally to 1.
    AI_getState()->incidentPlayer = defender_;
    goal();
    EXPECT_EQ(queue(1), (std::vector<uint16_t>{870}));
    EXPECT_EQ(COMM_state()->teams[0].tallies[shooter_->squadIndex].goals, 1u);
    AI_getState()->incidentPlayer = nullptr;

    // Team 0's keeper scores at the far end: his own phrase and the remark.
    freshRow();
    MatchPlayer *ours = MATCH_getTeam(0)->players[0];
    MATCH_getBall()->outPoint.z = l2_;
    // goal() would name shooter_ as the scorer, so the score and the event are set separately
    // here. The first argument is still the beaten keeper, the second the one who scored.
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
    // Still a penalty, but with a flight outcome of 1 and the score at 2-1 the line becomes 1190,
    // and a second queue is expected with 418.
    STATS_getFacts()->flightOutcome = 1;
    goal(2, 1);
    EXPECT_EQ(queue(1), (std::vector<uint16_t>{1190}));
    EXPECT_EQ(queue(2), (std::vector<uint16_t>{418}));

    // The golden goal's own lines take over: the match won, its verdict and
    // the sign-off; nothing on how it was scored.
    freshRow();
    phases(0, 0);
    AI_getState()->periodIndex = 2;
    // Checks the premise that period index 2 counts as extra time. Were it not so, the goal below
    // would be an ordinary one and the expected lines would mean nothing.
    ASSERT_TRUE(STATS_isExtraTime());
    goal();
    // The whole list is compared, so a stray scoring phrase such as 870 would fail the test as
    // surely as a missing line.
    EXPECT_EQ(lines(), (std::vector<uint16_t>{742, 94, 799}));
}

TEST_F(CommGoal, MatchFactsGoalCountsAndTheScoreLine)
{
    struct Case {
        const char *name;
        uint32_t forA, forB, minute;
        // 0 or 1 names a side and 2 stands for neither. Only an early opener sets it: 1-0 at 300
        // gives 0, 1-0 at 800 leaves 2, and 2-0 at 300 also leaves 2 because it is not the first
        // goal.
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
    // In the table above an opener at 300 counts as early. With a zero duration even one at 0 must
    // leave firstGoalSide at 2.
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
        // The count is given when the scoring side's lead after the goal is 0 or -2, and not at +2
        // or -3.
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
        // With two goals to his name the count line is 223. With one, as in CommScorer, a level
        // score gives 183.
        shooter_->profile->goals = 2;
        COMM_state()->teams[0].tallies[3].woodworkHits = 1;
        // No remark on the keeper's saves: 162 is the line left.
        COMM_state()->teams[1].tallies[keeper_->squadIndex].incidentMark = 1;
        goal(c.forA, c.forB);
        // Other lines may share the queue, so only membership is checked. Each row must hold
        // exactly one of 223 and 162.
        EXPECT_EQ(has(queue(2), 223), c.counted);
        EXPECT_EQ(has(queue(2), 162), !c.counted);
    }
}

} // namespace

namespace {

// The scorer's lines over a goal that none of them would remark on: his
// first goal of the match, scored well into the first half with his side
// fresh and at full strength.
class CommScorer : public CommGoal {
public:
    void SetUp() override
    {
        // Must come first, since it prepares the players and facts that the lines below adjust.
        CommGoal::SetUp();
        AI_getState()->matchSeconds = 900;
        atMinute(900);
        // The match's count already includes the goal about to be raised, while the commentary's
        // tally gains it only in COMM_onGoal. Rows therefore keep the first one ahead of the
        // second: a hat-trick is 3 against 2.
        shooter_->profile->goals = 1;
        shooter_->profile->profile = 0;
        // 3 is the class whose hat-trick gets no special mention; the rows use 2 for a midfielder
        // and 1 for a defender.
        shooter_->roleClass = 3;
        MATCH_getTeam(0)->onPitch = MATCH_getTeam(1)->onPitch = 11;
        CommFacts &f = COMM_state()->facts;
        // 2 means no side here, so no rule about a previous goal, a save or a rout can match until
        // a row names side 0 or 1.
        f.lastScorerSide = f.lastSaveTeam = f.routedSide = 2;
    }
    // Returns a reference, so a row can write his earlier attempts straight into the commentary
    // state.
    CommentaryPlayerTally &tally() { return COMM_state()->teams[0].tallies[shooter_->squadIndex]; }
    CommFacts &facts() { return COMM_state()->facts; }
    void row() { fresh(); }
};

TEST_F(CommScorer, TheScorersLineTheFirstThatHolds)
{
    struct Case {
        const char *name;
        void (*arrange)(CommScorer &t);
        uint32_t forA, forB;
        // q2 is the scorer's line and q4 the line that goes with it in the fourth queue, left
        // empty where none is expected.
        std::vector<uint16_t> q2, q4;
        uint16_t replay;
    } cases[] = {
        {"set up by the dribbler",
         [](CommScorer &t) {
             t.facts().passedBy = MATCH_getTeam(0)->players[7];
             AI_getState()->possessionTicks = 100;
         },
         1, 0, {166}, {}, 1222},
        {"he beat one man", [](CommScorer &t) { t.facts().lastBeater = t.shooter_, t.facts().beatCount = 1; }, 1, 0, {167}, {}, 1222},
        {"he beat three", [](CommScorer &t) { t.facts().lastBeater = t.shooter_, t.facts().beatCount = 3; }, 1, 0, {168}, {}, 1222},
        {"straight from the restart", [](CommScorer &t) { t.facts().restartMomentTick = 9700; }, 1, 0, {169}, {891}, 1218},
        {"the set piece", [](CommScorer &t) { t.facts().setPieceMomentTick = 9700; }, 1, 0, {170}, {892}, 1218},
        {"after an interception", [](CommScorer &t) { t.facts().lastInterceptTick = 9800; }, 1, 0, {171}, {893}, 1218},
        {"one ball forward", [](CommScorer &t) { t.facts().lastForwardPassTick = 9800; }, 1, 0, {172}, {}, 1218},
        {"the fouler makes amends", [](CommScorer &t) { t.facts().lastDefenderFouler = t.shooter_; }, 1, 0, {173}, {894}, 1221},
        {"into the final third", [](CommScorer &t) { t.facts().lastAttackThirdTick = 9800; }, 1, 0, {174}, {895}, 1218},
        {"a tired scorer", [](CommScorer &t) { t.shooter_->profile->stamina = 30; }, 1, 0, {180}, {900}, 1218},
        {"the routed side levels",
         [](CommScorer &t) {
             // A level score on its own gives 183. It takes the second period and side 0 marked as
             // routed to bring 181.
             AI_getState()->periodIndex = 1;
             t.facts().routedSide = 0;
         },
         1, 1, {181}, {901}, 1218},
        {"in the opening seconds", [](CommScorer &) { AI_getState()->matchSeconds = 10; }, 1, 0, {257}, {933}, 1218},
        {"again, straight after their last",
         [](CommScorer &t) { t.facts().lastScorerSide = 0, t.facts().lastGoalTick = 9000; }, 2, 0, {175}, {896}, 1218},
        {"straight back level",
         [](CommScorer &t) { t.facts().lastScorerSide = 1, t.facts().lastGoalTick = 9000; }, 1, 1, {179}, {899}, 1218},
        {"straight back, two behind: the quick goal ends the list",
         [](CommScorer &t) {
             // The same quick reply at 1-1 gives 179, and a profile of 1 alone gives 210. At 1-3
             // neither is said: the quick goal stops the search before the profile is looked at,
             // and the goal count 183 is left.
             t.facts().lastScorerSide = 1, t.facts().lastGoalTick = 9000;
             t.shooter_->profile->profile = 1;
         },
         1, 3, {183}, {903}, 1218},
        {"the side's goalscorer", [](CommScorer &t) { t.shooter_->profile->profile = 1; }, 1, 0, {210}, {907}, 1218},
        {"in the thick of it", [](CommScorer &t) { t.tally().incidentMark = 1; }, 1, 0, {231}, {932}, 1218},
        {"through the defence", [](CommScorer &t) { t.facts().beatMomentTick = 9800; }, 1, 0, {184}, {904}, 1222},
        {"the passing", [](CommScorer &t) { t.facts().passChain = 3, t.facts().passChainTick = 9800; }, 1, 0, {214}, {}, 1218},
        {"after surviving at the back",
         [](CommScorer &t) { t.facts().lastSaveTeam = 0, t.facts().lastSaveTick = 9000; }, 1, 0, {215}, {917}, 1218},
        {"every shot in", [](CommScorer &t) { t.shooter_->profile->goals = 4, t.tally().goals = 3; }, 1, 0, {219}, {921}, 1218},
        {"at last, after many attempts", [](CommScorer &t) { t.tally().savedShots = 3; }, 1, 0, {220}, {922}, 1218},
        {"the keeper beaten at last", [](CommScorer &) { STATS_get()->blockedShots[1] = 2; }, 1, 0, {177}, {}, 1218},
        {"against the run of play", [](CommScorer &) { STATS_get()->blockedShots[1] = 1; }, 2, 0, {212}, {}, 1218},
        {"the keeper marked: no save lines",
         [](CommScorer &t) {
             // At 2-0 one blocked shot gives 212 and none gives 211. The mark on the keeper's own
             // tally rules out both, leaving 162.
             STATS_get()->blockedShots[1] = 1;
             COMM_state()->teams[1].tallies[t.keeper_->squadIndex].incidentMark = 1;
         },
         2, 0, {162}, {}, 1218},
        {"too good for the keeper", [](CommScorer &) {}, 2, 0, {211}, {908}, 1218},
        {"the extra man", [](CommScorer &) { MATCH_getTeam(1)->onPitch = 10; }, 1, 1, {258}, {937}, 1218},
        {"a hat-trick, every attempt in", [](CommScorer &t) { t.shooter_->profile->goals = 3, t.tally().goals = 2; }, 1, 0, {218}, {920}, 1218},
        {"a midfielder's hat-trick",
         [](CommScorer &t) { t.shooter_->profile->goals = 3, t.shooter_->roleClass = 2, t.tally().savedShots = 3; }, 1, 0, {213}, {914}, 1218},
        {"a defender's hat-trick",
         [](CommScorer &t) { t.shooter_->profile->goals = 3, t.shooter_->roleClass = 1, t.tally().savedShots = 3; }, 1, 0, {178}, {898}, 1218},
        {"nothing to remark, ahead: no goal count", [](CommScorer &) {}, 1, 0, {162}, {}, 1218},
        {"nothing to remark, level: the goal counts", [](CommScorer &) {}, 1, 1, {183}, {903}, 1218},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        row();
        c.arrange(*this);
        goal(c.forA, c.forB);
        ASSERT_FALSE(flushes().empty());
        // The queues are compared whole, so a second remark slipping in after the first rule that
        // holds would fail the row.
        EXPECT_EQ(queue(2), c.q2);
        EXPECT_EQ(queue(4), c.q4);
        EXPECT_EQ(COMM_state()->facts.replayPhrase, c.replay);
    }
}

// Side 0 scores in a competition (game modes 7 a cup, 8 a league); the
// projections are side 0's, 0 the top.
TEST_F(CommScorer, TheSituationTheGoalLeaves)
{
    constexpr int32_t CUP = 7, LEAGUE = 8;
    struct Case {
        const char *name;
        // In these rows a leg of 1 is the second leg of a cup tie; the group and league rows use
        // 3.
        int32_t mode, round, leg;
        // first0 and first1 are the first-leg goals. In the second period the total decides: 1-0
        // after 0-1 is 1-1, so one more is needed (239), while 1-2 after 2-0 is 3-2, so side 0 is
        // through though behind on the night (234).
        uint32_t period, forA, forB, first0, first1;
        // Ranks count from 0. In the group rows 0 and 1 go through: worst ranks of 0, 1 and 0 make
        // it sure (242), while best ranks of 2, 3 and 3 make it hopeless (243). Empty braces give
        // all zeros, which would mean top in a league, so the friendly row also shows that the
        // mode is checked.
        int32_t ranks[6]; // worst if win, loss, draw; best if win, loss, draw
        uint16_t situation;
    } cases[] = {
        {"a friendly", 2, 8, 3, 0, 1, 0, 0, 0, {}, COMM_NOPHRASE},
        {"second leg, first half, behind from the first leg", CUP, 4, 1, 0, 1, 0, 0, 2, {}, 244},
        {"second leg, first half, level from the first leg", CUP, 4, 1, 0, 1, 0, 1, 1, {}, 245},
        {"second leg, first half, ahead from the first leg", CUP, 4, 1, 0, 1, 0, 2, 1, {}, 246},
        {"second leg, one more needed", CUP, 4, 1, 1, 1, 0, 0, 1, {}, 239},
        {"second leg, behind, one more needed", CUP, 4, 1, 1, 1, 2, 1, 0, {}, 235},
        {"second leg, through as it stands", CUP, 4, 1, 1, 2, 0, 0, 1, {}, 237},
        {"second leg, two more needed", CUP, 4, 1, 1, 1, 0, 0, 3, {}, 238},
        {"second leg, behind but through on aggregate", CUP, 4, 1, 1, 1, 2, 2, 0, {}, 234},
        {"a group, sure to go through", CUP, 1, 3, 0, 1, 0, 0, 0, {0, 1, 0, 0, 0, 0}, 242},
        {"a group, out whatever happens", CUP, 1, 3, 0, 1, 0, 0, 0, {3, 3, 3, 2, 3, 3}, 243},
        {"a group, one ahead, through with the win", CUP, 1, 3, 0, 1, 0, 0, 0, {1, 4, 2, 0, 4, 1}, 241},
        {"a league, top even with a loss", LEAGUE, 8, 3, 0, 1, 0, 0, 0, {0, 0, 0, 0, 0, 0}, 248},
        {"a league, bottom even with a win", LEAGUE, 8, 3, 0, 1, 0, 0, 0, {9, 9, 9, 9, 9, 9}, 247},
        {"a league, top with the win", LEAGUE, 8, 3, 0, 1, 0, 0, 0, {0, 4, 2, 0, 3, 1}, 256},
        {"a league, nothing to say", LEAGUE, 8, 3, 0, 2, 0, 0, 0, {5, 8, 6, 4, 7, 5}, COMM_NOPHRASE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        row();
        competition(c.mode, c.round, c.leg);
        AI_getState()->periodIndex = c.period;
        // The array holds exactly six entries, in the order worst then best that the goal handler
        // is tested against; only side 0 needs them because it is the side that scores.
        std::copy(c.ranks, c.ranks + 6, MSETUP_getSide(0)->projections);
        MSETUP_getSide(0)->firstLegGoals = c.first0;
        MSETUP_getSide(1)->firstLegGoals = c.first1;
        // With ten in the table the last rank is 9, which is what makes the row of nines bottom
        // even with a win.
        MSETUP_getSide(0)->tableSize = 10;
        goal(c.forA, c.forB);
        // The goals still needed are worked out only when the check fails, to show which way the
        // aggregate was read.
        EXPECT_EQ(COMM_state()->facts.situationPhrase, c.situation) << "needed " << COMM_goalsNeeded(0);
    }
}

} // namespace
