/*
 * Checks TABLE_find16, which looks up a 16-bit key in a packed table and returns its value, or -1
 * when the key is absent. makeTable writes entries in the order given, and the tests pass them
 * with ascending keys. The lookups start at index 1 of the buffer, past a padding byte.
 */
#include "engine/util/table.h"

#include "engine/mem/byteorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

// The stored layout: 16-byte header with the count at offset 8, then
// {u16 key, u16 value} little-endian. Built one byte off alignment.
std::vector<uint8_t> makeTable(const std::vector<std::pair<uint16_t, uint16_t>> &entries)
{
    // The filler makes the unset header bytes non-zero, so a lookup that took them for an entry
    // could hit key 0xABAB.
    std::vector<uint8_t> bytes(1 + 16 + 4 * entries.size(), 0xAB);
    MEM_putle(&bytes[1 + 8], (uint32_t)entries.size(), 4);
    uint8_t *p = &bytes[1 + 16];
    for (const auto &[key, value] : entries) {
        // MEM_putle returns the position after the bytes it wrote.
        p = MEM_putle(p, key, 2);
        p = MEM_putle(p, value, 2);
    }
    return bytes;
}

TEST(Table16, EmptyTableFindsNothing)
{
    std::vector<uint8_t> table = makeTable({});
    EXPECT_EQ(TABLE_find16(0, &table[1]), -1);
    EXPECT_EQ(TABLE_find16(0xABAB, &table[1]), -1);
}

TEST(Table16, HitsAndMisses)
{
    // The stored value 0xFFFF must come back as 65535, distinct from the -1 of a miss.
    std::vector<uint8_t> table = makeTable({{2, 20}, {5, 50}, {9, 0xFFFF}, {300, 0}, {0xFFFF, 7}});
    struct Case {
        uint32_t key;
        int32_t value;
    };
    const Case cases[] = {
        {2, 20},     {5, 50},      {9, 65535},  {300, 0}, {0xFFFF, 7},
        {0x10005, 50}, // only the low 16 bits are the key
        {0, -1},     {3, -1},      {10, -1},    {301, -1}, {0xFFFE, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TABLE_find16(c.key, &table[1]), c.value) << "key " << c.key;
}

TEST(Table16, EveryEntryOfALargerTable)
{
    std::vector<std::pair<uint16_t, uint16_t>> entries;
    // Keys run 1, 4, 7 up to 1498, so key + 1 is absent each time.
    for (uint16_t k = 0; k < 500; k++)
        entries.emplace_back((uint16_t)(k * 3 + 1), (uint16_t)(k ^ 0x5A5A));
    std::vector<uint8_t> table = makeTable(entries);
    for (const auto &[key, value] : entries) {
        ASSERT_EQ(TABLE_find16(key, &table[1]), value);
        ASSERT_EQ(TABLE_find16(key + 1, &table[1]), -1);
    }
}

} // namespace
