// 16.16 fixed-point operations. Wide intermediates go through the 64-bit word
// helpers, whose divisions saturate where the processor's divide would trap;
// wrapping sums and shifts run on unsigned values so nothing is undefined.
#include "engine/math/fix.h"

#include "engine/math/fixtab.h"
#include "engine/math/int64.h"

#include <bit>
#include <cstdlib>

namespace {

// A 64-bit dividend over a 32-bit divisor with a saturated 32-bit quotient.
int32_t divsat(int64_t n, int32_t d)
{
    return I64_div32((uint32_t)n, (uint32_t)((uint64_t)n >> 32), d);
}

// A 64-bit product rounded to 16.16: bit 15 carries into the shifted value.
int64_t round16(int64_t p)
{
    return (p >> 16) + ((p >> 15) & 1);
}

// The sine of a plain angle from the quarter table. Quadrant by quadrant it
// is up, down, -up, -down (the table at i and at 256 - i); the cosine of a
// is the sine of a + 256 at the same i.
constexpr int32_t quarterSine(uint32_t a)
{
    uint32_t i = a & 255, q = (a >> 8) & 3;
    int32_t up = kFixSine[i], down = kFixSine[256 - i];
    return q == 0 ? up : q == 1 ? down : q == 2 ? -up : -down;
}

// The sines of a whole turn and of the quarter past it: a sine and its
// cosine are then two loads at a and a + 256, with nothing to choose by
// quadrant.
struct TurnSines {
    int32_t s[1024 + 256];
};

constexpr TurnSines makeTurnSines()
{
    TurnSines t{};
    for (uint32_t a = 0; a < 1024 + 256; a++)
        t.s[a] = quarterSine(a);
    return t;
}

constexpr TurnSines kTurnSines = makeTurnSines();

void sincosq(uint32_t a, int32_t *sine, int32_t *cosine)
{
    const int32_t *s = &kTurnSines.s[a & 1023];
    *sine = s[0];
    *cosine = s[256];
}

// -1 for a negative value, else 0.
int32_t signMask(int32_t v)
{
    return v >> 31;
}

uint32_t magnitude(int32_t v)
{
    uint32_t m = (uint32_t)signMask(v);
    return ((uint32_t)v ^ m) - m;
}

// A vector folded into the first octant: the smaller and larger magnitude, and
// whether |y| > |x| swapped them. Signs and the larger axis are taken by masks
// and moves: the quadrants of the match's vectors are as good as random.
struct Octant {
    uint32_t small;
    uint32_t large;
    bool swapped;
};

Octant octantOf(int32_t y, int32_t x)
{
    uint32_t ax = magnitude(x);
    uint32_t ay = magnitude(y);
    return Octant{ay > ax ? ax : ay, ay > ax ? ay : ax, ay > ax};
}

// Equal magnitudes index the last entry, 45 degrees, without a special case.
static_assert(kFixAtan[256] == 128);

// The table index of a folded vector, 0..256: the rounded 256 x small / large.
uint32_t octantIndex(const Octant &o)
{
    if (o.large == 0)
        return 256; // (0, 0): 45 degrees, with no division
    if (o.small < 0x800000)
        return (o.large / 2 + o.small * 256) / o.large;
    uint64_t r = ((uint64_t)o.small << 32) / o.large;
    return (uint32_t)((r >> 24) + ((r >> 23) & 1));
}

// The table angle of a folded vector, 0..128 plain units.
int32_t octantAngle(const Octant &o)
{
    return kFixAtan[octantIndex(o)];
}

// The octant's angle t taken back to the quadrant of (x, y): 256 - t when
// swapped, 512 less that when x < 0, the negative of that when y < 0.
int32_t unfold(bool swapped, int32_t t, int32_t y, int32_t x)
{
    int32_t first = t + (-(int32_t)swapped & (256 - 2 * t));
    int32_t r = first + (signMask(x) & (512 - 2 * first));
    int32_t ym = signMask(y);
    return (r ^ ym) - ym;
}

// The length's divisors are half the sines from 45 to 90 degrees, 23170 ..
// 32768, and its dividends are below 2^47. For those, n / d is floor(n x m /
// 2^63) with m = floor(2^63 / d) + 1: the product errs by less than
// n / 2^63 < 2^-16, and a quotient's fraction stays 1 / d > 2^-16 short of
// the next integer, so the multiply gives the divide's quotient exactly.
// The multiplier is kept by the arc tangent's table index, not by the angle
// read there: the two loads then run side by side instead of one after the
// other.
struct LengthReciprocals {
    uint64_t m[257]; // for the divisor kFixSine[256 - kFixAtan[i]] / 2
};

constexpr LengthReciprocals makeLengthReciprocals()
{
    LengthReciprocals r{};
    for (int i = 0; i <= 256; i++)
        r.m[i] = ((uint64_t)1 << 63) / (uint64_t)(kFixSine[256 - kFixAtan[i]] / 2) + 1;
    return r;
}

constexpr LengthReciprocals kLengthReciprocals = makeLengthReciprocals();

// The length of (x, y) folded as o at table index i: the larger component
// over the cosine of the angle t from its axis (the sine at 256 - t, never
// below sin 45, so never 0), saturated. At exactly 45 degrees with |y| the
// larger the angle from the x axis is the one measured, so |x| is taken there.
int32_t lengthOf(const Octant &o, uint32_t i, int32_t t)
{
    uint32_t component = o.swapped && t == 128 ? o.small : o.large;
    uint64_t n = (uint64_t)component * 32768;
    uint64_t q = (uint64_t)(((unsigned __int128)n * kLengthReciprocals.m[i]) >> 63);
    return q > (uint64_t)INT32_MAX ? INT32_MAX : (int32_t)q;
}

} // namespace

