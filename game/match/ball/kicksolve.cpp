// The kick solvers: the launch velocity for a wanted flight (an arrival
// tick, a speed, an apex height, a roll along the ground) from the closed
// forms and the tables, and the forward problem the aiming uses.
#include "game/match/ball/kick.h"

#include "engine/math/fix.h"

#include <cstdlib>

namespace {

constexpr int32_t kMaxTimedSpeed = 0x230000;  // 35.0
constexpr int32_t kMaxTimedRise = 0x190000;   // 25.0
constexpr int32_t kRollReplacement = 0x230000; // 35.0
constexpr int32_t kApexLift = 4 << 16;
constexpr int32_t kSpeedSlack = 0x8000;       // 0.5

// The distance is kept twice: the table product needs whole units to come out in 16.16, while the
// tick search and the roll need the fraction.
struct Offset {
    int32_t dx, dz;  // 16.16
    int32_t whole;   // the horizontal distance in whole units
    int32_t fixed;   // and in 16.16
};

Offset offsetOf(const GamePoint *from, const GamePoint *to)
{
    Offset o;
    o.dx = to->x - from->x;
    o.dz = to->z - from->z;
    o.whole = FIX_hypot(o.dx >> 16, o.dz >> 16);
    o.fixed = FIX_hypot(o.dx, o.dz);
    return o;
}

// An entry is 1 / distance covered in t ticks at speed 1.0, in 16.16, so multiplying by whole
// units gives the 16.16 speed: an entry of 1/16 and 160 units give 10.0. The product is formed in
// 64 bits and saturated. The caller must have checked t against KICK_TABLE_TICKS.
int32_t tableSpeed(int32_t t, int32_t distance)
{
    int64_t speed = (int64_t)KICK_getDistanceTable()[t] * distance;
    return speed > INT32_MAX ? INT32_MAX : (int32_t)speed;
}

// The fine heading that curls onto the target over t ticks.
int32_t curledHeading(const Offset &o, int32_t spin, int32_t t)
{
    return (FIX_atan2fine(o.dx, o.dz) - FX_mul(spin, KICK_getCurlTable()[t])) & 0xFFFF;
}

// Heading 0 points along +z: the sine goes to x and the cosine to z.
void velocityAlong(int32_t fine, int32_t speed, int32_t vy, GamePoint *velocity)
{
    int32_t s, c;
    FIX_sincosfine(fine, &s, &c);
    *velocity = {FX_mul(speed, s), vy, FX_mul(speed, c)};
}

// Clamps to both signs of limit and only adds to flags, so bits set earlier survive. A limit of 0
// forces the value to 0.
int32_t clampFlag(int32_t v, int32_t limit, int32_t *flags, int32_t flag)
{
    if (v > limit) {
        *flags |= flag;
        return limit;
    }
    if (v < -limit) {
        *flags |= flag;
        return -limit;
    }
    return v;
}

// 16.16 square kept in 64 bits, as it outgrows 32 bits from about 181.0 on.
int64_t square(int32_t v)
{
    return ((int64_t)v * v) >> 16;
}

} // namespace

int32_t KICK_solveTimed(const GamePoint *from, const GamePoint *to, int32_t spin, int32_t t, GamePoint *velocity)
{
    if (t < 0 || t >= KICK_TABLE_TICKS) {
        *velocity = {0, 0, 0};
        return KICK_LIMITED;
    }
    Offset o = offsetOf(from, to);
    int32_t flags = 0;
    int32_t speed = tableSpeed(t, o.whole);
    // Heading and rise still belong to the t-tick flight, so a cut speed falls short of the
    // target; the flag tells the caller.
    if (speed > kMaxTimedSpeed) {
        speed = kMaxTimedSpeed;
        flags |= KICK_LIMITED;
    }
    int32_t vy = clampFlag(KICK_verticalSpeedFor(from->y, to->y, t << 16), kMaxTimedRise, &flags, KICK_LIMITED);
    velocityAlong(curledHeading(o, spin, t), speed, vy, velocity);
    return flags;
}

int32_t KICK_solveSpeed(const GamePoint *from, const GamePoint *to, int32_t spin, int32_t v, int32_t vyMax,
                        GamePoint *velocity)
{
    Offset o = offsetOf(from, to);
    int32_t t = KICK_ticksForSpeed(o.fixed, v);
    if (t < 0 || t >= KICK_TABLE_TICKS) {
        *velocity = {0, 0, 0};
        return KICK_LIMITED;
    }
    int32_t flags = 0;
    int32_t speed = tableSpeed(t, o.whole);
    // The flight takes whole ticks, so the speed used is the table's for the nearest tick, not v
    // itself. A difference over 0.5 is reported and the launch still solved.
    if (std::abs(speed - v) > kSpeedSlack)
        flags |= KICK_SPEED_MISSED;
    int32_t vy = clampFlag(KICK_verticalSpeedFor(from->y, to->y, t << 16), vyMax, &flags, KICK_LIMITED);
    velocityAlong(curledHeading(o, spin, t), speed, vy, velocity);
    return flags;
}

