// Saving and restoring a cup. Nothing of the cup record itself is stored:
// the set-up, the random seeds, the user matches' scores and their history
// codes rebuild it, so every random choice is made again in the same order.
// A saved game's block is outside input and is checked whole before the
// restore touches anything.
#include "game/data/tourn/tourn_savecup.h"

#include "game/data/tourn/tourn_init.h"
#include "game/data/tourn/tourn_lists.h"
#include "game/data/tourn/tourn_order.h"
#include "game/data/tourn/tourn_rounds.h"
#include "game/data/tourn/tourn_saveblock.h"
#include "game/data/tourn/tourn_season.h"
#include "game/data/tourn/tourn_simulate.h"
#include "game/data/tourn/tourn_userscript.h"

#include "engine/debug/print.h"
#include "game/data/db/kvdb_changes.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_table.h"

#include <algorithm>
#include <cstring>

namespace {

// Packs a running cup into one fixed block and rebuilds a cup from such a block. Saving puts the
// counters, set-up, statistics and database changes into the block and writes the header last,
// once the offsets are known. Loading checks the block, empties the change tables, initialises the
// cup from the set-up and then replays the counted rounds, in that order. The writer, the checker
// and the replay walk the same slot list, so a change to the layout has to suit all three.
bool g_saved = false;

// The change blocks in data-area order, with the header's offset and record
// count of each.
struct BlockSlot {
    int32_t table;
    uint32_t TournSaveHeader::*offset;
    int32_t count; // index into recordCounts (tables 4, 3, 6, 5)
};
// Array order is the physical order of the blocks, while the last number picks the header's count:
// squads lie first but use recordCounts[2].
const BlockSlot SLOTS[4] = {
    {KVDB_SQUADS, &TournSaveHeader::squadsOffset, 2},
    {KVDB_TRANSFERS, &TournSaveHeader::transfersOffset, 3},
    {KVDB_EDITEDPLAYERS, &TournSaveHeader::playersOffset, 0},
    {KVDB_EDITEDTEAMS, &TournSaveHeader::teamsOffset, 1},
};

// The length is 4 bytes plus the records, or 0 for an empty table: three records of 10 bytes give
// 34.
int32_t blockLength(int32_t table, int32_t count)
{
    return count ? 4 + count * (int32_t)KVDB_table(table)->recordSize : 0;
}

// Each block starts 4 bytes past the previous one's length rounded down.
uint32_t nextOffset(uint32_t at, int32_t length)
{
    // Offsets stay multiples of 4 and blocks do not overlap: length 34 at offset 4 ends at 38, and
    // the next block starts at 4 + 32 + 4 = 40. An empty block still moves the offset on by 4.
    return at + ((uint32_t)length & ~3u) + 4;
}

int32_t refuse(const char *why)
{
    PRINT_printf(PRINT_ALERT, "TOURN_checkSaveBlock - block refused: %s\n", why);
    return -2;
}

void writeBlocks(TournSaveHeader &h, uint8_t *data, int32_t statsLength)
{
    // A statistics length of 0 gives offset 4, which checkBlocks takes to mean that there is no
    // statistics block to check.
    uint32_t at = nextOffset(0, statsLength);
    for (const BlockSlot &slot : SLOTS) {
        int32_t count = (int32_t)KVDB_table(slot.table)->count;
        int32_t length = blockLength(slot.table, count);
        if (at + (uint32_t)length > (uint32_t)KVTM_SAVEBUFFER_MAX) {
            // Written, it would run off the block: kept out, and the count
            // says so, so the restore reads no block that is not there.
            PRINT_printf(PRINT_ALERT, "TOURN_prepareSave - the changes of table %d do not fit, not saved\n",
                         slot.table);
            count = length = 0;
        }
        h.recordCounts[slot.count] = (uint16_t)count;
        h.*slot.offset = at;
        if (count)
            KVDB_writeTableChanges(slot.table, data + at);
        at = nextOffset(at, length);
    }
}

int32_t saveStats(uint8_t *data)
{
    KvdbTable *teams = KVDB_table(KVDB_TEAMLIST);
    // The shared team list is borrowed for the listing, so its contents are kept and put back
    // afterwards. Statistics too large for the data area are left out and give length 0.
    void *kept = KVDB_saveTable(teams);
    TOURN_listMetTeams(nullptr);
    int32_t length = KVDB_getStatsBlockSize() <= KVTM_SAVEBUFFER_MAX ? KVDB_saveStatsBlock(data) : 0;
    if (kept)
        KVDB_restoreTable(kept, teams);
    return length;
}

void loadStats(const uint8_t *data, int32_t length)
{
    KvdbTable *teams = KVDB_table(KVDB_TEAMLIST);
    void *kept = KVDB_saveTable(teams);
    TOURN_listMetTeams(nullptr);
    KVDB_loadStatsBlock(data, length);
    if (kept)
        KVDB_restoreTable(kept, teams);
}

int32_t checkSetup(const CupSetup &s)
{
    if (s.userTeamCount == 0 || s.userTeamCount > TOURN_SETUP_TEAMS || s.userTeams[0] == TOURN_BYE)
        return refuse("its user teams");
    // The limits match relegated[3], promoted[5] and lowerDivision[8] in the season record.
    if (s.season.relegationCount > 3 || s.season.promotionCount > 5 || s.season.lowerDivisionCount > 8)
        return refuse("a season count past its list");
    if ((s.cupType == 31 || s.cupType == 32) && TOURN_checkUserCup(&s) < 0)
        return refuse("its user cup");
    return 1;
}

int32_t checkBlocks(const uint8_t *block, const TournSaveHeader &h)
{
    const uint8_t *data = block + TOURN_SAVE_DATA;
    if (h.statsOffset != 0)
        return refuse("a statistics offset");
    // The statistics' length is taken from the squads offset: they fill the data area from 0 up to
    // the first change block.
    uint32_t at = h.squadsOffset;
    if (at < 4 || at % 4 || at > (uint32_t)KVTM_SAVESIZE_PLAYERSTATS + 4)
        return refuse("the first change block's offset");
    // With no statistics written the first change block follows at 4.
    if (at > 4 && KVDB_checkStatsBlock(data, (int32_t)at) < 0)
        return refuse("its statistics block");
    for (const BlockSlot &slot : SLOTS) {
        int32_t count = h.recordCounts[slot.count];
        const KvdbTable *table = KVDB_table(slot.table);
        if (count > (int32_t)table->capacity)
            return refuse("a record count above its table's room");
        int32_t length = blockLength(slot.table, count);
        // The offset must equal the one worked out from the lengths before it, even for an empty
        // table, so a header cannot make two blocks overlap.
        if (h.*slot.offset != at || at + (uint32_t)length > (uint32_t)KVTM_SAVEBUFFER_MAX)
            return refuse("a change block's offset");
        if (count && KVDB_checkTableChanges(slot.table, data + at, length) != length)
            return refuse("a change block");
        at = nextOffset(at, length);
    }
    return 1;
}

} // namespace

