/*
 * Checks three sorts: SORT_quick with a caller's compare function, SORT_shellpairs with values
 * carried along by descending keys, and SORT_radix16, which orders by the low 16 bits, descending
 * and stable. Results are held against the standard library's sorts or against hand-worked arrays.
 * For SORT_quick, a test calls startWatch on the finished input, the compare functions report
 * their pointers to watch, and the test then reads the shared g_watch. Seeds are fixed, so the
 * random cases repeat.
 */
#include "engine/util/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace {

// Every compare call is checked to land on whole elements of the array.
struct CompareWatch {
    const uint8_t *begin = nullptr;
    // One past the last byte of the array.
    const uint8_t *end = nullptr;
    // Starts at 1 so that the modulo in watch has a valid divisor.
    size_t size = 1;
    int calls = 0;
    bool strayPointer = false;
    std::vector<std::pair<int, int>> seen; // first bytes of a and b
};
// Global because a compare function receives two element pointers and no context argument.
CompareWatch g_watch;

void watch(const void *a, const void *b)
{
    g_watch.calls++;
    for (const void *p : {a, b}) {
        const uint8_t *q = static_cast<const uint8_t *>(p);
        // With 12-byte elements, offset 24 passes and offset 25 sets the flag, as does an address
        // outside the array. The flag then stays set until the next startWatch.
        if (q < g_watch.begin || q >= g_watch.end || (size_t)(q - g_watch.begin) % g_watch.size)
            g_watch.strayPointer = true;
    }
    g_watch.seen.emplace_back(*static_cast<const uint8_t *>(a), *static_cast<const uint8_t *>(b));
}

// The element size is a template argument because the compare signature has no room for it.
template <size_t N>
int compareBytes(const void *a, const void *b)
{
    watch(a, b);
    return std::memcmp(a, b, N);
}

// Orders by the first byte only, so equal keys carry different payloads.
int compareFirstByte(const void *a, const void *b)
{
    watch(a, b);
    return *static_cast<const uint8_t *>(a) - *static_cast<const uint8_t *>(b);
}

// Keeps raw pointers into data, so call it after the vector has its final contents and size; a
// later reallocation would make valid compares look stray.
void startWatch(std::vector<uint8_t> &data, size_t size)
{
    g_watch = CompareWatch{};
    g_watch.begin = data.data();
    g_watch.end = data.data() + data.size();
    g_watch.size = size;
}

// Cuts the bytes into one vector per element so that whole elements can be compared and sorted.
// size must be above zero, since the loop advances by it.
std::vector<std::vector<uint8_t>> elements(const std::vector<uint8_t> &data, size_t size)
{
    std::vector<std::vector<uint8_t>> out;
    for (size_t i = 0; i + size <= data.size(); i += size)
        out.emplace_back(data.begin() + i, data.begin() + i + size);
    return out;
}

// Arrays of count elements in the orders that stress a quicksort.
std::vector<uint8_t> makeInput(int pattern, uint32_t count, size_t size, std::mt19937 &rng)
{
    std::vector<uint8_t> data(count * size);
    for (uint32_t i = 0; i < count; i++) {
        for (size_t k = 0; k < size; k++) {
            uint8_t byte = (uint8_t)rng();
            // Patterns 2, 3 and 5 put the key in the first byte and zero the rest. The counts used
            // go up to 200, so the key fits a byte without wrapping. With six elements, the organ
            // pipe is 0, 1, 2, 3, 2, 1.
            switch (pattern) {
            case 0: byte = (uint8_t)(rng() % 5); break;            // many ties
            case 1: break;                                          // random
            case 2: byte = k ? 0 : (uint8_t)i; break;               // ascending
            case 3: byte = k ? 0 : (uint8_t)(count - i); break;     // descending
            case 4: byte = 7; break;                                // all equal
            case 5: byte = k ? 0 : (uint8_t)std::min(i, count - i); break; // organ pipe
            }
            data[i * size + k] = byte;
        }
    }
    return data;
}

// Keeps a size together with the compare function built for it; a mismatch would compare too few
// bytes or read past an element.
struct SizedCompare {
    uint32_t size;
    SortCompare compare;
};
const SizedCompare kSizes[] = {
    {1, compareBytes<1>},  {2, compareBytes<2>},   {3, compareBytes<3>},   {4, compareBytes<4>},
    {8, compareBytes<8>},  {12, compareBytes<12>}, {16, compareBytes<16>}, {33, compareBytes<33>},
};

