// Change blocks of the four editable tables, and the gathered blocks of the
// saves and of the exchange: round trips, both record forms, and blocks that
// must be refused whole.
#include "game/data/db/kvdb_changes.h"

#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "game/data/db/kvdb_layout.h"
#include "game/data/db/kvdb_transfer.h"
#include "tests/game/data/kvdb_edits.h"
#include "tests/game/data/kvdb_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Turns edits of the small world into change blocks, reads the blocks back and compares the tables
// byte for byte. contents() and allContents() take snapshots, written() makes the block of one
// table and gathered() a headed block of several. The refusal tests damage a copy of such a block
// and expect the snapshot to hold still. A snapshot has to be taken before a table is cleared or a
// block is read into it, or there is nothing left to compare with. The order of TABLES is also the
// index order of allContents(): 0 transfers, 1 squads, 2 edited teams, 3 edited players.
constexpr int32_t TABLES[4] = {KVDB_TRANSFERS, KVDB_SQUADS, KVDB_EDITEDTEAMS, KVDB_EDITEDPLAYERS};

// What a table holds: its count and its records' bytes.
Bytes contents(int32_t table)
{
    const KvdbTable *t = KVDB_table(table);
    Bytes bytes(t->records, t->records + (size_t)t->count * t->recordSize);
    // The count goes in front of the records as four little-endian bytes, so tables of different
    // counts compare unequal. insert() returns an iterator into the vector as it is after growing,
    // which keeps the pointer valid.
    MEM_putle(bytes.insert(bytes.begin(), 4, 0).base(), t->count, 4);
    return bytes;
}

std::vector<Bytes> allContents()
{
    std::vector<Bytes> all;
    for (int32_t table : TABLES)
        all.push_back(contents(table));
    return all;
}

// Sizes the buffer from KVDB_tableChangesSize and expects the writer to report the same number, so
// the two functions are checked against each other whenever a test makes a block.
Bytes written(int32_t table)
{
    Bytes block((size_t)KVDB_tableChangesSize(table));
    EXPECT_EQ(KVDB_writeTableChanges(table, block.data()), (int32_t)block.size());
    return block;
}

Bytes gathered(int32_t kind, int32_t mask)
{
    int32_t length = 0;
    uint8_t *block = KVDB_buildChanges(kind, mask, &length);
    EXPECT_NE(block, nullptr);
    // The block belongs to the caller, so its bytes are copied before MEM_free gives it back.
    Bytes bytes(block, block + length);
    MEM_free(block);
    return bytes;
}

class KvdbChanges : public KvdbTest {
protected:
    void SetUp() override
    {
        // The base class has to run first: it resets the tables and initialises them, and attach()
        // needs both done.
        KvdbTest::SetUp();
        attach(kvdbSmallWorld());
    }

    // Kept out of SetUp because some tests start from empty tables. It returns void because the
    // ASSERT macros of gtest need that.
    void fill()
    {
        ASSERT_TRUE(kvdbFillEdits());
    }
};

// An empty table gives its 4-byte header; a full round trip gives the same
// records back; writing commits, so an undo returns to what was written.
TEST_F(KvdbChanges, TableBlocksRoundTripAndCommit)
{
    for (int32_t table : TABLES) {
        Bytes empty = written(table);
        ASSERT_EQ(empty.size(), 4u);
        // The header is one little-endian word with the table number in the top byte and the
        // record count in the low 24 bits, so an empty table leaves just its number.
        EXPECT_EQ(MEM_getle(empty.data(), 4), (uint32_t)table << 24);
    }
    fill();
    for (int32_t table : TABLES) {
        Bytes before = contents(table), block = written(table);
        // Clearing first means that the records compared below can only have come from the block.
        KVDB_clearTable(KVDB_table(table));
        EXPECT_EQ(KVDB_readTableChanges(table, block.data(), (int32_t)block.size()), (int32_t)block.size());
        EXPECT_EQ(contents(table), before) << "table " << table;
        EXPECT_EQ(KVDB_table(table)->committedCount, KVDB_table(table)->count);
        KVDB_clearTable(KVDB_table(table));
        KVDB_readTableChanges(table, block.data(), (int32_t)block.size());
        // Deleting the first record makes a change that is not committed. The undo must bring back
        // the records just read; had the read not committed them, it would return to an older
        // state.
        KVDB_deleteRecord(KVDB_table(table), KVDB_key(KVDB_table(table), 0), 0);
        KVDB_undoTable(KVDB_table(table));
        EXPECT_EQ(contents(table), before) << "undo of table " << table;
    }
    for (int32_t fixed : {KVDB_LEAGUES, KVDB_TEAMS, KVDB_PLAYERS, KVDB_COMMITTEDTEAMS, KVDB_TEAMLIST}) {
        // The header names the very table asked for and a count of 0, so the refusal comes from
        // the kind of table and not from a mismatched number.
        uint8_t header[4] = {0, 0, 0, (uint8_t)fixed};
        EXPECT_EQ(KVDB_tableChangesSize(fixed), 0);
        EXPECT_EQ(KVDB_writeTableChanges(fixed, header), 0);
        EXPECT_EQ(KVDB_readTableChanges(fixed, header, 4), 0);
    }
}