int32_t TOURN_checkSaveBlock(const uint8_t *block, int32_t length)
{
    if (!block || length < KVTM_SAVE)
        return refuse("too short");
    TournSaveHeader h;
    TOURN_readSaveHeader(block, &h);
    if (h.cupType < 1 || h.cupType > 39)
        return refuse("its cup type");
    if (h.scoreCount > TOURN_SAVE_SCORES || h.historyCursor > TOURN_SAVE_HISTORY)
        return refuse("more user matches than it holds");
    CupSetup s;
    TOURN_readSaveSetup(block, &s);
    if (s.cupType != h.cupType)
        return refuse("its set-up's cup type");
    if (checkSetup(s) < 0)
        return -2;
    return checkBlocks(block, h);
}

int32_t TOURN_hasSavedCup()
{
    return g_saved;
}

void TOURN_prepareSave(TournamentRecord *cup)
{
    uint8_t *block = cup->saveBlock;
    TournSaveHeader h;
    // The old header is read first because TOURN_storeUserResult keeps the score count there;
    // starting from a fresh header would lose it.
    TOURN_readSaveHeader(block, &h);
    h.drawCount = cup->drawCount;
    h.roundCounter = cup->roundCounter;
    h.cupType = cup->cupType;
    h.historyCursor = cup->historyCursor;
    h.processedCount = cup->processedCount;
    h.stage0 = cup->competitions[0].currentStage;
    // This call and the next change cup->setup, so both must come before the set-up is written to
    // the block.
    TOURN_storeSeason(cup);
    TOURN_storeFrontEndState(cup);
    TOURN_writeSaveSetup(block, &cup->setup);
    // Tracked teams are marked as met here because saveStats lists the met teams further down.
    if (TOURN_keepsHistory(cup)) {
        const TournTrackedTeams *tracked = TOURN_getTrackedTeams();
        for (int32_t i = 0; i < tracked->count && i < TOURN_TRACKED; ++i)
            TOURN_markTeamMet(tracked->teams[i]);
    }
    h.statsOffset = 0;
    // The saveStats argument is evaluated before writeBlocks runs, so the statistics are in place
    // and their length is known when the first change block is positioned.
    writeBlocks(h, block + TOURN_SAVE_DATA, saveStats(block + TOURN_SAVE_DATA));
    TOURN_writeSaveHeader(block, &h);
}

