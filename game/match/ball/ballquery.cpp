// The queries on the predicted path: slots by tick, the flight's events,
// positions and velocities ahead, and walks of the path against a plane and
// a height. Only the queries that may extend the prediction integrate.
#include "game/match/ball/ballflight.h"

#include "game/match/ball/kick.h"
#include "game/match/ai.h"

#include "engine/math/fix.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kOne = 0x10000;
constexpr int32_t kExtendStep = 15;
constexpr int32_t kHeightWalkLimit = 301;

// The walk in progress: the next slot, how many predicted slots remain, the
// point and side (or height offset) before it, and that point's slot (-1 for
// the present position).
struct Walk {
    int32_t active;
    int32_t slot, remaining, walked;
    GamePoint before;
    int32_t beforeSide;
    int32_t beforeSlot;
    GamePoint point, normal;
    int32_t height;
};
struct Queries {
    Walk plane, height;
};
Queries g_queries;

MatchBall &ball()
{
    return *MATCH_getBall();
}

BallPath &path()
{
    return MATCH_getBall()->path;
}

GamePoint pointOf(const PathSlot &s)
{
    return {s.x, s.y, s.z};
}

GamePoint wholeOf(const GamePoint &p)
{
    return {p.x >> 16, p.y >> 16, p.z >> 16};
}

int32_t slotAhead(int32_t t)
{
    return (path().now + t - 1) % BALL_PATH_SLOTS;
}

// Makes slot t (1 = the next tick) predicted when it may: false when t is
// beyond the prediction and cannot be reached.
bool reach(int32_t t, int32_t mayExtend)
{
    BallPath &p = path();
    if (t <= p.ahead)
        return true;
    if (!mayExtend || t > BALL_PATH_SLOTS)
        return false;
    BALL_predict(&ball(), &p, t - p.ahead);
    return t <= p.ahead;
}

int32_t *eventTick(int32_t kind)
{
    MatchBall &b = ball();
    switch (kind) {
    case BALL_EVENT_DOWN_120:
        return &b.tick120Down;
    case BALL_EVENT_DOWN_76:
        return &b.tick76Down;
    case BALL_EVENT_BOUNCE:
        return &b.firstBounceTick;
    default:
        return nullptr;
    }
}

// Extends the path 15 ticks at a time while the event is unknown, not for a
// ball in the hands (its path is only ever the frame's carry).
void extendUntilKnown(const int32_t *tick)
{
    MatchBall &b = ball();
    while (*tick == -1) {
        if ((b.flags & BALL_IN_HANDS) && b.frameContact == BALL_FRAME_NONE)
            return;
        int32_t before = path().ahead;
        BALL_predict(&b, &path(), kExtendStep);
        if (path().ahead - before < kExtendStep)
            return;
    }
}

int32_t cappedAhead(int32_t t)
{
    const MatchBall &b = ball();
    const BallPath &p = path();
    bool rests = p.tickRest >= 0 && p.tickRest < p.tickCount;
    bool still = b.velocity.x == 0 && b.velocity.y == 0 && b.velocity.z == 0 && b.pos16.y == 0;
    if (!rests && !still)
        return t;
    int32_t cap = (int32_t)(p.launchTick + (uint32_t)p.tickCount - AI_getTickCount()) - 1;
    return t > cap ? cap : t;
}

