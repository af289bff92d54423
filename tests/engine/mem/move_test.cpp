/*
 * Checks that MEM_move copies correctly between overlapping ranges and returns the end of the
 * destination, and that MEM_blockmove takes its arguments in the other order.
 */
#include "engine/mem/move.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MemMove, OverlappingRangesCopyAsIfThroughABuffer)
{
    struct Case {
        int from, to, count;
        const char *expected;
    } cases[] = {
        {0, 2, 6, "ababcdefij"}, // forward over itself
        {2, 0, 6, "cdefghghij"}, // backward over itself
        {0, 5, 5, "abcdeabcde"}, // touching
        {1, 1, 4, "abcdefghij"},
        {0, 3, 0, "abcdefghij"},
    };
    for (const Case &c : cases) {
        std::string text = "abcdefghij";
        void *end = MEM_move(&text[(size_t)c.to], &text[(size_t)c.from], c.count);
        EXPECT_EQ(text, c.expected) << c.from << " " << c.to;
        EXPECT_EQ(end, &text[(size_t)(c.to + c.count)]);
    }
    std::string text = "abcdefghij";
    // Source first here, destination second: "abc" lands on "efg", giving "abcdabchij".
    MEM_blockmove(&text[0], &text[4], 3);
    EXPECT_EQ(text, "abcdabchij");
}

} // namespace