int32_t TOURN_saveCup(TournamentRecord *cup, uint8_t *out, const uint8_t *extra, int32_t extraLength,
                      int32_t copyOut)
{
    // The cup only borrows the module's block. The caller's out needs room for KVTM_SAVE bytes,
    // and that size is returned whether or not a copy was made.
    uint8_t *block = TOURN_getSaveBlock();
    cup->saveBlock = block;
    if (extra && extraLength > 0)
        std::memcpy(block + TOURN_SAVE_SETTINGS, extra, (size_t)std::min(extraLength, TOURN_SAVE_SETTINGS_SIZE));
    g_saved = true;
    TOURN_prepareSave(cup);
    if (copyOut == 1 && out)
        std::memcpy(out, block, KVTM_SAVE);
    return KVTM_SAVE;
}

void TOURN_replaySaved(TournamentRecord *cup)
{
    // While this is set, recordSide makes its draws without storing statistics, and a script's
    // return to the front end is ignored.
    cup->replaying = 1;
    const uint8_t *block = cup->saveBlock;
    TournSaveHeader h;
    TOURN_readSaveHeader(block, &h);
    cup->roundCounter = h.roundCounter;
    cup->drawCount = h.drawCount;
    if (cup->drawCount)
        TOURN_restoreDraw(cup);
    for (const BlockSlot &slot : SLOTS) {
        int32_t count = h.recordCounts[slot.count];
        if (count)
            KVDB_readTableChanges(slot.table, block + TOURN_SAVE_DATA + h.*slot.offset,
                                  blockLength(slot.table, count));
    }
    if (!TOURN_keepsHistory(cup))
        return;
    // The bound is the header's count, not the cup's counter, and a round that clears replaying
    // ends the loop early.
    for (int32_t r = 0; r < h.roundCounter && cup->replaying; ++r)
        TOURN_processRound(cup);
    // The replay stores no player statistics through recordSide, so they are loaded from the block
    // once the rounds are done.
    loadStats(block + TOURN_SAVE_DATA, (int32_t)h.squadsOffset);
    cup->replaying = 0;
    TOURN_buildFixtureOrder(TOURN_getComp(cup, 0), 3);
}

int32_t TOURN_loadCup(TournamentRecord *cup, const uint8_t *buffer, uint8_t *extraOut, int32_t extraLength,
                      int32_t fromBuffer, int32_t voidMatch)
{
    uint8_t *own = TOURN_getSaveBlock();
    const uint8_t *source = fromBuffer ? buffer : own;
    // A null source is passed with length 0 and refused. Everything that changes state comes after
    // this check.
    if (TOURN_checkSaveBlock(source, source ? KVTM_SAVE : 0) < 0)
        return -2;
    CupSetup setup;
    TOURN_readSaveSetup(source, &setup);
    setup.rebuild = fromBuffer ? 0 : 1;
    uint8_t kept[4];
    // These four bytes are carried across TOURN_initCup and put back into the module's block. When
    // loading from a buffer, the full copy further down replaces them.
    std::memcpy(kept, source + 208, sizeof kept);
    for (int32_t table : {KVDB_EDITEDPLAYERS, KVDB_EDITEDTEAMS, KVDB_TRANSFERS, KVDB_SQUADS})
        KVDB_clearTable(KVDB_table(table));
    KVDB_resetStats();
    TOURN_loadSeasonFromSetup(&setup);
    int32_t built = TOURN_initCup(cup, &setup);
    TOURN_loadSeasonFromCup(cup);
    std::memcpy(own + 208, kept, sizeof kept);
    // The module's block is brought up to date before the replay reads it: a saved game is copied
    // in whole, an abandoned match gets history code 0, and a played match has its score appended.
    if (fromBuffer) {
        std::memcpy(own, buffer, KVTM_SAVE);
    } else if (voidMatch) {
        cup->matchVoid = 1;
        TournSaveHeader h;
        TOURN_readSaveHeader(own, &h);
        TOURN_setHistoryCode(own, h.historyCursor, 0);
    } else {
        TOURN_storeUserResult(cup);
    }
    // The tables have been emptied by now, so this failure, unlike a refused block, does not leave
    // the state as it was.
    if (built < 0)
        return -2;
    TOURN_replaySaved(cup);
    // This has to follow the replay, because it uses the statistics seed and the current
    // competition that the replayed rounds leave in the cup.
    if (TOURN_keepsHistory(cup) && !fromBuffer)
        TOURN_recordMatchStats(cup);
    if (extraOut && extraLength > 0)
        std::memcpy(extraOut, own + TOURN_SAVE_SETTINGS, (size_t)std::min(extraLength, TOURN_SAVE_SETTINGS_SIZE));
    if (TOURN_keepsHistory(cup))
        TOURN_updateEliminations(cup);
    return 1;
}