int32_t FIX_div(int32_t a, int32_t b)
{
    int64_t n = (int64_t)a * 65536;
    if (b == 0 || (b == -1 && a == INT32_MIN))
        return divsat(n, b);
    // With a = q b + r, q and r have the signs of the quotient and of a, so
    // a x 65536 / b truncates to q x 65536 + (r x 65536) / b: the integer
    // part and the fraction come from one wide division, and the integer
    // part beyond 16 bits wraps as the shifted q would.
    return (int32_t)(uint32_t)(uint64_t)(n / b);
}

int32_t FIX_divwide(int32_t a, int32_t b)
{
    return divsat((int64_t)a * 65536, b);
}

int32_t FIX_divmod(int32_t a, int32_t b, int32_t *remainder)
{
    Int64Words n = I64_fromint(a, 16);
    *remainder = I64_mod32(n.lo, n.hi, b);
    return I64_div32(n.lo, n.hi, b);
}

int32_t FIX_recip(int32_t x)
{
    return I64_div32(0, 1, x);
}

int32_t FIX_muldiv(int32_t a, int32_t b, int32_t c)
{
    Int64Words p = I64_mul32(a, b);
    return I64_div32(p.lo, p.hi, c);
}

int32_t FIX_lerp(int32_t a, int32_t b, int32_t t)
{
    int32_t span = (int32_t)((uint32_t)b - (uint32_t)a);
    return FIX_wrapadd(a, (int32_t)round16((int64_t)span * t));
}

int32_t FIX_clamp(int32_t v, int32_t low, int32_t high)
{
    if (v < low)
        v = low;
    return v > high ? high : v;
}

void FIX_matmul3(const int32_t *a, const int32_t *b, int32_t *out)
{
    int32_t t[9];
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            int64_t sum = 0;
            for (int k = 0; k < 3; k++)
                sum += round16((int64_t)a[3 * i + k] * b[3 * k + j]);
            t[3 * i + j] = (int32_t)sum;
        }
    }
    for (int e = 0; e < 9; e++)
        out[e] = t[e];
}

void FIX_vecmat3(const int32_t *v, const int32_t *m, int32_t *out)
{
    int32_t t[3];
    for (int j = 0; j < 3; j++) {
        // Three products can exceed int64: sum them modulo 2^64 as the hardware would.
        uint64_t sum = 0;
        for (int k = 0; k < 3; k++)
            sum += (uint64_t)((int64_t)v[k] * m[3 * k + j]);
        t[j] = (int32_t)((int64_t)sum >> 16);
    }
    for (int j = 0; j < 3; j++)
        out[j] = t[j];
}

int32_t FIX_sqrt(int32_t v)
{
    uint32_t u = (uint32_t)v;
    if (u == 0)
        return 0;
    int k = std::bit_width(u) - 1;
    return (int32_t)(kFixSqrtOffset[k] + (uint32_t)(((uint64_t)u * kFixSqrtSlope[k] + 32768) >> 16));
}

