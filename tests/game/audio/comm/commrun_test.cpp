// The run commentary: the goal-side search's radius, cone and ties, the beat
// codes with and without a skill move, the wide run's draw, the one on one,
// the keeper out of his area, the long run from deep, and the late-game test.
#include "engine/math/fix.h"
#include "engine/sys/rand.h"
#include "game/audio/comm/commresult.h"
#include "game/match/player/search.h"
#include "tests/game/audio/comm/commplay_fixture.h"

#include <random>

namespace {

// Each test sets players and ball by hand and then makes one COMM_onBallCarrier call through
// carry(), reading back the lines spoken and the tracking fields. The pitch is read the same way
// throughout: team 1 defends +z, so a home runner attacks toward larger z and "goal-side" means a
// larger z than the ball's.
class RunComm : public CommPlay {
protected:
    void SetUp() override
    {
        CommPlay::SetUp();
        // The defenders the case places: the keeper first, then two.
        MATCH_getTeam(1)->onPitch = 3;
        // The three stand at z -2400, -2300 and -2200, far behind a runner at z 1400 or more. A
        // defender therefore counts as goal-side only when a case moves him there.
        for (uint32_t s = 0; s < 3; s++)
            at(away(s), 1900, -2400 + 100 * (int32_t)s);
    }
    // The owner on the ball at (x, z), running along the pitch, held for
    // so many ticks.
    void carry(MatchPlayer *o, int32_t x, int32_t z, uint32_t held, int32_t vx = 0, int32_t vz = 5 << 16)
    {
        // Man and ball share one point, so distances to the ball are also distances to the owner.
        // The state must be complete before COMM_onBallCarrier at the end reads it. Velocities are
        // 16.16 fixed point, so the default vz is 5.0 a tick up the pitch, and moveSpeed stays 5.0
        // whatever velocity is passed.
        at(o, x, z);
        ballAt(x, z);
        o->actor->velocityX = vx;
        o->actor->velocityZ = vz;
        o->actor->moveSpeed = 5 << 16;
        STATS_getFacts()->ownerTicks = held;
        COMM_onBallCarrier(o);
    }
};

TEST_F(RunComm, TheGoalSideSearchTakesTheRadiusOrTheConeAndKeepsTheEarlierOfTwoAsNear)
{
    // Team 1's goal at +z, the ball at the centre: the cone looks toward -z.
    struct Case {
        // A foot is 16 units, so a radius of 6 reaches 96: a man at 96 counts even behind the
        // ball, one at 97 does not. The cone of 50 degrees admits the pair at 45 degrees and shuts
        // out the man square of the ball at 90. A man at (1900, -2000) is parked out of both.
        const char *name;
        int32_t x1, z1, x2, z2;
        const MatchPlayer *except;
        int32_t want; // slot, -1 none
    } cases[] = {
        {"behind the ball at 96, within 6 feet", 0, -96, 1900, -2000, nullptr, 1},
        {"behind the ball at 97", 0, -97, 1900, -2000, nullptr, -1},
        {"between the ball and the goal", 1900, -2000, 0, 900, nullptr, 2},
        {"square of the ball", 1000, 0, 1900, -2000, nullptr, -1},
        {"the nearer of two", 0, 900, 0, 400, nullptr, 2},
        {"equally near: the earlier", -300, 300, 300, 300, nullptr, 1},
        {"the one left out", -300, 300, 300, 300, MATCH_getPlayer(12), 2},
    };
    ballAt(0, 0);
    for (const Case &c : cases) {
        at(away(1), c.x1, c.z1);
        at(away(2), c.x2, c.z2);
        MatchPlayer *got = COMM_nearestGoalSide(MATCH_getTeam(1), c.except, 6, 50);
        EXPECT_EQ(got, c.want < 0 ? nullptr : away((uint32_t)c.want)) << c.name;
    }
}

// The goal-side search by its rule in full: every player's distance and
// heading to the ball, the nearest of those near it or in the cone.
MatchPlayer *goalSideInFull(MatchTeam *team, const MatchPlayer *except, int32_t radiusFeet, int32_t coneDegrees)
{
    const PitchGeometry *g = PITCH_get();
    const GamePoint &ball = MATCH_getBall()->pos;
    int32_t goalZ = (team->side & 1) ? g->length / 2 : -g->length / 2;
    // The heading from the goal's centre out to the ball. A player standing on that line looks
    // along the same heading when he faces the ball, so the cone can be tested on his heading to
    // the ball.
    int32_t h = FIX_atan2(ball.x, ball.z - goalZ);
    // Degrees become 1024ths of a turn, rounded to the nearest by the added 180. For 80 degrees
    // that is 82100 / 360 = 228, where plain truncation would give 227 and disagree at the cone's
    // edge.
    int32_t cone = (coneDegrees * 1024 + 180) / 360;
    MatchPlayer *best = nullptr;
    int32_t bestD = 0;
    for (uint32_t i = 0; i < team->onPitch; i++) {
        MatchPlayer *p = team->players[i];
        if (p == except)
            continue;
        int32_t d = PLAYER_distanceToBall(p);
        bool candidate = d <= radiusFeet * 16 || std::abs(FX_wrapHeadingUp(PLAYER_headingToBall(p) - h)) <= cone;
        // The strict comparison keeps the earlier of two equally near players. The test on best
        // lets the first candidate in, since bestD starts at 0 and no distance could be below it.
        if (candidate && (!best || d < bestD))
            best = p, bestD = d;
    }
    return best;
}

TEST_F(RunComm, TheGoalSideSearchNamesWhomTheWholeRuleNames)
{
    // The seed is fixed so that a failing trial can be repeated.
    std::mt19937 rng(5);
    MatchTeam *team = MATCH_getTeam(1);
    team->onPitch = 11;
    // A coarse grid round the ball: players equally near, at the radius and
    // on the cone's edge.
    auto coarse = [&](int32_t reach, int32_t step) {
        // Draws a multiple of step counted up from -reach. With reach 400 and step 32 there are
        // 800 / 32 + 1 = 26 values, -400 to 400. When step does not divide the span the top falls
        // short: 2000 by 48 ends at 1984.
        return (int32_t)(rng() % (uint32_t)(2 * reach / step + 1)) * step - reach;
    };
    // Pairs of radius in feet and cone in degrees. A radius of 0 leaves the choice to the cone,
    // save for a player exactly on the ball.
    const int32_t searches[][2] = {{6, 50}, {2, 50}, {0, 80}, {12, 85}};
    uint32_t found = 0, byCone = 0;
    for (int32_t trial = 0; trial < 400; trial++) {
        int32_t bx = coarse(1200, 48), bz = coarse(2000, 48);
        ballAt(bx, bz);
        // A step of 32 makes ties frequent and puts men exactly on the radius, as 2, 6 and 12 feet
        // are 32, 96 and 192 units. The step of 5 gives the finer headings.
        int32_t step = trial % 2 ? 32 : 5;
        for (uint32_t s = 0; s < 11; s++)
            at(away(s), bx + coarse(400, step), bz + coarse(400, step));
        // One trial in three leaves a player out, and he may be the very one who would have won.
        const MatchPlayer *except = trial % 3 ? nullptr : away(rng() % 11);
        for (const auto &q : searches) {
            MatchPlayer *want = goalSideInFull(team, except, q[0], q[1]);
            ASSERT_EQ(COMM_nearestGoalSide(team, except, q[0], q[1]), want)
                << "trial " << trial << " radius " << q[0] << " cone " << q[1];
            found += want != nullptr;
            // Counts winners outside the radius, whom only the cone can have admitted. The two
            // totals at the end keep the comparison from passing on empty results: of 1600
            // searches over 400 must name somebody, over 100 of them by the cone alone.
            byCone += want && PLAYER_distanceToBall(want) > q[0] * 16;
        }
    }
    EXPECT_GT(found, 400u);
    EXPECT_GT(byCone, 100u);
}

// A beat takes two calls. The first, with the ball at 1500 and the marker 150 ahead, records him
// as goalSideMarker; the second puts the ball 97 beyond him, one unit outside the 96 that still
// counts as level. Who is left goal-side then picks the line.
TEST_F(RunComm, PassingTheMarkerGivesTheBeatCodeByWhoIsLeftGoalSide)
{
    struct Case {
        const char *name;
        bool keeperMarks, defenderBehind, keeperBehind;
        int32_t beyond; // how far past the marker the owner goes
        std::vector<uint16_t> said;
    } cases[] = {
        {"past a defender with another to beat", false, true, true, 97, {1193}},
        {"past a defender with the keeper left", false, false, true, 97, {1196}},
        {"past the last of them", false, false, false, 97, {1205}},
        {"round the keeper with a defender back", true, true, false, 97, {1206}},
        {"round the keeper into an empty goal", true, false, false, 97, {1206}},
        {"level with the defender at 96", false, true, true, 96, {}},
    };
    MatchPlayer *o = home(8);
    for (const Case &c : cases) {
        fresh();
        COMM_resetFacts();
        STATS_resetFacts();
        COMM_runTracking() = CommRunTracking{};
        // Set after the resets, which would otherwise decide where the run began. A start at 1400
        // and 100 ticks on the ball keep this a short run.
        COMM_state()->facts.runStartZ = 1400;
        MatchPlayer *marker = c.keeperMarks ? away(0) : away(1);
        at(away(0), 1900, -2400);
        at(away(1), 1900, -2300);
        at(away(2), 1900, -2200);
        // The marker is placed after the parked positions so that his own is the one that stands.
        // No row asks for the keeper both as marker and behind, because the later placement would
        // move him off the marker's spot.
        at(marker, 0, 1650);
        if (c.defenderBehind)
            at(away(2), 0, 2200);
        if (c.keeperBehind)
            at(away(0), 0, 2700);
        carry(o, 0, 1500, 100);
        EXPECT_EQ(COMM_runTracking().goalSideMarker, marker) << c.name;
        // Whatever the approach itself caused to be said is dropped, so that only the beat is
        // compared.
        clearSpoken();
        carry(o, 0, 1650 + c.beyond, 100);
        EXPECT_EQ(lines(), c.said) << c.name;
        EXPECT_EQ(merit(o, 0), c.said.empty() ? 0 : 3) << c.name;
        EXPECT_EQ(COMM_state()->facts.dribbler, c.said.empty() ? nullptr : o) << c.name;
    }
}

// The approach and the beat are those of the test before, but with the owner's state at 1024 the
// lines are 1199 and 1198. The facts are deliberately not reset between turns: beatCount has to
// climb 1, 2, 3 for player 8 and start again at 1 when player 9 becomes lastBeater.
TEST_F(RunComm, SkillMovesPastAManSayTheFirstLineOnceThenTheRepeatUntilAnotherPlayerDoesIt)
{
    const struct { uint32_t slot; uint16_t want; uint32_t count; } turns[] = {
        {8, 1199, 1}, {8, 1198, 2}, {8, 1198, 3}, {9, 1199, 1},
    };
    for (auto t : turns) {
        fresh();
        COMM_runTracking() = CommRunTracking{};
        MatchPlayer *o = home(t.slot);
        o->state = 1024;
        at(away(1), 0, 1650);
        at(away(2), 0, 2200);
        carry(o, 0, 1500, 100);
        clearSpoken();
        carry(o, 0, 1747, 100);
        EXPECT_EQ(lines(), std::vector<uint16_t>{t.want}) << t.slot;
        EXPECT_EQ(COMM_state()->facts.beatCount, t.count) << t.slot;
        EXPECT_EQ(COMM_state()->facts.lastBeater, o) << t.slot;
    }
}

TEST_F(RunComm, ARunnerGoingAcrossThePitchIsNotCommented)
{
    MatchPlayer *o = home(8);
    at(away(1), 0, 1650);
    carry(o, 0, 1500, 100);
    clearSpoken();
    // The marker is passed by 97 as in a beat, but the sideways speed of 6.0 exceeds the forward
    // 5.0. That silences the line and also leaves the dribbler unrecorded.
    carry(o, 0, 1747, 400, 6 << 16, 5 << 16);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(COMM_state()->facts.dribbler, nullptr);
}

TEST_F(RunComm, AWideRunAtTheCornerOfTheBoxIsRemarkedFourTimesInTen)
{
    MatchPlayer *o = home(8);
    at(away(1), 1500, 2500); // goal-side, so that the runner is not clear
    RAND_seed(3);
    int said = 0;
    for (int i = 0; i < 200; i++) {
        fresh();
        COMM_runTracking() = CommRunTracking{};
        carry(o, 1500, 2200, 61);
        // Other lines may come with the run, so only 1197 is counted. At four in ten, 200 runs
        // should give about 80, and the bounds allow 20 either way. The flag is raised on each
        // run, whether or not the draw lets the line out.
        for (uint16_t id : lines())
            said += id == 1197;
        EXPECT_EQ(COMM_runTracking().wideFlag, 1u);
    }
    EXPECT_GT(said, 60);
    EXPECT_LT(said, 100);
    struct Case { int32_t x, z; uint32_t held; uint32_t flag; } cases[] = {
        {1056, 2200, 61, 0}, {1500, 2124, 61, 0}, {1500, 2200, 60, 0},
    };
    for (const Case &c : cases) {
        // The flag starts raised, so a 0 afterwards shows that the call lowered it. Each of the
        // first three figures in turn misses its condition while the other two hold; 60 ticks on
        // the ball is one too few.
        COMM_runTracking().wideFlag = 1;
        carry(o, c.x, c.z, c.held);
        EXPECT_EQ(COMM_runTracking().wideFlag, c.flag) << c.x << " " << c.z << " " << c.held;
    }
}

TEST_F(RunComm, OneOnOneWithTheKeeperIsSaidOnceUntilTheRunnerTurnsBack)
{
    MatchPlayer *o = home(8);
    at(away(0), 0, 2600);
    // The velocity points at the goal in all three steps, so turning back shows only in the
    // position, from 1560 down to 1400.
    const struct { int32_t z; bool said; } steps[] = {{1500, true}, {1560, false}, {1400, true}};
    for (auto s : steps) {
        fresh(); // only the moment word holds the line back
        carry(o, 0, s.z, 100);
        EXPECT_EQ(lines(), s.said ? std::vector<uint16_t>{1196} : std::vector<uint16_t>{}) << s.z;
    }
    at(away(1), 0, 2000); // a defender still goal-side
    fresh();
    // With the moment cleared, the defender at 2000 is the only thing left to explain the silence
    // at 1400, where the line was spoken a step earlier.
    COMM_state()->facts.beatMomentTick = 0;
    carry(o, 0, 1400, 100);
    EXPECT_TRUE(lines().empty());
}

TEST_F(RunComm, AKeeperCarryingTheBallOutOfHisAreaIsNotedOnce)
{
    MatchPlayer *k = home(0);
    // This defender stands between the ball and the far goal, so the keeper is not clear through
    // and the one on one line stays out of the result.
    at(away(1), 0, -1000);
    // He must have held the ball more than 120 ticks and have started deep enough: -2000 will do,
    // -1968 will not. The last step meets both conditions and is silent because keeperOutNoted is
    // already set.
    const struct { uint32_t held; int32_t startZ; bool said; } steps[] = {
        {120, -2000, false}, {121, -1968, false}, {121, -2000, true}, {200, -2000, false},
    };
    for (auto s : steps) {
        clearSpoken();
        COMM_state()->facts.runStartZ = s.startZ;
        carry(k, 0, -1800, s.held);
        EXPECT_EQ(lines(), s.said ? std::vector<uint16_t>{989} : std::vector<uint16_t>{}) << s.held << " " << s.startZ;
    }
    EXPECT_EQ(COMM_runTracking().keeperOutNoted, 1u);
}

TEST_F(RunComm, ALongRunIntoTheAttackingThirdFromDeepOrNot)
{
    struct Case {
        const char *name;
        int32_t startZ;
        uint32_t held, forward;
        std::vector<uint16_t> said;
    } cases[] = {
        {"from deep in his own half", -500, 301, 0, {1203}},
        {"from the halfway line", -160, 301, 0, {1200}},
        {"not yet", -500, 300, 0, {}},
        {"with men forward", 0, 301, 7, {1200, 1204}},
    };
    MatchPlayer *o = home(8);
    for (const Case &c : cases) {
        fresh();
        COMM_resetFacts();
        STATS_resetFacts();
        at(away(1), 0, 2100);
        // Slots 1 to forward stand at z 1100 and up, the rest at -1000 in their own half. The
        // owner is slot 8, so the loop never moves him. All seven forward adds 1204 to the line
        // for the run.
        for (uint32_t s = 1; s <= 7; s++)
            at(home(s), -1900, s <= c.forward ? 1000 + 100 * (int32_t)s : -1000);
        COMM_state()->facts.runStartZ = c.startZ;
        carry(o, 0, 1500, c.held);
        EXPECT_EQ(lines(), c.said) << c.name;
        EXPECT_EQ(merit(o, 0), c.said.empty() ? 0 : 2) << c.name;
        if (c.said.empty())
            continue;
        // The facts are kept here, so the run already remarked is still on record. One more tick
        // on the ball, at 302, must not bring the line again.
        fresh();
        carry(o, 0, 1500, c.held + 1);
        EXPECT_TRUE(lines().empty()) << c.name << ": once per owner";
    }
}

TEST_F(RunComm, TheLateGameIsTheSecondHalfsLastTenMinutesOrItsSignal)
{
    // 4200 of 5400 seconds is 35 minutes of a 45 minute half, the first moment that counts as
    // late. The flag makes even second 100 late, but not in period 0. A length of 0 gives no
    // proportion to work out and the answer is not late.
    struct Case { uint32_t period, elapsed, length, flag, want; } cases[] = {
        {1, 4199, 5400, 0, 0}, {1, 4200, 5400, 0, 1}, {0, 5000, 5400, 1, 0},
        {1, 100, 5400, 1, 1},  {1, 4200, 0, 0, 0},
    };
    for (const Case &c : cases) {
        AI_getState()->periodIndex = c.period;
        AI_getState()->periodSeconds = c.elapsed;
        AI_getState()->periodDuration = c.length;
        COMM_state()->facts.lateGameFlag = c.flag;
        EXPECT_EQ(COMM_isLateGame(), c.want) << c.period << " " << c.elapsed << " " << c.length << " " << c.flag;
    }
}

} // namespace
