/*
 * Checks the search that gives each threat a different defender, using small hand-made value
 * tables. Every case goes through the same loop, which compares the return value, the filled flag
 * and, when an answer was found, the defender chosen for each threat.
 */
#include "game/match/team/formshape.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Values = int32_t[FORM_MAX_THREATS][11];

struct SearchCase {
    const char *what;
    int32_t threats, defenders;
    std::vector<std::vector<int32_t>> values; // by threat, by defender
    int32_t found;
    std::vector<uint8_t> chosen;
    int32_t filled;
};

TEST(AssignmentSearch, TheBestTotalWithoutADefenderTwice)
{
    // All five threats value defenders 0, 1 and 2 alike; each values one
    // defender of its own a little.
    std::vector<std::vector<int32_t>> shared(5, std::vector<int32_t>(10, 0));
    for (int a = 0; a < 5; a++) {
        shared[a][0] = shared[a][1] = shared[a][2] = 100;
        // The best total is 3 * 100 + 2 * 10 = 320: threats 0 to 2 take defenders 0 to 2, and
        // threats 3 and 4 take 4 + 3 = 7 and 4 + 4 = 8.
        shared[a][4 + a] = 10;
    }
    std::vector<std::vector<int32_t>> onlyTwo(5, std::vector<int32_t>(10, 0));
    for (int a = 0; a < 5; a++)
        onlyTwo[a][0] = onlyTwo[a][1] = 100;
    // In the second case 49 + 45 = 94 beats 50 + 0, so threat 0 gives up its own best defender.
    const SearchCase cases[] = {
        {"the higher threat keeps the defender", 2, 2, {{50, 0}, {45, 40}}, 1, {0, 1}, 0},
        {"unless the other way round is worth more", 2, 2, {{50, 49}, {45, 0}}, 1, {1, 0}, 0},
        {"equal totals: the first pushed stays on top", 2, 3, {{0, 0, 0}, {0, 0, 0}}, 1, {0, 1}, 0},
        {"a full heap still answers with the best it reached", 5, 10, shared, 1, {0, 1, 2, 7, 8}, 1},
        {"or with none", 5, 10, onlyTwo, 0, {}, 1},
        {"more threats than defenders", 3, 2, {{5, 4}, {3, 2}, {1, 1}}, 0, {}, 0},
    };
    for (const SearchCase &c : cases) {
        Values v = {};
        for (int a = 0; a < c.threats; a++)
            for (int k = 0; k < c.defenders; k++)
                v[a][k] = c.values[a][k];
        uint8_t chosen[FORM_MAX_THREATS] = {};
        // Neither expected value, so a call that leaves the flag unwritten fails.
        int32_t filled = -1;
        ASSERT_EQ(FORM_bestAssignment(c.threats, c.defenders, v, chosen, &filled), c.found) << c.what;
        EXPECT_EQ(filled, c.filled) << c.what;
        if (c.found) {
            EXPECT_EQ(std::vector<uint8_t>(chosen, chosen + c.threats), c.chosen) << c.what;
        }
    }
}

} // namespace
