// Launch and prediction: the integrator of the ball's flight (drag, spin,
// gravity, rolling friction) and the ground, height and zone half of each
// predicted tick's collision step. The goal frame, nets, walls and boards
// are goal*.cpp.
#include "game/match/ball/ballflight.h"

#include "game/match/ball/ballmath.h"
#include "game/match/ball/goal.h"
#include "game/match/ai.h"
#include "game/match/pitch.h"
#include "game/match/race.h"
#include "game/match/settings.h"
#include "game/sim/rng.h"

#include "engine/math/fix.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kHalf = 0x8000;
constexpr int32_t kDefaultTicks = 180;
// The rolling stop: both components below 0.1 unit a tick and the squared
// raw speed below 6553 squared.
constexpr int32_t kStopSpeed = 6553;
constexpr int32_t kStopSquare = 42941809;
constexpr int32_t kSpinCurl = 10000;      // 0.1526
constexpr int32_t kWildSpinCurl = 320000; // 4.8828
constexpr int32_t kSpinDecay = 63963;     // 0.9760
constexpr int32_t kInterceptAhead = 60;

void resetTicks(BallPath *p)
{
    p->tickVxTurn = p->tickVzTurn = -1;
    p->tickRest = p->tickFirstBounce = p->tickOut = p->tickGoal = -1;
    p->tickBoards = p->tickFrame = p->tickPenaltyArea = p->tickGoalArea = p->tickRolling = -1;
}

void refreshAbs(BallPath *p)
{
    p->absX = std::abs(p->cur.x);
    p->absZ = std::abs(p->cur.z);
    p->absPrevX = std::abs(p->prev.x);
    p->absPrevZ = std::abs(p->prev.z);
}

// The next slot to write, its flags cleared, with the integrator moved on
// by its velocity.
PathSlot *moveOn(BallPath *p)
{
    p->last = p->last + 1 >= BALL_PATH_SLOTS ? 0 : p->last + 1;
    PathSlot *slot = &p->slots[p->last];
    slot->flags = 0;
    p->prev = p->cur;
    p->cur.x += p->vel.x;
    p->cur.y += p->vel.y;
    p->cur.z += p->vel.z;
    refreshAbs(p);
    return slot;
}

void finishSlot(BallPath *p, PathSlot *slot)
{
    slot->x = p->cur.x;
    slot->y = p->cur.y;
    slot->z = p->cur.z;
    p->tickCount++;
}

void append(int16_t *list, int16_t *count, int32_t tick)
{
    if (*count < BALL_PATH_LIST)
        list[(*count)++] = (int16_t)tick;
}

void crossHeight(BallPath *p, PathSlot *slot, int32_t h, uint32_t bit, int16_t *list, int16_t *count,
                 GamePoint *point, int32_t *tickDown)
{
    bool up = p->prev.y < h && p->cur.y >= h;
    bool down = p->prev.y > h && p->cur.y <= h;
    if (!up && !down)
        return;
    slot->flags |= bit;
    if (*count >= BALL_PATH_LIST)
        return;
    append(list, count, p->tickCount);
    if (*count < 3 && down) {
        *point = {p->cur.x >> 16, p->cur.y >> 16, p->cur.z >> 16};
        *tickDown = p->tickCount;
    }
}

void groundBounce(MatchBall *ball, BallPath *p, PathSlot *slot)
{
    slot->flags |= BALL_SLOT_BOUNCE;
    p->cur.y = 0;
    if (p->countBounce < BALL_PATH_LIST) {
        if (p->countBounce == 0) {
            p->tickFirstBounce = (int16_t)p->tickCount;
            if (!(ball->flags & BALL_KEEP_BOUNCE)) {
                ball->bouncePoint = {p->cur.x >> 16, 0, p->cur.z >> 16};
                ball->firstBounceTick = p->tickCount;
                FX_deltaOct(&ball->pos, &ball->bouncePoint, &ball->bounceVector);
            }
        }
        append(p->listBounce, &p->countBounce, p->tickCount);
    }
    p->vel.x = BALL_mul(p->vel.x, ball->bounceXZ);
    p->vel.z = BALL_mul(p->vel.z, ball->bounceXZ);
    p->vel.y = -BALL_mul(p->vel.y, ball->bounceY);
    if (p->vel.y < kHalf)
        p->vel.y = 0;
}

