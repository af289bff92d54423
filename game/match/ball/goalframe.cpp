// The goal frame as one predicted step meets it: the walls, the posts and
// crossbar, the goal line in the mouth, and the net's faces from inside and
// outside. Each test gives the share t of the step at which contact happens;
// the earliest contact is answered at its point.
#include "game/match/ball/goal.h"

#include "game/match/ai.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/match/team.h"

#include "engine/math/fix.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kOne = 0x10000;
constexpr int32_t kNoContact = kOne + 1;
constexpr int32_t kContact2 = 144; // (p/2 + r)^2 and (b/2 + r)^2, whole units
constexpr int32_t kMargin = 10;    // how near the frame a step must come to be tested
constexpr int32_t kNetKeep = 0x2666;   // 0.15
constexpr int32_t kWallKeep = -0xC000; // -0.75
constexpr int32_t kBarKeep = 0xC000;   // 0.75
constexpr int32_t kCreep = 0x400;      // 1/64 a tick: the least roll off the bar
constexpr int32_t kBarReach = (12 << 16) + 0x100; // contact distance and a hair
constexpr int32_t kQuarterBack = -0x4000; // -0.25
constexpr uint32_t kPhaseGoal = 13;
constexpr int32_t kGoalAfterOut = 10; // ticks a goal may follow the ball going out

GoalFrame g_frame;

int32_t fx(int32_t whole)
{
    return whole << 16;
}

int32_t signOf(int32_t v)
{
    return v < 0 ? -1 : 1;
}

GamePoint along(const GamePoint &a, const GamePoint &b, int32_t t)
{
    return {a.x + FX_mul(t, b.x - a.x), a.y + FX_mul(t, b.y - a.y), a.z + FX_mul(t, b.z - a.z)};
}

// The slanted back faces: abs(z) at a height y (16.16) between the face at
// the ground and the face at the roof.
inline int32_t faceAt(int32_t ground, int32_t top, int32_t y)
{
    if (ground == top)
        return ground;
    return ground + (int32_t)(((int64_t)(top - ground) * y) / fx(g_frame.innerRoof));
}

inline int32_t innerBack(int32_t y)
{
    return faceAt(g_frame.backInnerGround, g_frame.backInnerTop, y);
}

inline int32_t outerBack(int32_t y)
{
    return faceAt(g_frame.backOuterGround, g_frame.backOuterTop, y);
}

uint64_t isqrt64(uint64_t n)
{
    uint64_t r = (uint64_t)std::sqrt((double)n);
    while (r * r > n)
        r--;
    while ((r + 1) * (r + 1) <= n)
        r++;
    return r;
}

// One step's tests share the step, the best contact so far and its kind.
struct Step {
    MatchBall *ball;
    BallPath *path;
    PathSlot *slot;
    GamePoint prev, cur;
    int32_t best = kNoContact;
    int32_t kind = GOAL_HIT_NONE;

    void take(int32_t t, int32_t k)
    {
        best = t;
        kind = k;
    }
};

// The step crossing a plane, given the step's ends as offsets from it along
// its axis (the plane at 0): the share t, or false. A step without extent
// on the axis crosses nothing; a short one counts only when it covers at
// least twice the remaining distance.
bool planeCross(int32_t from, int32_t to, int32_t best, int32_t *t)
{
    // Both ends on one side: the plane is met before the step or after it.
    if ((from > 0 && to > 0) || (from < 0 && to < 0))
        return false;
    int32_t extent = to - from;
    if (extent == 0)
        return false;
    int32_t rest = -from;
    if (std::abs(extent) < kOne && std::abs(extent) < 2 * (int64_t)std::abs(rest))
        return false;
    int32_t share = FIX_div(rest, extent);
    if (share < 0 || share >= best)
        return false;
    *t = share;
    return true;
}

