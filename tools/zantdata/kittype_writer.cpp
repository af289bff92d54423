/*
 * Deals the home and away kit types out to the teams in order, by a running share count rather
 * than by chance, and packs the resulting rows behind a four-byte count.
 */
#include "tools/zantdata/kittype_writer.h"

#include "tools/zantdata/byte_writer.h"

#include <algorithm>

namespace {

struct Pair {
    uint8_t home, away;
    int32_t share; // of KIT_TYPEROWS
};
constexpr Pair kPairs[] = {{1, 1, 122}, {2, 1, 38}, {2, 2, 36}, {1, 2, 12}};

} // namespace

std::vector<KitTypeRow> KITW_typeRows(const std::vector<uint16_t> &teamIds)
{
    std::vector<KitTypeRow> rows;
    int32_t given[4] = {};
    size_t n = std::min(teamIds.size(), (size_t)KIT_TYPEROWS);
    for (size_t i = 0; i < n; i++) {
        // The pair furthest behind its share so far, so every stretch of the
        // table keeps the proportions.
        int32_t best = 0;
        int64_t bestLag = INT64_MIN;
        for (int32_t p = 0; p < 4; p++) {
            // What the pair is due after i + 1 rows less what it was given, scaled by KIT_TYPEROWS
            // to stay in integers. Row 0 goes to (1, 1); then the lags are 244 - 208 = 36 against
            // 76, so (2, 1) is next. A tie goes to the earlier pair.
            int64_t lag = (int64_t)kPairs[p].share * (int64_t)(i + 1) - (int64_t)given[p] * KIT_TYPEROWS;
            if (lag > bestLag) {
                bestLag = lag;
                best = p;
            }
        }
        given[best]++;
        rows.push_back({teamIds[i], kPairs[best].home, kPairs[best].away});
    }
    return rows;
}

std::vector<uint8_t> KITW_typeFile(const std::vector<KitTypeRow> &rows)
{
    std::vector<uint8_t> out;
    BYTEW_appendle(&out, (uint32_t)rows.size(), 4);
    for (const KitTypeRow &r : rows) {
        BYTEW_appendle(&out, r.teamId, 2);
        out.push_back(r.homeType);
        out.push_back(r.awayType);
    }
    return out;
}
