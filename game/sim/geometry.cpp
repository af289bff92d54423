// Gameplay geometry over the engine's 16.16 maths. Products round to nearest
// (bit 15 carries); the sums that outgrow 32 bits on long plans (the solver's
// discriminant, the intersections' triple products) are formed in 64 bits
// with the same rounding, so short plans give the very bits they always did.
#include "game/sim/geometry.h"

#include "engine/math/fix.h"
#include "engine/math/fmath.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kOne = 0x10000;

// Adding bit 15 rounds to nearest, with halves going up: 3 times 0x8000 is 1.5 and gives 2, while
// -3 times 0x8000 gives -1. The raw product must fit 64 bits.
int64_t mulRound64(int64_t a, int64_t b)
{
    int64_t p = a * b;
    return (p >> 16) + ((p >> 15) & 1);
}

// a x 65536 / b truncated toward zero, the integer part wrapping beyond 16
// bits: FIX_div's result for any dividend and divisor that fit 32 bits, and
// the continuation of it for wider ones. b must not be 0.
int32_t divWide(int64_t a, int64_t b)
{
    __int128 q = ((__int128)a * kOne) / b;
    return (int32_t)(uint32_t)(uint64_t)q;
}

// Negating as unsigned gives the most negative value a magnitude of 0x80000000 instead of
// overflowing.
uint32_t magnitude(int32_t v)
{
    return v < 0 ? 0u - (uint32_t)v : (uint32_t)v;
}

// An arithmetic shift that keeps the sign for counts of 32 and more.
int32_t sar(int32_t v, int32_t n)
{
    return v >> (n > 31 ? 31 : n);
}

void delta(const GamePoint *a, const GamePoint *b, int32_t *dx, int32_t *dz)
{
    *dx = b->x - a->x;
    *dz = b->z - a->z;
}

void subtract(const GamePoint *a, const GamePoint *b, GamePoint *out)
{
    *out = {a->x - b->x, a->y - b->y, a->z - b->z};
}

// p + t x v, each component a rounded product.
void along(const GamePoint *p, int32_t t, const GamePoint *v, GamePoint *out)
{
    *out = {p->x + FX_mul(t, v->x), p->y + FX_mul(t, v->y), p->z + FX_mul(t, v->z)};
}

} // namespace

int32_t FX_deltaLength(const GamePoint *a, const GamePoint *b, GameDelta *out)
{
    delta(a, b, &out->dx, &out->dz);
    out->distance = FIX_hypot(out->dx, out->dz);
    return out->distance;
}

int32_t FX_deltaOct(const GamePoint *a, const GamePoint *b, GameDelta *out)
{
    delta(a, b, &out->dx, &out->dz);
    out->distance = FX_octDistance(out->dx, out->dz);
    return out->distance;
}

int32_t FX_deltaOctHeading(const GamePoint *a, const GamePoint *b, GameDeltaHeading *out)
{
    delta(a, b, &out->dx, &out->dz);
    out->distance = FX_octDistance(out->dx, out->dz);
    out->heading = FIX_atan2(out->dx, out->dz);
    return out->heading;
}

int32_t FX_deltaHeading(const GamePoint *a, const GamePoint *b, GameDeltaHeading *out)
{
    delta(a, b, &out->dx, &out->dz);
    out->heading = FIX_atan2(out->dx, out->dz);
    return out->heading;
}

// The squares are summed in 32 unsigned bits and wrap beyond that, so they must total less than
// 2^32. Differences of 3, 4 and 12 give 13.
int32_t FX_deltaLength3(const GamePoint *a, const GamePoint *b, GameDelta3 *out)
{
    out->dx = b->x - a->x;
    out->dy = b->y - a->y;
    out->dz = b->z - a->z;
    uint32_t sum = (uint32_t)out->dx * (uint32_t)out->dx + (uint32_t)out->dy * (uint32_t)out->dy +
                   (uint32_t)out->dz * (uint32_t)out->dz;
    out->length = (int32_t)MATH_isqrt(sum);
    return out->length;
}

