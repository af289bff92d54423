// The database exchange over the scripted network session: what the host
// sends, a client given those messages, and blocks a client must refuse.
#include "game/data/db/xchg.h"

#include "engine/file/pack.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "tests/support/netpeer.h"
#include "game/data/db/kvdb_changes.h"
#include "tests/game/data/kvdb_edits.h"
#include "tests/game/data/kvdb_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr int32_t TABLES[4] = {KVDB_TRANSFERS, KVDB_SQUADS, KVDB_EDITEDTEAMS, KVDB_EDITEDPLAYERS};

// The four tables' change blocks.
std::vector<Bytes> tableBlocks()
{
    std::vector<Bytes> blocks;
    for (int32_t table : TABLES) {
        Bytes block((size_t)KVDB_tableChangesSize(table));
        KVDB_writeTableChanges(table, block.data());
        blocks.push_back(block);
    }
    return blocks;
}

Bytes packed(const Bytes &plain)
{
    Bytes out((size_t)PACK_compress(plain.data(), (int32_t)plain.size(), nullptr, 0));
    PACK_compress(plain.data(), (int32_t)plain.size(), out.data(), 1);
    return out;
}

Bytes lengthWord(uint32_t length)
{
    Bytes word(4);
    MEM_putle(word.data(), length, 4);
    return word;
}

class Exchange : public KvdbTest {
protected:
    void SetUp() override
    {
        KvdbTest::SetUp();
        attach(kvdbSmallWorld());
        ASSERT_TRUE(kvdbFillEdits());
    }

    void TearDown() override
    {
        NETPEER_stop();
        KvdbTest::TearDown();
    }

    // The unpacked exchange block of all four tables.
    Bytes plainBlock()
    {
        int32_t length = 0;
        uint8_t *block = KVDB_buildChanges(KVDB_GATHER_EXCHANGE, KVDB_MASK_ALL, &length);
        Bytes bytes(block, block + length);
        MEM_free(block);
        return bytes;
    }

    // A client given the two messages of a host.
    int32_t receive(const Bytes &first, const Bytes &second)
    {
        NETPEER_stop();
        NETPEER_start(0, 1);
        NETPEER_queue(first.data(), (int32_t)first.size());
        if (!second.empty())
            NETPEER_queue(second.data(), (int32_t)second.size());
        return XCHG_exchangeDatabase(KVDB_MASK_ALL);
    }

    bool tablesEmpty()
    {
        for (int32_t table : TABLES)
            if (KVDB_table(table)->count != 0)
                return false;
        return true;
    }
};

// The host sends the packed length, then the packed block; a client given
// those two messages ends with the host's four tables, byte for byte.
TEST_F(Exchange, AClientGetsTheHostsTablesByteForByte)
{
    EXPECT_EQ(XCHG_exchangeDatabase(KVDB_MASK_ALL), 0); // no session
    std::vector<Bytes> host = tableBlocks();
    NETPEER_start(1, 1);
    EXPECT_EQ(XCHG_exchangeDatabase(KVDB_MASK_ALL), 1);
    ASSERT_EQ(NETPEER_sentCount(), 2);
    int32_t n0 = 0, n1 = 0;
    const uint8_t *first = NETPEER_sent(0, &n0), *second = NETPEER_sent(1, &n1);
    ASSERT_EQ(n0, 4);
    EXPECT_EQ(MEM_getle(first, 4), (uint32_t)n1);
    Bytes length(first, first + n0), block(second, second + n1);
    EXPECT_EQ(PACK_size(block.data(), n1), 32 + 20 + 268 + 180 + 180);

    KVDB_clearTables();
    KVDB_transferPlayer(209, 2, 1); // the client's own edit gives way
    EXPECT_EQ(receive(length, block), 1);
    EXPECT_EQ(tableBlocks(), host);
}

// Blocks a client refuses: the edited tables are emptied, so it plays on the
// unedited database; a message it could not take is not left for later.
TEST_F(Exchange, ARefusedBlockEmptiesTheEditedTables)
{
    Bytes plain = plainBlock();
    struct Case {
        const char *what;
        std::function<void(Bytes &length, Bytes &block)> make;
    };
    const Case cases[] = {
        {"a damaged tag",
         [&](Bytes &, Bytes &block) {
             Bytes b = plain;
             b[2] = 'X';
             block = packed(b);
         }},
        {"a wrong version",
         [&](Bytes &, Bytes &block) {
             Bytes b = plain;
             b[6] = 3;
             block = packed(b);
         }},
        {"an unpacked size other than the total",
         [&](Bytes &, Bytes &block) {
             Bytes b = plain;
             b.resize(b.size() + 8);
             block = packed(b);
         }},
        {"a damaged table block",
         [&](Bytes &, Bytes &block) {
             Bytes b = plain;
             b[32 + 3] = KVDB_SQUADS;
             block = packed(b);
         }},
        {"bytes that are not packed", [&](Bytes &, Bytes &block) { block = plain; }},
        {"packed data cut short", [&](Bytes &, Bytes &block) { block.resize(block.size() - 3); }},
        {"a length beyond the largest block", [&](Bytes &length, Bytes &) {
             length = lengthWord((uint32_t)XCHG_largestPacked() + 1);
         }},
        {"no block at all", [&](Bytes &length, Bytes &block) {
             length = lengthWord(0);
             block.clear();
         }},
    };
    for (const Case &c : cases) {
        KVDB_clearTables();
        ASSERT_TRUE(kvdbFillEdits());
        Bytes block = packed(plain), length;
        c.make(length, block);
        if (length.empty())
            length = lengthWord((uint32_t)block.size());
        EXPECT_EQ(receive(length, block), 1) << c.what;
        EXPECT_TRUE(tablesEmpty()) << c.what;
        uint8_t left[8];
        EXPECT_EQ(NETPEER_take(left, sizeof left), 0) << c.what << ": a message was left waiting";
    }
}

// A block that never came leaves the client's database as it was.
TEST_F(Exchange, AFailedReceiveChangesNothing)
{
    std::vector<Bytes> before = tableBlocks();
    EXPECT_EQ(receive(lengthWord(400), {}), 1);
    EXPECT_EQ(tableBlocks(), before);
    EXPECT_EQ(receive(Bytes{1, 2}, {}), 1); // not a length word
    EXPECT_EQ(tableBlocks(), before);
}

} // namespace