int32_t FIX_hypot(int32_t x, int32_t y)
{
    Octant o = octantOf(y, x);
    uint32_t i = octantIndex(o);
    return lengthOf(o, i, kFixAtan[i]);
}

int32_t FIX_hypotHeading(int32_t x, int32_t y, int32_t *heading)
{
    Octant o = octantOf(y, x);
    uint32_t i = octantIndex(o);
    int32_t t = kFixAtan[i];
    // FIX_atan2(x, y) folds the same magnitudes with x and y exchanged: the
    // table angle is shared, only the swap differs (never when they are equal).
    *heading = unfold(o.small != o.large && !o.swapped, t, x, y);
    return lengthOf(o, i, t);
}

int32_t FIX_sin(int32_t a)
{
    int32_t s, c;
    sincosq((uint32_t)a, &s, &c);
    return s;
}

int32_t FIX_cos(int32_t a)
{
    int32_t s, c;
    sincosq((uint32_t)a, &s, &c);
    return c;
}

void FIX_sincos(int32_t a, int32_t *sine, int32_t *cosine)
{
    sincosq((uint32_t)a, sine, cosine);
}

void FIX_sincosfine(int32_t a, int32_t *sine, int32_t *cosine)
{
    int32_t s, c;
    sincosq((uint32_t)(a >> 6), &s, &c);
    // The six low bits as radians x 2^23 (2 pi / 65536 x 2^23 = 411774 / 2^9).
    int32_t d = ((a & 63) * 411774) >> 9;
    *sine = s + (((c >> 2) * d) >> 21);
    *cosine = c - (((s >> 2) * d) >> 21);
}

int32_t FIX_sinfine(int32_t a)
{
    int32_t s, c;
    FIX_sincosfine(a, &s, &c);
    return s;
}

int32_t FIX_cosfine(int32_t a)
{
    int32_t s, c;
    FIX_sincosfine(a, &s, &c);
    return c;
}

int32_t FIX_atan2(int32_t y, int32_t x)
{
    Octant o = octantOf(y, x);
    return unfold(o.swapped, octantAngle(o), y, x);
}

int32_t FIX_atan2fine(int32_t y, int32_t x)
{
    Octant o = octantOf(y, x);
    int32_t t = 8192; // equal magnitudes (0, 0 too): 45 degrees, with no division
    if (o.small != o.large) {
        uint32_t r = (uint32_t)(((uint64_t)o.small << 32) / o.large);
        uint32_t i = r >> 24;
        int32_t base = (int32_t)kFixAtanFine[i];
        int32_t step = (int32_t)kFixAtanFine[i + 1] - base;
        t = base + ((step * (int32_t)((r >> 8) & 0xFFFF)) >> 16);
    }
    int octant = (x < 0 ? 2 : 0) + (y < 0 ? 4 : 0) + (o.swapped ? 1 : 0);
    switch (octant) {
    case 0: return t;
    case 1: return 16384 - t;
    case 2: return 32768 - t;
    case 3: return 16384 + t;
    case 4: return -t;
    case 5: return t - 16384;
    case 6: return t - 32768;
    default: return -16384 - t;
    }
}

int32_t FIX_asin(int32_t v)
{
    uint32_t av = magnitude(v);
    int32_t angle;
    if (av <= 64000) {
        angle = kFixAsin[(av >> 7) + ((av >> 6) & 1)];
    } else if (av < 65536) {
        // Near 1.0 the curve is too steep to round to an entry: interpolate.
        uint32_t i = av >> 7;
        int32_t lo = kFixAsin[i];
        int32_t hi = i + 1 < 512 ? kFixAsin[i + 1] : 256;
        angle = lo + (((hi - lo) * (int32_t)(av & 127)) >> 7);
    } else {
        angle = 256;
    }
    return v < 0 ? -angle : angle;
}

int32_t FIX_acos(int32_t v)
{
    return 256 - FIX_asin(v);
}

int32_t FIX_asinratio(int32_t a, int32_t b)
{
    int64_t wa = a, wb = b;
    if (wa <= -wb)
        return -256;
    if (wa >= wb)
        return 256;
    // Here |a| < b, so the 2^14-scaled ratio is below 2^14 in magnitude; the
    // scaling runs in 64 bits so a numerator of 2.0 or more does not wrap.
    return FIX_asin((int32_t)(wa * 16384 / wb) * 4);
}