// The plane tests: each the face's offset at both ends, then the bounds of
// the crossing point.
// A back face: from inside the inner faces, from behind the outer ones; its
// crossing lies within the face's width and between its
// ground and top lines.
bool hitBack(Step &s, bool inside, int32_t *t)
{
    int32_t sz = signOf(s.cur.z);
    int32_t from = inside ? sz * s.prev.z - innerBack(s.prev.y) : outerBack(s.prev.y) - sz * s.prev.z;
    int32_t to = inside ? sz * s.cur.z - innerBack(s.cur.y) : outerBack(s.cur.y) - sz * s.cur.z;
    if (!planeCross(from, to, s.best, t))
        return false;
    GamePoint c = along(s.prev, s.cur, *t);
    int32_t ground = inside ? g_frame.backInnerGround : g_frame.backOuterGround;
    int32_t top = inside ? g_frame.backInnerTop : g_frame.backOuterTop;
    int32_t lo = top < ground ? top : ground, hi = top < ground ? ground : top;
    int32_t az = std::abs(c.z);
    int32_t width = inside ? g_frame.innerHalfWidth : g_frame.outerHalfWidth;
    return std::abs(c.x) < fx(width) && (lo == hi || (az >= lo && az <= hi));
}

bool hitSideInside(Step &s, int32_t *t)
{
    int32_t sx = signOf(s.cur.x);
    int32_t face = fx(g_frame.innerHalfWidth);
    if (!planeCross(sx * s.prev.x - face, sx * s.cur.x - face, s.best, t))
        return false;
    GamePoint c = along(s.prev, s.cur, *t);
    int32_t az = std::abs(c.z);
    return az > fx(g_frame.L) && az < innerBack(c.y);
}

bool hitRoofInside(Step &s, int32_t *t)
{
    int32_t face = fx(g_frame.innerRoof);
    if (!planeCross(s.prev.y - face, s.cur.y - face, s.best, t))
        return false;
    GamePoint c = along(s.prev, s.cur, *t);
    int32_t az = std::abs(c.z);
    return std::abs(c.x) < fx(g_frame.innerHalfWidth) && az > fx(g_frame.L) && az < g_frame.backInnerTop;
}

bool crossLine(Step &s, int32_t *t)
{
    int32_t sz = signOf(s.cur.z);
    int32_t face = fx(g_frame.L + BALL_RADIUS);
    if (!planeCross(sz * s.prev.z - face, sz * s.cur.z - face, kNoContact, t))
        return false;
    GamePoint c = along(s.prev, s.cur, *t);
    return std::abs(c.x) <= fx(g_frame.innerHalfWidth) && c.y <= fx(g_frame.innerRoof);
}

bool hitRoofOutside(Step &s, int32_t *t)
{
    int32_t face = fx(g_frame.roofTop);
    if (!planeCross(face - s.prev.y, face - s.cur.y, s.best, t))
        return false;
    GamePoint c = along(s.prev, s.cur, *t);
    int32_t az = std::abs(c.z);
    return std::abs(c.x) < fx(g_frame.outerHalfWidth) && az > fx(g_frame.L) && az < g_frame.backOuterTop;
}

bool hitSideOutside(Step &s, int32_t *t)
{
    int32_t sx = signOf(s.cur.x);
    int32_t face = fx(g_frame.outerHalfWidth);
    if (!planeCross(face - sx * s.prev.x, face - sx * s.cur.x, s.best, t))
        return false;
    GamePoint c = along(s.prev, s.cur, *t);
    int32_t az = std::abs(c.z);
    return az > fx(g_frame.L) && az < outerBack(c.y) + fx(8);
}

void testWalls(Step &s)
{
    const BallPath *p = s.path;
    int32_t touchWall = fx(g_frame.W - BALL_RADIUS - 1);
    if (p->absX > touchWall && p->absX != p->absPrevX) {
        int32_t t = FIX_div(touchWall - p->absPrevX, p->absX - p->absPrevX);
        if (t < s.best)
            s.take(t, GOAL_HIT_TOUCH_WALL);
    }
    int32_t goalWall = fx(g_frame.L - BALL_RADIUS - 1);
    bool outsideMouth = s.cur.y > fx(g_frame.barY) || p->absX > fx(g_frame.postX);
    if (p->tickGoal < 0 && outsideMouth && p->absZ > goalWall && p->absZ != p->absPrevZ) {
        int32_t t = FIX_div(goalWall - p->absPrevZ, p->absZ - p->absPrevZ);
        if (t >= 0 && t < s.best)
            s.take(t, GOAL_HIT_GOAL_WALL);
    }
}

