// The generic table operations: search, insertion and deletion in key
// order, commit and undo, saved tables, and the id lists.
#include "game/data/db/kvdb_table.h"

#include "engine/mem/byteorder.h"
#include "game/data/db/kvdb_list.h"
#include "game/data/db/kvdb_layout.h"
#include "tests/game/data/kvdb_fixture.h"
#include "tests/support/printcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Runs the table operations on the tables that KVDB_table hands out and compares them with a
// linear scan, a copy of the sort keys or fixed expectations. Keyed tables stay in key order
// because an insert goes where the search puts the key, so the tests write the key into a new
// record before they search again. Edited tables are paired with a committed copy, which a commit
// fills and an undo copies back. Id lists keep the order of their appends until they are sorted.
class KvdbTables : public KvdbTest {};

// Fills an edited-team table with the ids given (any order) through inserts.
void fill(KvdbTable *table, const std::vector<uint32_t> &ids)
{
    // The key must be in the record's first two bytes, little-endian, before the next insert
    // searches the table. A failed assertion here leaves only this function; the calling test goes
    // on.
    for (uint32_t id : ids) {
        int32_t at = KVDB_insertRecord(table, id);
        ASSERT_GE(at, 0);
        MEM_putle(KVDB_record(table, at), id, 2);
    }
}

// The search against a linear scan, for every size from 0 to 70 and every
// id from below the first to above the last: found index, insertion point.
TEST_F(KvdbTables, FindAgreesWithALinearScan)
{
    KvdbTable *table = KVDB_table(KVDB_EDITEDTEAMS);
    for (uint32_t size = 0; size <= 70; size++) {
        KVDB_clearTable(table);
        std::vector<uint32_t> ids;
        // Gives 1, 5, 7, 11 and so on: i = 2 makes 6 + 1 + 0 = 7, and i = 3 makes 9 + 1 + 1 = 11.
        for (uint32_t i = 0; i < size; i++)
            ids.push_back(3 * i + 1 + (i * 7) % 2); // ascending, with gaps of 2 to 4
        std::vector<uint32_t> shuffled = ids;
        // With the highest id first, each insert has to go in front of the records already there.
        std::reverse(shuffled.begin(), shuffled.end());
        fill(table, shuffled);
        ASSERT_EQ(table->count, size);
        for (uint32_t id = 0; id <= 3 * size + 3; id++) {
            // With the ids 1, 5 and 7, id 6 is not found and its insertion point is 2. For an id
            // above the last key the point stays at size, one past the last record.
            int32_t expected = -1, point = (int32_t)size;
            for (uint32_t i = 0; i < size; i++) {
                if (ids[i] == id)
                    expected = (int32_t)i;
                // Only the first id that is not below the one sought sets the point; once it
                // differs from size, later ids cannot replace it.
                if (ids[i] >= id && point == (int32_t)size)
                    point = (int32_t)i;
            }
            // No search can return -7 as a position, so an insertion point left unwritten shows up
            // as a failure.
            int32_t insertion = -7;
            EXPECT_EQ(KVDB_find(table, id, &insertion), expected) << "size " << size << " id " << id;
            EXPECT_EQ(insertion, point) << "size " << size << " id " << id;
        }
    }
}

TEST_F(KvdbTables, FindOnEmptyAndBeyondTheLastKey)
{
    KvdbTable *table = KVDB_table(KVDB_EDITEDTEAMS);
    int32_t point = -1;
    EXPECT_EQ(KVDB_find(table, 5, &point), -1);
    EXPECT_EQ(point, 0);
    fill(table, {1, 2, 3});
    EXPECT_EQ(KVDB_find(table, 9, &point), -1);
    EXPECT_EQ(point, 3);
    // The type is changed in a copy so that the real table stays usable. Key 2 is among the
    // records, yet a search of this unknown type must report -1.
    KvdbTable strange = *table;
    strange.type = 9;
    EXPECT_EQ(KVDB_find(&strange, 2, nullptr), -1);
}

// Transfers: several records per player; the search finds his first record
// and a new one goes before it.
TEST_F(KvdbTables, TransfersKeepTheirPlayersTogether)
{
    KvdbTable *table = KVDB_table(KVDB_TRANSFERS);
    auto add = [&](uint32_t player, uint32_t from) {
        int32_t at = KVDB_findOrAdd(table, player, from);
        ASSERT_GE(at, 0);
        KVDB_putField(KVDB_record(table, at), KvdbTransferField::PLAYER, player);
        KVDB_putField(KVDB_record(table, at), KvdbTransferField::FROMTEAM, from);
    };
    // The order grows as 7/1, then 7/1 9/1, then 7/2 7/1 9/1, then 7/3 7/2 7/1 9/1 (player/first
    // team), so player 7's newest record stands at 0.
    add(7, 1);
    add(9, 1);
    add(7, 2);
    add(7, 3);
    add(7, 2); // the same player and first team: the same record
    ASSERT_EQ(table->count, 4u);
    EXPECT_EQ(KVDB_find(table, 7, nullptr), 0);
    EXPECT_EQ(KVDB_getField(KVDB_record(table, 0), KvdbTransferField::FROMTEAM), 3u);
    // The first team picks one of the player's three records. The second call finds no such pair
    // and removes nothing, although 7 still has two records.
    EXPECT_EQ(KVDB_deleteRecord(table, 7, 1), 1);
    EXPECT_EQ(KVDB_deleteRecord(table, 7, 1), 0);
    EXPECT_EQ(table->count, 3u);
    EXPECT_EQ(KVDB_key(table, 2), 9u);
}

