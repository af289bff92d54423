/*
 * Checks how the score, the settings and the period just played decide whether a match ends, plays
 * on or goes to a shoot-out. The tests write what they need straight into the statistics, the
 * settings, the setup of each side and the match block, call one of the referee's result
 * functions, and read the outcome back from that same shared state. No ticks are run, so the ball
 * and the players' movement play no part. Values written for one case stay until overwritten,
 * which is why the loops reset them.
 */
#include "game/match/referee.h"

#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/settings.h"
#include "game/match/shell.h"
#include "game/match/stats.h"
#include "tests/game/match/referee/referee_fixture.h"

#include <gtest/gtest.h>

namespace {

class RefereeResult : public RefereeTest {
protected:
    // The second parameter is b2 because b is the fixture's match block.
    void goals(uint32_t a, uint32_t b2)
    {
        STATS_get()->goals[0] = a;
        STATS_get()->goals[1] = b2;
    }
};

// The table rows fill these fields by position, inputs first and expected results after them, so a
// field added or moved here shifts the meaning of every row.
struct PeriodCase {
    const char *name;
    uint32_t gameMode;
    uint32_t kind, index, tie;
    int32_t shortExtra, golden;
    uint32_t goals[2];
    uint32_t continueOnLevel, shootoutOnWin;
    // The result.
    uint32_t resultKind, nextPhase, resultTeam;
    bool final;
    int32_t periodNumber; // stored for the match to play on from, -1 untouched
    int32_t resultWord;
};

// Differs from all real values expected below, so a word that was not written shows up. The row
// "extra time level, nothing more" expects exactly that: resultKind is set, but next phase and
// team stay at 99.
constexpr uint32_t kUnset = 99; // the words before the period's result

// Next phase 14 plays on, 15 is a draw and 17 a win; team 2 means no winner. For example, 0-0
// after the second half with tie 2 plays on with period number 3, the shoot-out, while 1-1 with
// tie 1 goes on to extra time and leaves the number alone. resultKind does not tell whether the
// match is over: the draw after short extra time is final with resultKind 1.
const PeriodCase kPeriodCases[] = {
    {"first half, one up: the second half follows", 0, 0, 0, 0, 0, 0, {1, 0}, 0, 0, 1, 14, 2, false, -1, 0},
    {"second half won", 0, 1, 1, 0, 0, 0, {2, 1}, 0, 0, 2, 17, 0, true, -1, 0},
    {"second half level, no tie: a draw", 0, 1, 1, 0, 0, 0, {1, 1}, 0, 0, 2, 15, 2, true, -1, 0},
    {"a league match level", 8, 1, 1, 0, 0, 0, {0, 0}, 0, 0, 2, 15, 2, true, -1, 0},
    {"second half level in a tie: extra time", 0, 1, 1, 1, 0, 0, {1, 1}, 0, 0, 1, 14, 2, false, -1, 0},
    {"second half level, short extra time", 0, 1, 1, 0, 1, 0, {1, 1}, 0, 0, 1, 14, 2, false, -1, 0},
    {"second half level, golden goal", 0, 1, 1, 0, 0, 1, {0, 0}, 0, 0, 1, 14, 2, false, -1, 0},
    {"second half level, straight to penalties", 0, 1, 1, 2, 0, 0, {0, 0}, 0, 0, 1, 14, 2, false, 3, 1},
    {"first half of extra time", 0, 2, 2, 1, 0, 0, {1, 1}, 0, 0, 1, 14, 2, false, -1, 0},
    {"extra time won", 0, 2, 3, 1, 0, 0, {1, 2}, 0, 0, 2, 17, 1, true, -1, 0},
    {"extra time level, nothing more", 0, 2, 3, 1, 0, 0, {1, 1}, 0, 0, 1, kUnset, kUnset, false, -1, 0},
    {"extra time level, short extra time: drawn", 0, 2, 3, 1, 1, 0, {1, 1}, 0, 0, 1, 15, 2, true, -1, 0},
    {"extra time level, play on to golden goal", 0, 2, 3, 1, 1, 1, {1, 1}, 1, 0, 1, 14, 2, false, -1, 0},
    {"extra time level, play on to the late period", 0, 2, 3, 1, 1, 0, {1, 1}, 1, 0, 1, 14, 2, false, 5, 1},
    {"won, the winner goes to a shoot-out", 0, 2, 3, 1, 1, 1, {2, 1}, 0, 1, 1, 14, 2, false, 3, 0},
    {"late extra time level, golden goal", 0, 2, 5, 1, 1, 1, {1, 1}, 0, 0, 1, 14, 2, false, -1, 1},
    {"late extra time level: a draw outside a tie", 0, 2, 5, 0, 1, 0, {1, 1}, 0, 0, 2, 15, 2, true, -1, 0},
    {"a late period of match type 6 won without short extra time", 3, 2, 4, 1, 0, 0, {0, 1}, 0, 0, 2, 17, 1, true, -1, 1},
    {"a single period of match type 6 decides", 3, 0, 0, 0, 0, 0, {1, 0}, 0, 0, 2, 17, 0, true, -1, 0},
    {"a single period of match type 6, level", 3, 0, 0, 1, 0, 0, {0, 0}, 0, 0, 2, 15, 2, true, -1, 0},
};

TEST_F(RefereeResult, EachPeriodEndsInItsResult)
{
    for (const PeriodCase &c : kPeriodCases) {
        SettingsRecord *s = SETTINGS_get();
        SETTINGS_setGameMode(s, (int32_t)c.gameMode);
        SETTINGS_setTieType(s, (int32_t)c.tie);
        SETTINGS_setShortExtraTime(s, c.shortExtra);
        SETTINGS_setGoldenGoal(s, c.golden);
        // Some rows expect the call to set this word to 1, which would otherwise carry over into
        // the next row.
        SETTINGS_setResultWord(s, 0);
        for (int32_t side = 0; side < 2; side++) {
            MSETUP_getSide(side)->continueOnLevel = c.continueOnLevel;
            MSETUP_getSide(side)->shootoutOnWin = c.shootoutOnWin;
        }
        // Stored before the call so that a row with periodNumber -1 can check that the number is
        // still its own index.
        MATCH_setPeriodNumber(c.index);
        b.periodKind = c.kind;
        b.periodIndex = c.index;
        // A PERIOD_FINAL left by the previous row would pass for this row's result.
        b.periodFlags = 0;
        b.resultKind = 0;
        b.nextPhase = b.resultTeam = kUnset;
        goals(c.goals[0], c.goals[1]);
        REF_decidePeriodResult();
        EXPECT_EQ(b.resultKind, c.resultKind) << c.name;
        EXPECT_EQ(b.nextPhase, c.nextPhase) << c.name;
        EXPECT_EQ(b.resultTeam, c.resultTeam) << c.name;
        EXPECT_EQ((b.periodFlags & PERIOD_FINAL) != 0, c.final) << c.name;
        EXPECT_EQ(MATCH_getPeriodNumber(), c.periodNumber < 0 ? c.index : (uint32_t)c.periodNumber) << c.name;
        EXPECT_EQ(SETTINGS_getResultWord(s), c.resultWord) << c.name;
    }
}

TEST_F(RefereeResult, AShootOutStartsFromNilNilWithTheScoreKept)
{
    SETTINGS_setShortExtraTime(SETTINGS_get(), 1);
    SETTINGS_setGoldenGoal(SETTINGS_get(), 1);
    MSETUP_getSide(0)->shootoutOnWin = 1;
    b.periodKind = PERIODKIND_EXTRA_TIME;
    b.periodIndex = 2;
    // Team 0 leads 3-2, but its side has shootoutOnWin, so the win does not end the match: 3 and 2
    // move to the saved goals, and the statistics restart at 0-0 for period number 3.
    goals(3, 2);
    REF_decideGoldenGoalResult();
    EXPECT_EQ(STATS_get()->goals[0], 0u);
    EXPECT_EQ(STATS_get()->goals[1], 0u);
    EXPECT_EQ(REF_getSavedGoals()[0], 3u);
    EXPECT_EQ(REF_getSavedGoals()[1], 2u);
    EXPECT_EQ(b.resultKind, 1u);
    EXPECT_EQ(b.nextPhase, (uint32_t)PHASE_NEXT_PERIOD);
    EXPECT_EQ(MATCH_getPeriodNumber(), 3u);
}

TEST_F(RefereeResult, AnAbandonedTeamEndsTheMatchLevelGoalsToTeamOne)
{
    for (uint32_t g0 : {1u, 2u}) {
        // The first round ends with PERIOD_FINAL set, so the flags are cleared for the second
        // round to prove it again.
        b.periodFlags = 0;
        goals(g0, 1);
        // Six players left end the match although the fixture has a first half under way, which
        // would otherwise lead to the second half.
        MATCH_getTeam(0)->onPitch = 6;
        REF_decidePeriodResult();
        EXPECT_EQ(b.resultKind, 2u);
        EXPECT_EQ(b.nextPhase, (uint32_t)PHASE_WON);
        // Team 0 wins only with more goals: level gives it to team 1.
        EXPECT_EQ(b.resultTeam, g0 > 1 ? 0u : 1u);
        EXPECT_NE(b.periodFlags & PERIOD_FINAL, 0u);
    }
}

TEST_F(RefereeResult, LevelAggregatesInASecondLegGoToAwayGoals)
{
    SETTINGS_setTieType(SETTINGS_get(), 4);
    MSETUP_getSide(0)->firstLegGoals = 0; // team 0 lost the first leg away 0-1
    MSETUP_getSide(1)->firstLegGoals = 1;
    // Team 0 has 0 + 2 and team 1 has 1 + 1. As the totals are level, the pair compared becomes
    // the away goals, 0 from the first leg against 1 from this match.
    goals(2, 1);                          // 2-2 on aggregate
    // Both start at 9, a value neither result can have, so the call must be seen to write them.
    uint32_t a = 9, b2 = 9;
    REF_getComparedGoals(&a, &b2);
    EXPECT_EQ(a, 0u); // team 0's goals away
    EXPECT_EQ(b2, 1u); // team 1's goals away, tonight
    EXPECT_EQ(REF_compareScore(), 2u); // no threshold: undecided
    // Zero is a real threshold and -1 means none, so team 1's lead of 1-0 on away goals now counts
    // as a win.
    MSETUP_getSide(1)->leaderThreshold = 0;
    EXPECT_EQ(REF_compareScore(), 1u);
    goals(3, 1); // 3-2 on aggregate
    REF_getComparedGoals(&a, &b2);
    // With 0 + 3 against 1 + 1 the totals differ, so they are returned themselves and away goals
    // do not matter.
    EXPECT_EQ(a, 3u);
    EXPECT_EQ(b2, 2u);
}

TEST_F(RefereeResult, ThresholdsJudgeTheScore)
{
    struct Case {
        int32_t level0, level1, leader, trailer; // by side: the leader's and the trailer's own thresholds
        uint32_t a, b;
        uint32_t answer;
    };
    // Answer 2 is undecided. At 1-1 a level threshold of 1 decides for its own side, while 2 is
    // not reached. At 2-0 the leader's threshold of 2 is met and 3 is not. At 2-1 a trailer's
    // threshold of 1 gives the result to the losing side.
    const Case cases[] = {
        {-1, -1, -1, -1, 1, 1, 2}, {1, -1, -1, -1, 1, 1, 0}, {2, 1, -1, -1, 1, 1, 1},
        {-1, -1, 2, -1, 2, 0, 0},  {-1, -1, 3, -1, 2, 0, 2}, {-1, -1, -1, 1, 2, 1, 1},
        {-1, -1, -1, 2, 2, 1, 2},
    };
    for (const Case &c : cases) {
        MSETUP_getSide(0)->levelThreshold = c.level0;
        MSETUP_getSide(1)->levelThreshold = c.level1;
        // A level score makes side 1 the leader here, which does no harm because the level rows
        // have -1 for both leader and trailer.
        uint32_t leader = c.a > c.b ? 0 : 1;
        MSETUP_getSide((int32_t)leader)->leaderThreshold = c.leader;
        // Each side's unused threshold is switched off, since the leader changes between rows and
        // an old value could decide the next one.
        MSETUP_getSide((int32_t)leader)->trailerThreshold = -1;
        MSETUP_getSide((int32_t)(leader ^ 1))->trailerThreshold = c.trailer;
        MSETUP_getSide((int32_t)(leader ^ 1))->leaderThreshold = -1;
        EXPECT_EQ(REF_judgeScore(c.a, c.b), c.answer) << c.a << "-" << c.b;
    }
}

TEST_F(RefereeResult, StoppingTheMatchEndsItDrawn)
{
    REF_stopMatch();
    EXPECT_EQ(b.phase, (uint32_t)PHASE_DRAWN);
    EXPECT_EQ(b.resultKind, 2u);
    EXPECT_EQ(b.resultTeam, 2u);
    EXPECT_EQ(b.periodFlags & (PERIOD_STOPPED | PERIOD_DECIDED | PERIOD_FINAL | PERIOD_OVER),
              (uint32_t)(PERIOD_STOPPED | PERIOD_DECIDED | PERIOD_FINAL | PERIOD_OVER));
    REF_setResult(1, PHASE_NEXT_PERIOD, 2);
    b.periodFlags = 0;
    // Called again on cleared flags, because REF_stopMatch had already set PERIOD_FINAL; a result
    // that leads to the next period must not set it by itself.
    REF_setResult(1, PHASE_NEXT_PERIOD, 2);
    EXPECT_EQ(b.periodFlags & PERIOD_FINAL, 0u);
}

} // namespace