TEST(SortQuick, MatchesStdSortOverSizesAndCounts)
{
    std::mt19937 rng(1234);
    for (const SizedCompare &sc : kSizes) {
        for (uint32_t count = 0; count <= 200; count++) {
            for (int pattern = 0; pattern < 6; pattern++) {
                std::vector<uint8_t> data = makeInput(pattern, count, sc.size, rng);
                auto expected = elements(data, sc.size);
                // Vectors of bytes compare in the same order as memcmp. Elements that tie are
                // identical in full, so there is one correct result even for an unstable sort.
                std::sort(expected.begin(), expected.end());
                startWatch(data, sc.size);
                SORT_quick(data.data(), count, sc.size, sc.compare);
                ASSERT_EQ(elements(data, sc.size), expected)
                    << "size " << sc.size << " count " << count << " pattern " << pattern;
                ASSERT_FALSE(g_watch.strayPointer) << "size " << sc.size << " count " << count;
            }
        }
    }
}

TEST(SortQuick, TiesWithPayloadEndSortedAndPermuted)
{
    std::mt19937 rng(99);
    for (uint32_t count : {4u, 5u, 6u, 7u, 50u, 1000u, 5000u}) {
        std::vector<uint8_t> data(count * 12);
        for (uint8_t &b : data)
            b = (uint8_t)rng();
        // Leaves three possible keys, 0 to 2, while the other eleven bytes stay random and tell
        // tied elements apart.
        for (uint32_t i = 0; i < count; i++)
            data[i * 12] %= 3;
        auto before = elements(data, 12);
        startWatch(data, 12);
        SORT_quick(data.data(), count, 12, compareFirstByte);
        auto after = elements(data, 12);
        EXPECT_TRUE(std::is_sorted(after.begin(), after.end(),
                                   [](const auto &a, const auto &b) { return a[0] < b[0]; }));
        // The order among ties is not fixed, so the result can't be compared directly. Sorting
        // both copies by all their bytes shows instead that no element was lost, doubled or mixed
        // with another.
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << "count " << count;
        EXPECT_FALSE(g_watch.strayPointer);
    }
}

TEST(SortQuick, FewElementsCompareCalls)
{
    std::vector<uint8_t> data;
    for (uint32_t count : {0u, 1u}) {
        data = {9};
        startWatch(data, 1);
        SORT_quick(data.data(), count, 1, compareBytes<1>);
        EXPECT_EQ(g_watch.calls, 0) << "count " << count;
    }
    data = {5, 5};
    startWatch(data, 1);
    SORT_quick(data.data(), 4, 0, compareBytes<1>); // zero-size elements: nothing to order
    EXPECT_EQ(g_watch.calls, 0);

    // Three elements: the sentinel scan (two calls), then one insertion walk
    // per later element; no median or partition compares.
    data = {2, 3, 1};
    startWatch(data, 1);
    SORT_quick(data.data(), 3, 1, compareBytes<1>);
    EXPECT_EQ(data, (std::vector<uint8_t>{1, 2, 3}));
    // Traced on {2, 3, 1}: the scan compares 2 with 3, then 2 with 1, and brings 1 to the front,
    // giving 1, 3, 2. Next 3 is checked against 1 and stays. Last, 2 is checked against 3, which
    // moves up, and against 1, which ends the walk.
    std::vector<std::pair<int, int>> expected = {{2, 3}, {2, 1}, {1, 3}, {3, 2}, {1, 2}};
    EXPECT_EQ(g_watch.seen, expected);
}