// Sine goes to x and cosine to z, so heading 0 moves along +z. out's y is not written, and out may
// be p.
void FX_offsetPolar(const GamePoint *p, int32_t distance, int32_t heading, GamePoint *out)
{
    int32_t s, c;
    FIX_sincos(heading, &s, &c);
    out->x = p->x + FX_mul(distance, s);
    out->z = p->z + FX_mul(distance, c);
}

void FX_offsetPolarAlt(const GamePoint *p, int32_t distance, int32_t heading, GamePoint *out)
{
    FX_offsetPolar(p, distance, heading, out);
}

void FX_offsetPolarBack(const GamePoint *p, int32_t distance, int32_t heading, GamePoint *out)
{
    int32_t s, c;
    FIX_sincos(heading, &s, &c);
    out->x = p->x - FX_mul(distance, s);
    out->z = p->z - FX_mul(distance, c);
}

void FX_polarDelta(int32_t distance, int32_t heading, GamePoint *out)
{
    int32_t s, c;
    FIX_sincos(heading, &s, &c);
    out->x = FX_mul(distance, s);
    out->z = FX_mul(distance, c);
}

void FX_polarToVector(int32_t distance, int32_t heading, GameDeltaHeading *out)
{
    int32_t s, c;
    FIX_sincos(heading, &s, &c);
    out->distance = distance;
    out->dx = FX_mul(distance, s);
    out->dz = FX_mul(distance, c);
    out->heading = heading;
}

// Treats both as endless lines and finds t along the first. From (0,0) along (1,0), against (2,-1)
// along (0,1), den is -1 and num is -2, so t is 2 and the point is (2,0). out is untouched when 0
// is returned.
int32_t FX_intersectLines(const GamePoint *p, int32_t dxp, int32_t dzp, const GamePoint *q, int32_t dxq,
                          int32_t dzq, GamePoint *out)
{
    int64_t den = mulRound64(dzp, dxq) - mulRound64(dxp, dzq);
    int64_t num = mulRound64((int64_t)p->x - q->x, dzq) - mulRound64((int64_t)p->z - q->z, dxq);
    int64_t size = num < 0 ? -num : num;
    int64_t span = den < 0 ? -den : den;
    // A parameter of 16384 or more is no meeting point worth having.
    if (den == 0 || span <= size >> 14)
        return 0;
    int32_t t = divWide(num, den);
    out->x = p->x + FX_mul(t, dxp);
    out->y = 0;
    out->z = p->z + FX_mul(t, dzp);
    return 1;
}

namespace {

// n / den, raised by 1 when twice the remainder exceeds den.
int32_t divNearest(int64_t n, int64_t den)
{
    int64_t q = n / den, r = n % den;
    if (2 * r > den)
        q++;
    return (int32_t)q;
}

} // namespace

// Solves the two line equations by determinants in plain integers. Only exactly parallel lines are
// refused, however far off the meeting point, and the arguments are ordered differently from
// FX_intersectLines.
int32_t FX_intersectLinesInt(const GamePoint *p, const GamePoint *q, int32_t dxp, int32_t dzp, int32_t dxq,
                             int32_t dzq, GamePoint *out)
{
    int64_t den = (int64_t)dxp * dzq - (int64_t)dzp * dxq;
    if (den == 0)
        return 0;
    int64_t m = (int64_t)p->z * dxp - (int64_t)p->x * dzp;
    int64_t x = m * dxq + (int64_t)q->x * dxp * dzq - (int64_t)q->z * dxp * dxq;
    int64_t z = m * dzq - (int64_t)q->z * dzp * dxq + (int64_t)q->x * dzp * dzq;
    out->x = divNearest(x, den);
    out->y = 0;
    out->z = divNearest(z, den);
    return 1;
}

int32_t FX_interpolate(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t x)
{
    return y0 + FX_mul(FIX_div(y1 - y0, x1 - x0), x - x0);
}