TEST_F(KvdbTables, AFullTableTakesNoMoreAndOneFreeSlotTakesOne)
{
    KvdbTable *table = KVDB_table(KVDB_EDITEDTEAMS);
    // Even keys from 2 up leave the odd ones free, so that 1, 3 and 5 below are new keys. One slot
    // stays empty.
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < table->capacity - 1; i++)
        ids.push_back(2 * i + 2);
    fill(table, ids);
    EXPECT_EQ(KVDB_getFreeCount(table), 1);
    EXPECT_GE(KVDB_insertRecord(table, 1), 0);
    EXPECT_EQ(KVDB_getFreeCount(table), 0);
    EXPECT_EQ(KVDB_insertRecord(table, 3), -1);
    EXPECT_EQ(KVDB_findOrAdd(table, 5, 0), -1);
    // The record for 1 went to the front, which moved 2 to position 1 and 4 to position 2.
    EXPECT_EQ(KVDB_insertRecord(table, 4), 2) << "an existing key is found, full or not";
    EXPECT_EQ(table->count, table->capacity);
}

TEST_F(KvdbTables, FixedTablesAreNeverChanged)
{
    attach(kvdbSmallWorld());
    KvdbTable *teams = KVDB_table(KVDB_TEAMS);
    uint32_t count = teams->count;
    EXPECT_EQ(KVDB_insertRecord(teams, 50), -1);
    EXPECT_EQ(KVDB_findOrAdd(teams, 50, 0), -1);
    EXPECT_EQ(KVDB_deleteRecord(teams, 1, 0), 0);
    EXPECT_EQ(KVDB_remove(teams, 1), 0);
    // These three return nothing to check, so the count and the search afterwards show that they
    // left the table alone.
    KVDB_clearTable(teams);
    KVDB_commitTable(teams);
    KVDB_undoTable(teams);
    EXPECT_EQ(teams->count, count);
    EXPECT_EQ(KVDB_find(teams, 2, nullptr), 1);
}

TEST_F(KvdbTables, UndoReturnsToTheCommittedRecords)
{
    KvdbTable *table = KVDB_table(KVDB_EDITEDPLAYERS);
    KVDB_undoTable(table);
    EXPECT_EQ(table->count, 0u) << "an empty committed copy undoes to nothing";
    fill(table, {10, 20});
    KVDB_commitTable(table);
    EXPECT_EQ(table->committedCount, 2u);
    EXPECT_EQ(table->undo->count, 2u);
    // The table now holds 10, 15, 20 and 30, and the committed copy still 10 and 20. Undo has to
    // drop two records and bring back the removed one.
    fill(table, {15, 30});
    EXPECT_EQ(KVDB_remove(table, 10), 1);
    EXPECT_EQ(KVDB_remove(table, 10), 0);
    KVDB_undoTable(table);
    ASSERT_EQ(table->count, 2u);
    EXPECT_EQ(KVDB_key(table, 0), 10u);
    EXPECT_EQ(KVDB_key(table, 1), 20u);
    // Clearing reaches the committed copy too, so 10 and 20 are gone from both.
    KVDB_clearTable(table);
    EXPECT_EQ(table->undo->count, 0u);
}

TEST_F(KvdbTables, CommittedCopiesMoveTheirSlotFlagsWithTheRecords)
{
    KvdbTable *copy = KVDB_table(KVDB_COMMITTEDTEAMS);
    ASSERT_NE(copy->slotFlags, nullptr);
    EXPECT_EQ(KVDB_table(KVDB_EDITEDTEAMS)->slotFlags, nullptr);
    fill(copy, {4, 8});
    copy->slotFlags[0] = 0xA;
    copy->slotFlags[1] = 0xB;
    // Key 6 goes between 4 and 8, so the flag of 8 must move from slot 1 to slot 2 along with its
    // record.
    fill(copy, {6});
    EXPECT_EQ(copy->slotFlags[0], 0xA);
    EXPECT_EQ(copy->slotFlags[1], 0) << "a new slot's flag is clear";
    EXPECT_EQ(copy->slotFlags[2], 0xB);
    KVDB_deleteRecord(copy, 4, 0);
    EXPECT_EQ(copy->slotFlags[0], 0);
    EXPECT_EQ(copy->slotFlags[1], 0xB);
}

