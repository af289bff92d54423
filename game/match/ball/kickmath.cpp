// The kicks' closed-form flight: exponential and logarithm by 5-bit digits,
// the two branches of the Lambert function by table, and the formulas for
// the integrator's flight built on them. The constants are converted from
// the tuning floats once per match; everything after that is 16.16 integer
// arithmetic.
#include "game/match/ball/kick.h"

#include "game/match/ball/ballmath.h"

#include "engine/math/fix.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

namespace {

constexpr int32_t kOne = 0x10000;
constexpr int32_t kHalf = 0x8000;
constexpr int32_t kFifteen = 15 << 16;
// The largest argument whose exponential a 16.16 word holds: ln 32768.
constexpr int32_t kExpLimit = 0xA65AF;
// 1024 e: the Lambert tables' index scale.
constexpr int32_t kE1024 = 182420805;
constexpr int32_t kLambertC0 = 0x2B333; // 2.7, the lower branch's offset below index 256
constexpr int32_t kLambertC1 = 0x1FAE1; // 1.98 from index 256 on
constexpr int32_t kLambertEntries = 512;

struct KickMath {
    KickFlightConstants constants;
    int64_t exp[4][32];
    uint16_t upper[kLambertEntries], lower[kLambertEntries];
    bool tablesBuilt;
};
KickMath g_math;

// The float value times 65536, truncated toward zero; beyond the word it
// saturates (an extreme tuning value must not wrap into a wrong sign).
int32_t toFixed(long double value)
{
    long double scaled = value * 65536.0L;
    if (!(scaled == scaled))
        return 0;
    if (scaled >= (long double)INT32_MAX)
        return INT32_MAX;
    if (scaled <= (long double)INT32_MIN)
        return INT32_MIN;
    return (int32_t)scaled;
}

// a x b / 2^(16 + shift), rounded: for the scaled constants.
int32_t mulShift(int32_t a, int32_t b, int32_t shift)
{
    int64_t p = (int64_t)a * b;
    int32_t s = 16 + shift;
    return (int32_t)((p + ((int64_t)1 << (s - 1))) >> s);
}

// The principal and lower branches of w e^w = x on [-1/e, 0).
long double lambertW(long double x, bool lower)
{
    const long double e = std::exp(1.0L);
    long double p2 = 2.0L * (1.0L + e * x);
    if (p2 <= 0.0L)
        return -1.0L;
    long double p = std::sqrt(p2);
    long double w = lower ? -1.0L - p - p * p / 3.0L - 11.0L / 72.0L * p * p * p
                          : -1.0L + p - p * p / 3.0L + 11.0L / 72.0L * p * p * p;
    for (int i = 0; i < 50; i++) {
        long double ew = std::exp(w);
        long double f = w * ew - x;
        long double d1 = ew * (w + 1.0L);
        if (d1 == 0.0L)
            break;
        long double step = f / (d1 - (w + 2.0L) * f / (2.0L * w + 2.0L));
        w -= step;
        if (std::fabs(step) < 1e-18L)
            break;
    }
    return w;
}

uint16_t toEntry(long double v)
{
    long double r = std::floor(v * 65536.0L + 0.5L);
    return (uint16_t)(r < 0 ? 0 : r > 65535 ? 65535 : r);
}

void buildTables()
{
    for (int p = 0; p < 4; p++) {
        for (int d = 0; d < 32; d++)
            g_math.exp[p][d] = (int64_t)std::floor(std::exp(d * std::pow(32.0L, p) / 65536.0L) * 65536.0L + 0.5L);
    }
    const long double e1024 = 1024.0L * std::exp(1.0L);
    for (int k = 0; k < kLambertEntries; k++) {
        long double x = -(k + 513) / e1024;
        long double c = k < 256 ? 2.7L : 1.98L;
        bool branch = k == kLambertEntries - 1; // x = -1/e: both branches meet at -1
        g_math.upper[k] = toEntry((branch ? -1.0L : lambertW(x, false)) + 1.0L);
        g_math.lower[k] = toEntry((branch ? -1.0L : lambertW(x, true)) + c);
    }
    g_math.tablesBuilt = true;
}

void ensureTables()
{
    if (!g_math.tablesBuilt)
        buildTables();
}

// exp(u) for 0 < u <= kExpLimit, one table row per 5-bit digit.
int32_t expPositive(int32_t u)
{
    int32_t result = kOne;
    bool first = true;
    for (int p = 0; p < 4 && (u >> (5 * p)) != 0; p++) {
        int32_t d = (u >> (5 * p)) & 31;
        if (d == 0)
            continue;
        int64_t entry = g_math.exp[p][d];
        result = first ? (int32_t)entry : BALL_mul(result, entry);
        first = false;
    }
    return result;
}

// The Lambert index value 1024 e (-z), 16.16, from z with 30 fraction bits.
int64_t lambertIndex30(int64_t z30)
{
    return (-z30 * kE1024) >> 30;
}

int32_t lowerAt(int32_t k)
{
    return (int32_t)g_math.lower[k] - (k < 256 ? kLambertC0 : kLambertC1);
}

int32_t upperAt(int32_t k)
{
    return (int32_t)g_math.upper[k] - kOne;
}

int32_t blend(int32_t a, int32_t b, int32_t f)
{
    return a + BALL_mul(b - a, f);
}

// W-1 by the table at index value u: 0 outside it.
int32_t lowerBranch(int64_t u)
{
    ensureTables();
    int64_t i = (u >> 16) - 512;
    if (u < 0 || i > kLambertEntries - 1 || i - 1 < 0)
        return 0;
    int32_t f = (int32_t)(u & 0xFFFF);
    return blend(lowerAt((int32_t)i - 1), lowerAt((int32_t)i), f);
}

// Both branches with the index clamped into the table; 0 beyond -1/e.
int32_t bothBranches(int64_t u, int32_t *w0, int32_t *w1)
{
    ensureTables();
    int64_t i = (u >> 16) - 512;
    int32_t f = (int32_t)(u & 0xFFFF);
    int32_t lo = (int32_t)(i - 1 < 0 ? 0 : i - 1 > kLambertEntries - 1 ? kLambertEntries - 1 : i - 1);
    int32_t hi = (int32_t)(i < 0 ? 0 : i > kLambertEntries - 1 ? kLambertEntries - 1 : i);
    *w0 = blend(upperAt(lo), upperAt(hi), f);
    *w1 = blend(lowerAt(lo), lowerAt(hi), f);
    return i <= kLambertEntries - 1;
}

const KickFlightConstants &k()
{
    return g_math.constants;
}

// q^t and q^-t for t in ticks (16.16).
int32_t qPow(int32_t t)
{
    return KICK_fixExp(BALL_mul(k().lnq1024, t) >> 10);
}

int32_t qPowNeg(int32_t t)
{
    return KICK_fixExp(-(BALL_mul(k().lnq1024, t) >> 10));
}

int32_t rPow(int32_t n)
{
    return KICK_fixExp(BALL_mul(k().lnR512, n) >> 9);
}

// (1 - r) d, from the 4x constant.
int32_t oneMinusRTimes(int32_t d)
{
    return mulShift(k().oneMinusR4, d, 2);
}

} // namespace

