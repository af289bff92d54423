// The body capsules and the ball's sweep against them.
#include "game/match/ball/bodysweep.h"

#include "game/match/ball/ball.h"

#include <algorithm>

namespace {

// The moving ball is reduced to a point and the bone is thickened by the ball's radius, so contact
// becomes a line entering a cylinder, or a sphere when both joints coincide. BALL_sweepBone first
// discards bones whose boxes lie clear of the sweep, then solves for the entry, and last checks
// that the entry lies near both the bone and the step. Its caller passes the hits through
// BALL_keepNearestHit and uses the winning table row for the bounce and for BALL_reactionFor.
// Lengths and speeds are 16.16.
constexpr int32_t kOne = 0x10000;
// Slack on the contact point's intervals, so rounding on a capsule's rim
// never loses a touch.
constexpr int32_t kSlack = 2 * kOne;

constexpr int32_t kHeadRadius = 380633, kTrunkRadius = 622854, kUpperArm = 242221, kForearm = 207618,
                  kShin = 311427;
// Restitutions of 0.6, 0.25, 0.3, 0.5 and 0.4.
constexpr int32_t kR60 = 39321, kR25 = 16384, kR30 = 19660, kR50 = 32768, kR40 = 26214;
constexpr int32_t kNever = 99 * kOne;

GamePoint joint(const BoneMatrix *bones, uint32_t bone)
{
    const int32_t *m = bones[bone].m;
    return {m[9], m[10], m[11]};
}

// The ends may come in either order, and touching counts: 0..10 and 15..20 overlap when widen is
// 5.
bool overlaps(int32_t a0, int32_t a1, int32_t b0, int32_t b1, int32_t widen)
{
    return std::min(a0, a1) <= std::max(b0, b1) + widen && std::max(a0, a1) >= std::min(b0, b1) - widen;
}

bool within(int32_t v, int32_t b0, int32_t b1, int32_t widen)
{
    return v >= std::min(b0, b1) - widen && v <= std::max(b0, b1) + widen;
}

// The square root of a 16.16 value, exact to the last bit.
int64_t root16(int64_t v)
{
    // The extra shift keeps the result in 16.16: 4.0 is 2^18, shifted to 2^34, whose root 2^17 is
    // 2.0. The input must not be negative.
    uint64_t n = (uint64_t)v << 16, r = 0, bit = 1ull << 62;
    while (bit > n)
        bit >>= 2;
    for (; bit; bit >>= 2) {
        if (n >= r + bit) {
            n -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
    }
    return (int64_t)r;
}

// The line S + t D (D a unit vector) entering the sphere of radius r round c.
bool lineSphere(const GamePoint &s, const GamePoint &d, const GamePoint &c, int32_t r, int32_t *t, GamePoint *normal)
{
    GamePoint w = {s.x - c.x, s.y - c.y, s.z - c.z};
    // With D of unit length the distance solves t^2 + 2bt + cc = 0, and the smaller root is the
    // entry. For a centre 10 ahead on the line and r = 4, b = -10, cc = 84, disc = 16 and t = 10 -
    // 4 = 6.
    int64_t b = ((int64_t)d.x * w.x + (int64_t)d.y * w.y + (int64_t)d.z * w.z) >> 16;
    int64_t cc = (((int64_t)w.x * w.x + (int64_t)w.y * w.y + (int64_t)w.z * w.z) >> 16) - (((int64_t)r * r) >> 16);
    int64_t disc = b * b / kOne - cc;
    if (disc < 0)
        return false;
    *t = (int32_t)(-b - root16(disc));
    GamePoint at = {s.x + FX_mul(*t, d.x) - c.x, s.y + FX_mul(*t, d.y) - c.y, s.z + FX_mul(*t, d.z) - c.z};
    FX_normalize(&at, normal);
    return true;
}

} // namespace

// Row order settles ties, since a later row must be strictly nearer to replace an earlier one.
const BodySegment BALL_bodySegments[BODY_SEGMENTS] = {
    {3, 2, kHeadRadius, kR60, 20 * kOne, 18 * kOne},   {2, 1, kTrunkRadius, kR25, 25 * kOne, 20 * kOne},
    {1, 0, kTrunkRadius, kR25, 25 * kOne, 20 * kOne},  {5, 6, kUpperArm, kR25, 30 * kOne, 25 * kOne},
    {6, 7, kForearm, kR25, kNever, 30 * kOne},         {9, 10, kUpperArm, kR25, 30 * kOne, 25 * kOne},
    {10, 11, kForearm, kR25, kNever, 30 * kOne},       {0, 12, kHeadRadius, kR30, kNever, 30 * kOne},
    {12, 13, kShin, kR50, kNever, kNever},             {13, 14, kShin, kR40, kNever, kNever},
    {0, 16, kHeadRadius, kR30, kNever, 30 * kOne},     {16, 17, kShin, kR60, kNever, kNever},
    {17, 18, kShin, kR40, kNever, kNever},
};

int32_t BALL_sweepBone(const BoneMatrix *bones, uint32_t a, uint32_t b, int32_t r0, int32_t *t, GamePoint *normal,
                       GamePoint *point)
{
    const MatchBall *ball = MATCH_getBall();
    GamePoint s = ball->frameStartPos, e = ball->pos16;
    // The stored positions are at the ball's lowest point; raising both ends by the radius makes
    // the sweep follow its centre.
    int32_t lift = ball->radius << 16;
    s.y += lift;
    e.y += lift;
    GamePoint sweep = {e.x - s.x, e.y - s.y, e.z - s.z};
    if (sweep.x == 0 && sweep.y == 0 && sweep.z == 0)
        return 0;
    int32_t r = r0 + lift;
    GamePoint ja = joint(bones, a), jb = joint(bones, b);
    // A cheap box test on each axis, done before the normalising and root work because most bones
    // are nowhere near the ball.
    if (!overlaps(s.x, e.x, ja.x, jb.x, r) || !overlaps(s.y, e.y, ja.y, jb.y, r) ||
        !overlaps(s.z, e.z, ja.z, jb.z, r))
        return 0;
    GamePoint d, axis;
    FX_normalize(&sweep, &d);
    GamePoint bone = {jb.x - ja.x, jb.y - ja.y, jb.z - ja.z};
    int32_t entry = 0, exit = 0;
    GamePoint n{};
    if (bone.x == 0 && bone.y == 0 && bone.z == 0) {
        // A degenerate or blended pose: the bone has no direction to run a
        // cylinder along.
        if (!lineSphere(s, d, ja, r, &entry, &n))
            return 0;
    } else {
        FX_normalize(&bone, &axis);
        if (!FX_lineCylinder(&s, &d, &ja, &axis, r, &entry, &exit, &n))
            return 0;
    }
    GamePoint p = {s.x + FX_mul(entry, d.x), s.y + FX_mul(entry, d.y), s.z + FX_mul(entry, d.z)};
    // The cylinder has no ends, so an entry far beyond a joint must be thrown out here. The limit
    // is a box round the bone, not a rounded cap.
    if (!within(p.x, ja.x, jb.x, r + kSlack) || !within(p.y, ja.y, jb.y, r + kSlack) ||
        !within(p.z, ja.z, jb.z, r + kSlack))
        return 0;
    // The line has no ends either: an entry behind the start, as when the ball begins inside the
    // capsule, or past the end passes only within 2 units on each axis.
    if (!within(p.x, s.x, e.x, kSlack) || !within(p.y, s.y, e.y, kSlack) || !within(p.z, s.z, e.z, kSlack))
        return 0;
    *t = entry;
    *normal = n;
    *point = p;
    return 1;
}

int32_t BALL_reactionFor(const BodySegment *segment, int32_t speed)
{
    // Both limits are strict. With limits of 20 and 18, a speed of 21 gives 2, 19 gives 1 and 18
    // gives 0.
    if (speed > segment->fastAbove)
        return 2;
    return speed > segment->slowAbove ? 1 : 0;
}

void BALL_keepNearestHit(int32_t t, const GamePoint *normal, const GamePoint *point, int32_t *bestT,
                         GamePoint *bestNormal, GamePoint *bestPoint)
{
    // The caller starts bestT at INT32_MAX so that the first hit is taken; an equal distance keeps
    // the hit already held.
    if (t >= *bestT)
        return;
    *bestT = t;
    *bestNormal = *normal;
    *bestPoint = *point;
}