void outOfPlay(MatchBall *ball, BallPath *p, PathSlot *slot)
{
    const PitchGeometry *pitch = PITCH_get();
    int32_t tick = p->tickCount;
    if (p->absZ > (pitch->halfLength + ball->radius) << 16) {
        if (p->tickOut < 0)
            p->tickOut = (int16_t)tick;
        slot->flags |= BALL_SLOT_OUT;
        if (p->tickGoal >= 0)
            slot->flags |= BALL_SLOT_BEYOND_GOAL;
    } else if (p->absX > (pitch->halfWidth + ball->radius) << 16) {
        if (p->tickOut < 0)
            p->tickOut = (int16_t)tick;
        slot->flags |= BALL_SLOT_OUT;
    }
    BallModuleState *m = BALL_getModuleState();
    if (!(slot->flags & BALL_SLOT_OUT) || !m->boundsCallback)
        return;
    GamePoint normal;
    int32_t keep = m->boundsCallback(&p->prev, &p->cur, &normal);
    if (keep < 0 || keep > 0x10000)
        return;
    BALL_reflectPath(p, &normal, 0x9999);
    p->cur.x = p->prev.x + FX_mul(keep, p->cur.x - p->prev.x);
    p->cur.y = p->prev.y + FX_mul(keep, p->cur.y - p->prev.y);
    p->cur.z = p->prev.z + FX_mul(keep, p->cur.z - p->prev.z);
    refreshAbs(p);
    if (p->tickBoards < 0)
        p->tickBoards = (int16_t)tick;
}

void areas(BallPath *p, PathSlot *slot)
{
    const PitchGeometry *pitch = PITCH_get();
    if (p->absZ > pitch->penaltyLine << 16 && p->absX <= pitch->penaltyAreaHalfWidth << 16) {
        if (p->tickPenaltyArea < 0)
            p->tickPenaltyArea = (int16_t)p->tickCount;
        slot->flags |= BALL_SLOT_PENALTY_AREA;
    }
    if (p->absZ > pitch->goalAreaLine << 16 && p->absX <= pitch->goalAreaHalfWidth << 16) {
        if (p->tickGoalArea < 0)
            p->tickGoalArea = (int16_t)p->tickCount;
        slot->flags |= BALL_SLOT_GOAL_AREA;
    }
}

// A slot of a ball held by the net shows the part it touched last.
void netCarryOver(BallPath *p, PathSlot *slot)
{
    if (p->netMode == BALL_NET_FREE || (slot->flags & BALL_SLOT_PARTS))
        return;
    int32_t before = p->last == 0 ? BALL_PATH_SLOTS - 1 : p->last - 1;
    slot->flags |= p->slots[before].flags & BALL_SLOT_PARTS;
    if (p->netMode == BALL_NET_HELD)
        slot->flags |= BALL_SLOT_IN_NET;
}

void rollOrRest(MatchBall *ball, BallPath *p, PathSlot *slot)
{
    GamePoint &v = p->vel;
    if (v.x == 0 && v.z == 0) {
        // The tick the ball came to rest: kept, as the path's other event ticks are.
        if (p->tickRest < 0)
            p->tickRest = (int16_t)p->tickCount;
        if (p->netMode == BALL_NET_FREE)
            p->pathFlags |= BALL_PATH_AT_REST;
        return;
    }
    slot->flags |= BALL_SLOT_ROLLING;
    if (p->tickRolling < 0)
        p->tickRolling = (int16_t)p->tickCount;
    v.x = BALL_mul(v.x, ball->rolling);
    v.z = BALL_mul(v.z, ball->rolling);
    if (std::abs(v.x) < kStopSpeed && std::abs(v.z) < kStopSpeed && v.x * v.x + v.z * v.z < kStopSquare)
        v.x = v.z = 0;
}

