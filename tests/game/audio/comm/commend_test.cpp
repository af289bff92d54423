// The lines when play starts and stops: the whistle per period and phase,
// the full-time result and its verdicts, the half-time review, the endings
// of a shoot-out, an abandonment and a golden goal, and the sign-off.
#include "game/audio/comm/commend.h"
#include "game/audio/comm/commgoal.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/maud/maudstate.h"
#include "game/audio/commentary.h"
#include "game/data/db/kvdb_team.h"
#include "game/match/ai.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "tests/game/audio/comm/chance_fixture.h"

namespace {

constexpr int32_t FRIENDLY = 2, CUP = 7, LEAGUE = 8;
// Values of AI_getState()->phase at the whistle, telling what comes next. The same period gets a
// different line for each: at the end of period 3 in a cup, 15 leads to 800 and 14 to 807.
constexpr uint32_t MORE_PLAY = 14, PENALTIES = 15, OVER = 9;

// The tests with a table of cases share one pattern: fresh() rebuilds the match, the helpers set
// up the competition, the score and the prospects of side 0, one commentary routine runs, and the
// result is compared with what was spoken (lines(), ids()) or what stood in the queues (flushes(),
// last(), queued1()). Results are told from side 0, the focus side, so the same score turned round
// is a defeat.
class CommEnd : public ChanceTest {
public:
    void SetUp() override
    {
        ChanceTest::SetUp();
        setMode(FRIENDLY);
        for (int s = 0; s < 2; s++) {
            // The match setup keeps a pointer into this fixture, so a test that writes teams_
            // changes what the commentary reads. Blank records leave both sides equal.
            teams_[s] = KvdbTeamRecord{};
            MSETUP_getSide(s)->teamRecord = &teams_[s];
            COMM_state()->teams[s].playersAtStart = 11;
        }
        MATCH_getTeam(0)->userControllers = 1; // side 0 the focus side
    }
    // Has to come first in a row: it runs the whole teardown and setup again, which drops phrase
    // history, facts and settings left by the row before and would equally drop anything the row
    // had already set.
    void fresh()
    {
        TearDown();
        SetUp();
    }
    void at(uint32_t period, uint32_t phase)
    {
        AI_getState()->periodIndex = period;
        AI_getState()->phase = phase;
    }
    void bits(bool shortExtra, bool golden)
    {
        SETTINGS_setShortExtraTime(SETTINGS_get(), shortExtra);
        SETTINGS_setGoldenGoal(SETTINGS_get(), golden);
    }
    // The projections of side 0, 0 the top: worst after a win, a defeat, a
    // draw, then the best.
    void ranks(const int32_t (&r)[6], int32_t table, int32_t played, int32_t total)
    {
        // The best places follow in the same order as the worst. {1, 3, 2, 0, 1, 0} means that a
        // win leaves side 0 between places 0 and 1, a defeat between 1 and 3, and a draw between 0
        // and 2.
        std::copy(r, r + 6, MSETUP_getSide(0)->projections);
        MSETUP_getSide(0)->tableSize = table;
        // The match being played is not counted in, so the rounds left afterwards are total -
        // played - 1: 33 of 34 is the last round, and 7 of 12 leaves four.
        MSETUP_getSide(0)->played = played;
        MSETUP_getSide(0)->roundsTotal = total;
    }
    // The referee's thresholds that send the tie to the day's winner (w),
    // its loser (t), side 0 on a draw (0) or nobody (n).
    void through(char who)
    {
        for (int s = 0; s < 2; s++) {
            MatchTeamSetup *m = MSETUP_getSide(s);
            // A threshold of 0 lets a side through on that result and -1 rules it out. For w and t
            // both sides get the 0, because the score decides which of them is the winner or the
            // loser; on a draw only side 0 may have it, or both would go through.
            m->leaderThreshold = who == 'w' ? 0 : -1;
            m->trailerThreshold = who == 't' ? 0 : -1;
            m->levelThreshold = who == '0' && s == 0 ? 0 : -1;
        }
    }
    // Every phrase queued on 1 over the call's flushes.
    std::vector<uint16_t> queued1() const
    {
        std::vector<uint16_t> out;
        // A routine may flush more than once, and each flush empties the queues, so the entries of
        // queue 1, index 0, are gathered over all the flushes in order.
        for (const Queues &q : flushes())
            out.insert(out.end(), q[0].begin(), q[0].end());
        return out;
    }
    KvdbTeamRecord teams_[2];
};

TEST_F(CommEnd, TheWhistleByPeriodAndPhase)
{
    // Period 1 is the end of normal time, 2 the break in extra time and 3 the end of it. In period
    // 3 with short extra time the round matters as well: round 3 gets 1249, while the final, round
    // 7, gets 807 as with long extra time.
    struct Case {
        const char *name;
        int32_t mode;
        uint32_t period, phase, forA, forB;
        bool shortExtra, golden;
        int32_t tieType, round;
        std::vector<uint16_t> said;
    } cases[] = {
        {"a friendly goes to extra time", FRIENDLY, 1, MORE_PLAY, 1, 1, false, false, 0, 0, {725}},
        {"a cup tie level, extra time follows", CUP, 1, MORE_PLAY, 1, 1, false, false, 0, 3, {808}},
        {"a cup tie level, a replay follows", CUP, 1, MORE_PLAY, 1, 1, false, false, 2, 3, {1248}},
        {"a tie won on the day, but more to play", CUP, 1, MORE_PLAY, 2, 1, false, false, 0, 3, {803}},
        {"golden goal mode, level", CUP, 1, MORE_PLAY, 1, 1, true, true, 0, 3, {803}},
        {"half-time in extra time", CUP, 2, MORE_PLAY, 1, 1, false, false, 0, 3, {806}},
        {"extra time over, penalties", CUP, 3, PENALTIES, 1, 1, false, false, 0, 3, {800}},
        {"extra time over, more", CUP, 3, MORE_PLAY, 1, 1, false, false, 0, 3, {807}},
        {"short extra time over, not the final", CUP, 3, MORE_PLAY, 1, 1, true, false, 0, 3, {1249}},
        {"short extra time over, the final", CUP, 3, MORE_PLAY, 1, 1, true, false, 0, 7, {807}},
        {"a further period, short extra time", CUP, 4, MORE_PLAY, 1, 1, true, false, 0, 3, {806}},
        {"a further period, long extra time", CUP, 4, MORE_PLAY, 1, 1, false, false, 0, 3, {}},
        {"the period after", CUP, 5, MORE_PLAY, 1, 1, false, false, 0, 3, {807}},
        {"period 6 and on say nothing", CUP, 6, MORE_PLAY, 1, 1, false, false, 0, 3, {}},
        {"match type 2 says nothing", 1, 1, OVER, 1, 0, false, false, 0, 3, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        competition(c.mode, c.round, 0);
        bits(c.shortExtra, c.golden);
        // Type 2 is what turns 808 into 1248 for the same level score: a replay follows instead of
        // extra time.
        SETTINGS_setTieType(SETTINGS_get(), c.tieType);
        at(c.period, c.phase);
        score(c.forA, c.forB);
        COMM_onPeriodWhistle();
        EXPECT_EQ(lines(), c.said);
    }
}

TEST_F(CommEnd, AGoldenGoalWinEndsExtraTimeSilently)
{
    competition(CUP, 3, 0);
    bits(true, true);
    // Side 0 is both the side with goldenGoalSide set and the last to score. That combination has
    // to keep the whistle quiet in periods 2 and 3, where a cup tie otherwise has a line.
    MSETUP_getSide(0)->goldenGoalSide = 1;
    COMM_state()->facts.scoredSide = 0;
    for (uint32_t period : {2u, 3u}) {
        // Only the spoken list is emptied here. A call to fresh() would also undo the golden goal
        // set up before the loop.
        clearSpoken();
        at(period, MORE_PLAY);
        COMM_onPeriodWhistle();
        EXPECT_TRUE(lines().empty()) << period;
    }
    // The goal itself: 801 and nothing else.
    at(2, OVER);
    COMM_onGoldenGoalEnd();
    EXPECT_EQ(lines(), (std::vector<uint16_t>{801}));
}

TEST_F(CommEnd, TheFullTimeResultAndScore)
{
    // The first id depends on who won and by how much, the second on the score whoever won it: 2-1
    // and 1-2 share 701, but one is led by 741 and the other by 731.
    struct Case {
        const char *name;
        int32_t mode;
        uint32_t forA, forB;
        std::vector<uint16_t> first; // the result and score lines
    } cases[] = {
        {"won 8-6", FRIENDLY, 8, 6, {741, 726}},
        {"won 8-2", FRIENDLY, 8, 2, {745, 728}},
        {"won 2-1", FRIENDLY, 2, 1, {741, 701}},
        {"won 3-0", FRIENDLY, 3, 0, {740, 703}},
        {"lost 0-4", FRIENDLY, 0, 4, {730, 707}},
        {"lost 1-2", FRIENDLY, 1, 2, {731, 701}},
        {"drawn in a league", LEAGUE, 2, 2, {739, 702}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        competition(c.mode, 3, 0);
        // A win leaves side 0 at place 3 or 4 of ten, with 18 - 3 - 1 = 14 rounds still to come,
        // so neither the title nor the bottom of the table is in question.
        ranks({4, 6, 5, 3, 5, 4}, 10, 3, 18); // nothing for the table to say
        at(1, OVER);
        score(c.forA, c.forB);
        COMM_onPeriodWhistle();
        ASSERT_FALSE(flushes().empty());
        // Only queue 1 of the first flush is compared; a verdict may follow in later flushes and
        // is covered by other tests.
        EXPECT_EQ(flushes()[0][0], c.first);
    }
}

TEST_F(CommEnd, TheHalfTimeScoreAndReview)
{
    struct Case {
        const char *name;
        uint32_t forA, forB;
        uint32_t poss0, poss1, shots0, shots1;
        uint8_t injuries;
        uint16_t score;
        std::vector<uint16_t> review; // queue 2; 952 leads on 1 with any
        uint32_t routed;
    } cases[] = {
        {"goalless, even, all in midfield", 0, 0, 50, 50, 2, 2, 0, 954, {265, 278}, 2},
        {"one up, the leader on the ball", 1, 0, 90, 10, 8, 1, 0, 955, {264, 263, 285, 284, 278}, 2},
        {"one up, the trailer on the ball", 1, 0, 10, 90, 5, 5, 0, 955, {264, 261, 283, 278}, 2},
        {"six-one", 6, 1, 50, 50, 5, 5, 0, 977, {276}, 2},
        {"six-four", 6, 4, 50, 50, 5, 5, 0, 976, {277}, 2},
        {"seven-three: side 1 routed", 7, 3, 50, 50, 5, 5, 0, 977, {276}, 1},
        {"no time in any third: the injury still told", 1, 1, 0, 0, 5, 5, 1, 956, {271}, 2},
        {"no review line: the score alone", 3, 0, 0, 0, 5, 5, 0, 960, {}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        at(0, OVER);
        score(c.forA, c.forB);
        StatsTeamBlock *t = STATS_get()->teams;
        // With no possession on either side there is no share to compare. The 1-1 row then has the
        // injury's 271 alone, and the 3-0 row has no review at all.
        t[0].possession[1] = c.poss0; // all in midfield
        t[1].possession[1] = c.poss1;
        t[0].shotsOnTarget = c.shots0;
        t[1].shotsOnTarget = c.shots1;
        COMM_state()->facts.injuryCount = c.injuries;
        COMM_onPeriodWhistle();
        std::vector<uint16_t> said = lines();
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said[0], c.score);
        std::vector<uint16_t> q2 = last()[1];
        // Without a flush there is no second queue to read, so the row counts as having an empty
        // review.
        EXPECT_EQ(flushes().empty() ? std::vector<uint16_t>{} : q2, c.review);
        // Checks both directions at once: 952 stands alone on queue 1 when there is a review, and
        // is missing when there is none.
        EXPECT_EQ(!flushes().empty() && last()[0] == std::vector<uint16_t>{952}, !c.review.empty());
        // 2 means neither side. The margin alone does not set it: 6-1 leaves it at 2, while 7-3, a
        // smaller lead, names side 1.
        EXPECT_EQ(COMM_state()->facts.routedSide, c.routed);
        EXPECT_EQ(MAUD_state().chantState, 5);
    }
}

TEST_F(CommEnd, TheShootOutDecided)
{
    // In the final one line is spoken and titleDecided is set. In the other rounds, and in a
    // friendly, the result line is followed by a verdict and the sign-off, which ends on 799, and
    // the title stays open.
    struct Case {
        const char *name;
        int32_t mode, round;
        uint32_t lastKick; // 1 scored, 3 saved, 2 missed
        bool focusWins;
        std::vector<uint16_t> said;
        bool decided;
    } cases[] = {
        {"the final lost, the last kick saved", CUP, 7, 3, false, {653}, true},
        {"the final won, scored", CUP, 7, 1, true, {659}, true},
        {"a semi-final won, missed", CUP, 6, 2, true, {670, 129, 1380, 1380, 799}, false},
        {"a group round: the winner's line", CUP, 1, 1, false, {735, 115, 1380, 1380, 799}, false},
        {"a friendly won", FRIENDLY, 0, 3, true, {747, 96, 1380, 1380, 799}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        competition(c.mode, c.round, 0);
        AI_getState()->periodKind = 3;
        // The shoot-out is 5-4 one way or the other, so the rows differ by who won, the stage and
        // how the last kick ended, not by the margin.
        STATS_get()->shootoutGoals[0] = c.focusWins ? 5 : 4;
        STATS_get()->shootoutGoals[1] = c.focusWins ? 4 : 5;
        COMM_state()->facts.lastShotOutcome = c.lastKick;
        COMM_onShootoutDecided();
        EXPECT_EQ(ids(), c.said);
        EXPECT_EQ(COMM_state()->facts.titleDecided != 0, c.decided);
    }
}

TEST_F(CommEnd, AbandonmentAndGoldenGoalLinesByCompetition)
{
    struct Case {
        const char *name;
        int32_t mode, round;
        bool golden, ownGoal, focusWins;
        std::vector<uint16_t> said;
    } cases[] = {
        {"a friendly abandoned, won", FRIENDLY, 0, false, false, true, {744, 95, 1380, 1380, 799}},
        {"a cup first round abandoned, lost", CUP, 0, false, false, false, {674, 61, 1380, 1380, 799}},
        {"a golden goal wins a friendly", FRIENDLY, 0, true, false, true, {742, 94, 1380, 1380, 799}},
        {"a golden goal loses a cup final", CUP, 7, true, false, false, {649}},
        {"an own goal wins a quarter-final", CUP, 5, true, true, true, {638, 128, 1380, 1380, 799}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        competition(c.mode, c.round, 0);
        // The score has to agree with focusWins, since the golden goal is told from the side that
        // leads.
        score(c.focusWins ? 1 : 0, c.focusWins ? 0 : 1);
        if (c.ownGoal)
            AI_getState()->ownGoalPlayer = defender_;
        if (c.golden) {
            at(2, OVER);
            COMM_onGoldenGoalEnd();
        } else {
            // The side that runs out of players is the one that loses: side 1 when the focus side
            // is to win, otherwise side 0. With 11 at the start, 5 sent off leave six.
            COMM_state()->teams[c.focusWins ? 1 : 0].sentOff = 5; // down to six
            COMM_onAbandonment();
        }
        // The own goal belongs to this row alone and must not colour the result lines of the next.
        AI_getState()->ownGoalPlayer = nullptr;
        EXPECT_EQ(ids(), c.said);
    }
}

TEST_F(CommEnd, TheShortVerdict)
{
    // The three facts hold a side, 0 or 1, or 2 for neither, and where a row uses one it names the
    // eventual winner. "Won after a rout" has routed 0 because side 0 was the one routed and still
    // won; "lost with the extra man" has shortHanded 1 because side 1 led with ten men.
    struct Case {
        const char *name;
        uint32_t forA, forB;
        uint8_t info0, info1;
        uint32_t onPitch0, onPitch1, routed, shortHanded, outnumbering;
        uint16_t verdict; // 0 none
    } cases[] = {
        {"won after a rout", 1, 0, 50, 50, 11, 11, 0, 2, 2, 92},
        {"won a man short", 1, 0, 50, 50, 10, 11, 2, 0, 2, 98},
        {"won against the odds", 1, 0, 40, 50, 11, 11, 2, 2, 2, 110},
        {"won with the extra man", 1, 0, 50, 50, 11, 10, 2, 2, 0, 101},
        {"won as the stronger side", 1, 0, 60, 50, 11, 11, 2, 2, 2, 91},
        {"won, a little stronger", 1, 0, 53, 50, 11, 11, 2, 2, 2, 0},
        {"won, evenly matched", 1, 0, 50, 50, 11, 11, 2, 2, 2, 94},
        {"lost after routing them", 0, 1, 50, 50, 11, 11, 1, 2, 2, 58},
        {"lost with the extra man", 0, 1, 50, 50, 11, 10, 2, 1, 2, 67},
        {"lost as the stronger side", 0, 1, 60, 50, 11, 11, 2, 2, 2, 57},
        {"lost a man short", 0, 1, 50, 50, 10, 11, 2, 2, 1, 64},
        {"lost, evenly matched", 0, 1, 50, 50, 11, 11, 2, 2, 2, 60},
        {"lost to the stronger side", 0, 1, 40, 50, 11, 11, 2, 2, 2, 76},
        {"lost, a little weaker", 0, 1, 47, 50, 11, 11, 2, 2, 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        score(c.forA, c.forB);
        // info2 is the strength the verdict compares. Against 50, a winner with 60 is the stronger
        // side (91), one with 50 an even match (94) and one with 40 has beaten the odds (110). At
        // 53 the gap is neither even nor clear, and no verdict is given.
        teams_[0].info2 = c.info0;
        teams_[1].info2 = c.info1;
        MATCH_getTeam(0)->onPitch = c.onPitch0;
        MATCH_getTeam(1)->onPitch = c.onPitch1;
        CommFacts &f = COMM_state()->facts;
        f.routedSide = c.routed;
        f.shortHandedLeadSide = c.shortHanded;
        f.outnumberingLeadSide = c.outnumbering;
        // The return value says whether a line was queued, so it has to be 0 in the two rows
        // without a verdict.
        EXPECT_EQ(COMM_shortVerdict(), c.verdict ? 1 : 0);
        EXPECT_EQ(queued1(), c.verdict ? std::vector<uint16_t>{c.verdict} : std::vector<uint16_t>{});
    }
    // A cup of the ordinary types: through or out, nothing else.
    fresh();
    competition(CUP, 3, 0);
    score(0, 1);
    COMM_shortVerdict();
    EXPECT_EQ(queued1(), (std::vector<uint16_t>{114}));
}

TEST_F(CommEnd, TheCupAndLeagueVerdictTables)
{
    struct Case {
        const char *name;
        int32_t mode, round, type;
        uint32_t forA, forB;
        // The group rows treat places 0 and 1 as going through. {1, 2, 1, 0, 1, 0}: a win keeps
        // side 0 at 1 or better while a defeat could have meant 2, so this win did it (608). {0,
        // 1, 0, 0, 0, 0}: even a defeat would have been enough (600). The league works alike: {0,
        // 1, 1, 0, 0, 0} needed the win for the title, whereas all zeros means it was won before,
        // so titleDecided stays 0.
        int32_t ranks[6];
        int32_t table, played, total;
        char through; // who the tie goes to: w the winner, t the trailer, 0 side 0 on a draw, n nobody
        uint16_t said;
        bool decided;
    } cases[] = {
        {"a type 10 final won", CUP, 7, 10, 2, 1, {}, 0, 0, 0, 'n', 794, true},
        {"a type 10 final lost", CUP, 7, 10, 1, 2, {}, 0, 0, 0, 'n', 648, true},
        {"a type 10 semi-final", CUP, 6, 10, 2, 1, {}, 0, 0, 0, 'n', 0, false},
        {"a first-round win, through", CUP, 0, 0, 2, 1, {}, 0, 0, 0, 'w', 696, false},
        {"a semi-final drawn, through", CUP, 6, 0, 1, 1, {}, 0, 0, 0, '0', 664, false},
        {"a final lost on the day, the cup won", CUP, 7, 0, 1, 2, {}, 0, 0, 0, 't', 655, true},
        {"a third-round defeat, out", CUP, 3, 0, 0, 1, {}, 0, 0, 0, 'w', 629, false},
        {"a group win, through anyway", CUP, 1, 0, 1, 0, {0, 1, 0, 0, 0, 0}, 4, 1, 3, 'n', 600, false},
        {"a group win that takes them through", CUP, 2, 0, 1, 0, {1, 2, 1, 0, 1, 0}, 4, 1, 3, 'n', 608, false},
        {"a group defeat, out", CUP, 1, 0, 0, 1, {3, 3, 3, 1, 3, 3}, 4, 1, 3, 'n', 587, false},
        {"a group draw, still open, the last rounds", CUP, 1, 0, 1, 1, {0, 3, 2, 0, 1, 0}, 4, 1, 3, 'n', 597, false},
        {"a group draw, still open, early on", CUP, 1, 0, 1, 1, {0, 3, 2, 0, 1, 0}, 4, 0, 6, 'n', 0, false},
        {"the league won with this win", LEAGUE, 3, 0, 1, 0, {0, 1, 1, 0, 0, 0}, 18, 33, 34, 'n', 794, true},
        {"champions already, a defeat", LEAGUE, 3, 0, 0, 1, {0, 0, 0, 0, 0, 0}, 18, 33, 34, 'n', 758, false},
        {"the first round, drawn", LEAGUE, 3, 0, 1, 1, {5, 9, 7, 2, 6, 4}, 18, 0, 34, 'n', 789, false},
        {"round five of thirty won while top", LEAGUE, 3, 0, 1, 0, {2, 6, 4, 0, 3, 1}, 18, 5, 30, 'n', 798, false},
        {"round five of thirty drawn while top", LEAGUE, 3, 0, 1, 1, {2, 6, 4, 0, 3, 1}, 18, 5, 30, 'n', 0, false},
        {"the last round: fourth at worst after a win", LEAGUE, 3, 0, 1, 0, {3, 6, 4, 2, 5, 3}, 18, 33, 34, 'n', 786, false},
        {"the last round: bottom after a defeat", LEAGUE, 3, 0, 0, 1, {14, 17, 16, 12, 17, 15}, 18, 33, 34, 'n', 767, false},
        {"the last round: mid-table", LEAGUE, 3, 0, 1, 1, {7, 9, 8, 6, 9, 7}, 18, 33, 34, 'n', 774, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        competition(c.mode, c.round, 0);
        SETTINGS_setCompetitionType(SETTINGS_get(), c.type);
        // The thresholds can overrule the day's score: with t, a final lost 1-2 still wins the cup
        // (655). The type 10 rows pass n, so there the final follows the score alone, 794 for a
        // win and 648 for a defeat.
        through(c.through);
        // Knockout rows have no table, so their projections stay as fresh() left them.
        if (c.table)
            ranks(c.ranks, c.table, c.played, c.total);
        MSETUP_getSide(0)->tablePosition = 1;
        score(c.forA, c.forB);
        int32_t said = c.mode == LEAGUE ? COMM_leagueTableVerdict() : COMM_cupTieVerdict();
        EXPECT_EQ(lines(), c.said ? std::vector<uint16_t>{c.said} : std::vector<uint16_t>{});
        // A caller can rely on a nonzero result exactly when a line was spoken.
        EXPECT_EQ(said != 0, c.said != 0);
        EXPECT_EQ(COMM_state()->facts.titleDecided != 0, c.decided);
    }
}

TEST_F(CommEnd, TheFullTimeVerdictByStage)
{
    struct Case {
        const char *name;
        int32_t mode, round, leg;
        // In a second leg the two first-leg figures are added to the day's score. 4-0 after 0-1
        // makes 4-1 and gets just the ordinary verdict, 107; 5-0 after 1-0 makes 6-0 and gets 124
        // in its place; 1-0 after 0-1 is level at 1-1 and is settled on away goals, 125.
        uint32_t forA, forB, first0, first1;
        char through;
        int32_t ranks[6];
        // With 3 of 18 relegated, places 15 to 17 go down. After the defeat in {9, 16, 12, 13, 15,
        // 14} side 0 lies at 15 or 16 although a win could have brought 13, so 141 is said. Where
        // the best after a win is 15 too, the defeat changed nothing and 141 is left out.
        int32_t table, played, total, relegated;
        std::vector<uint16_t> q1;
        bool decided;
    } cases[] = {
        {"a cup final decided", CUP, 7, 0, 2, 1, 0, 0, 'w', {}, 0, 0, 0, 0, {}, true},
        {"the last group round: through", CUP, 2, 0, 1, 0, 0, 0, 'n', {1, 3, 2, 0, 1, 0}, 4, 2, 3, 0, {113}, false},
        {"the last group round: out", CUP, 2, 0, 0, 1, 0, 0, 'n', {2, 3, 3, 1, 3, 2}, 4, 2, 3, 0, {112}, false},
        {"the last group round: open", CUP, 1, 0, 1, 1, 0, 0, 'n', {0, 3, 2, 0, 3, 1}, 4, 2, 3, 0, {111}, false},
        {"a second leg won 4-0 after a 0-1: only the verdict", CUP, 3, 1, 4, 0, 0, 1, 'w', {}, 0, 0, 0, 0, {107}, false},
        {"a second leg won 5-0 after a 1-0: in style, no verdict after", CUP, 3, 1, 5, 0, 1, 0, 'w', {}, 0, 0, 0, 0, {124}, false},
        {"through on away goals", CUP, 3, 1, 1, 0, 0, 1, '0', {}, 0, 0, 0, 0, {125}, false},
        {"out in the semi-final", CUP, 6, 0, 0, 2, 0, 0, 'w', {}, 0, 0, 0, 0, {117}, false},
        {"a league defeat into the relegation places", LEAGUE, 3, 0, 0, 1, 0, 0, 'n',
         {9, 16, 12, 13, 15, 14}, 18, 10, 34, 3, {141}, false},
        {"a side that cannot leave them gets no 141", LEAGUE, 3, 0, 0, 1, 0, 0, 'n',
         {9, 16, 12, 15, 15, 14}, 18, 10, 34, 3, {147, 73}, false},
        {"top only because of this win", LEAGUE, 3, 0, 1, 0, 0, 0, 'n', {0, 3, 1, 0, 2, 0}, 18, 10, 34, 0, {}, true},
        {"a goalless friendly, even", FRIENDLY, 0, 0, 0, 0, 0, 0, 'n', {}, 0, 0, 0, 0, {89}, false},
        {"four rounds left of twelve", LEAGUE, 3, 0, 1, 1, 0, 0, 'n', {2, 2, 2, 2, 2, 2}, 4, 7, 12, 0, {146, 77}, false},
        {"five rounds left of twelve", LEAGUE, 3, 0, 1, 1, 0, 0, 'n', {2, 2, 2, 2, 2, 2}, 4, 6, 12, 0, {77}, false},
        {"eight left, won", LEAGUE, 3, 0, 1, 0, 0, 0, 'n', {2, 2, 2, 2, 2, 2}, 4, 3, 12, 0, {149, 107}, false},
        {"eight left, drawn", LEAGUE, 3, 0, 1, 1, 0, 0, 'n', {2, 2, 2, 2, 2, 2}, 4, 3, 12, 0, {148, 77}, false},
        {"eight left, lost", LEAGUE, 3, 0, 0, 1, 0, 0, 'n', {2, 2, 2, 2, 2, 2}, 4, 3, 12, 0, {147, 73}, false},
        {"one left", LEAGUE, 3, 0, 0, 1, 0, 0, 'n', {2, 2, 2, 2, 2, 2}, 4, 10, 12, 0, {143, 73}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        competition(c.mode, c.round, c.leg, c.relegated);
        // Legs count from 0, so leg 1 is the return match, and these rows alone are given the
        // two-legged tie type.
        if (c.leg == 1)
            SETTINGS_setTieType(SETTINGS_get(), 4);
        through(c.through);
        // The rounds left choose the leading line: four give 146, one gives 143, and eight give
        // 149, 148 or 147 for a win, a draw or a defeat. Five have no such line, so the verdict
        // stands alone.
        ranks(c.ranks, c.table, c.played, c.total);
        MSETUP_getSide(0)->firstLegGoals = c.first0;
        MSETUP_getSide(1)->firstLegGoals = c.first1;
        score(c.forA, c.forB);
        int32_t held = COMM_fullTimeVerdict();
        EXPECT_EQ(queued1(), c.q1);
        // The result says whether queue 1 got anything. In the two rows that decide a title
        // nothing is queued and 0 comes back; titleDecided carries the news instead.
        EXPECT_EQ(held, !c.q1.empty() ? 1 : 0);
        EXPECT_EQ(COMM_state()->facts.titleDecided != 0, c.decided);
    }
}

} // namespace
