// The commentary of shots against the frame, shots that miss and balls out
// of play: the woodwork cases by phase and prediction, the miss class at the
// limits of each row, the first phrase and the crowd by class, the remarks
// in their order, the competition remark, the closing line and the ball
// out of play.
#include "game/audio/comm/commmiss.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/commentary.h"
#include "game/data/db/msetup.h"
#include "game/match/settings.h"
#include "game/match/settings_fixture.h"
#include "tests/game/audio/comm/chance_fixture.h"

namespace {

constexpr int32_t CUP = 7, LEAGUE = 8;

// The shooter is player 9 of side 0 and attacks the goal at z = l2_; a miss is described by where
// he kicked and where the ball crossed that line. Queues are indexed from 0: q[0] is queue 1 with
// the first phrase, q[1] the remarks, q[2] the link phrase, q[3] the closing line by score and
// q[4] the competition or table remark.
class CommMiss : public ChanceTest {
public:
    void SetUp() override
    {
        ChanceTest::SetUp();
        // Stamina is filled for both teams so that no remark on a tired player joins a queue that
        // is compared in full.
        for (uint32_t n = 0; n < 22; n++)
            player(n)->profile->stamina = 100;
        MatchBall *b = MATCH_getBall();
        // The speed carries 16 fraction bits. 10 lies between the 3 that counts as a slow ball and
        // the 28 that brings the remark on a hard shot.
        b->speed = 10 << 16;
        b->pos = {0, 60, l2_ + 20};
        phases(0, 0);
    }
    // The ball crossed the goal line at (cx, cy).
    void crossAt(int32_t cx, int32_t cy)
    {
        MatchBall *b = MATCH_getBall();
        b->outPoint = {cx, cy, l2_};
        b->pos = {cx, cy, l2_ + 20};
    }
    int32_t counter0() const { return STATS_getFacts()->rows[9].counters[0]; }
    // The newest crowd cue of the row, or -1 when there was none. In the cases below 6 goes with
    // the woodwork, and 7 and 8 go with misses, 8 with the nearer ones.
    int32_t lastCue()
    {
        std::vector<HookCall> c = slot(2);
        return c.empty() ? -1 : c.back().args[0];
    }
    CommentaryPlayerTally &tally() { return COMM_state()->teams[0].tallies[9]; }
    // A row of remarks: the queues of a miss from (x, z) crossing at (cx, cy).
    Queues miss(int32_t x, int32_t z, int32_t cx, int32_t cy)
    {
        shootFrom(x, z);
        crossAt(cx, cy);
        // Older flushes and queued phrases are dropped first, so that last() can only be the flush
        // this miss causes. COMM_missedShotLine() fills the queues and COMM_flushChance() hands
        // them over.
        flushes().clear();
        COMM_clearQueues();
        COMM_missedShotLine(shooter_);
        COMM_flushChance();
        return last();
    }
};

TEST_F(CommMiss, TheMissClassAtTheLimitsOfEachRow)
{
    // a and b are distances beyond 201 from the middle of the goal. Up to a the miss is class 0,
    // up to b class 1, and past b the row's farClass. From the penalty mark that makes 249 class
    // 0, 250 and 281 class 1, and 282 class 3.
    struct Case {
        const char *name;
        int32_t kx, kzFromLine, a, b;
        uint32_t farClass;
    } cases[] = {
        {"from the penalty mark, in line with the goal", 0, 500, 48, 80, 3},
        {"close in, inside the goal area's width", 300, 350, 48, 112, 3},
        {"inside the penalty area's width", 1000, 1200, 64, 144, 2},
        {"wide, short of the goal area", 1200, 1000, 80, 176, 2},
        {"wide, level with the goal area", 1200, 100, 80, 192, 2},
    };
    for (const Case &c : cases) {
        GamePoint kick = {c.kx, 0, l2_ - c.kzFromLine};
        players_->place(shooter_, kick.x, kick.z);
        for (int32_t sign : {1, -1}) {
            EXPECT_EQ(COMM_missClass(&kick, shooter_, sign * (201 + c.a), 0), 0u) << c.name << " at a";
            EXPECT_EQ(COMM_missClass(&kick, shooter_, sign * (201 + c.a + 1), 0), 1u) << c.name << " past a";
            EXPECT_EQ(COMM_missClass(&kick, shooter_, sign * (201 + c.b), 0), 1u) << c.name << " at b";
            EXPECT_EQ(COMM_missClass(&kick, shooter_, sign * (201 + c.b + 1), 0), c.farClass) << c.name << " past b";
        }
    }
    GamePoint mark = {0, 0, l2_ - 500};
    players_->place(shooter_, 0, -100); // not in his attacking third: the last row
    // The kick point is still the mark, yet 81 past the post is now class 1 instead of 3: the
    // shooter's own position takes part in choosing the limits, not just the point of the kick.
    EXPECT_EQ(COMM_missClass(&mark, shooter_, 201 + 81, 0), 1u);
    EXPECT_EQ(COMM_missClass(&mark, shooter_, 201 + 193, 0), 2u);
    players_->place(shooter_, mark.x, mark.z);
    // The height changes the class from 135 upwards. 40 past the post turns from 0 to 4 and 49
    // past it from 1 to 5, but 100 past it is class 3 whatever the height.
    struct Over { int32_t cx, cy; uint32_t want; } over[] = {
        {0, 134, 0},   // between the posts under the bar
        {0, 135, 5},   // over
        {241, 150, 4}, // just wide and over
        {250, 150, 5}, // wide and over
        {301, 150, 3}, // well wide stays so
    };
    for (const Over &o : over)
        EXPECT_EQ(COMM_missClass(&mark, shooter_, o.cx, o.cy), o.want) << o.cx << "," << o.cy;
}

TEST_F(CommMiss, TheFirstPhraseAndTheCrowdByClass)
{
    // counter is what the shot adds to the shooter's statistics, from 1 for a near miss down to
    // -3. The same 100 past the post costs 1 from (1000, 1200), where the outer limit is 144, and
    // 3 from the mark, where it is 80. Phase 1 marks a header, and kick kinds 5 and 6 share the
    // volley phrase 1077.
    struct Case {
        const char *name;
        int32_t kx, kzFromLine, cx, cy;
        uint32_t kickKind, phase;
        uint16_t first;
        int32_t counter, cue;
        bool chantsOut;
    } cases[] = {
        {"just wide from the mark", 0, 576, 241, 40, 3, 0, 1055, 1, 8, true},
        {"well wide from the mark", 0, 576, 301, 40, 3, 0, 1075, -3, 7, false},
        {"wide", 1000, 1200, 201 + 100, 40, 3, 0, 1076, -1, 8, false},
        {"over from far out", 0, 2000, 0, 200, 3, 0, 1056, -3, 7, false},
        {"over", 0, 1000, 0, 200, 3, 0, 1048, -3, 7, false},
        {"just over and wide", 0, 1000, 231, 150, 3, 0, 1054, 1, 8, true},
        {"just wide and well over", 0, 1000, 231, 170, 3, 0, 1074, 0, 7, false},
        {"a header just over and wide", 0, 1000, 231, 150, 3, 1, 1046, 1, 8, true},
        {"a header wide", 0, 1000, 241, 40, 3, 1, 1047, 1, 8, true},
        {"a volley over", 0, 1000, 0, 200, 5, 0, 1077, -3, 7, false},
        {"a volley wide", 0, 1000, 241, 40, 6, 0, 1077, 1, 8, true},
    };
    for (const Case &c : cases) {
        freshRow();
        // The counter adds up over shots, so it has to start at 0 for the row's own amount to
        // show.
        STATS_getFacts()->rows[9].counters[0] = 0;
        phases(c.phase, 0);
        shootFrom(c.kx, l2_ - c.kzFromLine, c.kickKind);
        crossAt(c.cx, c.cy);
        COMM_missedShotLine(shooter_);
        COMM_flushChance();
        EXPECT_EQ(last()[0], std::vector<uint16_t>{c.first}) << c.name;
        EXPECT_EQ(counter0(), c.counter) << c.name;
        EXPECT_EQ(lastCue(), c.cue) << c.name;
        EXPECT_EQ(!slot(6).empty(), c.chantsOut) << c.name;
    }
}

TEST_F(CommMiss, TheRemarksInTheirOrder)
{
    // Well wide from close in, a tired player with a flag, a hard shot, his
    // side's first effort, the advantage, a restart, an interception, a
    // free kick and a save just before.
    STATS_get()->blockedShots[1] = 1;
    player(9)->profile->stamina = 20;
    player(9)->profile->profile = 1;
    MATCH_getBall()->speed = 28 << 16;
    tally().woodworkHits = 1;
    CommFacts &f = COMM_state()->facts;
    f.advantageActive = 1;
    // The clock of a row stands at 10000, so these moments lie 200 and 300 ticks back, recent
    // enough to be remarked on.
    f.restartMomentTick = 9700;
    f.lastInterceptTick = 9800;
    f.lastSaveTick = 9700;
    phases(3, 0);
    Queues q = miss(0, l2_ - 500, 201 + 100, 40);
    EXPECT_EQ(q[1], (std::vector<uint16_t>{365, 358, 366, 367, 360, 354, 356, 369, 363, 368}));

    // A near miss by a scorer of two in the rain, from a tight angle, the
    // team's third miss running.
    freshRow();
    phases(0, 0);
    // Profile, speed and advantage are put back by hand, since any of them left over would add its
    // remark to a list that is compared in full.
    player(9)->profile->stamina = 100;
    player(9)->profile->profile = 0;
    MATCH_getBall()->speed = 10 << 16;
    f.advantageActive = 0;
    tally() = CommentaryPlayerTally{2, 2, 0, 0};
    SETTINGS_setMatchWeather(SETTINGS_get(), 1);
    // With one miss counted and side 0 as the last to miss, this one brings the run to 2, which is
    // enough for remark 404.
    f.missStreak = 1;
    COMM_carried()->lastMissTeam = 0;
    q = miss(600, l2_ - 200, 201 + 40, 40);
    EXPECT_EQ(q[0], std::vector<uint16_t>{1055});
    EXPECT_EQ(q[1], (std::vector<uint16_t>{364, 375, 379, 402, 404, 406}));
    EXPECT_EQ(f.missStreak, 2u);
    SETTINGS_setMatchWeather(SETTINGS_get(), 0);
}

TEST_F(CommMiss, TheHighBallRemarkIsADrawOnTheEngineSeed)
{
    MATCH_getBall()->apexHeight = 200;
    auto with = [&](uint32_t seed) {
        freshRow();
        RAND_seed(seed);
        return has(miss(0, l2_ - 1000, 201 + 100, 40)[1], 407);
    };
    int said = 0;
    // Each seed is tried twice and must decide the same way. Over the 40 seeds both outcomes have
    // to turn up, which rules out a remark that is fixed one way or the other.
    for (uint32_t seed = 1; seed <= 40; seed++) {
        bool first = with(seed);
        EXPECT_EQ(with(seed), first) << "seed " << seed << " decides";
        said += first;
    }
    EXPECT_GT(said, 0);
    EXPECT_LT(said, 40);
}

TEST_F(CommMiss, ThreeMissesInARowAddTheStreakRemarkTwice)
{
    MatchBall *b = MATCH_getBall();
    auto shotOff = [&](MatchPlayer *p) {
        // The run of misses is carried across freshRow() by hand, because it has to build up over
        // several rows here. The side that missed last is kept elsewhere, in COMM_carried().
        uint32_t keep = COMM_state()->facts.missStreak;
        freshRow();
        // The ball's last owner and the kicker must be the same man, or COMM_onShotOff() says 1117
        // and no remark is queued.
        b->prevOwner = p;
        COMM_state()->facts.kicker = p;
        COMM_state()->facts.kickKind = 3;
        COMM_state()->facts.missStreak = keep;
        COMM_onShotOff();
        return has(last()[1], 404);
    };
    players_->place(shooter_, 0, l2_ - 1000);
    crossAt(201 + 100, 40);
    COMM_state()->kept.kickPos[2] = l2_ - 1000;
    // The run counts 1, 2 and 3: 404 is missing at 1 and present from 2 on.
    EXPECT_FALSE(shotOff(shooter_));
    EXPECT_TRUE(shotOff(shooter_));
    EXPECT_TRUE(shotOff(shooter_));
    EXPECT_EQ(COMM_state()->facts.missStreak, 3u);
    MatchPlayer *other = MATCH_getTeam(1)->players[9];
    // Side 1 shoots at the other goal, so the player, the ball, the out point and the kick
    // position all change sign.
    players_->place(other, 0, -l2_ + 1000);
    b->pos.z = -l2_ - 20;
    b->outPoint.z = -l2_;
    COMM_state()->kept.kickPos[2] = -l2_ + 1000;
    EXPECT_FALSE(shotOff(other));
    EXPECT_EQ(COMM_state()->facts.missStreak, 1u) << "the other team starts its own run";
}

TEST_F(CommMiss, TheShotOffCasesBeforeAnyMissedShotLine)
{
    MatchBall *b = MATCH_getBall();
    // Each set alters a shot that would otherwise end like the last row, wide with 1076. The ids
    // in said are spoken at once, while those in q1 go through the flush.
    struct Case {
        const char *name;
        void (*set)(CommMiss &t);
        std::vector<uint16_t> said; // at once
        std::vector<uint16_t> q1;   // flushed
    } cases[] = {
        {"over the line after event 106", [](CommMiss &t) {
             COMM_state()->facts.event106Seen = 1;
             t.crossAt(100, 40);
         }, {1136}, {}},
        {"off the frame first", [](CommMiss &) { STATS_getFacts()->flightOutcome = 2; }, {}, {}},
        {"a goal predicted", [](CommMiss &t) { t.predict(1); }, {1117}, {}},
        {"not the kicker's ball", [](CommMiss &) { COMM_state()->facts.kicker = nullptr; }, {1117}, {}},
        {"a slow ball", [](CommMiss &) { MATCH_getBall()->speed = 3 << 16; }, {1117}, {}},
        {"a ball long loose", [](CommMiss &) { STATS_getFacts()->looseBallTicks = 121; }, {1117}, {}},
        {"a penalty over", [](CommMiss &t) {
             t.phases(4, 0);
             t.crossAt(100, 150);
         }, {}, {1164}},
        {"a penalty wide", [](CommMiss &t) {
             t.phases(4, 0);
             t.crossAt(250, 40);
         }, {}, {1168}},
        {"a shot wide", [](CommMiss &) {}, {}, {1076}},
    };
    for (const Case &c : cases) {
        freshRow();
        // A row's set may have changed the phase, the prediction, the speed or the flight figures,
        // so they are written again before the next one.
        phases(0, 0);
        predict(-1);
        b->speed = 10 << 16;
        b->prevOwner = shooter_;
        STATS_getFacts()->flightOutcome = 0;
        STATS_getFacts()->looseBallTicks = 0;
        shootFrom(1000, l2_ - 1200);
        crossAt(201 + 100, 40);
        uint32_t blocks = COMM_state()->teams[1].blocksAndSaves;
        // This comes after the common set-up, which would otherwise overwrite the row's change.
        c.set(*this);
        EXPECT_EQ(COMM_onShotOff(), 1) << c.name;
        std::vector<uint16_t> said = ids();
        // Only as many ids are compared as the row names. What the flush holds is checked through
        // last() instead.
        said.resize(std::min(said.size(), c.said.size()));
        EXPECT_EQ(said, c.said) << c.name;
        EXPECT_EQ(last()[0], c.q1) << c.name;
        EXPECT_EQ(COMM_state()->teams[1].blocksAndSaves, blocks + 1) << c.name << ": the defending side counts it";
    }
}

TEST_F(CommMiss, AShootOutKickWideOverAndDecided)
{
    AI_getState()->periodKind = PERIODKIND_SHOOTOUT;
    // 250 is 49 past the post and so wide, and a height of 150 is over. (100, 100) is neither; it
    // gets the wide kick's 1168 but no second phrase.
    struct Case { int32_t cx, cy; std::vector<uint16_t> q1, q2; } cases[] = {
        {250, 40, {1168}, {421}}, {100, 100, {1168}, {}}, {100, 150, {1164}, {422}},
    };
    for (const Case &c : cases) {
        freshRow();
        crossAt(c.cx, c.cy);
        COMM_onShotOff();
        EXPECT_EQ(last()[0], c.q1) << c.cx << "," << c.cy;
        EXPECT_EQ(last()[1], c.q2) << c.cx << "," << c.cy;
        EXPECT_EQ(lastCue(), 7);
    }
    freshRow();
    // Once the shoot-out is decided the kick is still recorded, as outcome 3, but nothing is
    // flushed.
    AI_getState()->shootout.flags = SHOOTOUT_DECIDED;
    COMM_onShotOff();
    EXPECT_TRUE(flushes().empty());
    EXPECT_EQ(COMM_state()->facts.lastShotOutcome, 3u);
    AI_getState()->shootout.flags = 0;
    AI_getState()->periodKind = 0;
}

TEST_F(CommMiss, NoGoalsNoCompetitionTableOrClosingLine)
{
    for (uint32_t seed = 1; seed <= 10; seed++) {
        freshRow();
        RAND_seed(seed);
        Queues q = miss(0, l2_ - 1000, 201 + 100, 40);
        EXPECT_TRUE(q[2].empty() && q[3].empty() && q[4].empty()) << "seed " << seed;
    }
}

TEST_F(CommMiss, TheClosingLineBySituationAndDifference)
{
    // The shots come from (1000, 1200 out), where the limits are 64 and 144, so 40, 100 and 300
    // past the post make the just wide, wide and well wide groups. Within a group, and again late
    // in the game, the goal difference picks the phrase.
    struct Case {
        const char *name;
        int32_t cx;
        uint32_t g0, g1;
        bool late;
        uint16_t want;
    } cases[] = {
        {"late, level", 201 + 300, 1, 1, true, 1062},      {"late, one behind", 201 + 300, 1, 2, true, 1061},
        {"late, two behind", 201 + 300, 0, 2, true, 1064}, {"late, ahead", 201 + 300, 2, 1, true, 1063},
        {"well wide, level", 201 + 300, 1, 1, false, 1068}, {"well wide, behind", 201 + 300, 0, 1, false, 1067},
        {"well wide, two behind", 201 + 300, 0, 2, false, 1066}, {"well wide, ahead", 201 + 300, 1, 0, false, 1065},
        {"just wide, level", 201 + 40, 1, 1, false, 1059},  {"just wide, behind", 201 + 40, 0, 1, false, 1060},
        {"just wide, two behind", 201 + 40, 0, 2, false, 1058}, {"just wide, ahead", 201 + 40, 1, 0, false, 1057},
        {"wide, level", 201 + 100, 1, 1, false, 1070},      {"wide, behind", 201 + 100, 0, 1, false, 1069},
        {"wide, two behind", 201 + 100, 0, 2, false, 1072}, {"wide, ahead", 201 + 100, 1, 0, false, 1071},
    };
    for (const Case &c : cases) {
        bool seen = false;
        // The closing line depends on a draw, so seeds are tried until one lets it through.
        // Without seen, a row whose line never came would pass unnoticed.
        for (uint32_t seed = 1; seed < 30 && !seen; seed++) {
            freshRow();
            score(c.g0, c.g1);
            AI_getState()->periodIndex = c.late ? 1 : 0;
            COMM_state()->facts.lateGameFlag = c.late;
            RAND_seed(seed);
            Queues q = miss(1000, l2_ - 1200, c.cx, 40);
            if (q[3].empty())
                continue;
            seen = true;
            EXPECT_EQ(q[3], std::vector<uint16_t>{c.want}) << c.name;
            EXPECT_EQ(q[2].front(), COMM_LINKPHRASE) << c.name;
        }
        EXPECT_TRUE(seen) << c.name;
    }
}

TEST_F(CommMiss, InExtraTimeTheLinkButNoScoreLine)
{
    // Extra time keeps the link phrase but has no score or table line, so q[3] cannot tell whether
    // the draw let the call go on; q[2] does that here.
    AI_getState()->periodIndex = 2;
    score(1, 1);
    bool followed = false, without = false;
    for (uint32_t seed = 1; seed < 60; seed++) {
        freshRow();
        RAND_seed(seed);
        Queues q = miss(1000, l2_ - 1200, 201 + 300, 40);
        EXPECT_TRUE(q[3].empty() && q[4].empty()) << "seed " << seed;
        if (q[2].empty())
            continue; // the 60 % draw ended it early
        EXPECT_EQ(q[2].front(), COMM_LINKPHRASE);
        (has(q[2], 1039) ? followed : without) = true;
    }
    EXPECT_TRUE(followed && without) << "1039 on a draw";
}

TEST_F(CommMiss, TheCompetitionRemarkEachPhraseOnce)
{
    // The projections are places counted from 0: the worst for a win, a loss and a draw, then the
    // best for the same. In the row for 392 a win means 4th and a draw 9th; with 10 teams and 3
    // relegated the last three go down, so only the win lifts the side clear. In the tie one
    // short, 2-2 and 0-1 make 2-3, and one goal levels it at 3-3 with two away goals against one.
    struct Case {
        const char *name;
        int32_t mode, round, leg, period;
        int32_t projections[6];
        uint32_t g0, g1, first0, first1, table, relegated;
        std::vector<uint16_t> q5;
    } cases[] = {
        {"a tie: behind after the first leg", CUP, 4, 1, 0, {}, 0, 1, 0, 1, 0, 0, {389}},
        {"a tie: level after the first leg", CUP, 4, 1, 0, {}, 0, 1, 1, 1, 0, 0, {390}},
        {"a tie: ahead after the first leg", CUP, 4, 1, 0, {}, 0, 1, 2, 1, 0, 0, {391}},
        {"a tie: two goals short", CUP, 4, 1, 1, {}, 0, 1, 0, 2, 0, 0, {382}},
        {"a tie: two short, away goals would level", CUP, 4, 1, 1, {}, 1, 1, 1, 2, 0, 0, {382, 384}},
        {"a tie: one short", CUP, 4, 1, 1, {}, 0, 1, 2, 2, 0, 0, {383}},
        {"a group: through anyway", CUP, 1, 3, 0, {0, 0, 0, 0, 0, 0}, 1, 1, 0, 0, 0, 0, {387}},
        {"a group: out anyway", CUP, 1, 3, 0, {5, 5, 5, 5, 5, 5}, 1, 1, 0, 0, 0, 0, {388}},
        {"a group: level, a draw not enough", CUP, 1, 3, 0, {0, 5, 3, 0, 5, 3}, 1, 1, 0, 0, 0, 0, {385}},
        {"a group: one behind, a draw enough", CUP, 1, 3, 0, {0, 5, 1, 0, 5, 1}, 1, 2, 0, 0, 0, 0, {386}},
        {"a league: top anyway", LEAGUE, 8, 3, 0, {0, 0, 0, 0, 0, 0}, 1, 1, 0, 0, 10, 0, {400}},
        {"a league: second anyway", LEAGUE, 8, 3, 0, {1, 1, 1, 1, 1, 1}, 1, 1, 0, 0, 10, 0, {401}},
        {"a league: bottom anyway", LEAGUE, 8, 3, 0, {9, 9, 9, 9, 9, 9}, 1, 1, 0, 0, 10, 0, {399}},
        {"a league: level, a win lifts them clear", LEAGUE, 8, 3, 0, {3, 9, 8, 3, 9, 8}, 1, 1, 0, 0, 10, 3, {392}},
        {"a league: behind, top with a draw", LEAGUE, 8, 3, 0, {5, 9, 6, 0, 4, 0}, 0, 1, 0, 0, 10, 0, {395, 393}},
        {"a league: level, top with a win at worst", LEAGUE, 8, 3, 0, {0, 5, 2, 0, 5, 2}, 1, 1, 0, 0, 10, 0, {395, 393, 398}},
        {"a league: level, second with a win at worst", LEAGUE, 8, 3, 0, {1, 5, 2, 1, 5, 2}, 1, 1, 0, 0, 10, 0, {393, 397}},
        {"a friendly", 2, 8, 3, 0, {0, 0, 0, 0, 0, 0}, 1, 1, 0, 0, 10, 0, {}},
    };
    for (const Case &c : cases) {
        freshRow();
        competition(c.mode, c.round, c.leg, (int32_t)c.relegated);
        // The period matters to the ties: in the first half the remark goes by the first leg's
        // score, 0-1, 1-1 or 2-1, and in the second by the goals still needed.
        AI_getState()->periodIndex = (uint32_t)c.period;
        std::copy(c.projections, c.projections + 6, MSETUP_getSide(0)->projections);
        MSETUP_getSide(0)->firstLegGoals = c.first0;
        MSETUP_getSide(1)->firstLegGoals = c.first1;
        MSETUP_getSide(0)->tableSize = (int32_t)c.table;
        score(c.g0, c.g1);
        COMM_clearQueues();
        COMM_missedChanceCompetition(0);
        // COMM_missedChanceCompetition() is called without a flush, so the phrases are read from
        // the queue itself. Queue 5 is stored at index 4.
        EXPECT_EQ(std::vector<uint16_t>(COMM_state()->core.queue[4], COMM_state()->core.queue[4] + COMM_queueLength(5)),
                  c.q5)
            << c.name << " (needed " << COMM_goalsNeeded(0) << ", places " << COMM_qualifyingPlaces() << ")";
    }
}

TEST_F(CommMiss, TheTableRemarkOfASideThatTrails)
{
    setMode(LEAGUE);
    SETTINGS_setCompetitionStage(SETTINGS_get(), 5);
    MatchTeamSetup *s = MSETUP_getSide(0);
    s->tableSize = 12;
    s->played = 6;
    // Queue 5 takes the competition remark as well as the table remark. With sixth place projected
    // for each result no competition phrase applies, and the table remark stands alone.
    std::fill(s->projections, s->projections + 6, 5); // no competition remark
    AI_getState()->periodIndex = 1;
    score(0, 1);
    // In a table of 12, position 12 is the bottom and 1 the top; 10, 6 and 3 sample the stretches
    // between.
    struct Case { int32_t pos; uint16_t want; } cases[] = {{12, 325}, {1, 331}, {10, 327}, {6, 329}, {3, 333}};
    for (const Case &c : cases) {
        s->tablePosition = c.pos;
        bool seen = false;
        for (uint32_t seed = 1; seed < 20 && !seen; seed++) {
            freshRow();
            RAND_seed(seed);
            Queues q = miss(1000, l2_ - 1200, 201 + 300, 40);
            if (!q[4].empty()) {
                seen = true;
                EXPECT_EQ(q[4], std::vector<uint16_t>{c.want}) << "position " << c.pos;
            }
        }
        EXPECT_TRUE(seen) << "position " << c.pos;
    }
}

TEST_F(CommMiss, TheBallOutOfPlayInItsFourCasesAndWithNobodyToBlame)
{
    MatchBall *b = MATCH_getBall();
    MatchPlayer *back = MATCH_getTeam(1)->players[4];
    MatchPlayer *chaser = MATCH_getTeam(0)->players[8];
    struct Case {
        const char *name;
        MatchPlayer *x;
        int32_t xz, chaserZ, outZ;
        uint32_t phase;
        uint16_t want;
    } cases[] = {
        {"a set piece out", nullptr, 0, 0, 0, 8, 1120},
        {"cleared out under pressure", nullptr, 0, 0, 0, 0, 512},
        {"put out at his own end", nullptr, 0, 0, 0, 0, 1132},
        {"out elsewhere", nullptr, 0, 0, 0, 0, 1130},
    };
    cases[0].x = cases[1].x = cases[2].x = cases[3].x = back;
    // Here the chaser is 50 away from the man on the ball, which makes it a clearance under
    // pressure. In the next row he is l2_ - 300 away, so going out at the same end gives 1132, and
    // in the last the ball leaves level with halfway and gives 1130.
    cases[1].xz = l2_ - 900, cases[1].chaserZ = l2_ - 950, cases[1].outZ = l2_;
    cases[2].xz = l2_ - 300, cases[2].chaserZ = 0, cases[2].outZ = l2_;
    cases[3].xz = 0, cases[3].chaserZ = -500, cases[3].outZ = 0;
    for (const Case &c : cases) {
        freshRow();
        phases(c.phase, 0);
        players_->place(c.x, 0, c.xz);
        // The outfield players of side 0 are parked at the far end before the chaser is placed. He
        // is one of them, so placing him first would send him away with the rest.
        for (uint32_t n = 1; n < 11; n++)
            players_->place(MATCH_getTeam(0)->players[n], 600, -l2_ + 200);
        players_->place(chaser, 0, c.chaserZ);
        b->owner = nullptr;
        b->prevOwner = c.x;
        b->pos = {0, 0, c.xz};
        b->outPoint = {1400, 0, c.outZ};
        STATS_getFacts()->rows[MATCH_SQUAD + 4].counters[1] = 0;
        COMM_onBallOut();
        EXPECT_EQ(last()[0], std::vector<uint16_t>{c.want}) << c.name;
        // A clearance under pressure is booked like one in the kick verdict: phase 7, and 2 on the
        // clearing player's second counter.
        if (c.want == 512) {
            EXPECT_EQ(STATS_getFacts()->phase, 7u);
            EXPECT_EQ(STATS_getFacts()->rows[MATCH_SQUAD + 4].counters[1], 2);
        }
    }
    freshRow();
    phases(0, 0);
    // With no owner, earlier owner or kicker on record the routine must still speak: 1130 in open
    // play, while a set piece in phase 8 keeps its 1120.
    b->owner = b->prevOwner = b->prevOwner2 = b->lastKicker = nullptr;
    COMM_onBallOut();
    EXPECT_EQ(last()[0], std::vector<uint16_t>{1130}) << "a dropped ball";
    freshRow();
    phases(8, 0);
    COMM_onBallOut();
    EXPECT_EQ(last()[0], std::vector<uint16_t>{1120}) << "phase 8 needs nobody";
}

TEST_F(CommMiss, TheWoodworkByPhasePredictionAndRepeat)
{
    MatchBall *b = MATCH_getBall();
    enum { A, B };
    // A is the post and B the bar. A goal of 0 means that the ball is going in at this end. The
    // speed is in whole units and gets its 16 fraction bits at the call.
    struct Case {
        const char *name;
        int hit;
        uint32_t phase;
        int32_t goal;  // predicted, -1 none
        bool again;
        int32_t height, speed;
        std::vector<uint16_t> q1, q2;
    } cases[] = {
        {"the post, going in", A, 0, 0, false, 40, 12, {1052}, {}},
        {"the post again, going in", A, 0, 0, true, 40, 12, {1078}, {}},
        {"the post", A, 0, -1, false, 40, 12, {1053}, {}},
        {"the post again", A, 0, -1, true, 40, 12, {1079}, {}},
        {"a soft roll against the post", A, 0, -1, false, 0, 4, {}, {}},
        {"the bar, going in", B, 0, 0, false, 130, 12, {1050}, {}},
        {"the bar", B, 0, -1, false, 130, 12, {1051}, {}},
        {"the bar again", B, 0, -1, true, 130, 12, {1079}, {}},
        {"a penalty off the post and in", A, 4, 0, false, 40, 12, {1165}, {424}},
        {"a penalty off the bar and in", B, 4, 0, false, 130, 12, {1161}, {424}},
        {"a penalty against the post", A, 4, -1, false, 40, 12, {1167}, {}},
        {"a penalty against the bar", B, 4, -1, false, 130, 12, {1163}, {}},
    };
    for (const Case &c : cases) {
        freshRow();
        phases(c.phase, 0);
        predict(c.goal);
        shootFrom(0, l2_ - 800);
        b->owner = nullptr;
        b->prevOwner = shooter_;
        b->pos = {100, c.height, l2_};
        // A hit 300 ticks ago makes this one a repeat. Only the tick for the bar is set, yet the
        // post rows change their phrase too, so a hit on the bar counts for the post as well.
        COMM_state()->facts.lastWoodworkTickB = c.again ? 10000 - 300 : 0;
        uint32_t hits = tally().woodworkHits;
        (c.hit == A ? COMM_onWoodworkA : COMM_onWoodworkB)(c.speed << 16);
        // This holds for the soft roll too: it flushes once with both queues empty, and it still
        // counts as a hit and brings the crowd's cue.
        ASSERT_EQ(flushes().size(), 1u) << c.name;
        EXPECT_EQ(last()[0], c.q1) << c.name;
        if (c.phase == 4 || c.goal < 0) {
            EXPECT_EQ(last()[1], c.q2) << c.name;
        }
        EXPECT_EQ(tally().woodworkHits, hits + 1) << c.name;
        // The hit closes the kick by moving the kicker to previousKicker. With kicker null,
        // COMM_onShotOff() no longer treats the ball as his shot.
        EXPECT_EQ(COMM_state()->facts.kicker, nullptr) << c.name << ": the kick released";
        EXPECT_EQ(COMM_state()->facts.previousKicker, shooter_) << c.name;
        EXPECT_EQ(lastCue(), 6) << c.name << ": the woodwork reaction";
    }
}

TEST_F(CommMiss, AHitJustAfterAHitOrASaveGoingInOrInThePhaseAfterOnlyReacts)
{
    MatchBall *b = MATCH_getBall();
    // There are two kinds of silence. At 10000 - 9941 = 59 ticks after a save or another hit the
    // phrases are dropped but the crowd still reacts. In phase 5, with the ball held, or with a
    // goal coming at the other end, there is no reaction either.
    struct Case {
        const char *name;
        void (*set)(CommMiss &t);
        bool reaction;
    } cases[] = {
        {"59 ticks after a save", [](CommMiss &) { COMM_state()->facts.lastSaveTick = 9941; }, true},
        {"59 ticks after a hit", [](CommMiss &) { COMM_state()->facts.lastWoodworkTickA = 9941; }, true},
        {"phase 5", [](CommMiss &t) { t.phases(5, 0); }, false},
        {"going in at the far end", [](CommMiss &t) { t.predict(1); }, false},
        {"the ball held", [](CommMiss &t) { MATCH_getBall()->owner = t.keeper_; }, false},
    };
    for (const Case &c : cases) {
        freshRow();
        phases(0, 0);
        predict(-1);
        shootFrom(0, l2_ - 800);
        b->owner = nullptr;
        b->pos = {100, 40, l2_};
        c.set(*this);
        COMM_onWoodworkA(12 << 16);
        EXPECT_TRUE(flushes().empty()) << c.name;
        EXPECT_EQ(lastCue() == 6, c.reaction) << c.name;
    }
}

TEST_F(CommMiss, AHitWithNoKickerFindsTheAttackingLastToucher)
{
    MatchBall *b = MATCH_getBall();
    // Without a recorded kicker the ball's last owner stands in, provided that he attacks this
    // end, and he ends up as previousKicker just as a recorded one does.
    COMM_state()->facts.kicker = nullptr;
    b->owner = nullptr;
    b->prevOwner = shooter_;
    b->pos = {100, 40, l2_};
    COMM_onWoodworkB(12 << 16);
    EXPECT_EQ(last()[0], std::vector<uint16_t>{1051});
    EXPECT_EQ(COMM_state()->facts.previousKicker, shooter_);

    freshRow();
    COMM_state()->facts.kicker = nullptr;
    b->pos = {100, 0, l2_};
    // Height 0 and speed 4 are the soft roll. With a kicker on record it still counted as a hit,
    // but it is not enough to go looking for one.
    COMM_onWoodworkA(4 << 16);
    EXPECT_TRUE(flushes().empty()) << "a soft roll on the ground finds nobody";

    freshRow();
    COMM_state()->facts.kicker = nullptr;
    b->prevOwner = defender_; // defends this end
    b->pos = {100, 40, l2_};
    COMM_onWoodworkB(12 << 16);
    EXPECT_TRUE(flushes().empty()) << "the defender's own frame";
}

TEST_F(CommMiss, TheShootOutWoodwork)
{
    MatchBall *b = MATCH_getBall();
    AI_getState()->periodKind = PERIODKIND_SHOOTOUT;
    // A kick that goes in off the frame has the phrases of a penalty in play, 1165 or 1161 with
    // 424. One that stays out has its own, 1166 or 1162 with 423, where a penalty in play gives
    // 1167 or 1163.
    struct Case { bool a; int32_t goal; std::vector<uint16_t> q1, q2; } cases[] = {
        {true, 0, {1165}, {424}}, {false, 0, {1161}, {424}}, {true, -1, {1166}, {423}}, {false, -1, {1162}, {423}},
    };
    for (const Case &c : cases) {
        freshRow();
        predict(c.goal);
        b->owner = nullptr;
        b->pos = {100, 40, l2_};
        (c.a ? COMM_onWoodworkA : COMM_onWoodworkB)(12 << 16);
        EXPECT_EQ(last()[0], c.q1);
        EXPECT_EQ(last()[1], c.q2);
    }
    freshRow();
    // With this flag set a hit is left without a phrase, but the outcome is still recorded as 3
    // and the crowd still gets its cue.
    AI_getState()->shootout.flags = SHOOTOUT_MUST_SCORE;
    COMM_onWoodworkA(12 << 16);
    EXPECT_TRUE(flushes().empty());
    EXPECT_EQ(COMM_state()->facts.lastShotOutcome, 3u);
    EXPECT_EQ(lastCue(), 6);
    AI_getState()->shootout.flags = 0;
    AI_getState()->periodKind = 0;
}

} // namespace
