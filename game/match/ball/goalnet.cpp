// The net holding the ball (the roof's sag, the pull back toward the entry
// point, the release), the advertising boards around the pitch and the
// reflection of the path's velocity off a plane.
#include "game/match/ball/goal.h"

#include "engine/math/fix.h"
#include "engine/math/fmath.h"

#include <cstdlib>

namespace {

constexpr int32_t kReleaseTicks = 60;
constexpr int32_t kNetDamp = 0xC000;     // 0.75
constexpr int32_t kPull = 0xCCCC;        // 0.8
constexpr int32_t kPullMaxSpeed = 16 << 16;
constexpr int32_t kRoofFast = 0x400000;  // 64.0: the squared speed that skids along the roof
constexpr int32_t kRoofBounce = -0x4CCC; // -0.3
constexpr int32_t kRoofSkid = 0x3333;    // 0.2
constexpr int32_t kSagStop = 327;        // 0.005
constexpr int32_t kSagSoft = 0xFAE1;     // 0.98
constexpr int32_t kSagHard = 0x4CCC;     // 0.3
constexpr int32_t kSin10 = 11380, kCos10 = 64540;

int32_t signOf(int32_t v)
{
    return v < 0 ? -1 : 1;
}

int32_t fx(int32_t whole)
{
    return whole << 16;
}

// The roof hangs between the bar and the back frame: below the roof line,
// and clear of both edges by a tenth of the roof's depth, a ball pressing
// into it meets a slope whose normal halves the angle between the two
// edges: a drop of 2.0 a tick or more is mostly absorbed (0.3), a slower one
// bounces back (0.98), and a bounce that cannot lift the ball leaves it
// resting, gravity cancelled.
void roofSag(BallPath *path)
{
    const GoalFrame &f = *GOAL_getFrame();
    GamePoint &c = path->cur;
    GamePoint &v = path->vel;
    int32_t rt = fx(f.roofTop);
    if (c.y < rt) {
        int32_t sz = signOf(c.z);
        int32_t up = rt - c.y;
        int32_t toBar = std::abs(c.z) - fx(f.L);
        int32_t toBack = f.backOuterTop - std::abs(c.z);
        int32_t clear = (f.backOuterTop - fx(f.L)) / 10;
        if (FIX_hypot(toBar, up) > clear && FIX_hypot(toBack, up) > clear && toBar > 0 && toBack > 0) {
            int32_t bisector = (FIX_atan2fine(up, -toBar) + FIX_atan2fine(up, toBack)) / 2;
            int32_t s, co;
            FIX_sincosfine(bisector, &s, &co);
            GamePoint n = {0, s, sz * co};
            int32_t into = FX_mul(v.x, n.x) + FX_mul(v.y, n.y) + FX_mul(v.z, n.z);
            if (into < 0) {
                BALL_reflectPath(path, &n, -v.y < fx(2) ? kSagSoft : kSagHard);
                // The stop reads the vertical speed the bounce leaves after this
                // tick's drag and gravity: a bounce too weak to lift the ball
                // against them would be undone every tick, and the ball would
                // sink through the net at half a tick's gravity a tick.
                const MatchBall *ball = MATCH_getBall();
                if (v.y - FX_mul(v.y, ball->airDragY) + ball->gravity < kSagStop)
                    v = {0, -ball->gravity, 0};
            }
        }
    }
    if (std::abs(c.x) > fx(f.outerHalfWidth) && (v.x < 0) == (c.x < 0))
        v.x = -v.x;
}

// Everywhere else the net damps the ball and draws it back to where it came in.
void pullBack(BallPath *path)
{
    GamePoint &c = path->cur;
    GamePoint &v = path->vel;
    v = {FX_mul(v.x, kNetDamp), FX_mul(v.y, kNetDamp), FX_mul(v.z, kNetDamp)};
    GamePoint d = {path->netEntry.x - c.x, path->netEntry.y - c.y, path->netEntry.z - c.z};
    int32_t wx = d.x >> 16, wy = d.y >> 16, wz = d.z >> 16;
    int32_t n = (int32_t)MATH_isqrt((uint32_t)(wx * wx + wy * wy + wz * wz));
    if (n < 5)
        n = 5;
    int32_t share = kPull / n;
    int32_t before = FX_octDistance(v.x, v.z);
    v.x += FX_mul(d.x, share);
    v.y += FX_mul(d.y, share);
    v.z += FX_mul(d.z, share);
    int32_t after = FX_octDistance(v.x, v.z);
    if (after > before && after > kPullMaxSpeed) {
        int32_t heading = FIX_atan2fine(v.x, v.z);
        int32_t s, co;
        FIX_sincosfine(heading, &s, &co);
        v.x = FX_mul(kPullMaxSpeed, s);
        v.z = FX_mul(kPullMaxSpeed, co);
    }
}

} // namespace