void KICK_initFlightConstants(float af, float gf, float rf)
{
    ensureTables();
    long double a = af, g = gf, r = rf;
    long double q = 1.0L - a;
    long double lnq = std::log(q);
    long double E = std::exp(lnq / a);
    long double lnr = std::log(r);
    KickFlightConstants &c = g_math.constants;
    c.one = kOne;
    c.lnq1024 = toFixed(1024.0L * lnq);
    c.vInf = toFixed(g / a);
    c.invA = toFixed(1.0L / a);
    c.gOverA2 = toFixed(g / (a * a));
    c.aOverG32k = toFixed(32768.0L * a / g);
    c.aOverG64 = toFixed(64.0L * a / g);
    c.aOverG = toFixed(a / g);
    c.invLnQ = toFixed(1.0L / lnq);
    c.a4096 = toFixed(4096.0L * a);
    c.a256 = toFixed(256.0L * a);
    c.g256 = toFixed(256.0L * g);
    c.wScaleA = toFixed(16384.0L * E * lnq / a);
    c.wScaleG = toFixed(-16384.0L * E * lnq / g);
    c.invG = toFixed(1.0L / g);
    c.g64 = toFixed(64.0L / g);
    c.aLnQOverG = toFixed(-32768.0L * a * lnq / g);
    c.lnR512 = toFixed(512.0L * lnr);
    c.invOneMinusR = toFixed(1.0L / (1.0L - r));
    c.oneMinusR4 = toFixed(4.0L * (1.0L - r));
    c.invLnR = toFixed(1.0L / lnr);
}

const KickFlightConstants *KICK_getFlightConstants()
{
    return &g_math.constants;
}

int64_t KICK_expEntry(int32_t p, int32_t d)
{
    ensureTables();
    return g_math.exp[p & 3][d & 31];
}

uint16_t KICK_lambertUpper(int32_t i)
{
    ensureTables();
    return g_math.upper[i & (kLambertEntries - 1)];
}

uint16_t KICK_lambertLower(int32_t i)
{
    ensureTables();
    return g_math.lower[i & (kLambertEntries - 1)];
}

int32_t KICK_fixExp(int32_t u)
{
    ensureTables();
    if (u == 0)
        return kOne;
    if (u < -kExpLimit)
        return 0;
    if (u < 0)
        return FIX_recip(expPositive(-u));
    // Beyond ln 32768 the result does not fit, and the digit walk would run
    // past the table's four rows.
    return expPositive(u > kExpLimit ? kExpLimit : u);
}