int32_t sign(int32_t v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

int32_t planeSide(const Walk &w, const GamePoint &at)
{
    return sign(FX_mul(at.x - w.point.x, w.normal.x) + FX_mul(at.y - w.point.y, w.normal.y) +
                FX_mul(at.z - w.point.z, w.normal.z));
}

void beginWalk(Walk &w)
{
    const BallPath &p = path();
    w.slot = p.now;
    w.remaining = p.ahead;
    w.walked = 0;
    w.before = ball().pos16;
    w.beforeSlot = -1;
    w.active = p.ahead > 0;
}

int32_t nextSlot(int32_t slot)
{
    return slot + 1 >= BALL_PATH_SLOTS ? 0 : slot + 1;
}

int32_t previousSlot(int32_t slot)
{
    return slot == 0 ? BALL_PATH_SLOTS - 1 : slot - 1;
}

// The walk's state after one more step onto slot, whose side (or height
// offset) is side.
void stepTo(Walk &w, int32_t slot, int32_t side, int32_t remaining, int32_t walked)
{
    w.before = pointOf(path().slots[slot]);
    w.beforeSide = side;
    w.beforeSlot = slot;
    w.slot = nextSlot(slot);
    w.remaining = remaining - 1;
    w.walked = walked + 1;
}

// The point before the crossing: the walk's own copy when this call has not
// stepped yet, else the slot stepped onto last (unchanged within the call).
GamePoint pointBefore(const Walk &w, int32_t beforeSlot, bool stepped)
{
    return stepped ? pointOf(path().slots[beforeSlot]) : w.before;
}

uint32_t flagsBefore(int32_t beforeSlot)
{
    return beforeSlot < 0 ? ball().slotFlags : path().slots[beforeSlot].flags;
}

// A walk that found no more crossings keeps where it ended.
void endWalk(Walk &w, int32_t slot, int32_t beforeSide, int32_t beforeSlot, bool stepped, int32_t remaining,
             int32_t walked)
{
    w.before = pointBefore(w, beforeSlot, stepped);
    w.beforeSide = beforeSide;
    w.beforeSlot = beforeSlot;
    w.slot = slot;
    w.remaining = remaining;
    w.walked = walked;
    w.active = 0;
}

// The walks step in locals and store their state once, at the crossing or
// at the end: the stores of each step into the walk's record made the
// compiler read the path and the plane again.
int32_t planeCrossNext(Walk &w, GamePoint *point, int32_t *ticksAhead, uint32_t *flags, int32_t *positiveSide)
{
    if (!w.active)
        return 0;
    const BallPath &p = path();
    const GamePoint q = w.point, n = w.normal;
    int32_t slot = w.slot, remaining = w.remaining, walked = w.walked;
    int32_t beforeSide = w.beforeSide, beforeSlot = w.beforeSlot;
    bool stepped = false;
    for (; remaining > 0; remaining--, walked++) {
        const PathSlot &s = p.slots[slot];
        int32_t side = sign(FX_mul(s.x - q.x, n.x) + FX_mul(s.y - q.y, n.y) + FX_mul(s.z - q.z, n.z));
        if (beforeSide != 0 && side != beforeSide) {
            *point = pointBefore(w, beforeSlot, stepped);
            *ticksAhead = beforeSlot < 0 ? 0 : BALL_slotTicksAhead(&p, beforeSlot);
            *flags = flagsBefore(beforeSlot);
            *positiveSide = beforeSide > 0;
            stepTo(w, slot, side, remaining, walked);
            return 1;
        }
        beforeSide = side;
        beforeSlot = slot;
        slot = nextSlot(slot);
        stepped = true;
    }
    endWalk(w, slot, beforeSide, beforeSlot, stepped, remaining, walked);
    return 0;
}

// A step on one side of the height crosses nothing until a slot reaches or
// passes it, so a run of slots on that side is passed on its sign alone;
// the offset the walk keeps is that of the run's last slot, read once.
int32_t heightCrossNext(Walk &w, GamePoint *point, int32_t *ticksAhead, uint32_t *flags)
{
    if (!w.active)
        return 0;
    const BallPath &p = path();
    const PathSlot *slots = p.slots;
    const int32_t height = w.height;
    const int32_t steps = w.walked < kHeightWalkLimit ? std::min(w.remaining, kHeightWalkLimit - w.walked) : 0;
    int32_t slot = w.slot, was = w.beforeSide, taken = 0;
    while (taken < steps) {
        if (was != 0) {
            int32_t from = taken;
            if (was > 0) {
                while (taken < steps && slots[slot].y - height > 0)
                    slot = nextSlot(slot), taken++;
            } else {
                while (taken < steps && slots[slot].y - height < 0)
                    slot = nextSlot(slot), taken++;
            }
            if (taken > from)
                was = slots[previousSlot(slot)].y - height;
            if (taken == steps)
                break;
        }
        const PathSlot &s = slots[slot];
        int32_t offset = s.y - height;
        if ((was > 0 && offset <= 0) || (was < 0 && offset >= 0)) {
            int32_t beforeSlot = taken > 0 ? previousSlot(slot) : w.beforeSlot;
            int32_t ticks = BALL_slotTicksAhead(&p, slot);
            if (std::abs(was) < std::abs(offset)) {
                *point = pointBefore(w, beforeSlot, taken > 0);
                *ticksAhead = ticks - 1;
                *flags = flagsBefore(beforeSlot);
            } else {
                *point = pointOf(s);
                *ticksAhead = ticks;
                *flags = s.flags;
            }
            stepTo(w, slot, offset, w.remaining - taken, w.walked + taken);
            return *ticksAhead >= 0;
        }
        was = offset;
        slot = nextSlot(slot), taken++;
    }
    endWalk(w, slot, was, taken > 0 ? previousSlot(slot) : w.beforeSlot, taken > 0, w.remaining - taken,
            w.walked + taken);
    return 0;
}

} // namespace