TEST_F(KvdbTables, ASavedTableComesBackWhole)
{
    KvdbTable *list = KVDB_table(KVDB_TEAMLIST);
    for (uint16_t id : {5, 3, 9})
        KVDB_appendId(list, id);
    void *saved = KVDB_saveTable(list);
    ASSERT_NE(saved, nullptr);
    // The append then overwrites the first entry, so the restore has to bring back the contents
    // and not just the count.
    list->count = 0;
    KVDB_appendId(list, 77);
    EXPECT_EQ(KVDB_restoreTable(saved, list), 1);
    ASSERT_EQ(list->count, 3u);
    EXPECT_EQ(KVDB_listEntry(list, 0), 5);
    EXPECT_EQ(KVDB_listEntry(list, 2), 9);
    // A saved block that does not fit the table leaves it as it was.
    void *other = KVDB_saveTable(KVDB_table(KVDB_EDITEDTEAMS));
    EXPECT_EQ(KVDB_restoreTable(other, list), 0);
    EXPECT_EQ(list->count, 3u);
}

TEST_F(KvdbTables, InitRunsOnceAndTakesTheDefaults)
{
    // The tables are already set up, so this call is turned down with 0; after KVDB_freeTables an
    // init works again.
    EXPECT_EQ(KVDB_init(0, 0, 0, 0, 0, 0, 0, 0), 0);
    const uint32_t expected[] = {200, 3000, 3000, 200, 200, 3000, 3000, 200, 106, 362, 7000};
    // The expected capacities start with table 3, hence n - 3. A table added to the enumeration
    // needs an entry here as well.
    for (int32_t n = KVDB_EDITEDTEAMS; n < KVDB_TABLECOUNT; n++)
        EXPECT_EQ(KVDB_table(n)->capacity, expected[n - 3]) << "table " << n;
    KVDB_freeTables();
    EXPECT_GT(KVDB_init(0, 5, 6, 7, 8, 9, 10, 11), 0);
    EXPECT_EQ(KVDB_table(KVDB_COMMITTEDSQUADS)->capacity, 8u);
    EXPECT_EQ(KVDB_table(KVDB_PLAYERLIST)->capacity, 6050u) << "the player list holds at least 6050";
    EXPECT_EQ(KVDB_table(KVDB_TRANSFERS)->undo, KVDB_table(KVDB_COMMITTEDTRANSFERS));
    EXPECT_EQ(KVDB_table(KVDB_PLAYERLIST)->source, KVDB_table(KVDB_PLAYERS));
    EXPECT_EQ(std::strlen(KVDB_getVersion()), 28u);
}

// An append to a full list is dropped and reported.
TEST_F(KvdbTables, AFullListDropsTheAppend)
{
    // The capture has to be running before the append that prints the message.
    startprintcapture(PRINT_ALERT);
    KvdbTable *list = KVDB_table(KVDB_LEAGUELIST);
    for (uint32_t i = 0; i < list->capacity; i++)
        ASSERT_EQ(KVDB_appendId(list, i), 1);
    EXPECT_EQ(KVDB_appendId(list, 999), 0);
    EXPECT_EQ(list->count, list->capacity);
    EXPECT_TRUE(printedline("list full"));
    PRINT_shutdown();
}

// The keyed sort against a stable reference for keys with ties and runs.
TEST_F(KvdbTables, SortByKeysOrdersTheListWithItsKeys)
{
    KvdbTable *list = KVDB_table(KVDB_PLAYERLIST);
    // Size 0 passes the inclusive range 0 to -1, which the sort must take as empty.
    for (int32_t n : {0, 1, 2, 3, 17, 64}) {
        list->count = 0;
        std::vector<int16_t> keys;
        for (int32_t i = 0; i < n; i++) {
            KVDB_appendId(list, (uint32_t)(1000 + i));
            // The keys run from -5 to 5 and repeat after 11 entries, so only 17 and 64 give ties:
            // i = 1 and i = 12 both get -1.
            keys.push_back((int16_t)((i * 37) % 11 - 5));
        }
        std::vector<int16_t> original = keys;
        KVDB_sortListByKey(list, keys.data(), 0, n - 1);
        for (int32_t i = 1; i < n; i++)
            EXPECT_LE(keys[(size_t)i - 1], keys[(size_t)i]);
        // Each id is 1000 plus its first position, which leads back to its original key. Entries
        // with equal keys may come out in either order.
        for (int32_t i = 0; i < n; i++)
            EXPECT_EQ(keys[(size_t)i], original[(size_t)(KVDB_listEntry(list, i) - 1000)]) << "entries move with keys";
    }
}

} // namespace