void testPostAndBar(Step &s)
{
    const BallPath *p = s.path;
    int32_t nearLine = fx(g_frame.L - g_frame.p - BALL_RADIUS - kMargin);
    int32_t farLine = fx(g_frame.L + BALL_RADIUS + kMargin);
    int32_t wide = fx(g_frame.g + g_frame.p + BALL_RADIUS + kMargin);
    bool nearZ = (p->absPrevZ >= nearLine && p->absPrevZ <= farLine) || (p->absZ >= nearLine && p->absZ <= farLine);
    bool nearX = p->absPrevX <= wide || p->absX <= wide;
    if (!nearZ || !nearX)
        return;
    int32_t axisZ = signOf(s.cur.z) * fx(g_frame.postZ);
    int32_t lowY = s.prev.y < s.cur.y ? s.prev.y : s.cur.y;
    int32_t highY = s.prev.y < s.cur.y ? s.cur.y : s.prev.y;
    int32_t maxX = p->absPrevX > p->absX ? p->absPrevX : p->absX;
    int32_t t;
    if (maxX >= fx(g_frame.g - BALL_RADIUS - kMargin) && lowY <= fx(g_frame.barY)) {
        int32_t axisX = signOf(s.cur.x) * fx(g_frame.postX);
        if (GOAL_circleHit(axisX - s.prev.x, axisZ - s.prev.z, s.cur.x - s.prev.x, s.cur.z - s.prev.z, kContact2,
                           s.best, &t))
            s.take(t, GOAL_HIT_POST);
    }
    if (highY >= fx(g_frame.H - BALL_RADIUS - kMargin) && lowY <= fx(g_frame.H + g_frame.b + BALL_RADIUS + kMargin)) {
        if (GOAL_circleHit(fx(g_frame.barY) - s.prev.y, axisZ - s.prev.z, s.cur.y - s.prev.y, s.cur.z - s.prev.z,
                           kContact2, s.best, &t))
            s.take(t, GOAL_HIT_BAR);
    }
}

// The goal: the ball's centre crosses L + r inside the mouth, no goal yet,
// no board rebound before and not more than 10 ticks after going out.
void goalRule(Step &s)
{
    BallPath *p = s.path;
    int32_t line = fx(g_frame.L + BALL_RADIUS);
    if (!(p->absZ > line && line >= p->absPrevZ))
        return;
    int32_t t;
    if (!crossLine(s, &t))
        return;
    if (p->tickGoal >= 0 || p->tickBoards >= 0 || (p->tickOut >= 0 && p->tickCount - p->tickOut > kGoalAfterOut))
        return;
    s.slot->flags |= BALL_SLOT_OUT | BALL_SLOT_GOAL;
    p->tickGoal = (int16_t)p->tickCount;
    MatchPlayer *kicker = s.ball->lastKicker;
    if (kicker && kicker->team->side != (uint32_t)(s.cur.z > 0))
        s.ball->flags |= BALL_SCORED;
}

void insideStep(Step &s)
{
    BallPath *p = s.path;
    int32_t t;
    if (p->absZ >= g_frame.backInnerTop &&
        (p->tickGoal >= 0 || AI_getState()->phase == kPhaseGoal || p->absPrevZ < fx(g_frame.L + BALL_RADIUS)) &&
        hitBack(s, true, &t))
        s.take(t, GOAL_HIT_BACK_INSIDE);
    if (p->absZ >= fx(g_frame.L)) {
        if (p->absX >= fx(g_frame.innerHalfWidth) && hitSideInside(s, &t))
            s.take(t, GOAL_HIT_SIDE_INSIDE);
        if (s.cur.y >= fx(g_frame.innerRoof) && hitRoofInside(s, &t))
            s.take(t, GOAL_HIT_ROOF_INSIDE);
    }
    goalRule(s);
}

