/*
 * Loads entries of small indexed files into numbered slots and checks what a slot then holds, what
 * is freed and what is refused. The images are built in memory by indexed() and put(), written to
 * a temporary folder and loaded by name, so most damaged cases are the good image with one word
 * changed. The RES_ calls share a current slot: RES_select picks it, and loading, reading and
 * freeing act on it.
 */
#include "engine/file/resfile.h"

#include "engine/mem/byteorder.h"
#include "tests/support/heap_zero.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void put(Bytes *b, size_t at, uint32_t value)
{
    if (b->size() < at + 4)
        b->resize(at + 4);
    MEM_putle(b->data() + at, value, 4);
}

// A file of two entries (sizes 24 and 16) and, when asked, a table of 12.
Bytes indexed(bool table)
{
    // Entry 0 fills bytes 24 to 47 and entry 1 bytes 48 to 63; each begins with one word and then
    // its own size. The table starts at 56, inside the tail of entry 1, and its size word of 8
    // makes it end exactly at 64.
    Bytes b(64, 0);
    put(&b, 4, table ? 56 : 0);
    put(&b, 8, table ? 1 : 0);
    put(&b, 16, 24);
    put(&b, 20, 48);
    put(&b, 24, 0xAAAA);
    put(&b, 28, 24);
    put(&b, 32, 0x1111);
    put(&b, 36, 0x2222);
    put(&b, 48, 0xBBBB);
    put(&b, 52, 16);
    put(&b, 56, 0xCCCC);
    put(&b, 60, 8);
    return b;
}

class ResFileTest : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        ASSERT_EQ(1, RES_fileinit());
    }
    void TearDown() override
    {
        RES_fileshutdown();
        HeapZeroTest::TearDown();
    }
    TempFolder temp_;
};

TEST_F(ResFileTest, LoadsAnEntryAndTheTableIntoTheCurrentSlot)
{
    std::string name = temp_.write("res", indexed(true));
    EXPECT_EQ(1, RES_isinit());
    EXPECT_EQ(0u, RES_entryword3()) << "nothing loaded";
    ASSERT_EQ(1, RES_fileload(name.c_str(), 0));
    EXPECT_EQ(24, RES_entrysize());
    EXPECT_EQ(0x1111u, RES_entryword2());
    EXPECT_EQ(0x2222u, RES_entryword3());
    ASSERT_NE(nullptr, RES_table());
    EXPECT_EQ(8, RES_tablesize());
    RES_select(3);
    EXPECT_EQ(3, RES_current());
    EXPECT_EQ(nullptr, RES_entry());
    // Slot 3 takes the second entry, which must leave slot 0 as it was.
    ASSERT_EQ(1, RES_fileload(name.c_str(), 1));
    EXPECT_EQ(16, RES_entrysize());
    RES_select(0);
    EXPECT_EQ(0x1111u, RES_entryword2()) << "slot 0 kept its entry";
    RES_free();
    EXPECT_EQ(nullptr, RES_entry());
    EXPECT_EQ(nullptr, RES_table());
}

TEST_F(ResFileTest, ReloadingASlotFreesWhatItHeld)
{
    std::string name = temp_.write("res", indexed(true));
    ASSERT_EQ(1, RES_fileload(name.c_str(), 0));
    int32_t free = MEM_totalfree();
    for (int i = 0; i < 200; i++)
        ASSERT_EQ(1, RES_fileload(name.c_str(), i % 2));
    // 200 leaked entries and tables would take thousands of bytes; what is
    // left is the heap's split of its free space.
    EXPECT_GE(MEM_totalfree(), free - 128);
}

struct Damage {
    const char *what;
    size_t at;
    uint32_t value;
    int32_t entry;
};

TEST_F(ResFileTest, DamagedIndexesAreRefusedAndTheSlotKept)
{
    // The first two cases write 0 over a 0 and fail by their entry number alone: index word 12
    // would lie at 16 + 12 * 4 = 64, the end of the file. An offset of 62 leaves 2 bytes for two
    // words; 24 + 41 and 56 + 9 both give 65; 24 + 0xFFFFFFF0 wraps to 8 in 32 bits, so a plain
    // sum would pass it.
    const Damage cases[] = {
        {"entry past the index", 0, 0, 12},
        {"negative entry", 0, 0, -1},
        {"entry offset past the end", 16, 1000, 0},
        {"entry offset at the end", 16, 62, 0},
        {"entry size past the end", 28, 41, 0},
        {"entry size below its two words", 28, 4, 0},
        {"huge entry size", 28, 0xFFFFFFF0, 0},
        {"table offset past the end", 4, 0x7FFFFFFF, 0},
        {"table size past the end", 60, 9, 0},
    };
    std::string good = temp_.write("good", indexed(true));
    ASSERT_EQ(1, RES_fileload(good.c_str(), 1));
    for (const Damage &d : cases) {
        SCOPED_TRACE(d.what);
        Bytes bytes = indexed(true);
        put(&bytes, d.at, d.value);
        std::string name = temp_.write("bad", bytes);
        EXPECT_EQ(0, RES_fileload(name.c_str(), d.entry));
        EXPECT_EQ(16, RES_entrysize()) << "the slot keeps what it held";
    }
    Bytes shortfile(10, 0);
    EXPECT_EQ(0, RES_fileload(temp_.write("short", shortfile).c_str(), 0));
    EXPECT_EQ(0, RES_fileload(temp_.file("missing").c_str(), 0));
}

TEST_F(ResFileTest, WithoutTheTableFlagNoTableIsRead)
{
    Bytes bytes = indexed(false);
    put(&bytes, 4, 0xFFFFFFFF); // an offset that is never read
    ASSERT_EQ(1, RES_fileload(temp_.write("res", bytes).c_str(), 0));
    EXPECT_EQ(nullptr, RES_table());
}

} // namespace
