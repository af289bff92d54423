// The commentary's lines by result, time and event: the result rules at
// their corners, the score update and the late-period and added-time lines,
// substitutions, penalties and the shoot-out, and the introduction's
// occasions, each against the recording speech layer.
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commtimed.h"
#include "game/audio/commentary.h"
#include "game/data/db/kvdb_team.h"
#include "game/match/settings_fixture.h"
#include "tests/game/audio/comm/comm_fixture.h"

namespace {

constexpr int32_t FRIENDLY = 2, CUP = 7, LEAGUE = 8;

// A friendly between two different teams of eleven, which each test then bends to its case. The
// rows of a table share the global match, settings and commentary state, so a row has to set what
// it relies on, including the history counts that decide which phrase is picked.
class CommLines : public CommTest {
protected:
    void SetUp() override
    {
        CommTest::SetUp();
        setMode(FRIENDLY);
        // The ids 10 and 11 must differ, because equal ids make the introduction take the match
        // for one between copies of a team. The sides keep pointers into team_, so the records are
        // members of the fixture and not locals here.
        for (int s = 0; s < 2; s++) {
            team_[s] = KvdbTeamRecord{};
            team_[s].id = (uint16_t)(10 + s);
            MSETUP_getSide(s)->teamRecord = &team_[s];
        }
        COMM_state()->teams[0].playersAtStart = COMM_state()->teams[1].playersAtStart = 11;
        // Marks such as periodicCheckTick and lateLineTick use 0 for none, so the clock must not
        // stand at 0 when one is stored.
        AI_getState()->tickCount = 100;
    }
    MatchTeamSetup &side(int s) { return *MSETUP_getSide(s); }
    KvdbTeamRecord team_[2];
};

TEST_F(CommLines, TheMatchResultTakesWalkOutsSixPlayersGoldenGoalsAndShootOuts)
{
    // The result is 0 or 1 for the winning side and 2 for a draw; scoredSide also uses 2, for
    // nobody. Five sent off out of eleven leaves six, so side 1 loses the first row although it
    // leads 3-0.
    struct Case {
        const char *name;
        uint32_t sentOff1, periodKind, scoredSide, goals0, goals1, shoot0, shoot1;
        int16_t want;
    } cases[] = {
        {"side 1 down to six loses whatever the score", 5, 0, 2, 0, 3, 0, 0, 0},
        {"the golden goal's scorer, level in the statistics", 0, 2, 1, 1, 1, 0, 0, 1},
        {"no golden goal yet", 0, 2, 2, 1, 1, 0, 0, 2},
        {"the shoot-out decides", 0, 3, 2, 2, 2, 4, 5, 1},
        {"goals", 0, 0, 2, 2, 1, 0, 0, 0},
        {"a draw", 0, 0, 2, 1, 1, 0, 0, 2},
    };
    for (const Case &c : cases) {
        COMM_state()->teams[1].sentOff = c.sentOff1;
        AI_getState()->periodKind = c.periodKind;
        COMM_state()->facts.scoredSide = c.scoredSide;
        setGoals(c.goals0, c.goals1);
        STATS_get()->shootoutGoals[0] = c.shoot0;
        STATS_get()->shootoutGoals[1] = c.shoot1;
        EXPECT_EQ(COMM_matchResult(), c.want) << c.name;
    }
}

TEST_F(CommLines, TheFocusSideIsTheHumanOneElseTheWinnerElseSideZero)
{
    // With a human on one side only, the score does not matter. With humans on both sides or on
    // neither the winner is taken, as in the 0-2 row that gives 1, and a draw falls to side 0.
    struct Case { uint32_t users0, users1, goals0, goals1; int16_t want; } cases[] = {
        {1, 0, 0, 2, 0}, {0, 1, 2, 0, 1}, {1, 1, 0, 2, 1}, {1, 1, 1, 1, 0}, {0, 0, 3, 1, 0},
    };
    for (const Case &c : cases) {
        MATCH_getTeam(0)->userControllers = c.users0;
        MATCH_getTeam(1)->userControllers = c.users1;
        setGoals(c.goals0, c.goals1);
        EXPECT_EQ(COMM_focusSide(), c.want) << c.users0 << c.users1 << " " << c.goals0 << "-" << c.goals1;
    }
}

TEST_F(CommLines, ASecondLegLevelOnAggregateAndAwayGoalsComparesFirstLegGoalsWithSideOnes)
{
    SETTINGS_setTieType(SETTINGS_get(), 4);
    side(0).firstLegGoals = 2;
    side(1).firstLegGoals = 1;
    // The aggregate is 2 + 1 against 1 + 2, level at 3. The pair returned is then the away goals:
    // side 0's 2 from the first leg against side 1's 2 today. With 3-1 below it is no longer
    // level, and the plain aggregates 5 and 2 come back.
    setGoals(1, 2);
    int32_t a = 0, b = 0;
    COMM_tieScores(&a, &b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    setGoals(3, 1);
    COMM_tieScores(&a, &b);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 2);
    // The sendings-off outweigh the goals: side 0 is ahead 3-1 on the pitch, yet gets 0 against 2.
    COMM_state()->teams[0].sentOff = 5;
    SETTINGS_setTieType(SETTINGS_get(), 0);
    COMM_tieScores(&a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
}

TEST_F(CommLines, GoalsNeededByLegWithTheAwayGoalTest)
{
    setMode(CUP);
    SETTINGS_setRoundKind(SETTINGS_get(), 4);
    // The answer is the number of goals that puts the side ahead, not merely level; it is 0 when
    // it is ahead already and -1 where the question does not arise. In the seventh row side 1
    // trails 0-1, and one goal makes 1-1 with the only away goal. In the eighth it trails 1-2, and
    // one goal makes 2-2 with an away goal each, so it needs 2.
    struct Case { int32_t leg, side, first0, first1, goals0, goals1, want; } cases[] = {
        {0, 0, 0, 0, 0, 1, -1},
        {2, 1, 0, 0, 0, 1, -1},
        {3, 0, 0, 0, 0, 2, 3},
        {1, 0, 2, 1, 0, 0, 0}, // ahead from the first leg
        {1, 0, 0, 2, 0, 0, 3}, // two behind: the third goal wins
        {1, 0, 2, 3, 1, 1, 2}, // two behind, the away goals level it
        {1, 1, 0, 0, 1, 0, 1}, // one behind, the away goal counts
        {1, 1, 1, 1, 1, 0, 2}, // one behind, no away advantage
    };
    for (const Case &c : cases) {
        SETTINGS_setLegKind(SETTINGS_get(), c.leg);
        side(0).firstLegGoals = (uint32_t)c.first0;
        side(1).firstLegGoals = (uint32_t)c.first1;
        setGoals((uint32_t)c.goals0, (uint32_t)c.goals1);
        EXPECT_EQ(COMM_goalsNeeded(c.side), c.want) << "leg " << c.leg << " side " << c.side;
    }
    // Leg kind 3 gave an answer above in cup mode, so the -1 here comes from the mode.
    SETTINGS_setLegKind(SETTINGS_get(), 3);
    setMode(FRIENDLY);
    EXPECT_EQ(COMM_goalsNeeded(0), -1) << "outside a cup match";
}

TEST_F(CommLines, ProjectedRanksForTheResultAsItStands)
{
    const int32_t projections[6] = {2, 8, 5, 0, 6, 3}; // worst: win, loss, draw; best: the same
    std::copy(projections, projections + 6, side(0).projections);
    // The projections count places from 0 and the ranks from 1. A 1-0 lead reads the win entries,
    // 0 at best and 2 at worst, giving ranks 1 and 3; a draw reads 3 and 5, giving 4 and 6.
    struct Case { uint32_t g0, g1; int32_t best, worst; } cases[] = {{1, 0, 1, 3}, {0, 1, 7, 9}, {2, 2, 4, 6}};
    for (const Case &c : cases) {
        setGoals(c.g0, c.g1);
        EXPECT_EQ(COMM_bestRankNow(0), c.best) << c.g0 << "-" << c.g1;
        EXPECT_EQ(COMM_worstRankNow(0), c.worst) << c.g0 << "-" << c.g1;
    }
}

TEST_F(CommLines, ScorePhraseTablesAtTheirCorners)
{
    // The id ranges fit one phrase for each pair of goals, the larger number first: 697 to 724 is
    // 28 ids for 0-0 to 6-6, 954 to 974 is 21 for 0-0 to 5-5, and 1302 to 1321 is 20 because 0-0
    // has none. The trailing table leaves out draws and goalless losers, so 2-1 to 5-4 takes the
    // 10 ids from 1322 to 1331. Outside a table the answer is 0.
    EXPECT_EQ(COMM_fullTimeScorePhrase(0, 0), 697);
    EXPECT_EQ(COMM_fullTimeScorePhrase(6, 6), 724);
    EXPECT_EQ(COMM_fullTimeScorePhrase(7, 0), 0);
    EXPECT_EQ(COMM_halfTimeScorePhrase(0, 0), 954);
    EXPECT_EQ(COMM_halfTimeScorePhrase(5, 5), 974);
    EXPECT_EQ(COMM_scoreUpdatePhrase(1, 0), 1302);
    EXPECT_EQ(COMM_scoreUpdatePhrase(5, 5), 1321);
    EXPECT_EQ(COMM_scoreUpdatePhrase(0, 0), 0);
    EXPECT_EQ(COMM_trailingScorePhrase(2, 1), 1322);
    EXPECT_EQ(COMM_trailingScorePhrase(5, 4), 1331);
    EXPECT_EQ(COMM_trailingScorePhrase(5, 5), 0);
    // A score past 6 has no phrase in the table, so the queueing falls back on the outcome: 728
    // when side 0 wins, 726 when side 1 does and 727 for a draw.
    struct Case { uint32_t a, b; uint16_t want; } cases[] = {{7, 2, 728}, {7, 7, 727}, {6, 6, 724}, {4, 7, 726}, {1, 0, 698}};
    for (const Case &c : cases) {
        clearSpoken();
        setGoals(c.a, c.b);
        COMM_queueFullTimeScore();
        COMM_flushQueues(0);
        EXPECT_EQ(lines(), std::vector<uint16_t>{c.want}) << c.a << "-" << c.b;
    }
}

TEST_F(CommLines, TheFormLineNeedsFiveRoundsAndSaysNothingForCodeFourteen)
{
    // Five rounds out of 30 are enough and four are not. With 29 of 30 played the line is silent
    // too, so there is a limit towards the end of the season as well.
    struct Case { int32_t form, played, total; std::vector<uint16_t> want; } cases[] = {
        {0, 5, 30, {335}}, {15, 10, 30, {341}}, {10, 10, 30, {337}}, {14, 10, 30, {}}, {0, 4, 30, {}}, {0, 29, 30, {}},
    };
    for (const Case &c : cases) {
        clearSpoken();
        side(0).form = c.form;
        side(0).played = c.played;
        side(0).roundsTotal = c.total;
        COMM_queueFormLine(0, 1);
        COMM_flushQueues(0);
        EXPECT_EQ(lines(), c.want) << "form " << c.form << ", " << c.played << " played";
    }
}

TEST_F(CommLines, TheScoreUpdateAfterAGoal)
{
    // At 19 on the clock the line is 915, without the score. From 20 on the scorer picks the
    // table: at 5-3 the leader's goal gives 1319 and the trailing side's 1330. Past 5 goals, where
    // neither table reaches, 1334 marks a goal by the leader, 1333 one by the trailing side and
    // 1332 a draw.
    struct Case { uint32_t g0, g1, scorer, seconds; std::vector<uint16_t> want; } cases[] = {
        {1, 0, 0, 19, {915}},
        {1, 0, 0, 20, {1302}},
        {7, 2, 0, 900, {1334}},
        {7, 2, 1, 900, {1333}},
        {5, 3, 0, 900, {1319}},
        {5, 3, 1, 900, {1330}},
        {6, 6, 1, 900, {1332}},
    };
    for (const Case &c : cases) {
        clearSpoken();
        setGoals(c.g0, c.g1);
        COMM_state()->facts.lastScorerSide = c.scorer;
        atMinute(c.seconds);
        // A pending check has to exist beforehand for the 0 afterwards to show that the update
        // cleared it.
        COMM_state()->core.periodicCheckTick = AI_getTickCount();
        COMM_scoreUpdate();
        EXPECT_EQ(lines(), c.want) << c.g0 << "-" << c.g1 << " by " << c.scorer;
        EXPECT_EQ(COMM_state()->core.periodicCheckTick, 0u);
    }
}

TEST_F(CommLines, NoScoreUpdateForAGoalLateInTheSecondHalf)
{
    AI_getState()->periodIndex = 1;
    atMinute(2521);
    COMM_scheduleScoreUpdate();
    EXPECT_EQ(COMM_state()->core.periodicCheckTick, 0u);
    atMinute(2520);
    COMM_scheduleScoreUpdate();
    EXPECT_NE(COMM_state()->core.periodicCheckTick, 0u);
    AI_getState()->periodDuration = 0;
    COMM_scheduleScoreUpdate();
    EXPECT_NE(COMM_state()->core.periodicCheckTick, 0u) << "without a clock the minute test is false";
}

TEST_F(CommLines, TheLatePeriodLineInItsWindow)
{
    // The window includes both its ends: 2520 to 2580 in the two halves, 720 to 780 in extra time,
    // which is periods 2 and 3. Inside it a score can still be without a line, such as 0-2 in the
    // first half.
    struct Case { uint32_t period, minute, g0, g1; std::vector<uint16_t> want; } cases[] = {
        {0, 2519, 1, 2, {}},     {0, 2520, 1, 2, {845}}, {0, 2580, 1, 2, {845}}, {0, 2581, 1, 2, {}},
        {0, 2550, 0, 2, {}},     {0, 2550, 1, 4, {848}}, {0, 2550, 0, 0, {849}}, {0, 2550, 2, 2, {846}},
        {1, 2550, 0, 0, {844}},  {1, 2550, 3, 2, {838}}, {2, 719, 0, 0, {}},     {2, 720, 0, 0, {836}},
        {3, 780, 0, 0, {837}},   {3, 781, 0, 0, {}},     {4, 2550, 0, 0, {}},
    };
    for (const Case &c : cases) {
        clearSpoken();
        COMM_resetPhraseHistory();
        COMM_state()->kept.lateLineTick = 0;
        AI_getState()->periodIndex = c.period;
        // In extra time the stored seconds are three times the figure that the window is measured
        // in, so 720 goes in as 2160 and 780 as 2340.
        AI_getState()->periodSeconds = c.period >= 2 ? c.minute * 3 : c.minute;
        setGoals(c.g0, c.g1);
        COMM_lateInPeriodLine();
        EXPECT_EQ(lines(), c.want) << "period " << c.period << " minute " << c.minute;
        // The tick is set only when a line was said. The added-time line keeps clear of that tick,
        // so a silent call must not leave one behind.
        EXPECT_EQ(COMM_state()->kept.lateLineTick != 0, !c.want.empty());
    }
}

TEST_F(CommLines, TheAddedTimeLineByMinutes)
{
    AI_getState()->periodIndex = 1;
    AI_getState()->tickCount = 1000;
    atMinute(2600);
    // Added time is scaled to a period of 2700 seconds before it is read as minutes: 360 in a
    // period of 5400 is 180, which gives the same 812 as 180 in 2700. Less than 60 gives no line,
    // and neither does a length of 0, which leaves nothing to scale by.
    struct Case { uint32_t length, added; std::vector<uint16_t> want; } cases[] = {
        {2700, 59, {}}, {2700, 60, {809}}, {2700, 180, {812}}, {2700, 600, {810}}, {2700, 630, {819}},
        {5400, 360, {812}}, {0, 180, {}},
    };
    for (const Case &c : cases) {
        clearSpoken();
        // 812 is expected in more than one row, so its count goes back to 0 each time; a row that
        // expects nothing clears entry 0 instead.
        COMM_state()->core.history[c.want.empty() ? 0 : c.want[0]].timesSaid = 0;
        AI_getState()->periodDuration = c.length;
        AI_getState()->periodSeconds = c.length ? c.length - 100 : 0;
        AI_getState()->addedTime = c.added;
        COMM_addedTimeLine();
        EXPECT_EQ(lines(), c.want) << c.added << " of " << c.length;
    }
    clearSpoken();
    AI_getState()->periodDuration = 2700;
    AI_getState()->addedTime = 180;
    COMM_state()->core.history[812].timesSaid = 0;
    // The clock stands at 1000, so the late line was 400 ticks ago and 812 is held back although
    // it was said above for the same added time.
    COMM_state()->kept.lateLineTick = 600;
    COMM_addedTimeLine();
    EXPECT_TRUE(lines().empty()) << "within 480 ticks of the late line";
}

TEST_F(CommLines, SubstitutionLines)
{
    MatchTeam *home = MATCH_getTeam(0), *away = MATCH_getTeam(1);
    // Several players off at once are told by how many they are and from which teams. A single
    // outfield player is told by his team's count: with one change made before he is the second,
    // with two the third and last of the three allowed.
    struct Case {
        const char *name;
        std::vector<MatchPlayer *> off;
        uint32_t madeBefore;
        uint16_t want;
    } cases[] = {
        {"a goalkeeper", {home->players[0]}, 0, 1397},
        {"two of one team together", {home->players[3], home->players[4]}, 0, 1402},
        {"three of one team", {home->players[3], home->players[4], home->players[5]}, 0, 1400},
        {"one each", {home->players[3], away->players[3]}, 0, 1401},
        {"both teams, more", {home->players[3], home->players[4], away->players[3]}, 0, 1399},
        {"the first outfield change", {away->players[6]}, 0, 1394},
        {"the second", {away->players[6]}, 1, 1403},
        {"the third of three allowed", {away->players[6]}, 2, 1398},
        {"another", {away->players[6]}, 3, 1395},
    };
    SETTINGS_setSubstitutions(SETTINGS_get(), 0);
    ASSERT_EQ(SETTINGS_getSubstitutionsAllowed(SETTINGS_get()), 3);
    AI_getState()->periodSeconds = 100;
    for (const Case &c : cases) {
        clearSpoken();
        for (int t = 0; t < 2; t++) {
            COMM_state()->teams[t].substitutionsMade = c.madeBefore;
            COMM_state()->teams[t].substitutionBatch = 0;
        }
        // Each call adds to the batch, which COMM_substitutionLine() then covers with one line and
        // clears for the next stoppage.
        for (MatchPlayer *p : c.off)
            COMM_onSubstitution(p);
        COMM_state()->core.history[c.want].timesSaid = 0;
        EXPECT_EQ(COMM_substitutionLine(), 1);
        EXPECT_EQ(lines(), std::vector<uint16_t>{c.want}) << c.name;
        EXPECT_EQ(COMM_state()->facts.firstSubstitute, nullptr);
        EXPECT_EQ(COMM_state()->teams[0].substitutionBatch + COMM_state()->teams[1].substitutionBatch, 0u);
    }
}

TEST_F(CommLines, APenaltyInPlayIsAnnouncedOnce)
{
    MatchPlayer *taker = MATCH_getTeam(0)->players[9];
    COMM_onPenaltyTaker(taker);
    EXPECT_EQ(lines(), std::vector<uint16_t>{567});
    EXPECT_EQ(STATS_getFacts()->phase, 4u);
    // A different phase is put in so that the 4 below must come from the second call, which sets
    // it even when it keeps quiet.
    STATS_setPhase(9);
    COMM_onPenaltyTaker(taker);
    EXPECT_EQ(lines(), std::vector<uint16_t>{567}) << "567 was the last phrase";
    EXPECT_EQ(STATS_getFacts()->phase, 4u);
}

// Every line of a kick is queued on 1, and a flush speaks one phrase a
// queue: the least said. With the penalty line said before, the score is.
TEST_F(CommLines, EachShootOutKickHasItsScoreOnceAndThenThePenalty)
{
    AI_getState()->periodKind = 3;
    ShootoutRecord &s = AI_getState()->shootout;
    s = ShootoutRecord{};
    MatchPlayer *kicker = MATCH_getTeam(1)->players[9];
    auto kick = [&](uint32_t g0, uint32_t g1, uint32_t pair, uint32_t flags) {
        clearSpoken();
        STATS_get()->shootoutGoals[0] = g0;
        STATS_get()->shootoutGoals[1] = g1;
        s.pair = pair;
        s.flags = flags;
        COMM_state()->core.history[567].timesSaid = 1;
        COMM_onPenaltyTaker(kicker);
        return lines();
    };
    EXPECT_EQ(kick(2, 1, 1, 1), std::vector<uint16_t>{1371}) << "three kicks taken";
    EXPECT_EQ(STATS_getFacts()->phase, 4u);
    EXPECT_EQ(COMM_state()->facts.lastShootoutKicks, 3u);
    EXPECT_EQ(kick(2, 1, 1, 1), std::vector<uint16_t>{567}) << "the kick count did not change";
    // With these two counted as said once, like 567, phrase 0 is the least said and wins. For the
    // next kick the counts are turned round, 2 for phrase 0 and 0 for 1379, and 1379 is heard.
    COMM_state()->core.history[1379].timesSaid = COMM_state()->core.history[1365].timesSaid = 1;
    EXPECT_EQ(kick(4, 0, 2, 1 | SHOOTOUT_MUST_SCORE), std::vector<uint16_t>{0}) << "4-0 has no phrase of its own";
    COMM_state()->core.history[0].timesSaid = 2;
    COMM_state()->core.history[1379].timesSaid = 0;
    EXPECT_EQ(kick(4, 0, 3, 1), std::vector<uint16_t>{1379}) << "the kicker's side has none";
    EXPECT_EQ(kick(0, 0, 3, 1 | SHOOTOUT_DECIDED), std::vector<uint16_t>{}) << "decided";
}

TEST_F(CommLines, SceneLinesBySelector)
{
    // Eleven selectors through two routines are 22 calls for twelve lines, so a selector without a
    // line has to pass in silence.
    for (int32_t n = 0; n <= 10; n++) {
        COMM_saySceneLine(n);
        COMM_saySceneLine2(n);
    }
    EXPECT_EQ(lines(), (std::vector<uint16_t>{750, 579, 751, 580, 581, 585, 753, 583, 754, 584, 752, 582}));
}

// The introduction's occasion, each row with its first phrase refused so
// that its fallback is said; then 1033.
TEST_F(CommLines, TheIntroductionsOccasionAndItsFallback)
{
    // The cup rows keep previous at 8, a round none of them plays, except the one where it equals
    // the round, 4, and 1006 is said. played and total place a league round: 2 of 34 is early, 30
    // of 34 is late, and a season of 8 gets 1034 instead.
    struct Case {
        const char *name;
        int32_t mode, type, round, leg, stage, previous, played, total;
        uint16_t say, fallback;
    } cases[] = {
        {"a friendly", FRIENDLY, 21, 8, 3, 5, 8, 0, 0, 1028, 1029},
        {"another match", 0, 21, 8, 3, 5, 8, 0, 0, 1031, 1032},
        {"a league's early rounds", LEAGUE, 21, 8, 3, 5, 8, 2, 34, 1038, 1032},
        {"a league's last rounds", LEAGUE, 21, 8, 3, 5, 8, 30, 34, 1037, 1032},
        {"a short league", LEAGUE, 21, 8, 3, 5, 8, 2, 8, 1034, 1032},
        {"a cup's group, first match", CUP, 21, 1, 3, 5, 8, 0, 6, 1011, 1007},
        {"a cup's group, last match", CUP, 21, 1, 3, 5, 8, 5, 6, 1013, 1007},
        {"second stage", CUP, 21, 2, 3, 5, 8, 1, 6, 1009, 1007},
        {"a last-sixteen first leg", CUP, 21, 4, 0, 5, 8, 0, 0, 1015, 1017},
        {"a quarter-final second leg", CUP, 21, 5, 1, 5, 8, 0, 0, 1020, 1021},
        {"a semi-final", CUP, 21, 6, 3, 5, 8, 0, 0, 1022, 1025},
        {"a two-legged final's first leg", CUP, 21, 7, 0, 5, 8, 0, 0, 1001, 1004},
        {"a single final", CUP, 21, 7, 3, 0, 8, 0, 0, 1026, 1027},
        {"an early round", CUP, 21, 3, 1, 5, 8, 0, 0, 998, 999},
        {"the round met again", CUP, 21, 4, 1, 5, 4, 0, 0, 1006, 1005},
        {"type 10, round 5", CUP, 10, 5, 3, 5, 8, 0, 0, 1034, 1032},
        {"type 19 final, third match", CUP, 19, 7, 2, 5, 8, 0, 0, 1036, 1032},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearSpoken();
        COMM_resetPhraseHistory();
        setMode(c.mode);
        SettingsRecord *r = SETTINGS_get();
        SETTINGS_setCompetitionType(r, c.type);
        SETTINGS_setRoundKind(r, c.round);
        SETTINGS_setLegKind(r, c.leg);
        SETTINGS_setCompetitionStage(r, c.mode == CUP ? c.stage : c.mode == LEAGUE ? 5 : 0);
        SETTINGS_setFirstRoundKind(r, c.previous);
        SETTINGS_setFixturePosition(r, 1);
        for (int s = 0; s < 2; s++) {
            side(s).played = c.played;
            side(s).roundsTotal = c.total;
        }
        // The refusal makes the introduction move on to its fallback. The second pass lifts it and
        // clears the history, so that the same settings must now give the first phrase.
        recorder().refuse = {c.say};
        COMM_matchIntroduction();
        std::vector<uint16_t> said = lines();
        ASSERT_GE(said.size(), 2u);
        EXPECT_EQ(said[0], c.fallback);
        EXPECT_EQ(said[1], 1033);
        clearSpoken();
        COMM_resetPhraseHistory();
        recorder().refuse.clear();
        COMM_matchIntroduction();
        ASSERT_FALSE(lines().empty());
        EXPECT_EQ(lines()[0], c.say);
    }
}

TEST_F(CommLines, AFriendlyBetweenCopiesOfOneTeam)
{
    team_[1].id = team_[0].id;
    COMM_matchIntroduction();
    EXPECT_EQ(lines(), (std::vector<uint16_t>{1030, 353, 159}));
}

TEST_F(CommLines, TheIntroductionsTableAndWeather)
{
    setMode(LEAGUE);
    SETTINGS_setMatchTimeOfDay(SETTINGS_get(), 0);
    SETTINGS_setMatchWeather(SETTINGS_get(), 0);
    SETTINGS_setCompetitionStage(SETTINGS_get(), 5);
    SETTINGS_setFixturePosition(SETTINGS_get(), 1);
    for (int s = 0; s < 2; s++) {
        side(s).played = 10;
        side(s).roundsTotal = 34;
        side(s).tableSize = 18;
        side(s).tablePoints = 20;
        side(s).projections[0] = side(s).projections[1] = side(s).projections[2] = 5;
    }
    COMM_matchIntroduction();
    EXPECT_EQ(lines(), (std::vector<uint16_t>{1034, 1033, 313})) << "level on points";
    // Two rounds played: no table line; the strength lines are none, the
    // teams' info alike (303), and a dry day queues 288, 40 % of the time
    // with 291: one of them is spoken.
    int with291 = 0;
    for (int i = 0; i < 200; i++) {
        clearSpoken();
        COMM_resetPhraseHistory();
        side(0).played = side(1).played = 2;
        COMM_matchIntroduction();
        std::vector<uint16_t> l = lines();
        ASSERT_GE(l.size(), 2u);
        EXPECT_EQ(l[0], 1038);
        EXPECT_EQ(l.size(), 3u);
        EXPECT_TRUE(l.back() == 288 || l.back() == 291 || l.back() == 303) << "ends " << l.back();
        with291 += l.back() == 291;
    }
    // 291 has to be drawn and then picked over the other phrases, so no share is fixed here, only
    // that it occurs.
    EXPECT_GT(with291, 0);
}

} // namespace