void fly(MatchBall *ball, BallPath *p, bool wild)
{
    GamePoint &v = p->vel;
    v.x -= BALL_mul(v.x, ball->airDragXZ);
    v.z -= BALL_mul(v.z, ball->airDragXZ);
    v.y -= BALL_mul(v.y, ball->airDragY);
    if (p->spinNow != 0) {
        int32_t curl = wild ? kWildSpinCurl : kSpinCurl;
        v.x += BALL_mul(BALL_mul(p->spinNow, v.z), curl);
        v.z -= BALL_mul(BALL_mul(p->spinNow, v.x), curl);
        if (wild && (RNG_next() & 15) == 0)
            p->spinNow = -p->spinNow;
        p->spinNow = BALL_mul(p->spinNow, kSpinDecay);
    }
    v.y += ball->gravity;
}

bool turned(int32_t before, int32_t after)
{
    return (before > 0 && after <= 0) || (before < 0 && after >= 0);
}

void predictTick(MatchBall *ball, BallPath *p, bool wild)
{
    PathSlot *slot = moveOn(p);
    BALL_collideStep(ball, p, slot);
    GamePoint v0 = p->vel;
    if (p->netMode == BALL_NET_HELD) {
        GOAL_netMotion(p);
    } else if (p->netMode == BALL_NET_LEAVING) {
        if (--p->netCountdown <= 0)
            p->netMode = p->netPart = 0;
    }
    if (p->cur.y <= 0 && p->vel.y == 0)
        rollOrRest(ball, p, slot);
    else
        fly(ball, p, wild);
    if (turned(v0.x, p->vel.x))
        p->tickVxTurn = (int16_t)p->tickCount;
    if (turned(v0.z, p->vel.z))
        p->tickVzTurn = (int16_t)p->tickCount;
    if (p->vel.y <= 0) {
        slot->flags |= BALL_SLOT_NOT_RISING;
        if (v0.y > 0) {
            slot->flags |= BALL_SLOT_APEX;
            if (p->countApex < BALL_PATH_LIST) {
                if (p->countApex == 0)
                    ball->apexHeight = p->cur.y >> 16;
                append(p->listApex, &p->countApex, p->tickCount);
            }
        }
    }
    finishSlot(p, slot);
}

// The lines a rolling step must keep inside for the shortcut: the goal's
// clearance, the field of play and the two areas' edges.
struct RollBounds {
    GoalClearance goal;
    int32_t outZ, outX;
    int32_t penaltyZ, penaltyX, goalAreaZ, goalAreaX;
};

bool g_rollShortcut = true;

RollBounds rollBounds(const MatchBall *ball)
{
    const PitchGeometry *pitch = PITCH_get();
    RollBounds r;
    r.goal = GOAL_clearance();
    r.outZ = (pitch->halfLength + ball->radius) << 16;
    r.outX = (pitch->halfWidth + ball->radius) << 16;
    r.penaltyZ = pitch->penaltyLine << 16;
    r.penaltyX = pitch->penaltyAreaHalfWidth << 16;
    r.goalAreaZ = pitch->goalAreaLine << 16;
    r.goalAreaX = pitch->goalAreaHalfWidth << 16;
    return r;
}

// How many steps of speed v a coordinate at c can take and stay within
// limit whatever their signs; 0 where it is not within already.
int32_t clearSteps(int32_t c, int32_t v, int32_t limit)
{
    int32_t room = limit - std::abs(c);
    if (room < 0)
        return 0;
    return v == 0 ? BALL_PATH_SLOTS : room / std::abs(v);
}