TEST(ShellPairs, DescendingWithValuesFollowingKeys)
{
    int32_t keys[] = {1, 3, 2};
    uint32_t values[] = {10, 30, 20};
    SORT_shellpairs(3, keys, values);
    EXPECT_EQ(std::vector<int32_t>(keys, keys + 3), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(std::vector<uint32_t>(values, values + 3), (std::vector<uint32_t>{30, 20, 10}));

    // Keys compare as signed numbers; read as unsigned, -5 would be the larger one and stay in
    // front.
    int32_t signedKeys[] = {-5, 0};
    uint32_t signedValues[] = {1, 2};
    SORT_shellpairs(2, signedKeys, signedValues);
    EXPECT_EQ(signedKeys[0], 0);
    EXPECT_EQ(signedKeys[1], -5);
    EXPECT_EQ(signedValues[0], 2u);

    // A count of zero or less returns before the arrays are touched, so null pointers are
    // accepted.
    SORT_shellpairs(0, nullptr, nullptr);
    SORT_shellpairs(-3, nullptr, nullptr);
}

TEST(ShellPairs, GapOnePassKeepsEqualKeysInOrder)
{
    // Up to four pairs only the gap-1 insertion pass runs, which moves a pair
    // past strictly smaller keys only.
    int32_t keys[] = {1, 2, 2, 2};
    // The pair with key 1 ends behind the three 2s, which keep their values in the order 1, 2, 3.
    uint32_t values[] = {0, 1, 2, 3};
    SORT_shellpairs(4, keys, values);
    EXPECT_EQ(std::vector<uint32_t>(values, values + 4), (std::vector<uint32_t>{1, 2, 3, 0}));
}

TEST(ShellPairs, RandomArraysAgainstReference)
{
    std::mt19937 rng(7);
    for (int32_t count = 0; count <= 300; count++) {
        std::vector<int32_t> keys(count);
        std::vector<uint32_t> values(count);
        for (int32_t i = 0; i < count; i++) {
            // Keys lie in -20 to 20, which gives many ties. About half of those at indexes
            // divisible by three are also lowered by 2 to the power 30, which mixes in distant
            // negatives without overflow.
            keys[i] = (int32_t)(rng() % 41) - 20 + (i % 3 ? 0 : INT32_MIN / 2 * (int32_t)(rng() & 1));
            // The value records where the key started, so the loop after the sort can look the key
            // up in the original array.
            values[i] = (uint32_t)i;
        }
        std::vector<int32_t> original = keys;
        std::vector<int32_t> expected = keys;
        std::sort(expected.begin(), expected.end(), std::greater<>());
        SORT_shellpairs(count, keys.data(), values.data());
        ASSERT_EQ(keys, expected) << "count " << count;
        for (int32_t i = 0; i < count; i++)
            ASSERT_EQ(original[values[i]], keys[i]) << "count " << count << " at " << i;
        // The lookup alone would accept one index used twice for equal keys. Sorted, the values
        // must be exactly 0 to count - 1.
        std::sort(values.begin(), values.end());
        for (int32_t i = 0; i < count; i++)
            ASSERT_EQ(values[i], (uint32_t)i);
    }
}

TEST(Radix16, DescendingByLowHalfAndStable)
{
    // The low halves are 5, 7 and 5. The 7 goes first, and the upper halves 1 and 2 show that the
    // tied entries keep their order.
    uint32_t entries[] = {0x00010005, 0x00000007, 0x00020005};
    uint32_t scratch[3];
    SORT_radix16(3, entries, scratch);
    EXPECT_EQ(entries[0], 0x00000007u);
    EXPECT_EQ(entries[1], 0x00010005u);
    EXPECT_EQ(entries[2], 0x00020005u);

    uint32_t untouched[] = {3, 1, 2};
    SORT_radix16(0, untouched, nullptr);
    SORT_radix16(-1, untouched, nullptr);
    EXPECT_EQ(untouched[0], 3u);
    EXPECT_EQ(untouched[1], 1u);
}

TEST(Radix16, RandomArraysAgainstStableSort)
{
    std::mt19937 rng(3);
    for (int32_t count : {1, 2, 17, 256, 1000, 32768}) {
        std::vector<uint32_t> entries(count);
        // The largest count is 32768, so the position fits in the upper 16 bits. Small arrays draw
        // from 40 low values to force ties, and setting the high byte in about half of the entries
        // spreads the keys over both bytes.
        for (int32_t i = 0; i < count; i++) // upper half: the original position
            entries[i] = ((uint32_t)i << 16) | (rng() % (count < 300 ? 40 : 65536)) |
                         (rng() & 1 ? 0xFF00 : 0);
        std::vector<uint32_t> expected = entries;
        // The compare looks at low halves alone, while the equality check below covers the whole
        // entry, so a swapped pair of equal keys shows up.
        std::stable_sort(expected.begin(), expected.end(),
                         [](uint32_t a, uint32_t b) { return (a & 0xFFFF) > (b & 0xFFFF); });
        std::vector<uint32_t> scratch(count);
        SORT_radix16(count, entries.data(), scratch.data());
        ASSERT_EQ(entries, expected) << "count " << count;
    }
}

} // namespace
