// Fuzz entry for the change blocks: the first byte chooses what the rest is
// read as (0-3 the table block of table 5, 6, 3 or 4; 4 a saves' gathered
// block; 5 a packed exchange block), read over the small world with edits in
// all four tables. A refused block leaves the tables as they were (an
// exchange block empties them); a read one leaves every table in key order
// and its block written back as read; then every image and edited team is
// expanded and its sheet built.
#include "game/data/db/kvdb_changes.h"

#include "engine/mem/heap.h"
#include "game/data/db/kvdb_squad.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/xchg.h"
#include "tests/game/data/kvdb_edits.h"
#include "tests/game/data/kvdb_memory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t TABLES[4] = {KVDB_TRANSFERS, KVDB_SQUADS, KVDB_EDITEDTEAMS, KVDB_EDITEDPLAYERS};

void require(bool condition)
{
    if (!condition)
        std::abort();
}

KvdbMemoryWorld g_world;

void setUp()
{
    static bool done = false;
    if (!done) {
        done = true;
        MEM_init(16 << 20);
        KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000);
        KVDB_initStats(0, 0);
        require(g_world.attach(kvdbSmallWorld()));
    }
    KVDB_clearTables();
    KVDB_resetStats();
    require(kvdbFillEdits());
}

Bytes contents(int32_t table)
{
    const KvdbTable *t = KVDB_table(table);
    Bytes bytes(t->records, t->records + (size_t)t->count * t->recordSize);
    bytes.push_back((uint8_t)t->count);
    bytes.push_back((uint8_t)(t->count >> 8));
    return bytes;
}

void requireInOrder(const KvdbTable *t)
{
    for (int32_t i = 1; i < (int32_t)t->count; i++) {
        if (t->type == KVDB_TYPE_TRANSFER)
            require(KVDB_key(t, i - 1) <= KVDB_key(t, i));
        else
            require(KVDB_key(t, i - 1) < KVDB_key(t, i));
    }
}

// Every team the image holds and every team an edited table names.
void expandTeams()
{
    std::vector<uint32_t> teams;
    const KvdbTable *image = KVDB_table(KVDB_TEAMS);
    for (int32_t i = 0; i < (int32_t)image->count; i++)
        teams.push_back(KVDB_key(image, i));
    for (int32_t table : {KVDB_EDITEDTEAMS, KVDB_SQUADS}) {
        const KvdbTable *t = KVDB_table(table);
        for (int32_t i = 0; i < (int32_t)t->count; i++)
            teams.push_back(KVDB_key(t, i));
    }
    for (uint32_t id : teams) {
        KvdbTeamRecord team;
        int32_t known = KVDB_getTeam(&team, (int32_t)id);
        if (known)
            require(team.playerCount <= KVDB_SQUADMAX);
        TeamSheet sheet;
        std::memset(&sheet, 0, sizeof sheet);
        require(KVDB_getSquad(&sheet, (int32_t)id, (int32_t)(id & 1)) == known);
        if (known)
            require(sheet.lineupSize <= MATCH_TEAM_PLAYERS);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    setUp();
    uint8_t mode = data[0] % 6;
    const uint8_t *block = data + 1;
    int32_t length = (int32_t)size - 1;
    std::vector<Bytes> before;
    for (int32_t table : TABLES)
        before.push_back(contents(table));
    bool changed = false;
    if (mode < 4) {
        int32_t table = TABLES[mode];
        int32_t read = KVDB_readTableChanges(table, block, length);
        require(read == KVDB_checkTableChanges(table, block, length) || read == 0);
        changed = read != 0;
        if (read) {
            require(read >= 4 && read <= length);
            Bytes again((size_t)KVDB_tableChangesSize(table));
            require(KVDB_writeTableChanges(table, again.data()) == read);
            if (!(block[3] & 0x40))
                require(std::memcmp(again.data(), block, (size_t)read) == 0);
        }
    } else if (mode == 4) {
        changed = KVDB_applyChanges(KVDB_GATHER_SAVE, block, length, KVDB_MASK_ALL) == KVDB_CHANGES_APPLIED;
    } else if (!XCHG_applyExchangeBlock(block, length, KVDB_MASK_ALL)) {
        for (int32_t table : TABLES)
            require(KVDB_table(table)->count == 0);
        before.clear();
    } else {
        changed = true;
    }
    for (int32_t k = 0; k < 4; k++) {
        requireInOrder(KVDB_table(TABLES[k]));
        if (!changed && !before.empty())
            require(contents(TABLES[k]) == before[(size_t)k]);
    }
    expandTeams();
    return 0;
}