void FX_tangentPoints(const GamePoint *centre, int32_t radius, const GamePoint *target, GamePoint *out1,
                      GamePoint *out2)
{
    int32_t dx, dz;
    delta(centre, target, &dx, &dz);
    // The radius meets the tangent at a right angle, so the angle at the centre is a quarter turn,
    // 256, less alpha. With the target two radii away alpha is about 85, and the points lie about
    // 171 to either side of its heading.
    int32_t alpha = FIX_asinratio(radius, FIX_hypot(dx, dz));
    int32_t heading = FIX_atan2(dx, dz);
    FX_offsetPolar(centre, radius, heading + 256 - alpha, out1);
    FX_offsetPolar(centre, radius, heading + alpha - 256, out2);
    out1->y = 0;
    out2->y = 0;
}

// Returns the number of roots and writes only that many. For 1, -3, 2 the discriminant is 1 and
// the roots come out as 2 then 1; a negative a reverses that order.
int32_t FX_solveQuadratic(int32_t a, int32_t b, int32_t c, int32_t *out1, int32_t *out2)
{
    if (a == 0) {
        if (b == 0)
            return 0;
        *out1 = FIX_div(-c, b);
        return 1;
    }
    int64_t d = mulRound64(b, b) - 4 * mulRound64(a, c);
    if (d < 0)
        return 0;
    // The square root is taken in floating point, truncated: sqrt is correctly
    // rounded everywhere, so every machine gets the same root.
    int64_t s = (int64_t)(std::sqrt((double)d / 65536.0) * 65536.0);
    *out1 = divWide(s - b, 2 * (int64_t)a);
    if (s == 0)
        return 1;
    *out2 = divWide(-(int64_t)b - s, 2 * (int64_t)a);
    return 2;
}

void FX_cross(const GamePoint *a, const GamePoint *b, GamePoint *out)
{
    GamePoint r = {FX_mul(a->y, b->z) - FX_mul(a->z, b->y), FX_mul(a->z, b->x) - FX_mul(a->x, b->z),
                   FX_mul(a->x, b->y) - FX_mul(a->y, b->x)};
    *out = r;
}

int32_t FX_dot(const GamePoint *a, const GamePoint *b)
{
    return FX_mul(a->x, b->x) + FX_mul(a->y, b->y) + FX_mul(a->z, b->z);
}

int32_t FX_length3(const GamePoint *v)
{
    // Halve until the squares fit (104.0 squared stays below 2^31 in 16.16).
    GamePoint w = *v;
    int32_t halvings = 0;
    for (;;) {
        uint32_t big = magnitude(w.x);
        if (magnitude(w.y) > big)
            big = magnitude(w.y);
        if (magnitude(w.z) > big)
            big = magnitude(w.z);
        if (big <= 0x680000)
            break;
        w = {w.x >> 1, w.y >> 1, w.z >> 1};
        halvings++;
    }
    int32_t sum = FX_mul(w.x, w.x) + FX_mul(w.y, w.y) + FX_mul(w.z, w.z);
    // Undoes the halvings: 300.0 is halved twice to 75.0, and the root of 5625 shifted by 2 is
    // 300.0 again.
    return (int32_t)((uint32_t)FIX_sqrt(sum) << halvings);
}

// Returns the normal's z, so a 0 does not tell a zero vector from one without a z part.
int32_t FX_normalize(const GamePoint *v, GamePoint *out)
{
    if (v->x == 0 && v->y == 0 && v->z == 0) {
        *out = {0, 0, 0};
        return 0;
    }
    GamePoint w = *v;
    // Doubling a short vector until one component reaches 1.0 keeps precision in the squares: 0.01
    // is doubled seven times to about 1.28. The zero vector must be gone by now, or this would
    // never end.
    while (magnitude(w.x) < (uint32_t)kOne && magnitude(w.y) < (uint32_t)kOne && magnitude(w.z) < (uint32_t)kOne)
        w = {w.x * 2, w.y * 2, w.z * 2};
    int32_t length = FX_length3(&w);
    *out = {FIX_div(w.x, length), FIX_div(w.y, length), FIX_div(w.z, length)};
    return out->z;
}