namespace {

// The logarithms of the arguments asked last, by a hash of the argument. The
// goalkeepers ask the apex of each predicted slot's velocity tick after
// tick, so most arguments come back; the digits' table never changes once
// built, so an argument's logarithm is all a row has to hold.
constexpr uint32_t kLnRows = 256;
struct LnMemo {
    int32_t x[kLnRows], ln[kLnRows];
    bool filled[kLnRows];
    bool on = true;
};
LnMemo g_ln;

int32_t lnByDigits(int32_t x)
{
    ensureTables();
    if (x < 1)
        x = 1;
    bool invert = x < kOne;
    if (invert)
        x = FIX_recip(x);
    int32_t result = 0;
    for (int p = 3; p >= 0; p--) {
        int32_t low = 0, high = p == 3 ? 20 : 31;
        while (low < high) {
            int32_t mid = (low + high + 1) / 2;
            if (g_math.exp[p][mid] <= x)
                low = mid;
            else
                high = mid - 1;
        }
        if (low != 0)
            x = FIX_div(x, (int32_t)g_math.exp[p][low]);
        result = result * 32 + low;
    }
    return invert ? -result : result;
}

} // namespace

void KICK_setLnMemo(int32_t on)
{
    g_ln.on = on != 0;
    std::fill(std::begin(g_ln.filled), std::end(g_ln.filled), false);
}

int32_t KICK_fixLn(int32_t x)
{
    if (!g_ln.on)
        return lnByDigits(x);
    uint32_t row = ((uint32_t)x * 0x9E3779B1u) >> 24;
    if (!g_ln.filled[row] || g_ln.x[row] != x) {
        g_ln.x[row] = x;
        g_ln.ln[row] = lnByDigits(x);
        g_ln.filled[row] = true;
    }
    return g_ln.ln[row];
}

int32_t KICK_lambertLowerOf(int32_t z)
{
    if (z > 0)
        return 0;
    return lowerBranch(lambertIndex30((int64_t)z << 14));
}

int32_t KICK_lambertBoth(int32_t z, int32_t *w0, int32_t *w1)
{
    if (z > 0) {
        *w0 = *w1 = 0;
        return 0;
    }
    return bothBranches(lambertIndex30((int64_t)z << 14), w0, w1);
}

int32_t KICK_ticksToApex(int32_t vy)
{
    int32_t x = kOne - mulShift(k().aOverG64, vy, 6);
    return BALL_mul(-KICK_fixLn(x), k().invLnQ);
}

int32_t KICK_speedForApexTime(int32_t t)
{
    return BALL_mul(k().vInf, kOne - qPowNeg(t));
}

int32_t KICK_apexHeight(int32_t h, int32_t t)
{
    return h + BALL_mul(k().vInf, BALL_mul(kOne - qPowNeg(t), k().invA) + t);
}

int32_t KICK_heightAfter(int32_t h0, int32_t vy, int32_t t)
{
    return h0 + BALL_mul(k().vInf, t) + BALL_mul(BALL_mul(vy - k().vInf, kOne - qPow(t)), k().invA);
}

int32_t KICK_verticalSpeedFor(int32_t h0, int32_t h1, int32_t t)
{
    if (t < kHalf)
        return kFifteen;
    int32_t num = mulShift(k().a4096, h1 - h0, 12) - mulShift(k().g256, t, 8);
    return FIX_div(num, kOne - qPow(t)) + k().vInf;
}

int32_t KICK_timesAtHeight(int32_t h0, int32_t h1, int32_t vy, int32_t *tLate, int32_t *tEarly)
{
    int32_t b = BALL_mul(mulShift(k().a4096, h1 - h0, 12) - vy, k().invG);
    // 16384 E ln q (1/a - vy/g), then z = that x q^b / 16384 kept with 30
    // fraction bits: the index scale 1024 e would magnify a 16.16 z's rounding.
    int64_t scaled = (int64_t)k().wScaleA + BALL_mul(k().wScaleG, vy);
    int64_t z30 = (scaled * qPow(b)) >> 16;
    int32_t w0 = 0, w1 = 0;
    int32_t solved = z30 <= 0 && bothBranches(lambertIndex30(z30), &w0, &w1);
    *tLate = k().invA + b - BALL_mul(w0, k().invLnQ);
    *tEarly = k().invA + b - BALL_mul(w1, k().invLnQ);
    return solved;
}

int32_t KICK_apexTimeForHeight(int32_t h0, int32_t h1)
{
    int32_t D = h1 - h0;
    int32_t e = KICK_fixExp(mulShift(k().aLnQOverG, D, 15));
    int64_t z30 = ((int64_t)k().wScaleA * e) >> 16;
    int32_t w = lowerBranch(lambertIndex30(z30));
    if (w == 0)
        return -1;
    return mulShift(k().aOverG64, D, 6) - k().invA + BALL_mul(w, k().invLnQ);
}

int32_t KICK_rollTicks(int32_t d, int32_t v)
{
    int32_t x = kOne + FIX_div(oneMinusRTimes(d), v);
    return BALL_mul(-KICK_fixLn(x), k().invLnR);
}

int32_t KICK_rollSpeed(int32_t d, int32_t n)
{
    if (n < kHalf)
        return kFifteen;
    return FIX_div(oneMinusRTimes(d), kOne - rPow(n));
}