void outsideNet(Step &s)
{
    BallPath *p = s.path;
    int32_t L = fx(g_frame.L);
    int32_t wide = fx(g_frame.outerHalfWidth);
    int32_t top = fx(g_frame.roofTop);
    if ((p->absPrevZ < L && p->absZ < L) ||
        (p->absPrevZ > g_frame.backOuterGround && p->absZ > g_frame.backOuterGround))
        return;
    if ((p->absPrevX > wide && p->absX > wide) || (s.prev.y > top && s.cur.y > top))
        return;
    int32_t t;
    if (p->absZ >= L && p->absX <= wide && hitSideOutside(s, &t))
        s.take(t, GOAL_HIT_SIDE_OUTSIDE);
    if (hitRoofOutside(s, &t))
        s.take(t, GOAL_HIT_ROOF_ABOVE);
    if (p->absZ <= g_frame.backOuterGround && hitBack(s, false, &t))
        s.take(t, GOAL_HIT_BACK_OUTSIDE);
}

// Reflection of the step's direction about the heading n from the axis to
// the contact; the speed in that plane halved.
void bounceOff(int32_t n, int32_t ia, int32_t ib, int32_t *va, int32_t *vb)
{
    int32_t in = FIX_atan2fine(ia, ib);
    int32_t dir = 2 * n - in;
    int32_t speed = FIX_hypot(*va, *vb) / 2;
    int32_t s, c;
    FIX_sincosfine(dir, &s, &c);
    *va = FX_mul(speed, s);
    *vb = FX_mul(speed, c);
}

int32_t sidePart(const GamePoint &c, int32_t cross, int32_t same)
{
    return signOf(c.x) == signOf(c.z) ? same : cross;
}

void enterNet(Step &s, int32_t part, const GamePoint &entry)
{
    BallPath *p = s.path;
    s.slot->flags |= BALL_slotPart(part) | BALL_SLOT_IN_NET;
    p->netMode = BALL_NET_HELD;
    p->netPart = part;
    p->netEntry = entry;
    s.ball->bouncePoint = {entry.x >> 16, entry.y >> 16, entry.z >> 16};
}

// The side net's entry point: moved along z by the ball's travel, kept
// between the goal line and the back of the net.
GamePoint sideEntry(const GamePoint &contact, int32_t vz)
{
    int32_t sz = signOf(contact.z);
    int32_t z = std::abs(contact.z + FX_mul(vz, 0x78000)); // 7.5
    int32_t lo = fx(g_frame.L + 2), hi = g_frame.backInnerGround - fx(2);
    z = z < lo ? lo : z > hi ? hi : z;
    return {contact.x, 0, sz * z};
}

void scaleNet(GamePoint *v, int32_t *reversed)
{
    v->x = FX_mul(v->x, kNetKeep);
    v->y = FX_mul(v->y, kNetKeep);
    v->z = FX_mul(v->z, kNetKeep);
    *reversed = -*reversed;
}

} // namespace

void GOAL_initFrame()
{
    const PitchGeometry *pitch = PITCH_get();
    GoalFrame &f = g_frame;
    f.L = pitch->halfLength;
    f.W = pitch->halfWidth;
    f.g = pitch->goalWidth / 2;
    f.p = pitch->postThickness;
    f.b = pitch->barThickness;
    f.H = pitch->crossbarHeight;
    int32_t r = BALL_RADIUS;
    f.postX = f.g + f.p / 2;
    f.postZ = f.L - f.p / 2;
    f.barY = f.H + f.b / 2 - r;
    f.innerHalfWidth = f.p / 2 - r + f.g;
    f.innerRoof = f.b / 2 - 2 * r + f.H;
    f.roofTop = f.b / 2 + f.H;
    f.outerHalfWidth = f.p / 2 + r + f.g;
    int32_t depthGround = pitch->goalDepth, depthTop = pitch->goalDepth;
    int32_t zG = fx(f.L + depthGround), zT = fx(f.L + depthTop);
    int32_t a = fx(r), c = fx(r);
    if (depthGround != depthTop) {
        int32_t phi = FIX_atan2fine(depthGround - depthTop, f.b / 2 + f.H) / 2;
        int32_t s, co;
        FIX_sincosfine(phi, &s, &co);
        a = FIX_div(FX_mul(fx(r), s), co);
        c = FIX_div(FX_mul(fx(r), co), s);
    }
    f.backOuterGround = zG + a;
    f.backInnerGround = zG - c;
    f.backInnerTop = zT - a;
    f.backOuterTop = zT + a;
}