void GOAL_netMotion(BallPath *path)
{
    const GoalFrame &f = *GOAL_getFrame();
    int32_t part = path->netPart;
    int32_t sx = signOf(path->netPrev.x), sz = signOf(path->netPrev.z);
    // Free once the ball is back on the near side of the face it touched.
    bool deepInBack = part == 4 && std::abs(path->cur.z) > f.backInnerGround + fx(16);
    if (!deepInBack && GOAL_faceOffset(part, sx, sz, &path->cur) < 0) {
        path->netMode = BALL_NET_LEAVING;
        path->netCountdown = kReleaseTicks;
    }
    if (part != 5) {
        pullBack(path);
        return;
    }
    GamePoint &v = path->vel;
    if (FX_mul(v.x, v.x) + FX_mul(v.z, v.z) > kRoofFast) {
        v.y = FIX_clamp(FX_mul(v.y, kRoofBounce), fx(3), fx(5));
        v.x = FX_mul(v.x, kRoofSkid);
        v.z = FX_mul(v.z, kRoofSkid);
        return;
    }
    roofSag(path);
}

int32_t BALL_hitBoards(const GamePoint *prev, const GamePoint *cur, GamePoint *normal)
{
    const GoalFrame &f = *GOAL_getFrame();
    int32_t result = -1;
    int32_t ax = std::abs(cur->x), az = std::abs(cur->z);
    if (ax > fx(428) && ax < fx(f.W - 20) && (prev->y < fx(48) || cur->y < fx(48))) {
        int32_t D = fx(f.L + 130);
        if (std::abs(prev->z) < prev->y + D && az >= cur->y + D) {
            *normal = {0, kSin10, -signOf(cur->z) * kCos10};
            result = 0x8000;
        }
    }
    if (az > fx(426) && az < fx(f.L - 362) && (prev->y < fx(80) || cur->y < fx(80))) {
        int32_t D = fx(f.W + 96);
        if (std::abs(prev->x) < prev->y + D && ax >= cur->y + D) {
            *normal = {-signOf(cur->x) * kCos10, kSin10, 0};
            result = 0x8000;
        }
    }
    return result;
}

void BALL_reflectPath(BallPath *path, const GamePoint *n, int32_t k)
{
    GamePoint &v = path->vel;
    int32_t length = FIX_sqrt(FX_mul(v.x, v.x) + FX_mul(v.y, v.y) + FX_mul(v.z, v.z));
    GamePoint d = {0, 0, 0};
    if (length != 0)
        d = {FIX_div(-v.x, length), FIX_div(-v.y, length), FIX_div(-v.z, length)};
    int32_t dn = FX_mul(d.x, n->x) + FX_mul(d.y, n->y) + FX_mul(d.z, n->z);
    int32_t scale = FX_mul(k, length);
    v = {FX_mul(2 * FX_mul(dn, n->x) - d.x, scale), FX_mul(2 * FX_mul(dn, n->y) - d.y, scale),
         FX_mul(2 * FX_mul(dn, n->z) - d.z, scale)};
}
