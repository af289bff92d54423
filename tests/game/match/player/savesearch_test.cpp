// The goalkeeper's save search over the built clips: what it answers for a
// set of rows is what the rows answer one by one, the first in the caller's
// order at the earliest time.
#include "engine/math/fix.h"
#include "game/match/ball/ballflight.h"
#include "game/match/player/intercept.h"
#include "game/match/player/keeper.h"
#include "game/match/settings.h"
#include "game/motion/animactor.h"
#include "game/motion/animsteer.h"
#include "tests/game/match/player/player_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

class SaveSearchTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        KEEPER_clearWords();
        KEEPER_initSaves();
        keeper = player(0, 0); // defends the goal at -half length
        keeper->position = 0;
        keeper->team->goalkeeper = keeper;
        for (uint32_t t = 0; t < 2; t++)
            for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
                if (player(t, s) != keeper)
                    place(player(t, s), (int32_t)s * 150 - 800, 1200 + (int32_t)t * 400);
    }
    struct Answer {
        int32_t row = -1, time = 0, delay = 0, animation = 0;
        GamePoint ball{}, stand{};
    };
    Answer search(MatchPlayer *rival, std::vector<SaveCandidate> rows)
    {
        Answer a;
        a.row = PLAYER_findSaveAnimation(keeper, rival, rows.data(), (int32_t)rows.size(), &a.time, &a.ball,
                                         &a.delay, &a.stand, &a.animation);
        return a;
    }
    // The search as the match runs it, checked against one that asks every
    // row every test at every time.
    Answer searchBothWays(MatchPlayer *rival, const std::vector<SaveCandidate> &rows, const std::string &where)
    {
        Answer quick = search(rival, rows);
        PLAYER_setSaveSearchShortcut(0);
        Answer whole = search(rival, rows);
        PLAYER_setSaveSearchShortcut(1);
        EXPECT_EQ(quick.row, whole.row) << where;
        EXPECT_EQ(quick.time, whole.time) << where;
        EXPECT_EQ(quick.delay, whole.delay) << where;
        EXPECT_EQ(quick.animation, whole.animation) << where;
        EXPECT_EQ(quick.stand.x, whole.stand.x) << where;
        EXPECT_EQ(quick.stand.z, whole.stand.z) << where;
        EXPECT_EQ(quick.ball.x, whole.ball.x) << where;
        EXPECT_EQ(quick.ball.z, whole.ball.z) << where;
        return quick;
    }
    // His running state, which bounds his reach.
    void setRun(int32_t move, int32_t sprint, int32_t heading, int32_t column)
    {
        AnimActor &a = *keeper->actor;
        a.moveSpeed = move;
        a.sprintSpeed = sprint;
        a.moveHeading = a.facing = heading;
        a.column = column;
    }
    // The plan's rows whose clips have a contact frame: one without ends
    // every search at once.
    static std::vector<SaveCandidate> playableRows()
    {
        std::vector<SaveCandidate> plan;
        for (const SaveCandidate &r : PLAYER_GATHER_PLAN) {
            int32_t d = 0, h = 0;
            if (Animate_getRange(r.animation, 0, ANIM_FRAME_CONTACT, 0, 1, &d, &h) >= 0)
                plan.push_back(r);
        }
        return plan;
    }
    MatchPlayer *keeper;
};

struct Shot {
    const char *name;
    int32_t x, z, vx, vy, vz; // from the goal line out; 16.16 per tick
    int32_t keeperX, keeperZ;
};

// Balls at him from in front and across, on the ground and bouncing, with him
// on his line, off it, and out of his area.
const Shot kShots[] = {
    {"a roll at him", 40, 900, 0, 0, -(6 << 16), 0, 200},
    {"a roll across the area", -700, 500, 7 << 16, 0, -(2 << 16), 0, 150},
    {"a bouncing ball", 200, 1100, -(1 << 16), 5 << 16, -(8 << 16), 0, 120},
    {"a slow ball from the side", 900, 300, -(4 << 16), 0, 0, 100, 300},
    {"a pass outside his area", 300, 1500, 0, 0, -(3 << 16), 0, 900},
};

