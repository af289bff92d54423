// The rolling shortcut of the prediction against the full step: every
// flight, played on for a while, leaves the same path, events and ball
// whichever way its rolling ticks were worked out.
#include "game/match/ball/ballflight.h"
#include "game/match/ball/goal.h"

#include "tests/game/match/ball/ball_fixture.h"

#include <string>

namespace {

constexpr int32_t kTableRolling = INT32_MIN; // the weather's own rolling factor

struct Launch {
    GamePoint from; // whole units
    GamePoint v;    // 16.16
    int32_t spin, walls, wild;
    int32_t rolling = kTableRolling;
};

// What a flight leaves behind: the ring, the integrator and its event ticks
// and lists, and the ball's own records of the flight.
struct Outcome {
    BallPath path;
    GamePoint pos16, velocity, bouncePoint, point120, point76;
    int32_t apexHeight, firstBounceTick, tick120Down, tick76Down, speed, bounceCount;
    uint32_t flags, slotFlags;
    uint32_t rng;
};

Outcome fly(const Launch &k, bool shortcut, int32_t steps)
{
    BALLTEST_setUp();
    BALL_setRollShortcut(shortcut);
    SETTINGS_setBoundaryWalls(SETTINGS_get(), k.walls);
    SETTINGS_setWildSpin(SETTINGS_get(), k.wild);
    MatchBall *b = MATCH_getBall();
    if (k.rolling != kTableRolling)
        b->rolling = k.rolling;
    BALL_setPosition(&k.from, 0, 0);
    BALL_launch(&b->path, k.v.x, k.v.y, k.v.z, k.spin, -1);
    for (int32_t i = 0; i < steps; i++) {
        BALL_step();
        AI_getState()->tickCount = AI_getTickCount() + 1;
    }
    BALL_setRollShortcut(1);
    Outcome o;
    o.path = b->path;
    o.pos16 = b->pos16;
    o.velocity = b->velocity;
    o.bouncePoint = b->bouncePoint;
    o.point120 = b->point120;
    o.point76 = b->point76;
    o.apexHeight = b->apexHeight;
    o.firstBounceTick = b->firstBounceTick;
    o.tick120Down = b->tick120Down;
    o.tick76Down = b->tick76Down;
    o.speed = b->speed;
    o.bounceCount = b->bounceCount;
    o.flags = b->flags;
    o.slotFlags = b->slotFlags;
    o.rng = RNG_next();
    return o;
}

bool same(const GamePoint &a, const GamePoint &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The first difference, or an empty string.
std::string differs(const Outcome &a, const Outcome &b)
{
    const BallPath &p = a.path, &q = b.path;
    for (int32_t i = 0; i < BALL_PATH_SLOTS; i++) {
        const PathSlot &s = p.slots[i], &t = q.slots[i];
        if (s.x != t.x || s.y != t.y || s.z != t.z || s.flags != t.flags)
            return "slot " + std::to_string(i);
    }
    const int32_t words[][2] = {
        {p.now, q.now},           {p.last, q.last},         {p.free, q.free},           {p.ahead, q.ahead},
        {p.tickCount, q.tickCount}, {p.netMode, q.netMode}, {p.netPart, q.netPart},     {p.netCountdown, q.netCountdown},
        {p.absX, q.absX},         {p.absZ, q.absZ},         {p.absPrevX, q.absPrevX},   {p.absPrevZ, q.absPrevZ},
        {p.spinNow, q.spinNow},   {p.tickVxTurn, q.tickVxTurn}, {p.tickVzTurn, q.tickVzTurn},
        {p.tickRest, q.tickRest}, {p.tickFirstBounce, q.tickFirstBounce}, {p.tickOut, q.tickOut},
        {p.tickGoal, q.tickGoal}, {p.tickBoards, q.tickBoards}, {p.tickFrame, q.tickFrame},
        {p.tickPenaltyArea, q.tickPenaltyArea}, {p.tickGoalArea, q.tickGoalArea}, {p.tickRolling, q.tickRolling},
        {p.count120, q.count120}, {p.count76, q.count76},   {p.countBounce, q.countBounce}, {p.countApex, q.countApex},
        {(int32_t)p.pathFlags, (int32_t)q.pathFlags},
        {a.apexHeight, b.apexHeight}, {a.firstBounceTick, b.firstBounceTick}, {a.tick120Down, b.tick120Down},
        {a.tick76Down, b.tick76Down}, {a.speed, b.speed}, {a.bounceCount, b.bounceCount},
        {(int32_t)a.flags, (int32_t)b.flags}, {(int32_t)a.slotFlags, (int32_t)b.slotFlags},
        {(int32_t)a.rng, (int32_t)b.rng},
    };
    for (size_t i = 0; i < sizeof words / sizeof words[0]; i++)
        if (words[i][0] != words[i][1])
            return "word " + std::to_string(i);
    for (int32_t i = 0; i < BALL_PATH_LIST; i++)
        if (p.list120[i] != q.list120[i] || p.list76[i] != q.list76[i] || p.listBounce[i] != q.listBounce[i] ||
            p.listApex[i] != q.listApex[i])
            return "list entry " + std::to_string(i);
    const GamePoint *points[][2] = {
        {&p.vel, &q.vel},           {&p.cur, &q.cur},         {&p.prev, &q.prev},
        {&p.netEntry, &q.netEntry}, {&p.netPrev, &q.netPrev}, {&a.pos16, &b.pos16},
        {&a.velocity, &b.velocity}, {&a.bouncePoint, &b.bouncePoint}, {&a.point120, &b.point120},
        {&a.point76, &b.point76},
    };
    for (size_t i = 0; i < sizeof points / sizeof points[0]; i++)
        if (!same(*points[i][0], *points[i][1]))
            return "point " + std::to_string(i);
    return "";
}

void expectSame(const Launch &k, int32_t steps, const std::string &what)
{
    std::string d = differs(fly(k, false, steps), fly(k, true, steps));
    EXPECT_EQ(d, "") << what << " from (" << k.from.x << ", " << k.from.y << ", " << k.from.z << ") v (" << k.v.x
                     << ", " << k.v.y << ", " << k.v.z << ") walls " << k.walls << " rolling " << k.rolling
                     << " after " << steps << " steps";
}

} // namespace

// The flights at each line the shortcut must hand back at: the touchlines
// and goal lines (with and without walls), the boards, the areas, the goal
// mouth and its posts, the ball's first bounce and its rest.
TEST(RollShortcut, FlightsAtEveryLineKeepTheFullStepsBits)
{
    PITCH_init(2);
    const PitchGeometry p = *PITCH_get();
    const int32_t L = p.halfLength, W = p.halfWidth;
    const Launch cases[] = {
        {{0, 0, 0}, {3 * ONE, 0, ONE}, 0, 0, 0},                       // a dribble touch in midfield
        {{0, 0, 0}, {7000, 0, -3000}, 0, 0, 0},                        // stops within a few ticks
        {{W - 300, 0, 100}, {20 * ONE, 0, ONE / 3}, 0, 0, 0},          // over the touchline
        {{W - 300, 0, 100}, {20 * ONE, 0, ONE / 3}, 0, 1, 0},          // into the touch wall
        {{-W + 200, 0, -400}, {-25 * ONE, 0, -5 * ONE}, 0, 1, 0},      // the other wall, at a slant
        {{0, 0, L - 600}, {0, 0, 18 * ONE}, 0, 0, 0},                  // through both areas into the goal
        {{60, 0, -L + 700}, {-ONE / 2, 0, -22 * ONE}, 0, 0, 0},        // the other goal
        {{p.goalWidth / 2 + 4, 0, L - 300}, {0, 0, 12 * ONE}, 0, 0, 0}, // onto the post
        {{p.goalWidth / 2 + 60, 0, L - 300}, {0, 0, 12 * ONE}, 0, 0, 0}, // just wide, over the line
        {{p.goalWidth / 2 + 60, 0, L - 300}, {0, 0, 12 * ONE}, 0, 1, 0}, // just wide, onto the goal wall
        {{W - 50, 0, L - 50}, {5 * ONE, 0, 5 * ONE}, 0, 1, 0},         // into the corner with walls
        {{-200, 0, 300}, {8 * ONE, 6 * ONE, 10 * ONE}, 1500, 0, 0},     // lifted with spin, bounces, rolls
        {{-200, 0, 300}, {8 * ONE, 6 * ONE, 10 * ONE}, -2000, 0, 1},    // the same with wild spin
        {{0, 0, L - 900}, {ONE, 4 * ONE, 14 * ONE}, 0, 0, 0},           // bounces into the goal area
        {{100, 0, L - 40}, {0, 0, -ONE}, 0, 0, 0},                      // starts in the frame's reach
        {{p.penaltyAreaHalfWidth - 30, 0, p.penaltyLine - 30}, {ONE, 0, ONE}, 0, 0, 0}, // the area's corner
    };
    for (const Launch &k : cases)
        for (int32_t steps : {0, 1, 40, 250})
            expectSame(k, steps, "case");
}

// A grid of starts over the whole pitch and past its lines, each rolled in
// eight directions at a touch's, a pass's and a drive's speed.
TEST(RollShortcut, RollsFromAGridOfStartsKeepTheFullStepsBits)
{
    PITCH_init(2);
    const PitchGeometry p = *PITCH_get();
    const int32_t speeds[] = {ONE + 123, 9 * ONE, 30 * ONE};
    for (int32_t walls = 0; walls <= 1; walls++)
        for (int32_t x = -p.halfWidth - 40; x <= p.halfWidth + 40; x += (p.halfWidth + 40) / 4)
            for (int32_t z = -p.halfLength - 40; z <= p.halfLength + 40; z += (p.halfLength + 40) / 6)
                for (int32_t d = 0; d < 8; d++)
                    for (int32_t s : speeds) {
                        const int32_t dx[] = {1, 1, 0, -1, -1, -1, 0, 1}, dz[] = {0, 1, 1, 1, 0, -1, -1, -1};
                        Launch k = {{x, 0, z}, {dx[d] * s, 0, dz[d] * s + 77}, 0, walls, 0};
                        expectSame(k, 20, "grid");
                    }
}

// Rolling factors from none to more than 1 (a ball that speeds up) and below
// 0 (one that turns every tick), each rolled toward a line from just short of
// it and from far off, on the axes and at slants, with speeds from a crawl to
// a drive: the steps taken without testing the lines end where the tested
// steps do.
TEST(RollShortcut, EveryRollingFactorStopsAtTheLinesTheFullStepsStopAt)
{
    PITCH_init(2);
    const PitchGeometry p = *PITCH_get();
    const int32_t L = p.halfLength, W = p.halfWidth;
    const int32_t factors[] = {0, 1, ONE / 2, 64000, ONE - 1, ONE, ONE + 1, ONE + 16, -ONE / 4, -ONE};
    struct Roll {
        GamePoint from;
        int32_t vx, vz;
    };
    const Roll rolls[] = {
        {{0, 0, 0}, 3 * ONE, ONE},                                   // midfield
        {{W - 40, 0, 0}, 2 * ONE + 77, 0},                           // just short of the touchline
        {{-W + 3, 0, 200}, -ONE, ONE / 5},                           // a step short of the other
        {{0, 0, p.penaltyLine - 20}, ONE / 3, 4 * ONE},              // into the penalty area
        {{p.penaltyAreaHalfWidth + 10, 0, -p.penaltyLine + 90}, -3 * ONE, -5 * ONE}, // past the area's side
        {{0, 0, p.goalAreaLine + 5}, 0, 3 * ONE},                    // inside the area, toward the goal
        {{100, 0, L - 200}, ONE, 9 * ONE},                           // the goal's clearance
        {{W - 500, 0, L - 500}, 12 * ONE, 12 * ONE},                 // the corner
        {{0, 0, 0}, 7000, -3000},                                    // a crawl that stops at once
        {{-300, 0, -800}, 30 * ONE, -ONE},                           // a drive along the pitch
        {{0, 0, 0}, 6552, 0},                                        // at the stop on one axis
    };
    for (int32_t f : factors)
        for (const Roll &r : rolls)
            for (int32_t walls = 0; walls <= 1; walls++) {
                Launch k = {r.from, {r.vx, 0, r.vz}, 0, walls, 0, f};
                for (int32_t steps : {0, 150})
                    expectSame(k, steps, "factor");
            }
}

// A ball left at rest, and one that comes to rest, at spots over the whole
// pitch: on and around each area's edges, on the lines and past them, by the
// posts and in the goal mouth, with and without walls.
TEST(RollShortcut, ABallAtRestAnywhereKeepsTheFullStepsBits)
{
    PITCH_init(2);
    const PitchGeometry p = *PITCH_get();
    const int32_t L = p.halfLength, W = p.halfWidth, R = BALL_RADIUS;
    const int32_t xs[] = {0, 37, p.goalWidth / 2, p.goalAreaHalfWidth, p.goalAreaHalfWidth + 1, p.penaltyAreaHalfWidth,
                          p.penaltyAreaHalfWidth + 1, W - 1, W, W + R, W + R + 1, W + 300};
    const int32_t zs[] = {0, 211, p.penaltyLine, p.penaltyLine + 1, p.goalAreaLine, p.goalAreaLine + 1,
                          L - 40, L, L + R, L + R + 1, L + 60};
    for (int32_t walls = 0; walls <= 1; walls++)
        for (int32_t x : xs)
            for (int32_t z : zs)
                for (int32_t sx : {1, -1})
                    for (int32_t sz : {1, -1}) {
                        Launch still = {{sx * x, 0, sz * z}, {0, 0, 0}, 0, walls, 0};
                        for (int32_t steps : {0, 1, 7, 320})
                            expectSame(still, steps, "at rest");
                        Launch crawl = {{sx * x, 0, sz * z}, {sx * 9000, 0, -sz * 8000}, 0, walls, 0};
                        expectSame(crawl, 30, "coming to rest");
                    }
}