// Q is a point on the axis, E its unit direction and X a point on the surface. Pythagoras gives
// the distance along E, taken as positive, to the foot of X on the axis; the normal runs from
// there to X.
int32_t FX_cylinderNormal(const GamePoint *Q, const GamePoint *E, int32_t r, const GamePoint *X, GamePoint *out)
{
    GamePoint w;
    subtract(X, Q, &w);
    int32_t length = FX_length3(&w);
    int32_t height;
    if (length < 0xB50001) {
        // Below about 181.0 the 16.16 squares fit.
        int32_t diff = FX_mul(length, length) - FX_mul(r, r);
        height = FIX_sqrt(diff < 0 ? 0 : diff);
    } else {
        int64_t whole = length >> 16, radius = r >> 16;
        int64_t diff = whole * whole - radius * radius;
        height = (int32_t)(MATH_isqrt((uint32_t)(diff < 0 ? 0 : diff)) << 16);
    }
    GamePoint foot, offset;
    along(Q, height, E, &foot);
    subtract(X, &foot, &offset);
    return FX_normalize(&offset, out);
}

// The axis runs through Q along unit E, without ends. t1 and t2 count in multiples of D, and the
// normal belongs to t1. A miss leaves the outputs alone, except for a parallel line, which fills
// them either way.
int32_t FX_lineCylinder(const GamePoint *P, const GamePoint *D, const GamePoint *Q, const GamePoint *E,
                        int32_t r, int32_t *t1, int32_t *t2, GamePoint *normal)
{
    GamePoint w, n;
    subtract(P, Q, &w);
    FX_cross(D, E, &n);
    int32_t size = FX_length3(&n);
    if (size == 0) {
        // Parallel: the distance of w from the axis, and an unbounded overlap.
        const GamePoint origin = {0, 0, 0};
        GamePoint foot, off;
        along(&origin, FX_dot(&w, E), E, &foot);
        subtract(&w, &foot, &off);
        int32_t distance = FX_length3(&off);
        *normal = {-D->x, -D->y, -D->z};
        *t1 = (int32_t)0x80290000;
        *t2 = 0x7FD70000;
        return (distance >> 16) <= (r >> 16) ? 1 : 0;
    }
    GamePoint unit;
    FX_normalize(&n, &unit);
    // unit is perpendicular to both lines, so the part of w along it is their shortest distance
    // apart.
    int32_t distance = FX_dot(&w, &unit);
    if (distance < 0)
        distance = -distance;
    if (distance > r)
        return 0;
    GamePoint wE, m, nE;
    FX_cross(&w, E, &wE);
    int32_t t0 = -FIX_div(FX_dot(&wE, &unit), size);
    FX_cross(&unit, E, &nE);
    FX_normalize(&nE, &m);
    // The root is half the chord across the axis, and the last dot product is how fast the line
    // covers it: radius 5, distance 3 and a rate of 0.5 give 4 / 0.5 = 8.
    int32_t half = FIX_div(FIX_sqrt(FX_mul(r, r) - FX_mul(distance, distance)), FX_dot(D, &m));
    // m may point either way, so the sign is dropped to keep t1 at or before t2.
    if (half < 0)
        half = -half;
    *t1 = t0 - half;
    *t2 = t0 + half;
    GamePoint entry;
    along(P, *t1, D, &entry);
    FX_cylinderNormal(Q, E, r, &entry, normal);
    return 1;
}