// The bit-plane form: one 8-byte record is its own transposition; three are
// laid out bit by bit across the records.
TEST_F(KvdbChanges, BitPlaneBlocksRestoreTheRecords)
{
    ASSERT_EQ(KVDB_transferPlayer(105, 1, 2), 1);
    Bytes one = written(KVDB_TRANSFERS), before = contents(KVDB_TRANSFERS);
    // Bit 6 of the header's last byte, bit 30 of the word, marks the bit-plane form. With one
    // record, bit b goes to position b * 1 + 0, so the record bytes need no change.
    one[3] |= 0x40;
    KVDB_clearTable(KVDB_table(KVDB_TRANSFERS));
    EXPECT_EQ(KVDB_readTableChanges(KVDB_TRANSFERS, one.data(), (int32_t)one.size()), 12);
    EXPECT_EQ(contents(KVDB_TRANSFERS), before);

    ASSERT_EQ(KVDB_transferPlayer(117, 1, 2), 1);
    ASSERT_EQ(KVDB_transferPlayer(209, 2, 1), 1);
    Bytes plain = written(KVDB_TRANSFERS);
    before = contents(KVDB_TRANSFERS);
    Bytes planes(plain.size(), 0);
    std::memcpy(planes.data(), plain.data(), 4);
    planes[3] |= 0x40;
    // Bit b of record r moves to bit b * 3 + r, counting from the top bit of each byte. For b = 10
    // and r = 1 the source is byte 13, mask 0x20; k is 31, so the target is byte 4 + 3 = 7, mask
    // 0x01. The 192 bits fill the same 24 bytes, and the block stays 28 bytes long.
    for (int32_t b = 0; b < 64; b++) {
        for (int32_t r = 0; r < 3; r++) {
            if (plain[4 + 8 * r + b / 8] & (0x80 >> (b % 8))) {
                int32_t k = b * 3 + r;
                planes[4 + k / 8] |= (uint8_t)(0x80 >> (k % 8));
            }
        }
    }
    KVDB_clearTable(KVDB_table(KVDB_TRANSFERS));
    EXPECT_EQ(KVDB_readTableChanges(KVDB_TRANSFERS, planes.data(), (int32_t)planes.size()), 28);
    EXPECT_EQ(contents(KVDB_TRANSFERS), before);
}