TEST_F(SaveSearchTest, TheFirstRowInOrderAtTheEarliestTimeWins)
{
    int32_t hl = PITCH_get()->halfLength, found = 0;
    std::vector<SaveCandidate> plan = playableRows();
    ASSERT_GE(plan.size(), 2u);
    for (const Shot &s : kShots)
        for (MatchPlayer *rival : {keeper, player(1, 9)}) {
            place(keeper, s.keeperX, -hl + s.keeperZ);
            place(player(1, 9), s.x + 300, -hl + s.z + 200);
            GamePoint from = {s.x, 0, -hl + s.z};
            BALL_setPosition(&from, 0, 0);
            MATCH_getBall()->owner = nullptr;
            BALL_launch(&MATCH_getBall()->path, s.vx, s.vy, s.vz, 0, -1);
            Answer all = search(rival, plan);
            // Each row alone: the earliest of them, the first in order on a tie.
            Answer best;
            for (int32_t i = 0; i < (int32_t)plan.size(); i++) {
                Answer one = search(rival, {plan[(size_t)i]});
                if (one.row >= 0 && (best.row < 0 || one.time < best.time)) {
                    best = one;
                    best.row = i;
                }
            }
            EXPECT_EQ(all.row, best.row) << s.name;
            if (all.row < 0 || best.row < 0)
                continue;
            found++;
            EXPECT_EQ(all.time, best.time) << s.name;
            EXPECT_EQ(all.delay, best.delay) << s.name;
            EXPECT_EQ(all.animation, best.animation) << s.name;
            EXPECT_EQ(all.stand.x, best.stand.x) << s.name;
            EXPECT_EQ(all.stand.z, best.stand.z) << s.name;
            EXPECT_EQ(all.ball.x, best.ball.x) << s.name;
            EXPECT_EQ(all.ball.z, best.ball.z) << s.name;
        }
    EXPECT_GT(found, 0) << "some shot is met";
}

// Where the ball lies beyond every row's reach the search asks the rows only
// their rival test: what it answers must be what asking every row every test
// answers, for balls he meets, balls he only just fails to meet and balls a
// rival wins, from near and far, slow and fast.
TEST_F(SaveSearchTest, ASearchThatPassesTimesOutOfReachAnswersAsTheWholeSearch)
{
    int32_t hl = PITCH_get()->halfLength;
    std::vector<SaveCandidate> plan = playableRows();
    ASSERT_GE(plan.size(), 2u);
    struct Flight {
        int32_t vx, vy, vz;
    };
    const Flight flights[] = {{0, 0, 0},           {0, 0, -(6 << 16)},        {7 << 16, 0, -(2 << 16)},
                              {-(1 << 16), 5 << 16, -(8 << 16)}, {-(4 << 16), 0, 0}, {0, 0, -(3 << 16)},
                              {0x8000, 0x30000, -0x18000}, {-(12 << 16), 0, -(12 << 16)}};
    // Running flat out straight at the ball, his reach is all but its bound:
    // a pass over times that cut the bound short would lose the balls he
    // meets at the edge of it.
    struct Speeds {
        int32_t move, sprint;
        bool atBall;
    };
    const AnimActor was = *keeper->actor;
    const Speeds speeds[] = {{was.moveSpeed, was.sprintSpeed, false},
                             {0, 0x30000, false},
                             {0x20000, 0x60000, false},
                             {0x58000, 0x58000, true},
                             {0x30000, 0x30000, true}};
    int32_t met = 0, unmet = 0;
    for (const Speeds &sp : speeds)
        for (int32_t bx : {-900, -250, 0, 400, 1100})
            for (int32_t bz : {150, 600, 1100, 1700})
                for (const Flight &f : flights)
                    for (GamePoint k : {GamePoint{0, 0, 120}, GamePoint{-300, 0, 400}, GamePoint{500, 0, 900}})
                        for (int32_t rivalAt : {-1, 250, 900}) {
                            place(keeper, k.x, -hl + k.z);
                            if (sp.atBall)
                                setRun(sp.move, sp.sprint, FIX_atan2(bx - k.x, bz - k.z), 1);
                            else
                                setRun(sp.move, sp.sprint, was.moveHeading, was.column);
                            MatchPlayer *rival = rivalAt < 0 ? keeper : player(1, 9);
                            place(player(1, 9), bx + rivalAt, -hl + bz + rivalAt / 2);
                            GamePoint from = {bx, 0, -hl + bz};
                            BALL_setPosition(&from, 0, 0);
                            MATCH_getBall()->owner = nullptr;
                            if (f.vx || f.vy || f.vz)
                                BALL_launch(&MATCH_getBall()->path, f.vx, f.vy, f.vz, 0, -1);
                            std::string where = std::to_string(bx) + "," + std::to_string(bz) + " keeper " +
                                                std::to_string(k.x) + "," + std::to_string(k.z) + " rival " +
                                                std::to_string(rivalAt) + " speed " + std::to_string(sp.sprint);
                            (searchBothWays(rival, plan, where).row >= 0 ? met : unmet)++;
                        }
    setRun(was.moveSpeed, was.sprintSpeed, was.moveHeading, was.column);
    EXPECT_GT(met, 50) << "the cases meet many balls";
    EXPECT_GT(unmet, 50) << "and fail to meet many";
}