const GoalFrame *GOAL_getFrame()
{
    return &g_frame;
}

int32_t GOAL_circleHit(int32_t px, int32_t pz, int32_t dx, int32_t dz, int32_t R2, int32_t best, int32_t *t)
{
    // In 1/128 units: fine enough for a slow step, and the squared cross
    // product of a fast one stays inside 64 bits.
    int64_t ax = px >> 9, az = pz >> 9, sx = dx >> 9, sz = dz >> 9;
    int64_t s = sx * sx + sz * sz;
    if (s == 0)
        return 0;
    int64_t cross = sx * az - sz * ax;
    int64_t k = s * ((int64_t)R2 << 14) - cross * cross;
    if (k < 0)
        return 0;
    int64_t dot = sx * ax + sz * az;
    int64_t share = ((dot - (int64_t)isqrt64((uint64_t)k)) << 16) / s;
    if (share < 0 || share >= best)
        return 0;
    *t = (int32_t)share;
    return 1;
}

namespace {

// A ball that meets the top half of the bar too slowly for the bounce to
// lift it clear for even one tick rests on the bar: halving such a bounce
// every tick would leave it balanced there for ever. It rolls instead: the
// push into the bar is taken off, what runs along the surface (gravity's
// share with it) is kept, and the ball moves on round the axis. Near the top,
// where gravity's share would round away, it creeps off at least kCreep a
// tick toward the side it lies on, toward the pitch when exactly on top.
bool rollOnBar(const MatchBall *ball, BallPath *path, const GamePoint &c, int32_t ny, int32_t nz)
{
    if (ny <= 0)
        return false;
    int32_t len = FIX_hypot(ny, nz);
    if (len == 0)
        return false;
    int32_t uy = FIX_div(ny, len), uz = FIX_div(nz, len);
    GamePoint &v = path->vel;
    int32_t into = -(FX_mul(v.y, uy) + FX_mul(v.z, uz));
    int32_t hold = FX_mul(-ball->gravity, uy);
    if (into < 0 || into / 2 >= hold)
        return false;
    int32_t side = nz > 0 ? 1 : nz < 0 ? -1 : -signOf(c.z);
    int32_t dy = -std::abs(uz), dz = side * uy; // downhill along the surface
    int32_t w = FX_mul(v.y, dy) + FX_mul(v.z, dz);
    if (w < kCreep && w > -kCreep)
        w = kCreep;
    v.y = FX_mul(w, dy);
    v.z = FX_mul(w, dz);
    v.x = FX_mul(v.x, kBarKeep);
    // On round the axis, a hair outside the contact distance so that the
    // next step starts outside the bar.
    int32_t ry = ny + v.y, rz = nz + v.z;
    int32_t r = FIX_hypot(ry, rz);
    int32_t keep = FIX_div(kBarReach, r);
    path->cur = {c.x, fx(g_frame.barY) + FX_mul(ry, keep), signOf(c.z) * fx(g_frame.postZ) + FX_mul(rz, keep)};
    return true;
}

} // namespace

GoalClearance GOAL_clearance()
{
    // The frame is tested from the reach line on, the goal wall beyond its
    // own line; the touch wall only when the walls are up.
    int32_t reach = fx(g_frame.L - g_frame.p - BALL_RADIUS - kMargin);
    int32_t goalWall = fx(g_frame.L - BALL_RADIUS - 1);
    bool walls = SETTINGS_getBoundaryWalls(SETTINGS_get()) != 0;
    GoalClearance c;
    c.z = walls && goalWall < reach ? goalWall + 1 : reach;
    c.x = walls ? fx(g_frame.W - BALL_RADIUS - 1) : INT32_MAX;
    return c;
}

