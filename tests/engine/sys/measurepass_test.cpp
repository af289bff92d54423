/*
 * Checks that the second smallest pass is believed: {9, 2, 5, 3} gives 3. Equal passes count
 * separately, so {5, 5, 1, 1} gives 1; a single pass is returned itself and none gives 0.
 */
#include "engine/sys/measurepass.h"

#include <gtest/gtest.h>

#include <vector>

TEST(MeasurePass, BelievesTheSecondSmallest)
{
    struct Case {
        std::vector<int64_t> passes;
        int64_t believed;
    };
    const Case cases[] = {
        {{}, 0},           {{7}, 7},          {{5, 3}, 5},          {{3, 5}, 5},
        {{4, 4}, 4},       {{9, 2, 5, 3}, 3}, {{2, 9, 5, 3}, 3},    {{5, 5, 1, 1}, 1},
        {{8, 7, 6, 5}, 6}, {{5, 6, 7, 8}, 6}, {{100, 1, 100, 100}, 100},
    };
    for (const Case &c : cases)
        EXPECT_EQ(measurepass::believed(c.passes.data(), (int)c.passes.size()), c.believed)
            << testing::PrintToString(c.passes);
}