int32_t BALL_slotTicksAhead(const BallPath *p, int32_t slot)
{
    if (slot < 0 || slot >= BALL_PATH_SLOTS)
        return -1;
    int32_t k = (slot - p->now + BALL_PATH_SLOTS) % BALL_PATH_SLOTS + 1;
    return k > p->ahead ? -1 : k;
}

int32_t BALL_predictIndex(const BallPath *p, int32_t t)
{
    if (t < 0 || t > p->tickCount)
        return -1;
    return (p->now + t) % BALL_PATH_SLOTS;
}

int32_t BALL_pathPoint16At(int32_t tick, GamePoint *point, int32_t *ticksFromNow, uint32_t *flags)
{
    const MatchBall &b = ball();
    const BallPath &p = path();
    // A tick not yet predicted would read a stale slot.
    if (tick < 0 || tick < b.ticksPlayed || tick >= p.tickCount)
        return 0;
    const PathSlot &s = p.slots[tick % BALL_PATH_SLOTS];
    *point = pointOf(s);
    *ticksFromNow = tick - b.ticksPlayed;
    *flags = s.flags;
    return 1;
}

int32_t BALL_pathPointAt(int32_t tick, GamePoint *point, int32_t *ticksFromNow, uint32_t *flags)
{
    GamePoint p16;
    if (!BALL_pathPoint16At(tick, &p16, ticksFromNow, flags))
        return 0;
    *point = wholeOf(p16);
    return 1;
}

int32_t BALL_timeToEvent(int32_t kind)
{
    int32_t *tick = eventTick(kind);
    if (!tick)
        return -1;
    extendUntilKnown(tick);
    return *tick;
}

const GamePoint *BALL_pointOfEvent(int32_t kind)
{
    int32_t *tick = eventTick(kind);
    if (!tick)
        return nullptr;
    extendUntilKnown(tick);
    MatchBall &b = ball();
    return kind == BALL_EVENT_DOWN_120 ? &b.point120 : kind == BALL_EVENT_DOWN_76 ? &b.point76 : &b.bouncePoint;
}

int32_t BALL_velocityIn(int32_t t, int32_t mayExtend, GamePoint *out)
{
    if (t == 0) {
        *out = ball().velocity;
        return 2;
    }
    if (t < 0 || !reach(t, mayExtend))
        return 0;
    GamePoint at = pointOf(path().slots[slotAhead(t)]);
    GamePoint before = t == 1 ? ball().pos16 : pointOf(path().slots[slotAhead(t - 1)]);
    *out = {at.x - before.x, at.y - before.y, at.z - before.z};
    return 2;
}

int32_t BALL_positionIn(int32_t t, int32_t mayExtend, GamePoint *out, uint32_t *flags)
{
    const MatchBall &b = ball();
    if (t == 0) {
        *out = b.pos;
        *flags = b.slotFlags;
        return 2;
    }
    if (t < 0 || !reach(t, mayExtend)) {
        *out = b.pos;
        *flags = 0;
        return 0;
    }
    const PathSlot &s = path().slots[slotAhead(t)];
    *out = wholeOf(pointOf(s));
    *flags = s.flags;
    return 2;
}