void GOAL_testStep(MatchBall *ball, BallPath *path, PathSlot *slot)
{
    bool walls = SETTINGS_getBoundaryWalls(SETTINGS_get()) != 0;
    // Every frame and net test needs a step within reach of a goal line;
    // a ball held by the net is moved by the net alone.
    int32_t reach = fx(g_frame.L - g_frame.p - BALL_RADIUS - kMargin);
    bool frame = (path->absZ >= reach || path->absPrevZ >= reach) && path->netMode != BALL_NET_HELD;
    // A step that does not move meets nothing.
    bool still = path->prev.x == path->cur.x && path->prev.y == path->cur.y && path->prev.z == path->cur.z;
    if (still || (!walls && !frame))
        return;
    Step s;
    s.ball = ball;
    s.path = path;
    s.slot = slot;
    s.prev = path->prev;
    s.cur = path->cur;
    if (walls)
        testWalls(s);
    if (frame) {
        testPostAndBar(s);
        if (path->absPrevX <= fx(g_frame.p / 2 - BALL_RADIUS + 32 + g_frame.g) &&
            path->absPrevZ <= g_frame.backInnerGround && s.prev.y <= fx(g_frame.innerRoof))
            insideStep(s);
        outsideNet(s);
    }
    if (s.kind == GOAL_HIT_NONE)
        return;
    GamePoint contact = along(s.prev, s.cur, s.best);
    GOAL_resolveHit(ball, path, slot, s.kind, &contact);
    path->absX = std::abs(path->cur.x);
    path->absZ = std::abs(path->cur.z);
}

void GOAL_resolveHit(MatchBall *ball, BallPath *path, PathSlot *slot, int32_t kind, const GamePoint *contact)
{
    Step s;
    s.ball = ball;
    s.path = path;
    s.slot = slot;
    s.prev = path->prev;
    s.cur = path->cur;
    const GamePoint c = *contact;
    GamePoint &v = path->vel;
    int32_t sx = signOf(c.x), sz = signOf(c.z);
    switch (kind) {
    case GOAL_HIT_POST: {
        if (path->tickFrame < 0)
            path->tickFrame = (int16_t)path->tickCount;
        slot->flags |= BALL_SLOT_POST;
        int32_t n = FIX_atan2fine(c.x - sx * fx(g_frame.postX), c.z - sz * fx(g_frame.postZ));
        bounceOff(n, s.prev.x - s.cur.x, s.prev.z - s.cur.z, &v.x, &v.z);
        v.y /= 2;
        path->cur = c;
        break;
    }
    case GOAL_HIT_BAR: {
        if (path->tickFrame < 0)
            path->tickFrame = (int16_t)path->tickCount;
        slot->flags |= BALL_SLOT_BAR;
        int32_t ny = c.y - fx(g_frame.barY), nz = c.z - sz * fx(g_frame.postZ);
        if (rollOnBar(ball, path, c, ny, nz))
            break;
        int32_t n = FIX_atan2fine(ny, nz);
        bounceOff(n, s.prev.y - s.cur.y, s.prev.z - s.cur.z, &v.y, &v.z);
        v.x = FX_mul(v.x, kBarKeep);
        path->cur = c;
        break;
    }
    case GOAL_HIT_TOUCH_WALL:
    case GOAL_HIT_GOAL_WALL: {
        slot->flags |= BALL_SLOT_WALL;
        int32_t &w = kind == GOAL_HIT_TOUCH_WALL ? v.x : v.z;
        w = FX_mul(w, kWallKeep);
        if (ball->flags & BALL_IN_HANDS)
            w = FIX_clamp(w, -fx(5), fx(5));
        path->cur = c;
        break;
    }
    case GOAL_HIT_ROOF_INSIDE:
        v.y = 0;
        path->netPrev = s.prev;
        goalRule(s);
        enterNet(s, GOAL_PART_ROOF_INSIDE, {c.x, 0, c.z});
        GOAL_netRebound(path);
        v.x /= 2;
        v.z /= 2;
        path->cur = {c.x, c.y - kOne, c.z};
        break;
    case GOAL_HIT_SIDE_INSIDE:
        path->netPrev = s.prev;
        if (path->absPrevZ < g_frame.backInnerTop && path->absZ < g_frame.backInnerTop)
            goalRule(s);
        enterNet(s, sidePart(c, GOAL_PART_SIDE_INSIDE_CROSS, GOAL_PART_SIDE_INSIDE_SAME), sideEntry(c, v.z));
        GOAL_netRebound(path);
        scaleNet(&v, &v.x);
        path->cur = {c.x - sx * kOne, c.y, c.z};
        break;
    case GOAL_HIT_BACK_INSIDE: {
        path->netPrev = s.prev;
        goalRule(s);
        int32_t limit = fx(g_frame.innerHalfWidth - 16);
        enterNet(s, GOAL_PART_BACK_INSIDE, {FIX_clamp(c.x + 5 * v.x, -limit, limit), 0, c.z});
        GOAL_netRebound(path);
        scaleNet(&v, &v.z);
        path->cur = {c.x, c.y, c.z - sz * kOne};
        break;
    }
    case GOAL_HIT_ROOF_ABOVE:
        path->netPrev = s.prev;
        enterNet(s, GOAL_PART_ROOF_ABOVE, {c.x, c.y - fx(6), c.z});
        break;
    case GOAL_HIT_SIDE_OUTSIDE:
        path->netPrev = s.prev;
        enterNet(s, sidePart(c, GOAL_PART_SIDE_OUTSIDE_CROSS, GOAL_PART_SIDE_OUTSIDE_SAME), sideEntry(c, v.z));
        scaleNet(&v, &v.x);
        path->cur = {c.x + sx * kOne, c.y, c.z};
        break;
    case GOAL_HIT_BACK_OUTSIDE:
        path->netPrev = s.prev;
        enterNet(s, GOAL_PART_BACK_OUTSIDE, {c.x, 0, sz * g_frame.backOuterGround});
        scaleNet(&v, &v.z);
        path->cur = {c.x, c.y, c.z + sz * kOne};
        break;
    default:
        break;
    }
}