// Most predicted ticks are a ball rolling in open play, where every height,
// bounce, frame, wall and boundary test of predictTick comes out empty: up to
// n such ticks in a row are taken here, with the same bits, the integrator
// kept in locals until the run ends. The count taken is returned; 0 leaves
// the next tick (at rest, in the air, by the frame, out) to predictTick.
int32_t rollTicks(const MatchBall *ball, BallPath *p, const RollBounds &r, int32_t n)
{
    if (p->netMode != BALL_NET_FREE || p->cur.y != 0 || p->vel.y != 0)
        return 0;
    int32_t x = p->cur.x, z = p->cur.z, vx = p->vel.x, vz = p->vel.z;
    // A step starts where the last one ended: only the first start is tested
    // against the goal's clearance, each end against the nearer of it and
    // the field's lines. The slots' stores could alias the bounds and the
    // first-event ticks in memory: the bounds every step tests and the ticks
    // stay in locals until the run ends, the ticks as the 16-bit values they
    // are stored as; the position before the last step is read back from the
    // slots.
    if (std::abs(z) >= r.goal.z)
        return 0;
    // The goal's clearance is now above 0, so one below it is a word.
    const int32_t zUpTo = std::min(r.goal.z - 1, r.outZ);
    const int32_t xUpTo = std::min(r.goal.x, r.outX), rolling = ball->rolling;
    // Short of both areas' lines neither area is tested.
    const int32_t areaZ = std::min(r.penaltyZ, r.goalAreaZ);
    int16_t inPenaltyArea = p->tickPenaltyArea, inGoalArea = p->tickGoalArea;
    int16_t vxTurn = p->tickVxTurn, vzTurn = p->tickVzTurn;
    PathSlot *const slots = p->slots, *const slotsEnd = slots + BALL_PATH_SLOTS;
    PathSlot *next = slots + (p->last + 1 >= BALL_PATH_SLOTS ? 0 : p->last + 1);
    const int32_t x0 = x, z0 = z, first = p->tickCount;
    // With a rolling factor from 0 to 1 no speed grows, nor changes sign:
    // a speed only turns by falling to 0. From a point k steps of the
    // present speeds short of every line (the areas' too), the next k steps
    // cannot reach one, and are taken without testing them.
    const bool steady = rolling >= 0 && rolling <= 0x10000;
    const int32_t end = first + n;
    int32_t tick = first;
    while (tick < end && (vx != 0 || vz != 0)) {
        int32_t run = steady ? clearSteps(x, vx, xUpTo) : 0;
        if (run > 0) {
            run = std::min({run, clearSteps(z, vz, std::min(zUpTo, areaZ)), end - tick, (int32_t)(slotsEnd - next)});
        }
        if (run > 0) {
            PathSlot *const stop = next + run;
            do {
                x += vx, z += vz;
                int32_t wx = BALL_mul(vx, rolling), wz = BALL_mul(vz, rolling);
                if (std::abs(wx) < kStopSpeed && std::abs(wz) < kStopSpeed && wx * wx + wz * wz < kStopSquare)
                    wx = wz = 0;
                // A speed falls to 0 once in a roll, if ever; as a branch, not
                // a conditional move, the test costs two instructions a step.
                if (__builtin_expect(wx == 0, 0) && vx != 0)
                    vxTurn = (int16_t)tick;
                if (__builtin_expect(wz == 0, 0) && vz != 0)
                    vzTurn = (int16_t)tick;
                *next++ = {x, 0, z, BALL_SLOT_ROLLING | BALL_SLOT_NOT_RISING};
                vx = wx, vz = wz;
                tick++;
            } while (next != stop && ((uint32_t)vx | (uint32_t)vz) != 0);
            if (next == slotsEnd)
                next = slots;
            continue;
        }
        int32_t nx = x + vx, nz = z + vz;
        int32_t anx = std::abs(nx), anz = std::abs(nz);
        if (anz > zUpTo || anx > xUpTo)
            break;
        uint32_t flags = BALL_SLOT_ROLLING | BALL_SLOT_NOT_RISING;
        if (anz > areaZ) {
            if (anz > r.penaltyZ && anx <= r.penaltyX) {
                if (inPenaltyArea < 0)
                    inPenaltyArea = (int16_t)tick;
                flags |= BALL_SLOT_PENALTY_AREA;
            }
            if (anz > r.goalAreaZ && anx <= r.goalAreaX) {
                if (inGoalArea < 0)
                    inGoalArea = (int16_t)tick;
                flags |= BALL_SLOT_GOAL_AREA;
            }
        }
        int32_t wx = BALL_mul(vx, rolling), wz = BALL_mul(vz, rolling);
        if (std::abs(wx) < kStopSpeed && std::abs(wz) < kStopSpeed && wx * wx + wz * wz < kStopSquare)
            wx = wz = 0;
        if (turned(vx, wx))
            vxTurn = (int16_t)tick;
        if (turned(vz, wz))
            vzTurn = (int16_t)tick;
        *next = {nx, 0, nz, flags};
        next = next + 1 == slotsEnd ? slots : next + 1;
        x = nx, z = nz, vx = wx, vz = wz;
        tick++;
    }
    const int32_t k = tick - first;
    if (k == 0)
        return 0;
    // The step before the last began where the slot before the last ends.
    const int32_t last = (int32_t)(next - slots) == 0 ? BALL_PATH_SLOTS - 1 : (int32_t)(next - slots) - 1;
    const PathSlot &before = slots[last == 0 ? BALL_PATH_SLOTS - 1 : last - 1];
    const int32_t bx = k == 1 ? x0 : before.x, bz = k == 1 ? z0 : before.z;
    if (p->tickRolling < 0)
        p->tickRolling = (int16_t)first;
    p->tickPenaltyArea = inPenaltyArea;
    p->tickGoalArea = inGoalArea;
    p->tickVxTurn = vxTurn;
    p->tickVzTurn = vzTurn;
    p->prev = {bx, 0, bz};
    p->cur = {x, 0, z};
    p->vel.x = vx;
    p->vel.z = vz;
    p->absX = std::abs(x);
    p->absZ = std::abs(z);
    p->absPrevX = std::abs(bx);
    p->absPrevZ = std::abs(bz);
    p->last = last;
    p->tickCount = tick;
    return k;
}