// Blocks from files and peers that do not fit the table are refused whole:
// 0, and the table keeps what it held.
TEST_F(KvdbChanges, RefusedTableBlocksChangeNothing)
{
    fill();
    struct Case {
        const char *what;
        int32_t table;
        std::function<void(Bytes &)> damage;
        // Bytes held back from the length passed to the reader; the block itself stays whole.
        int32_t shorter;
    };
    // Overwrites one field of record i, skipping the 4-byte header. With 8-byte transfer records,
    // record 1 starts at byte 12.
    auto putRecord = [](Bytes &b, int32_t i, int32_t size, KvdbField f, uint32_t v) {
        KVDB_putField(b.data() + 4 + i * size, f, v);
    };
    // Each case starts from a block of the filled tables. Writing 9 over the first edited team's
    // id gives the order 9, 3. The small world has three teams at positions 0 to 2, so 3 is the
    // first position that names no team.
    const Case cases[] = {
        {"another table's number", KVDB_EDITEDTEAMS, [](Bytes &b) { b[3] = KVDB_EDITEDPLAYERS; }, 0},
        {"bit 31 set", KVDB_EDITEDTEAMS, [](Bytes &b) { b[3] |= 0x80; }, 0},
        {"more records than the table holds", KVDB_SQUADS,
         [](Bytes &b) { MEM_putle(b.data(), (uint32_t)KVDB_SQUADS << 24 | 201, 4); }, 0},
        {"records past the bytes held", KVDB_EDITEDPLAYERS, [](Bytes &) {}, 1},
        {"a count of a million", KVDB_TRANSFERS,
         [](Bytes &b) { MEM_putle(b.data(), (uint32_t)KVDB_TRANSFERS << 24 | 0xFFFFFF, 4); }, 0},
        {"teams out of order", KVDB_EDITEDTEAMS, [](Bytes &b) { MEM_putle(b.data() + 4, 9, 2); }, 0},
        {"a squad twice", KVDB_SQUADS,
         [&](Bytes &b) { putRecord(b, 1, KVDB_EDITEDRECORD, KvdbSquadField::TEAM, 1); }, 0},
        {"one player's two records from one team", KVDB_TRANSFERS,
         [&](Bytes &b) {
             // The second transfer is that of player 117, also from club 1, so renaming its player
             // to 105 makes both records share player and source team.
             putRecord(b, 1, 8, KvdbTransferField::PLAYER, 105);
         },
         0},
        {"a transfer from no image team", KVDB_TRANSFERS,
         [&](Bytes &b) { putRecord(b, 0, 8, KvdbTransferField::FROMTEAM, 3); }, 0},
        {"a transfer to no image team", KVDB_TRANSFERS,
         [&](Bytes &b) { putRecord(b, 1, 8, KvdbTransferField::TOTEAM, 510); }, 0},
    };
    for (const Case &c : cases) {
        Bytes block = written(c.table), before = contents(c.table);
        c.damage(block);
        // The check and the read must agree: the check refuses without reading, and the read must
        // refuse by the same rules before it touches the table.
        EXPECT_EQ(KVDB_checkTableChanges(c.table, block.data(), (int32_t)block.size() - c.shorter), 0) << c.what;
        EXPECT_EQ(KVDB_readTableChanges(c.table, block.data(), (int32_t)block.size() - c.shorter), 0) << c.what;
        EXPECT_EQ(contents(c.table), before) << c.what;
    }
    // Both transfer positions may also be "no team".
    Bytes block = written(KVDB_TRANSFERS);
    // The first record now goes to no team and is accepted, so the read consumes the whole block:
    // 4 + 2 * 8 = 20 bytes.
    KVDB_putField(block.data() + 4, KvdbTransferField::TOTEAM, KVDB_NOTEAM);
    EXPECT_EQ(KVDB_readTableChanges(KVDB_TRANSFERS, block.data(), (int32_t)block.size()), 20);
}

// The two gathered headers, and a block written with one table (mask 4)
// read with all four: only table 3 is read, the absent ones are skipped by
// their zero lengths and keep what they held.
TEST_F(KvdbChanges, GatheredBlocksReadTheTablesTheyHold)
{
    fill();
    Bytes save = gathered(KVDB_GATHER_SAVE, KVDB_MASK_TEAMS);
    Bytes exchange = gathered(KVDB_GATHER_EXCHANGE, KVDB_MASK_ALL);
    EXPECT_EQ(Bytes(save.begin() + 4, save.begin() + 8), (Bytes{'B', 'D', 'V', 'K'}));
    // The save header is 36 bytes against the 32 of the exchange, and its fields lie four bytes
    // further on: the total at 12 instead of 8, the first block's offset at 16 instead of 12. The
    // four lengths follow, so the edited teams' length is at 28.
    EXPECT_EQ(MEM_getle(save.data() + 16, 4), 36u);
    EXPECT_EQ(MEM_getle(save.data() + 12, 4), save.size());
    EXPECT_EQ(MEM_getle(save.data() + 28, 4), 4u + 2 * 88);
    EXPECT_EQ(Bytes(exchange.begin(), exchange.begin() + 4), (Bytes{'K', 'V', 'D', 'B'}));
    EXPECT_EQ(MEM_getle(exchange.data() + 12, 4), 32u);
    // Header, two transfers, three squads, two teams and two players: 32 + 20 + 268 + 180 + 180 =
    // 680 bytes.
    EXPECT_EQ(exchange.size(), 32u + (4 + 2 * 8) + (4 + 3 * 88) + (4 + 2 * 88) + (4 + 2 * 88));
    EXPECT_EQ(KVDB_largestChanges(KVDB_GATHER_EXCHANGE), 323248);

    std::vector<Bytes> before = allContents();
    for (int32_t table : TABLES)
        KVDB_clearTable(KVDB_table(table));
    // One transfer that the blocks do not hold makes the table differ both from empty and from its
    // earlier state, so skipping it can be told from clearing or reading it.
    KVDB_transferPlayer(209, 2, 1);
    std::vector<Bytes> others = allContents();
    EXPECT_EQ(KVDB_applyChanges(KVDB_GATHER_SAVE, save.data(), (int32_t)save.size(), KVDB_MASK_ALL),
              KVDB_CHANGES_APPLIED);
    EXPECT_EQ(contents(KVDB_EDITEDTEAMS), before[2]);
    EXPECT_EQ(contents(KVDB_TRANSFERS), others[0]);
    EXPECT_EQ(contents(KVDB_EDITEDPLAYERS), others[3]);

    // The reader's mask chooses among the tables a block holds.
    EXPECT_EQ(KVDB_applyChanges(KVDB_GATHER_EXCHANGE, exchange.data(), (int32_t)exchange.size(),
                                KVDB_MASK_SQUADS | KVDB_MASK_PLAYERS),
              KVDB_CHANGES_APPLIED);
    EXPECT_EQ(contents(KVDB_SQUADS), before[1]);
    EXPECT_EQ(contents(KVDB_EDITEDPLAYERS), before[3]);
    // The exchange block does hold two transfers, but the mask leaves them out, so the single
    // later transfer is still there.
    EXPECT_EQ(contents(KVDB_TRANSFERS), others[0]);
}