void GOAL_netRebound(BallPath *path)
{
    GamePoint &v = path->vel;
    const GamePoint &c = path->cur;
    auto further = [](int32_t velocity, int32_t position) { return (velocity < 0) == (position < 0) && velocity; };
    int32_t gi = fx(g_frame.innerHalfWidth);
    switch (path->netPart) {
    case GOAL_PART_ROOF_INSIDE:
        if (std::abs(c.x) >= gi && further(v.x, c.x))
            v.x = FX_mul(v.x, kQuarterBack);
        if (std::abs(c.z) >= g_frame.backInnerTop && further(v.z, c.z))
            v.z = FX_mul(v.z, kQuarterBack);
        break;
    case GOAL_PART_SIDE_INSIDE_CROSS:
    case GOAL_PART_SIDE_INSIDE_SAME:
        if (c.y >= fx(g_frame.innerRoof) && v.y > 0)
            v.y = FX_mul(v.y, kQuarterBack);
        if (std::abs(c.z) >= g_frame.backInnerTop && further(v.z, c.z))
            v.z = FX_mul(v.z, kQuarterBack);
        break;
    case GOAL_PART_BACK_INSIDE:
        if (std::abs(c.x) >= gi && further(v.x, c.x))
            v.x = FX_mul(v.x, kQuarterBack);
        break;
    default:
        break;
    }
}

int32_t GOAL_faceOffset(int32_t part, int32_t sx, int32_t sz, const GamePoint *p)
{
    switch (part) {
    case GOAL_PART_ROOF_INSIDE:
        return p->y - fx(g_frame.innerRoof);
    case GOAL_PART_SIDE_INSIDE_CROSS:
    case GOAL_PART_SIDE_INSIDE_SAME:
        return sx * p->x - fx(g_frame.innerHalfWidth);
    case GOAL_PART_BACK_INSIDE:
        return sz * p->z - innerBack(p->y);
    case GOAL_PART_ROOF_ABOVE:
        return fx(g_frame.roofTop) - p->y;
    case GOAL_PART_SIDE_OUTSIDE_CROSS:
    case GOAL_PART_SIDE_OUTSIDE_SAME:
        return fx(g_frame.outerHalfWidth) - sx * p->x;
    case GOAL_PART_BACK_OUTSIDE:
        return outerBack(p->y) - sz * p->z;
    default:
        return -1;
    }
}