// Prepares a quarter ellipse from A to B, with C the corner where the end tangents meet. The
// cosine vector runs from the centre to A and the sine vector to B. These legs, in whole units,
// must fit 16 signed bits.
void FX_arcInit(const GamePoint *A, const GamePoint *B, const GamePoint *C, ArcStepper *stepper, int32_t k)
{
    // A shift of 4 means steps of about 1/16 radian: 25 fit the quarter turn, steps becomes 24,
    // and the exact end follows the 24 stepped points.
    stepper->shift = k;
    // 102944 / 65536 is pi / 2: 2^k steps per radian over a quarter turn.
    stepper->steps = (int32_t)(((int64_t)102944 << k) >> 16) - 1;
    stepper->cosineX = (C->x - B->x) * kOne;
    stepper->cosineZ = (C->z - B->z) * kOne;
    stepper->sineX = (C->x - A->x) * kOne;
    stepper->sineZ = (C->z - A->z) * kOne;
    // The ellipse's centre A + B - C, with half a unit for the rounding of
    // every point.
    stepper->startX = A->x * kOne - stepper->cosineX + 0x8000;
    stepper->spare = 0;
    stepper->startZ = A->z * kOne - stepper->cosineZ + 0x8000;
    stepper->endX = B->x;
    stepper->endY = B->y;
    stepper->endZ = B->z;
    FX_arcPhase(stepper);
}

namespace {

// Sets the sine vector half a step back: s times the half angle's cosine plus c times its sine.
// The shifts are the series for that cosine; at k 4 they are 11, 12 and 11, with c shifted by 5.
int32_t phased(int32_t s, int32_t c, int32_t k)
{
    int32_t a = sar(s, 2 * k + 3);
    int32_t b = sar(a, 2 * k + 4);
    int32_t d = sar(b, 2 * k + 3);
    return s - a - b - d + sar(c, k + 1);
}

// The cosine must use the sine just updated; with the old one the radius would grow at each step.
// Together with the half step from phased this keeps the points on the ellipse, up to rounding.
void rotate(int32_t *s, int32_t *c, int32_t k)
{
    *s -= sar(*c, k);
    *c += sar(*s, k);
}

} // namespace

void FX_arcPhase(ArcStepper *stepper)
{
    int32_t k = stepper->shift;
    stepper->sineX = phased(stepper->sineX, stepper->cosineX, k);
    stepper->sineZ = phased(stepper->sineZ, stepper->cosineZ, k);
}

// Gives the current point and then turns, so the first call yields A. With 24 steps the return
// counts down from 25 to 2, then is 0 with the exact end, which further calls repeat.
int32_t FX_arcNext(ArcStepper *stepper, GamePoint *out)
{
    if (stepper->steps <= 0) {
        *out = {stepper->endX, stepper->endY, stepper->endZ};
        return 0;
    }
    *out = {(stepper->startX + stepper->cosineX) >> 16, 0, (stepper->startZ + stepper->cosineZ) >> 16};
    rotate(&stepper->sineX, &stepper->cosineX, stepper->shift);
    rotate(&stepper->sineZ, &stepper->cosineZ, stepper->shift);
    return stepper->steps-- + 1;
}

int32_t FX_arcLength(const ArcStepper *stepper, const GamePoint *reference, int32_t *partial, GamePoint *point)
{
    // Walking a copy leaves the caller's stepper where it was; the length is measured from its
    // current point.
    ArcStepper walk = *stepper;
    int32_t mark = -1;
    if (partial || point) {
        GamePoint centre = {(walk.startX - 0x8000) >> 16, 0, (walk.startZ - 0x8000) >> 16};
        GamePoint end = {walk.endX, walk.endY, walk.endZ};
        int32_t d1 = FX_octDistance(reference->x - centre.x, reference->z - centre.z);
        int32_t d2 = FX_octDistance(end.x - centre.x, end.z - centre.z);
        // Both at the centre: nothing to proportion, take the end.
        mark = d1 + d2 == 0 ? 0 : (int32_t)((int64_t)(walk.steps + 1) * d1 / (d1 + d2));
    }
    int32_t length = 0;
    GamePoint previous, next;
    bool first = true;
    for (;;) {
        int32_t result = FX_arcNext(&walk, &next);
        if (!first)
            length += FIX_hypot(next.x - previous.x, next.z - previous.z);
        first = false;
        previous = next;
        if (result == mark) {
            if (partial)
                *partial = length;
            if (point)
                *point = next;
        }
        if (result == 0)
            return length;
    }
}