// The same at the edge of his reach: running flat out straight at a ball that
// lies still or rolls slowly on, with every row alone, every pair (the rows'
// frames and offsets bound each other) and all together, from every
// distance a few units apart, so that the last ball he meets and the first
// he misses are both asked.
TEST_F(SaveSearchTest, ASearchAtTheEdgeOfHisReachAnswersAsTheWholeSearch)
{
    int32_t hl = PITCH_get()->halfLength;
    std::vector<SaveCandidate> rows = playableRows();
    std::vector<std::vector<SaveCandidate>> plans = {rows};
    for (size_t i = 0; i < rows.size(); i++) {
        plans.push_back({rows[i]});
        for (size_t j = i + 1; j < rows.size(); j++)
            plans.push_back({rows[i], rows[j]});
    }
    const AnimActor was = *keeper->actor;
    GamePoint ball = {-200, 0, -hl + 700};
    int32_t met = 0, unmet = 0;
    for (const std::vector<SaveCandidate> &plan : plans)
        for (int32_t roll : {0, 0x8000, 0x18000})
            for (int32_t d = 0; d <= 1400; d += 3) {
                // He comes from the goal's side of the ball, the roll goes across.
                place(keeper, ball.x + d / 3, ball.z - d);
                setRun(0x58000, 0x58000, FIX_atan2(-(d / 3), d), 1);
                BALL_setPosition(&ball, 0, 0);
                MATCH_getBall()->owner = nullptr;
                if (roll)
                    BALL_launch(&MATCH_getBall()->path, roll, 0, 0, 0, -1);
                std::string where = std::to_string(plan.size()) + " rows, roll " + std::to_string(roll) +
                                    ", from " + std::to_string(d);
                (searchBothWays(keeper, plan, where).row >= 0 ? met : unmet)++;
            }
    setRun(was.moveSpeed, was.sprintSpeed, was.moveHeading, was.column);
    EXPECT_GT(met, 100);
    EXPECT_GT(unmet, 100);
}