int32_t KICK_solveApex(const GamePoint *from, const GamePoint *to, int32_t spin, int32_t h, int32_t early,
                       int32_t vMax, int32_t vyMax, GamePoint *velocity)
{
    // An apex below the start cannot be reached; it becomes 4.0 above the start.
    if (h < from->y)
        h = from->y + kApexLift;
    int32_t tApex = KICK_apexTimeForHeight(from->y, h);
    if (tApex < 0)
        early = 0;
    int32_t vy = KICK_speedForApexTime(tApex);
    int32_t late, soon;
    KICK_timesAtHeight(from->y, to->y, vy, &late, &soon);
    int32_t root = early ? soon : late, other = early ? late : soon;
    // A chosen crossing that lies before the launch gives way to the other one if that lies ahead.
    if (root < 0 && other > 0)
        root = other;
    int32_t t = (root + 0x8000) >> 16;
    if (t < 0 || t >= KICK_TABLE_TICKS) {
        *velocity = {0, 0, 0};
        return KICK_LIMITED;
    }
    Offset o = offsetOf(from, to);
    int32_t flags = 0;
    int32_t speed = tableSpeed(t, o.whole);
    // The limits are compared as one budget of squares, and both parts shrink by the same factor
    // to keep the launch angle. Limits of 30 and 10 allow 1000; a wanted 40 and 20 needs 2000, so
    // the factor is about 0.71 and gives 28.3 and 14.1. The clamp below then cuts the rise to 10.
    int64_t allowed = square(vMax) + square(vyMax), wanted = square(speed) + square(vy);
    if (allowed < wanted) {
        int32_t scale = FIX_sqrt((int32_t)((allowed << 16) / wanted));
        speed = FX_mul(speed, scale);
        vy = FX_mul(vy, scale);
        flags |= KICK_LIMITED;
    }
    vy = clampFlag(vy, vyMax, &flags, KICK_LIMITED);
    velocityAlong(curledHeading(o, spin, t), speed, vy, velocity);
    return flags;
}

int32_t KICK_solveRoll(const GamePoint *from, const GamePoint *to, int32_t n, int32_t vMax, GamePoint *velocity)
{
    Offset o = offsetOf(from, to);
    int32_t flags = 0;
    int32_t speed = KICK_rollSpeed(o.fixed, n);
    if (speed > vMax) {
        // Past vMax the speed becomes a fixed 35.0, not vMax.
        speed = kRollReplacement;
        flags |= KICK_LIMITED;
    }
    velocityAlong(FIX_atan2fine(o.dx, o.dz), speed, 0, velocity);
    return flags;
}

// The forward problem, from ground level: where a launch comes down and how high it rises.
// velocity may be null when only those two are wanted.
void KICK_solveLaunch(int32_t heading, int32_t speed, int32_t vy, int32_t spin, GameDeltaHeading *landing,
                      int32_t *apex, GamePoint *velocity)
{
    int32_t tApex = KICK_ticksToApex(vy);
    *apex = KICK_apexHeight(0, tApex) >> 16;
    int32_t late, soon;
    KICK_timesAtHeight(0, 0, vy, &late, &soon);
    int32_t t = (late + 0x8000) >> 16;
    // Entry 0 of the distance table is zero and the entry is the divisor below, so at least one
    // tick is used.
    t = t < 1 ? 1 : t >= KICK_TABLE_TICKS ? KICK_TABLE_TICKS - 1 : t;
    int32_t distance = FIX_div(speed, KICK_getDistanceTable()[t]);
    FX_polarToVector(distance >> 16, heading, landing);
    if (!velocity)
        return;
    // The landing lies on the plain heading; the launch is turned aside by the curl so that the
    // spin brings the ball back to it. The shift by 6 turns the fine angle into 1024 steps.
    int32_t turned = FX_wrapHeading(heading - (FX_mul(spin, KICK_getCurlTable()[t]) >> 6));
    int32_t s, c;
    FIX_sincos(turned, &s, &c);
    *velocity = {FX_mul(speed, s), vy, FX_mul(speed, c)};
}
