// The period-table maker: a pitch search by normalised autocorrelation,
// first over the whole sound for H, then segment by segment.
#include "tools/zantdata/period_table.h"

#include "tools/zantdata/byte_writer.h"

#include <algorithm>
#include <cmath>

namespace {

// Correlation above this counts as a period.
constexpr double VOICED = 0.6;
// The shortest period looked for, and the analysis frames of the first pass.
constexpr int32_t SHORTEST = 16;
constexpr int32_t HOP = 512;
constexpr double NEARBEST = 0.75;

// The normalised autocorrelation of x[at..at+length) with itself lag
// later; 0 where the sound ends first.
double correlation(const int16_t *x, int32_t n, int32_t at, int32_t length, int32_t lag)
{
    if (at + length + lag > n)
        return 0.0;
    double xy = 0.0, xx = 0.0, yy = 0.0;
    for (int32_t i = at; i < at + length; i++) {
        double a = x[i], b = x[i + lag];
        xy += a * b;
        xx += a * a;
        yy += b * b;
    }
    return xx > 0.0 && yy > 0.0 ? xy / std::sqrt(xx * yy) : 0.0;
}

// The fundamental period of the frame at 'at' in shortest..longest: the
// first peak of the correlation that comes near the best (the best itself
// is as likely a multiple of it); 0 when none is voiced.
int32_t fundamental(const int16_t *x, int32_t n, int32_t at, int32_t longest)
{
    std::vector<double> c((size_t)longest + 1, 0.0);
    double best = 0.0;
    for (int32_t lag = SHORTEST; lag <= longest; lag++) {
        c[(size_t)lag] = correlation(x, n, at, longest, lag);
        best = std::max(best, c[(size_t)lag]);
    }
    if (best < VOICED)
        return 0;
    for (int32_t lag = SHORTEST + 1; lag < longest; lag++) {
        if (c[(size_t)lag] >= NEARBEST * best && c[(size_t)lag] >= c[(size_t)lag - 1] && c[(size_t)lag] >= c[(size_t)lag + 1])
            return lag;
    }
    return 0;
}

} // namespace

std::vector<uint8_t> PERIODS_table(const int16_t *samples, int32_t n, int32_t longest)
{
    longest = std::clamp(longest, 1, PERIODS_HMAX);
    int32_t lagmax = 2 * longest;
    int32_t found = 0;
    for (int32_t at = 0; at + 2 * lagmax <= n; at += HOP)
        found = std::max(found, fundamental(samples, n, at, lagmax));
    int32_t h = found > 0 ? std::min(longest, (found + 1) / 2) : longest;
    int32_t p = 2 * h;

    std::vector<uint8_t> table;
    table.push_back(0);
    table.push_back((uint8_t)h);
    BYTEW_appendle(&table, (uint32_t)n, 4);
    for (int32_t segment = 0; segment < n / p; segment++) {
        int32_t at = segment * p;
        int32_t best = 2 * h;
        double bestCorrelation = VOICED;
        for (int32_t lag = h; lag <= 2 * h; lag++) {
            double c = correlation(samples, n, at, p, lag);
            if (c > bestCorrelation) {
                bestCorrelation = c;
                best = lag;
            }
        }
        table.push_back((uint8_t)(best - h));
    }
    return table;
}