// The search passes over a row at a time whose ball point lies farther from
// him than his greatest sprint reach and the clip's contact distance: that
// is sound only while no reach exceeds the bound and no stand point lies
// farther from the ball point than the distance and a unit's rounding.
TEST(SaveSearchReach, NoSprintReachExceedsItsBoundFromAnyHeading)
{
    const int32_t speeds[] = {0, 1, 0x4000, 3 << 16, 0x40000, 0x58000, 0x5FFFF, 8 << 16, 12 << 16, 13 << 16, 16 << 16};
    const int32_t sprints[] = {0, 0x4000, 0x40000, 0x58000, 0x60000, 12 << 16, 14 << 16, 16 << 16};
    const int32_t accelerations[] = {0, 32, 33, 1000, 0x4000, 0x18000, 0x20000, 4 << 16, 16 << 16};
    const int32_t headings[] = {0, 1, 256, 512, -512, -1000, 1023};
    int32_t closest = INT32_MAX;
    for (int32_t speed : speeds)
        for (int32_t sprint : sprints)
            for (int32_t acceleration : accelerations)
                for (int32_t moving : {0, 300, -700, 1023})
                    for (int32_t column : {0, 1, 3}) {
                        AnimActor a{};
                        a.moveSpeed = speed;
                        a.sprintSpeed = sprint;
                        a.runSpeed = sprint / 2;
                        a.acceleration = acceleration;
                        a.moveHeading = moving;
                        a.column = column;
                        int32_t bound = PLAYER_sprintReachSpeed(&a);
                        ASSERT_EQ(bound, std::max(speed, sprint));
                        for (int32_t ticks = 0; ticks <= 960; ticks += ticks < 8 ? 1 : 7)
                            for (int32_t heading : headings) {
                                int32_t reach = ANIM_reachAtSprint(&a, heading, ticks, 1, 1);
                                int32_t most = PLAYER_sprintReachBound(bound, ticks);
                                ASSERT_GE(reach, 0);
                                ASSERT_LE(reach, most) << speed << " " << sprint << " " << acceleration << " "
                                                       << moving << " " << heading << " " << ticks;
                                if (speed == sprint && heading == moving && ticks > 0)
                                    closest = std::min(closest, most - reach);
                            }
                    }
    // Running straight on at full speed he covers all but the rounding.
    EXPECT_LE(closest, 1);
}

TEST(SaveSearchReach, AStateOutsideTheBoundsRangeGetsNone)
{
    struct Case {
        const char *name;
        int32_t speed, sprint, acceleration;
    };
    const Case cases[] = {
        {"running backwards", -1, 0x58000, 0x18000},
        {"a negative sprint", 0, -1, 0x18000},
        {"faster than sixteen", (16 << 16) + 1, 0x58000, 0x18000},
        {"a sprint over sixteen", 0, (16 << 16) + 1, 0x18000},
        {"a creeping acceleration", 0, 0x58000, 31},
        {"the least creeping one", 0, 0x58000, 1},
        {"a negative acceleration", 0, 0x58000, -0x18000},
        {"an acceleration over sixteen", 0, 0x58000, (16 << 16) + 1},
    };
    for (const Case &c : cases) {
        AnimActor a{};
        a.moveSpeed = c.speed;
        a.sprintSpeed = c.sprint;
        a.acceleration = c.acceleration;
        EXPECT_EQ(PLAYER_sprintReachSpeed(&a), -1) << c.name;
    }
    EXPECT_EQ(PLAYER_sprintReachSpeed(nullptr), -1);
    EXPECT_EQ(PLAYER_sprintReachBound(-1, 40), -1);
}

TEST_F(SaveSearchTest, AStandPointLiesWithinItsContactDistanceOfTheBall)
{
    const GamePoint targets[] = {{0, 0, 0}, {-700, 30, 2100}, {3000, 0, -4000}};
    int32_t was = SETTINGS_getContactTurn(SETTINGS_get());
    for (int32_t turn : {0, 1}) {
        SETTINGS_setContactTurn(SETTINGS_get(), turn);
        for (const GamePoint &b : targets)
            for (int32_t distance : {0, 1, 17, 50, 121, 300, -40})
                for (int32_t face = -1024; face <= 1024; face += 13)
                    for (uint32_t facePoint : {0u, 1u})
                        for (int32_t start : {0, 300, -511}) {
                            GamePoint stand{};
                            PLAYER_contactStandFrom(face, facePoint, distance, 200, start, &b, &stand);
                            int64_t dx = stand.x - b.x, dz = stand.z - b.z, most = std::abs(distance) + 2;
                            ASSERT_LE(dx * dx + dz * dz, most * most) << distance << " " << face;
                        }
    }
    SETTINGS_setContactTurn(SETTINGS_get(), was);
}

} // namespace
