#include "engine/mem/freeindex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

// The index against an ordered map under a long run of random changes: every
// search must agree with a walk over the map. The entries' size words live in
// a stand-in for the heap.
TEST(FreeIndex, AgreesWithAnOrderedMap)
{
    std::vector<uint8_t> words(32 + 4000 * 48 + 48);
    auto put = [&words](uint32_t offset, uint32_t size) { std::memcpy(&words[offset], &size, sizeof size); };
    FreeIndex index;
    ASSERT_TRUE(FIDX_reset(&index, words.data(), 5000));
    std::map<uint32_t, uint32_t> model;
    uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int step = 0; step < 40000; step++) {
        uint32_t r = next();
        uint32_t offset = 32 + (next() % 4000) * 48;
        uint32_t size = 8 + next() % 2000;
        bool present = model.count(offset) != 0;
        if (!present && (model.size() < 300 || r % 3 == 0)) {
            uint32_t below, above;
            put(offset, size);
            FIDX_insert(&index, offset, size, &below, &above);
            auto after = model.lower_bound(offset);
            EXPECT_EQ(above, after == model.end() ? FIDX_NONE : after->first);
            EXPECT_EQ(below, after == model.begin() ? FIDX_NONE : std::prev(after)->first);
            model[offset] = size;
        } else if (present && r % 2 == 0) {
            FIDX_remove(&index, offset);
            model.erase(offset);
        } else if (present && r % 5 == 1 && offset + 48 < words.size() - 4 && !model.count(offset + 48)) {
            // Moved up to where no entry is, between the same neighbours.
            put(offset + 48, size);
            FIDX_change(&index, offset, offset + 48, size);
            model.erase(offset);
            model[offset + 48] = size;
        } else if (present) {
            put(offset, size);
            FIDX_change(&index, offset, offset, size);
            model[offset] = size;
        }
        ASSERT_EQ(index.entries, model.size());
        uint64_t want = 8 + next() % 2100;
        uint32_t first = FIDX_NONE, last = FIDX_NONE, largest = FIDX_NONE, largestTop = FIDX_NONE, best = 0;
        for (const auto &[at, bytes] : model) {
            if (bytes >= want && first == FIDX_NONE)
                first = at;
            if (bytes >= want)
                last = at;
            if (bytes > best) {
                best = bytes;
                largest = at;
            }
            if (bytes == best)
                largestTop = at;
        }
        if (best < want)
            largest = largestTop = FIDX_NONE;
        ASSERT_EQ(FIDX_firstfit(&index, want, false), first) << step;
        ASSERT_EQ(FIDX_firstfit(&index, want, true), last) << step;
        ASSERT_EQ(FIDX_largest(&index, want, false), largest) << step;
        ASSERT_EQ(FIDX_largest(&index, want, true), largestTop) << step;
    }
    // Emptied, it finds nothing and takes entries again.
    for (const auto &entry : model)
        FIDX_remove(&index, entry.first);
    EXPECT_EQ(index.used, 0u);
    EXPECT_EQ(FIDX_firstfit(&index, 1, false), FIDX_NONE);
    EXPECT_EQ(FIDX_largest(&index, 1, true), FIDX_NONE);
    uint32_t below, above;
    put(100, 50);
    FIDX_insert(&index, 100, 50, &below, &above);
    EXPECT_EQ(below, FIDX_NONE);
    EXPECT_EQ(above, FIDX_NONE);
    EXPECT_EQ(FIDX_largest(&index, 50, false), 100u);
    FIDX_release(&index);
}

} // namespace