// A gathered block whose header or blocks do not hold changes no table,
// not even those whose blocks come before the fault.
TEST_F(KvdbChanges, RefusedGatheredBlocksChangeNothing)
{
    fill();
    Bytes good = gathered(KVDB_GATHER_EXCHANGE, KVDB_MASK_ALL);
    // Blocks follow each other in table order: the squads start at 32 + 20 = 52 and the edited
    // teams at 52 + 268 = 320.
    int32_t squads = 32 + 4 + 2 * 8, teams = squads + 4 + 3 * 88;
    struct Case {
        const char *what;
        std::function<void(Bytes &)> damage;
        int32_t shorter;
        // A bad tag or version, or too few bytes for the header, gives NOTAG; faults found behind
        // a good header give DAMAGED.
        int32_t result;
    };
    const Case cases[] = {
        {"a wrong tag", [](Bytes &b) { b[1] = 'X'; }, 0, KVDB_CHANGES_NOTAG},
        {"a wrong version", [](Bytes &b) { b[6] = 2; }, 0, KVDB_CHANGES_NOTAG},
        {"cut inside the header", [](Bytes &) {}, (int32_t)good.size() - 20, KVDB_CHANGES_NOTAG},
        {"the first block elsewhere", [](Bytes &b) { MEM_putle(b.data() + 12, 36, 4); }, 0, KVDB_CHANGES_DAMAGED},
        {"a total beyond the bytes held", [](Bytes &) {}, 1, KVDB_CHANGES_DAMAGED},
        {"a total the lengths do not sum to",
         [](Bytes &b) { MEM_putle(b.data() + 8, MEM_getle(b.data() + 8, 4) - 88, 4); }, 0, KVDB_CHANGES_DAMAGED},
        {"a length other than its block's",
         [](Bytes &b) {
             // Moves 88 bytes from the squads' length to the teams', 268 to 180 and 180 to 268.
             // The sum still matches the total, so the fault shows only against the blocks' own
             // headers.
             MEM_putle(b.data() + 20, MEM_getle(b.data() + 20, 4) - 88, 4);
             MEM_putle(b.data() + 24, MEM_getle(b.data() + 24, 4) + 88, 4);
         },
         0, KVDB_CHANGES_DAMAGED},
        {"a block of another table in its place", [&](Bytes &b) { b[squads + 3] = KVDB_EDITEDTEAMS; }, 0,
         KVDB_CHANGES_DAMAGED},
        {"the edited teams out of order", [&](Bytes &b) { MEM_putle(b.data() + teams + 4, 9, 2); }, 0,
         KVDB_CHANGES_DAMAGED},
    };
    // One snapshot serves all the cases, because none of them may change a table.
    std::vector<Bytes> before = allContents();
    for (const Case &c : cases) {
        Bytes block = good;
        c.damage(block);
        int32_t length = (int32_t)block.size() - c.shorter;
        EXPECT_EQ(KVDB_applyChanges(KVDB_GATHER_EXCHANGE, block.data(), length, KVDB_MASK_ALL), c.result) << c.what;
        EXPECT_EQ(allContents(), before) << c.what;
    }
}

} // namespace
