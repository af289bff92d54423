#include "engine/mem/freeindex.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // An entry may move up 48 bytes only where it passes no other.
    auto roomAbove = [&model](uint32_t offset) {
        auto above = model.upper_bound(offset);
        return above == model.end() || above->first > offset + 48;
    };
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
        auto after = model.lower_bound(offset);
        uint32_t wantBelow = after == model.begin() ? FIDX_NONE : std::prev(after)->first;
        uint32_t wantFrom = after == model.end() ? FIDX_NONE : after->first;
        // The neighbours of a place, as a free asks them, each changed or
        // removed at the place the index gave with it.
        FreePlace place = FIDX_place(&index, offset), belowAt, fromAt;
        uint32_t below = FIDX_before(&index, place, &belowAt);
        uint32_t from = FIDX_from(&index, place, &fromAt);
        ASSERT_EQ(below, wantBelow) << step;
        ASSERT_EQ(from, wantFrom) << step;
        if (!present && (model.size() < 300 || r % 3 == 0)) {
            uint32_t above;
            put(offset, size);
            if (r & 64) {
                FIDX_insert(&index, offset, size, &below, &above);
                EXPECT_EQ(above, wantFrom);
                EXPECT_EQ(below, wantBelow);
            } else {
                FIDX_insertat(&index, place, offset, size);
            }
            model[offset] = size;
        } else if (r % 13 == 5 && below != FIDX_NONE) {
            // The entry below grows, then the one from the place on leaves.
            put(below, size);
            FIDX_changeat(&index, belowAt, below, size);
            model[below] = size;
            if (from != FIDX_NONE) {
                FIDX_removeat(&index, fromAt);
                model.erase(from);
            }
        } else if (present && r % 13 == 6 && (below == FIDX_NONE || below < offset - 24)) {
            // Moved down into room below it, between the same neighbours.
            uint32_t lower = offset - 24;
            put(lower, size);
            FIDX_changeat(&index, fromAt, lower, size);
            model.erase(offset);
            model[lower] = size;
        } else if (present && r % 2 == 0) {
            FIDX_remove(&index, offset);
            model.erase(offset);
        } else if (present && r % 5 == 1 && offset + 48 < words.size() - 4 && roomAbove(offset)) {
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
        // An allocation takes what its search found: the entry leaves, or
        // keeps its place with what is left of it, without a second search.
        bool byLargest = r % 11 == 4;
        uint32_t found = byLargest ? FIDX_largest(&index, want, (r & 32) != 0) : FIDX_firstfit(&index, want, (r & 32) != 0);
        if (found == FIDX_NONE || r % 7 > 2)
            continue;
        if (r % 7 == 0) {
            FIDX_removeat(&index, index.found);
            model.erase(found);
        } else if (r % 7 == 1 && found + 48 < words.size() - 4 && roomAbove(found)) {
            uint32_t left = 8 + next() % 2000;
            put(found + 48, left);
            FIDX_changeat(&index, index.found, found + 48, left);
            model.erase(found);
            model[found + 48] = left;
        } else {
            uint32_t left = 8 + next() % 2000;
            put(found, left);
            FIDX_changeat(&index, index.found, found, left);
            model[found] = left;
        }
        ASSERT_EQ(index.entries, model.size());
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

// A chunk's place for an offset is the count of its entries below it, for
// every count a chunk can hold and offsets at, beside and between its
// entries, up to the highest a heap has.
TEST(FreeIndex, AnOffsetsPlaceIsTheCountOfEntriesBelowIt)
{
    std::vector<uint8_t> words(4);
    FreeIndex index;
    ASSERT_TRUE(FIDX_reset(&index, words.data(), 64));
    uint32_t seed = 7;
    for (uint32_t count = 1; count <= FIDX_CHUNK; count++) {
        for (int trial = 0; trial < 20; trial++) {
            ASSERT_TRUE(FIDX_reset(&index, words.data(), 64));
            std::vector<uint32_t> offsets;
            uint32_t at = trial == 0 ? 0 : (seed = seed * 1103515245u + 12345u) % 1000 * 4;
            for (uint32_t n = 0; n < count; n++) {
                offsets.push_back(at);
                seed = seed * 1103515245u + 12345u;
                uint32_t gap = trial == 1 ? 0x7FFFFFF8u / FIDX_CHUNK : 48 + seed % 4096 * 4;
                at += gap;
            }
            // The entries' sizes are never read here: the index is asked only for places.
            std::vector<uint32_t> probes = {0, 1, 0x7FFFFFF8u, 0x7FFFFFFFu};
            for (uint32_t offset : offsets) {
                uint32_t below, above;
                FIDX_insert(&index, offset, 64, &below, &above);
                for (uint32_t near : {offset - 1, offset, offset + 1, offset + 24})
                    probes.push_back(near);
            }
            ASSERT_EQ(index.used, 1u);
            for (uint32_t probe : probes) {
                if (probe > 0x7FFFFFFFu)
                    continue;
                uint32_t want = (uint32_t)(std::lower_bound(offsets.begin(), offsets.end(), probe) - offsets.begin());
                ASSERT_EQ(fidx::entryFor(&index, 0, probe), want) << count << " entries, offset " << probe;
            }
        }
    }
    FIDX_release(&index);
}

} // namespace
