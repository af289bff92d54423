// Ticks for a player to meet a moving object: from the first tick that can
// work (when the object moves away at an angle, the perpendicular distance
// over the player's speed), the first tick at which the velocity he needs is
// within his speed and no longer falling.
#include "game/match/player/intercept.h"

#include "engine/math/fix.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kLastTick = 179;
constexpr int32_t kNoSpeed = 10000;
constexpr int32_t kStraight = 14;
constexpr int32_t kSideways = 256;

struct InterceptModule {
    int32_t reciprocals[PLAYER_RECIPROCALS];
    bool filled;
};
InterceptModule g_intercept;

void moveOn(GamePoint *out, int32_t n, int32_t wx, int32_t wz)
{
    out->x += n * wx;
    out->z += n * wz;
}

// The least size one axis of the needed velocity, FX_mul(d, r) + w, can
// have: FX_mul keeps d's sign, so an object moving away along the axis needs
// at least its own speed there; one coming closer at most FX_mul's size
// less (its rounding takes a negative product no further from zero than a
// positive one).
int32_t leastAxis(int32_t d, int32_t w, int32_t r)
{
    int32_t size = std::abs(w);
    if ((d >= 0 && w >= 0) || (d <= 0 && w <= 0))
        return size;
    int64_t most = ((d < 0 ? -(int64_t)d : d) * r + 0x8000) >> 16;
    return most < size ? size - (int32_t)most : 0;
}

// Whether the speed needed to meet the object is above s at tick t and at
// every later tick. The needed velocity is d / t + w; the d / t part only
// shrinks as t grows, so each axis's least size only rises, and
// FX_octDistance never falls when either axis grows: once the least sizes
// measure above s, no later tick can meet.
bool outrunFrom(int32_t t, const int32_t *inverse, int32_t dx, int32_t dz, int32_t wx, int32_t wz, int32_t s)
{
    return FX_octDistance(leastAxis(dx, wx, inverse[t]), leastAxis(dz, wz, inverse[t])) > s;
}

// Of the next n steps of a coordinate c by w, the first that leaves
// [-limit, limit]; n + 1 when none does.
int64_t stepsToLeave(int64_t c, int64_t w, int64_t limit, int64_t n)
{
    if (w < 0)
        c = -c, w = -w;
    if (c + w > limit || c + w < -limit)
        return 1;
    if (w == 0)
        return n + 1;
    int64_t k = (limit - c) / w + 1; // the first step past the upper edge
    return k <= n ? k : n + 1;
}

// With no meeting left, the object only runs on, to the limits or the last
// tick: the point goes where the full walk would leave it.
int32_t runOut(int32_t t, GamePoint *out, int32_t wx, int32_t wz, int32_t xLimit, int32_t zLimit)
{
    int64_t n = kLastTick - t + 1;
    int64_t k = std::min(stepsToLeave(out->x, wx, xLimit, n), stepsToLeave(out->z, wz, zLimit, n));
    moveOn(out, (int32_t)std::min(k, n), wx, wz);
    return -1;
}

} // namespace

void PLAYER_initReciprocals()
{
    g_intercept.reciprocals[0] = 0;
    for (int32_t k = 1; k < PLAYER_RECIPROCALS; k++)
        g_intercept.reciprocals[k] = 65536 / k;
    g_intercept.filled = true;
}

const int32_t *PLAYER_getReciprocals()
{
    if (!g_intercept.filled)
        PLAYER_initReciprocals();
    return g_intercept.reciprocals;
}

int32_t PLAYER_interceptTicks(const GamePoint *P, int32_t speed, const GamePoint *O, int32_t vx, int32_t vz,
                              int32_t xLimit, int32_t zLimit, GamePoint *out)
{
    const int32_t *inverse = PLAYER_getReciprocals();
    int32_t s = speed >> 16, wx = vx >> 16, wz = vz >> 16;
    *out = {O->x, 0, O->z};
    int32_t dx = O->x - P->x, dz = O->z - P->z;
    int32_t d = FX_octDistance(dx, dz);
    int32_t a = (FIX_atan2(dx, dz) - FIX_atan2(wx, wz)) & 1023;
    if (a > 512)
        a = 1024 - a;
    int32_t t = 1;
    if (a > kStraight && a < kSideways) {
        if (s == 0) {
            moveOn(out, kLastTick, wx, wz);
            return -1;
        }
        int32_t sine, cosine;
        FIX_sincos(a, &sine, &cosine);
        int32_t q = FX_mul(d, sine);
        int64_t e = (int64_t)FX_mul(d, cosine) * s - (int64_t)FX_octDistance(wx, wz) * q;
        int32_t k = q / s;
        if (e < 0) {
            if (k >= 2) {
                moveOn(out, k - 1, wx, wz);
                if (k > kLastTick)
                    return -1;
                t = k;
            }
        } else if (e == 0) {
            moveOn(out, k, wx, wz);
            return k + 1;
        }
    }
    if (outrunFrom(t, inverse, dx, dz, wx, wz, s))
        return runOut(t, out, wx, wz, xLimit, zLimit);
    // Only an axis on which the object comes closer lets the test pass
    // later; it is dearer than a step, so it is made again every 16th tick,
    // between runs of plain steps.
    bool later = (dx < 0 && wx > 0) || (dx > 0 && wx < 0) || (dz < 0 && wz > 0) || (dz > 0 && wz < 0);
    int32_t prev = kNoSpeed;
    while (t <= kLastTick) {
        int32_t end = later && (t | 15) < kLastTick ? t | 15 : kLastTick;
        for (; t <= end; t++) {
            moveOn(out, 1, wx, wz);
            if (std::abs(out->x) > xLimit || std::abs(out->z) > zLimit)
                return -1;
            int32_t rx = FX_mul(dx, inverse[t]) + wx, rz = FX_mul(dz, inverse[t]) + wz;
            int32_t r = FX_octDistance(rx, rz);
            if (r <= s && prev <= r)
                return t;
            prev = r;
        }
        if (t <= kLastTick && outrunFrom(t, inverse, dx, dz, wx, wz, s))
            return runOut(t, out, wx, wz, xLimit, zLimit);
    }
    return -1;
}