// A ball at rest inside the field stays where it is, and every test of
// predictTick comes out the same each tick: a still step meets no frame or
// wall and crosses no height. Up to n such ticks are written at once; 0
// leaves the tick (moving, in the net, out) to predictTick.
int32_t restTicks(BallPath *p, const RollBounds &r, int32_t n)
{
    if (p->netMode != BALL_NET_FREE || p->cur.y != 0 || p->vel.x != 0 || p->vel.y != 0 || p->vel.z != 0 || n <= 0)
        return 0;
    const int32_t x = p->cur.x, z = p->cur.z, ax = std::abs(x), az = std::abs(z);
    if (az > r.outZ || ax > r.outX)
        return 0;
    const int32_t first = p->tickCount;
    uint32_t flags = BALL_SLOT_NOT_RISING;
    if (az > r.penaltyZ && ax <= r.penaltyX) {
        if (p->tickPenaltyArea < 0)
            p->tickPenaltyArea = (int16_t)first;
        flags |= BALL_SLOT_PENALTY_AREA;
    }
    if (az > r.goalAreaZ && ax <= r.goalAreaX) {
        if (p->tickGoalArea < 0)
            p->tickGoalArea = (int16_t)first;
        flags |= BALL_SLOT_GOAL_AREA;
    }
    if (p->tickRest < 0)
        p->tickRest = (int16_t)first;
    p->pathFlags |= BALL_PATH_AT_REST;
    int32_t slot = p->last;
    for (int32_t i = 0; i < n; i++) {
        slot = slot + 1 >= BALL_PATH_SLOTS ? 0 : slot + 1;
        p->slots[slot] = {x, 0, z, flags};
    }
    p->last = slot;
    p->prev = p->cur;
    p->absX = p->absPrevX = ax;
    p->absZ = p->absPrevZ = az;
    p->tickCount = first + n;
    return n;
}

} // namespace

void BALL_setRollShortcut(int32_t on)
{
    g_rollShortcut = on != 0;
}

void BALL_launch(BallPath *path, int32_t vx, int32_t vy, int32_t vz, int32_t spin, int32_t ticks)
{
    MatchBall *ball = MATCH_getBall();
    ball->launchCount++;
    // Who was to meet the old flight, and when, no longer holds.
    RACE_clear();
    ball->flags &= ~BALL_SCORED;
    ball->ticksPlayed = 0;
    ball->apexHeight = ball->firstBounceTick = ball->tick120Down = ball->tick76Down = -1;
    ball->bounceCount = 0;
    path->launchPos = path->cur = ball->pos16;
    ball->velocity = path->launchVel = path->vel = {vx, vy, vz};
    ball->speed = FX_octDistance(vx, vz);
    ball->spin = path->launchSpin = path->spinNow = spin;
    path->launchTick = AI_getTickCount();
    path->tickCount = 0;
    path->netMode = path->netPart = 0;
    path->count120 = path->count76 = path->countBounce = path->countApex = 0;
    path->now = 0;
    path->free = BALL_PATH_SLOTS;
    path->ahead = 0;
    path->last = -1;
    resetTicks(path);
    BALL_getModuleState()->interceptionDone = 0;
    if (vx == 0 && vy == 0 && vz == 0) {
        path->pathFlags |= BALL_PATH_AT_REST;
        return;
    }
    path->pathFlags &= ~BALL_PATH_AT_REST;
    int32_t m = ticks == -1 ? kDefaultTicks : ticks > BALL_PATH_SLOTS ? BALL_PATH_SLOTS : ticks;
    BALL_predict(ball, path, m);
}

