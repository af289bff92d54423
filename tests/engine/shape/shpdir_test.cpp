/*
 * Builds small shape files in memory and reads their directories back, checking the entry count,
 * the data pointers, the raw names and the answers for indexes outside the directory.
 */
#include "engine/shape/shpdir.h"

#include "engine/mem/byteorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A shape file of the given entries: the header, the directory, then room for
// the shapes the offsets point at.
std::vector<unsigned char> makeFile(const std::vector<std::pair<const char *, uint32_t>> &entries)
{
    // 64 spare bytes stand for the shapes; the readers tested here never look into them.
    std::vector<unsigned char> b(16 + 8 * entries.size() + 64, 0);
    std::memcpy(b.data(), "SHPI", 4);
    MEM_putle(b.data() + 4, (uint32_t)b.size(), 4);
    MEM_putle(b.data() + 8, (uint32_t)entries.size(), 4);
    std::memcpy(b.data() + 12, "G357", 4);
    for (size_t i = 0; i < entries.size(); i++) {
        // Copies exactly four bytes, so a name may hold a zero but its literal must be four bytes
        // long at least.
        std::memcpy(b.data() + 16 + 8 * i, entries[i].first, 4);
        MEM_putle(b.data() + 16 + 8 * i + 4, entries[i].second, 4);
    }
    return b;
}

} // namespace

TEST(ShpDir, ReadsCountOffsetsAndNames)
{
    std::vector<unsigned char> file = makeFile({{"abcd", 32}, {"wx\0z", 0x12345678}});
    EXPECT_EQ(SHPDIR_count(file.data()), 2);
    EXPECT_EQ(SHPDIR_data(file.data(), 0), file.data() + 32);
    const void *constFile = file.data();
    // The offset is added without a look at the file's size; the pointer is only compared, never
    // read through.
    EXPECT_EQ(SHPDIR_data(constFile, 1), file.data() + 0x12345678);

    uint32_t name = 0;
    SHPDIR_name(file.data(), 1, &name);
    EXPECT_EQ(std::memcmp(&name, "wx\0z", 4), 0);
    SHPDIR_name(file.data(), 0, &name);
    EXPECT_EQ(std::memcmp(&name, "abcd", 4), 0);
}

TEST(ShpDir, IndexOutsideTheDirectoryGivesZero)
{
    std::vector<unsigned char> file = makeFile({{"abcd", 32}, {"efgh", 40}});
    EXPECT_EQ(SHPDIR_data(file.data(), 2), nullptr);
    EXPECT_EQ(SHPDIR_data(file.data(), -1), nullptr);
    // Set to all ones first, so that the 0 found later must have been written by the call.
    uint32_t name = 0xFFFFFFFF;
    SHPDIR_name(file.data(), 2, &name);
    EXPECT_EQ(name, 0u);
    name = 0xFFFFFFFF;
    SHPDIR_name(file.data(), -1, &name);
    EXPECT_EQ(name, 0u);

    std::vector<unsigned char> empty = makeFile({});
    EXPECT_EQ(SHPDIR_count(empty.data()), 0);
    EXPECT_EQ(SHPDIR_data(empty.data(), 0), nullptr);
}