int32_t BALL_apexOfStep(int32_t height, int32_t rise)
{
    // A ball that does not rise peaks where it is: no ticks to the apex and
    // no height gained, whatever the flight's constants. Most asks are of a
    // rolling ball, and the logarithm is the dear part of the answer.
    return rise == 0 ? height : KICK_apexHeight(height, KICK_ticksToApex(rise));
}

int32_t BALL_apexHeightIn(int32_t t, int32_t mayExtend, int32_t *height)
{
    GamePoint step;
    if (!BALL_velocityIn(t, mayExtend, &step))
        return 0;
    int32_t y = t == 0 ? ball().pos16.y : path().slots[slotAhead(t)].y;
    *height = BALL_apexOfStep(y, step.y);
    return 2;
}

int32_t BALL_positionAhead(int32_t t, int32_t mayExtend, GamePoint *out, uint32_t *flags)
{
    return BALL_positionIn(cappedAhead(t), mayExtend, out, flags);
}

int32_t BALL_velocityAhead(int32_t t, int32_t mayExtend, GamePoint *out)
{
    return BALL_velocityIn(cappedAhead(t), mayExtend, out);
}

int32_t BALL_apexHeightAhead(int32_t t, int32_t mayExtend, int32_t *height)
{
    return BALL_apexHeightIn(cappedAhead(t), mayExtend, height);
}

int32_t BALL_stateAhead(int32_t t, BallAhead *out)
{
    const MatchBall &b = ball();
    t = cappedAhead(t);
    if (t == 0) {
        *out = {b.pos, b.slotFlags, b.velocity, b.pos16.y};
        return 2;
    }
    if (t < 0 || !reach(t, 0))
        return 0;
    int32_t slot = slotAhead(t);
    const PathSlot &s = path().slots[slot];
    GamePoint at = pointOf(s);
    GamePoint before = t == 1 ? b.pos16 : pointOf(path().slots[previousSlot(slot)]);
    *out = {wholeOf(at), s.flags, {at.x - before.x, at.y - before.y, at.z - before.z}, at.y};
    return 2;
}

int32_t BALL_nextEventTick(int32_t list, int32_t tick)
{
    const BallPath &p = path();
    const int16_t *entries;
    int32_t count;
    switch (list) {
    case BALL_LIST_120:
        entries = p.list120, count = p.count120;
        break;
    case BALL_LIST_76:
        entries = p.list76, count = p.count76;
        break;
    case BALL_LIST_BOUNCE:
        entries = p.listBounce, count = p.countBounce;
        break;
    case BALL_LIST_APEX:
        entries = p.listApex, count = p.countApex;
        break;
    default:
        return -1;
    }
    for (int32_t i = 0; i < count; i++) {
        if (entries[i] > tick)
            return entries[i];
    }
    return -1;
}

int32_t BALL_planeCrossBegin(const GamePoint *point, const GamePoint *normal)
{
    Walk &w = g_queries.plane;
    beginWalk(w);
    if (!w.active)
        return 0;
    w.point = *point;
    w.normal = *normal;
    while (std::abs(w.normal.x) > kOne || std::abs(w.normal.y) > kOne || std::abs(w.normal.z) > kOne)
        w.normal = {w.normal.x / 2, w.normal.y / 2, w.normal.z / 2};
    w.beforeSide = planeSide(w, w.before);
    return 1;
}

int32_t BALL_planeCrossNext(GamePoint *point, int32_t *ticksAhead, uint32_t *flags, int32_t *positiveSide)
{
    return planeCrossNext(g_queries.plane, point, ticksAhead, flags, positiveSide);
}

int32_t BALL_heightCrossBegin(int32_t height)
{
    Walk &w = g_queries.height;
    beginWalk(w);
    w.height = height;
    w.beforeSide = w.before.y - height;
    return w.active;
}

int32_t BALL_heightCrossNext(GamePoint *point, int32_t *ticksAhead, uint32_t *flags)
{
    return heightCrossNext(g_queries.height, point, ticksAhead, flags);
}