void BALL_predict(MatchBall *ball, BallPath *path, int32_t n)
{
    int32_t m = n < path->free ? n : path->free;
    bool wild = SETTINGS_getWildSpin(SETTINGS_get()) != 0;
    if (m > 0 && g_rollShortcut) {
        const RollBounds bounds = rollBounds(ball);
        for (int32_t i = 0; i < m;) {
            int32_t rolled = rollTicks(ball, path, bounds, m - i);
            if (rolled == 0)
                rolled = restTicks(path, bounds, m - i);
            if (rolled == 0) {
                predictTick(ball, path, wild);
                rolled = 1;
            }
            i += rolled;
        }
    } else {
        for (int32_t i = 0; i < m; i++)
            predictTick(ball, path, wild);
    }
    if (m > 0) {
        path->free -= m;
        path->ahead += m;
    }
    BallModuleState *state = BALL_getModuleState();
    if (AI_getState()->phase == PHASE_IN_PLAY && !ball->owner && path->ahead > kInterceptAhead &&
        !state->interceptionDone) {
        // Marked first, so that nothing the analysis calls starts it again.
        state->interceptionDone = 1;
        RACE_analyse();
    }
}

// The carried ball moves straight toward the hand point, with no drag or
// gravity, over the frame's ticks.
void BALL_predictCarried(MatchBall *ball, BallPath *path, int32_t n)
{
    path->pathFlags &= ~BALL_PATH_AT_REST;
    int32_t m = n < path->free ? n : path->free;
    GamePoint v = {0, 0, 0};
    if (BALL_getModuleState()->carriedFrames != 0 && m > 0) {
        int32_t share = FIX_recip(m << 16);
        v = {FX_mul(ball->handPoint.x - ball->pos16.x, share), FX_mul(ball->handPoint.y - ball->pos16.y, share),
             FX_mul(ball->handPoint.z - ball->pos16.z, share)};
    }
    v.x = FIX_clamp(v.x, -15 << 16, 15 << 16);
    v.y = FIX_clamp(v.y, -10 << 16, 10 << 16);
    v.z = FIX_clamp(v.z, -15 << 16, 15 << 16);
    ball->velocity = v;
    ball->speed = FX_octDistance(v.x, v.z);
    int32_t length = FIX_sqrt(FX_mul(v.x, v.x) + FX_mul(v.y, v.y) + FX_mul(v.z, v.z));
    if (length > 30 << 16) {
        int32_t scale = FIX_div(30 << 16, length);
        ball->velocity = {FX_mul(v.x, scale), FX_mul(v.y, scale), FX_mul(v.z, scale)};
    }
    path->vel = ball->velocity;
    for (int32_t i = 0; i < m; i++) {
        PathSlot *slot = moveOn(path);
        BALL_collideStep(ball, path, slot);
        finishSlot(path, slot);
    }
    path->free -= m;
    path->ahead += m;
}

void BALL_collideStep(MatchBall *ball, BallPath *path, PathSlot *slot)
{
    crossHeight(path, slot, BALL_HEIGHT_120, BALL_SLOT_CROSS_120, path->list120, &path->count120, &ball->point120,
                &ball->tick120Down);
    crossHeight(path, slot, BALL_HEIGHT_76, BALL_SLOT_CROSS_76, path->list76, &path->count76, &ball->point76,
                &ball->tick76Down);
    if (path->cur.y < 0)
        groundBounce(ball, path, slot);
    GOAL_testStep(ball, path, slot);
    outOfPlay(ball, path, slot);
    areas(path, slot);
    netCarryOver(path, slot);
}
