// Saved competitions: one file per slot, "user\game%04d.01", holding the
// cup's save block and the database changes, described by the slot's entry
// in the directory at the start of the user data file. The game file is
// written before its entry and carries a copy of that entry at its end: a
// save cut off between the two leaves a file whose copy still vouches for it.
#include "game/data/save/save.h"
#include "game/data/save/saveint.h"
#include "game/data/save/savelayout.h"

#include "engine/mem/byteorder.h"
#include "engine/file/fileload.h"
#include "engine/mem/heap.h"
#include "game/data/db/kvdb_changes.h"
#include "game/data/db/kvdb_files.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_savecup.h"
#include "game/fe/core/fe.h"
#include "game/fe/screens/cup.h"
#include "game/fe/screens/cupdef.h"
#include "game/match/settings.h"

#include <cstring>
#include <initializer_list>

namespace {

// Points straight into the shared in-memory directory, so a write through the result changes what
// the slot functions below see. Slot 2 starts at byte 560. Null when no directory is held or the
// slot lies outside 0 to 29, which is how a bad slot number is caught.
uint8_t *entryOf(int32_t slot)
{
    uint8_t *directory = SAVE_state().directory;
    return directory && slot >= 0 && slot < SAVE_SLOTS ? directory + slot * SAVE_ENTRY_SIZE : nullptr;
}

// Covers bytes 16 to 271 of the entry. The state word and both sizes lie outside that span, so the
// state can be rewritten without spoiling the checksum, and the sizes need their own test in
// sizesHold.
uint32_t headerChecksum(const uint8_t *entry)
{
    return SAVE_checksum(entry + SAVE_HEADER_AT, SAVE_HEADER_SIZE);
}

// The sizes an entry gives are those a saved game can have and the file
// holds both parts.
bool sizesHold(const uint8_t *entry, int32_t fileSize)
{
    uint32_t tourn = MEM_getle(entry + SAVE_ENTRY_TOURNSIZE, 4);
    uint32_t db = MEM_getle(entry + SAVE_ENTRY_DBSIZE, 4);
    // The cup part must have its exact size. The largest database part, 330,568 bytes, ends at
    // 702,216, where the slot number and entry copy begin. The sum is widened to 64 bits before it
    // is compared with the file's size.
    return tourn == (uint32_t)SAVE_TOURN_SIZE && db > 0 && db <= (uint32_t)SAVE_DBPART_MAX &&
           (int64_t)tourn + db <= fileSize;
}

bool dataMatches(const uint8_t *entry, const uint8_t *file)
{
    // This length comes from the entry itself, so both callers run sizesHold first; otherwise the
    // checksum could read past the end of the loaded file.
    int32_t length = (int32_t)(MEM_getle(entry + SAVE_ENTRY_TOURNSIZE, 4) + MEM_getle(entry + SAVE_ENTRY_DBSIZE, 4));
    return MEM_getle(entry + SAVE_ENTRY_DATACRC, 4) == SAVE_checksum(file, length);
}

// The entry copy at the file's end, when it belongs to this slot and both
// its checksums hold.
const uint8_t *vouchingCopy(const uint8_t *file, int32_t size, int32_t slot)
{
    // The size is tested first because the slot word sits at 702,216, close to the end of a full
    // file. The slot number refuses a file that was written for another slot.
    if (size < SAVE_GAMEFILE_SIZE || MEM_getle(file + SAVE_COPY_SLOT, 4) != (uint32_t)slot)
        return nullptr;
    const uint8_t *copy = file + SAVE_COPY_ENTRY;
    // The order matters: dataMatches relies on the sizes that sizesHold has just accepted.
    if (MEM_getle(copy + SAVE_ENTRY_TAG, 4) != SAVE_TAG_ZANT || MEM_getle(copy + SAVE_ENTRY_HEADERCRC, 4) != headerChecksum(copy) ||
        !sizesHold(copy, size) || !dataMatches(copy, file))
        return nullptr;
    return copy;
}

// Every check before anything changes: the entry, the sizes, the data
// checksum (or the file's own copy of its entry), the cup block and the
// database part. The entry that vouches for the file goes to *entry.
int32_t checkGame(const uint8_t *file, int32_t size, int32_t slot, const uint8_t **entry)
{
    const uint8_t *e = entryOf(slot);
    // The directory entry must itself be tagged and give possible sizes before the file's own copy
    // is considered.
    if (!e || MEM_getle(e + SAVE_ENTRY_TAG, 4) != SAVE_TAG_ZANT || MEM_getle(e + SAVE_ENTRY_TOURNSIZE, 4) == 0 ||
        MEM_getle(e + SAVE_ENTRY_DBSIZE, 4) == 0 || !sizesHold(e, size))
        return SAVE_MISSING;
    // When slot 5 is overwritten and the save stops before the entry is written, the directory
    // read back still describes the old game. Its data checksum then differs from the new file,
    // and the copy at the file's end is tried instead.
    if (!dataMatches(e, file)) {
        e = vouchingCopy(file, size, slot);
        if (!e)
            return SAVE_NOTHING;
    }
    // A current cup is required because restoreGame loads the block into it.
    if (!FETM_getCup() || TOURN_checkSaveBlock(file, SAVE_TOURN_SIZE) != 1)
        return SAVE_NOTHING;
    *entry = e;
    return SAVE_DONE;
}

void clearEditedTables()
{
    for (int32_t table : {KVDB_EDITEDPLAYERS, KVDB_EDITEDTEAMS, KVDB_TRANSFERS, KVDB_SQUADS}) {
        if (KvdbTable *t = KVDB_table(table))
            KVDB_clearTable(t);
    }
}

int32_t restoreGame(const uint8_t *file, const uint8_t *entry)
{
    int32_t dbSize = (int32_t)MEM_getle(entry + SAVE_ENTRY_DBSIZE, 4);
    // Allocated before the database changes are applied, so running out of memory here leaves the
    // tables untouched.
    uint8_t *block = static_cast<uint8_t *>(MEM_alloc("svtmp", SAVE_TOURN_SIZE, MEM_defaultflags));
    if (!block)
        return SAVE_NOTHING;
    // The gatherer checks the whole part before it changes a table.
    if (SAVE_applyDbChanges(file + SAVE_TOURN_SIZE, dbSize, KVDB_MASK_ALL) != SAVE_DONE) {
        MEM_free(block);
        return SAVE_NOTHING;
    }
    std::memcpy(block, file, SAVE_TOURN_SIZE);
    clearEditedTables();
    // Zeroed so that the tag test below fails if no settings come back with the cup.
    uint8_t carried[SETTINGS_SIZE] = {};
    int32_t restored = TOURN_loadCup(FETM_getCup(), block, carried, SETTINGS_SIZE, 1, 0);
    MEM_free(block);
    if (restored != 1)
        return SAVE_NOTHING;
    SettingsRecord *active = SETTINGS_get();
    SettingsRecord record;
    std::memcpy(record.bytes, carried, SETTINGS_SIZE);
    // Without the tag the active settings keep their values, and those are what SETTINGS_apply
    // then receives.
    if (SETTINGS_getTag(&record) == SAVE_TAG_ZANT)
        SETTINGS_copy(&record, active, 0);
    SETTINGS_apply(active);
    return SAVE_DONE;
}

} // namespace

// Builds the whole file image in memory, writes it, then writes the directory entry. The first
// parameter is unused, and the outcome is both returned and kept in the state record.
SaveResult SAVE_saveGame(int32_t, int32_t slot)
{
    SaveState &s = SAVE_state();
    uint8_t *entry = entryOf(slot);
    if (!entry) {
        s.result = SAVE_NOTHING;
        return SAVE_NOTHING;
    }
    // The new entry is put together in a local buffer, so the directory changes only once all its
    // fields are ready.
    uint8_t filled[SAVE_ENTRY_SIZE];
    SAVE_fillSlotEntry(filled);
    TournamentRecord *cup = FETM_getCup();
    uint8_t *game = static_cast<uint8_t *>(MEM_alloc("gameData", SAVE_GAMEFILE_SIZE, MEM_defaultflags));
    int32_t dbSize = 0;
    uint8_t *db = cup && game ? SAVE_buildDbChanges(&dbSize, KVDB_MASK_ALL) : nullptr;
    // A larger database part would run into the slot number and entry copy at the end of the file.
    if (!db || dbSize > SAVE_DBPART_MAX) {
        if (db)
            MEM_free(db);
        if (game)
            MEM_free(game);
        // Untags the entry in memory only; this path does not write to the user data file.
        MEM_putle(entry + SAVE_ENTRY_TAG, 0, 4);
        s.result = SAVE_NOTHING;
        return SAVE_NOTHING;
    }
    // Clears the padding between the database part and the entry copy, which no later step fills.
    std::memset(game, 0, SAVE_GAMEFILE_SIZE);
    TOURN_saveCup(cup, game, SETTINGS_get()->bytes, SETTINGS_SIZE, 1);
    std::memcpy(game + SAVE_TOURN_SIZE, db, (size_t)dbSize);
    MEM_free(db);
    MEM_putle(filled + SAVE_ENTRY_TOURNSIZE, SAVE_TOURN_SIZE, 4);
    MEM_putle(filled + SAVE_ENTRY_DBSIZE, (uint32_t)dbSize, 4);
    // The slot number and entry copy are added further down because they lie beyond the bytes this
    // checksum covers.
    MEM_putle(filled + SAVE_ENTRY_DATACRC, SAVE_checksum(game, SAVE_TOURN_SIZE + dbSize), 4);
    MEM_putle(filled + SAVE_ENTRY_HEADERCRC, headerChecksum(filled), 4);
    MEM_putle(filled + SAVE_ENTRY_STATE, 1, 4);
    std::memcpy(entry, filled, SAVE_ENTRY_SIZE);
    MEM_putle(game + SAVE_COPY_SLOT, (uint32_t)slot, 4);
    std::memcpy(game + SAVE_COPY_ENTRY, filled, SAVE_ENTRY_SIZE);

    s.result = SAVE_DONE;
    char name[32];
    SAVE_gameFileName(name, slot);
    // When SAVE_ensureUserFile fails it has already set the result to SAVE_WRITEFAILED, so the
    // game file is skipped and the test below sees the failure.
    if (SAVE_ensureUserFile() && !FILE_trysave(name, game, SAVE_GAMEFILE_SIZE))
        s.result = SAVE_WRITEFAILED;
    // SAVE_saveRange sets the result anew, so the last test also catches an entry that could not
    // be written.
    if (s.result == SAVE_DONE)
        SAVE_saveRange(slot * SAVE_ENTRY_SIZE, filled, SAVE_ENTRY_SIZE);
    MEM_free(game);
    if (s.result != SAVE_DONE)
        MEM_putle(entry + SAVE_ENTRY_TAG, 0, 4);
    return s.result;
}

// Checks the file completely, restores the cup and database, then brings the language, audio and
// cup name into line.
SaveResult SAVE_loadGame(int32_t, int32_t slot)
{
    SaveState &s = SAVE_state();
    char name[32];
    SAVE_gameFileName(name, slot);
    uint8_t *file = static_cast<uint8_t *>(FILE_tryload(name, MEM_defaultflags));
    if (!file) {
        s.result = SAVE_MISSING;
        return SAVE_MISSING;
    }
    // May end up pointing into the loaded file rather than the directory, so the file is freed
    // only after the last use of the entry.
    const uint8_t *entry = nullptr;
    int32_t result = checkGame(file, MEM_blocksize(file), slot, &entry);
    if (result == SAVE_DONE)
        result = restoreGame(file, entry);
    if (result == SAVE_DONE) {
        SettingsRecord *active = SETTINGS_get();
        KVDB_setLanguage(SETTINGS_getLanguage(active));
        FE_applyAudioSettings(active);
        char16_t *buffer = CUPCREATE_setup()->name;
        for (int32_t i = 0; i < SAVE_ENTRY_CUPNAMECHARS; i++)
            buffer[i] = (char16_t)MEM_getle(entry + SAVE_ENTRY_CUPNAME + 2 * i, 2);
        // A stored name that fills all 22 characters is cut to 21 to make room for the terminator.
        buffer[SAVE_ENTRY_CUPNAMECHARS - 1] = 0;
        // A file vouched for by its own copy: the copy becomes the entry.
        uint8_t *mine = entryOf(slot);
        if (entry != mine) {
            std::memcpy(mine, entry, SAVE_ENTRY_SIZE);
            SAVE_saveRange(slot * SAVE_ENTRY_SIZE, mine, SAVE_ENTRY_SIZE);
        }
    }
    MEM_free(file);
    // Set last because SAVE_saveRange above leaves its own outcome there; the caller gets the
    // outcome of the load.
    s.result = result;
    return result;
}

// Empties the directory in memory only.
void SAVE_resetDirectory()
{
    for (int32_t slot = 0; slot < SAVE_SLOTS; slot++) {
        if (uint8_t *entry = entryOf(slot)) {
            MEM_putle(entry + SAVE_ENTRY_TAG, 0, 4);
            MEM_putle(entry + SAVE_ENTRY_STATE, (uint32_t)SAVE_MISSING, 4);
        }
    }
}

// Returns 1 even when the read fails; the state record's result tells the two apart. After a
// failed read the directory keeps what it held.
int32_t SAVE_readDirectory(int32_t)
{
    SaveState &s = SAVE_state();
    uint8_t *read = SAVE_readRange(0, SAVE_DIRECTORY_SIZE);
    if (!read)
        return 1;
    if (s.directory)
        std::memcpy(s.directory, read, SAVE_DIRECTORY_SIZE);
    MEM_free(read);
    for (int32_t slot = 0; slot < SAVE_SLOTS; slot++) {
        uint8_t *e = entryOf(slot);
        if (!e)
            break;
        int32_t state = SAVE_DONE;
        if (MEM_getle(e + SAVE_ENTRY_TAG, 4) != SAVE_TAG_ZANT || MEM_getle(e + SAVE_ENTRY_TOURNSIZE, 4) == 0 ||
            MEM_getle(e + SAVE_ENTRY_DBSIZE, 4) == 0)
            state = SAVE_MISSING;
        else if (MEM_getle(e + SAVE_ENTRY_HEADERCRC, 4) != headerChecksum(e))
            state = SAVE_BADCRC;
        // Clearing the tag makes checkGame refuse a slot with a damaged header.
        if (state != SAVE_DONE)
            MEM_putle(e + SAVE_ENTRY_TAG, 0, 4);
        // Replaces the state word read from the file with the one just worked out.
        MEM_putle(e + SAVE_ENTRY_STATE, (uint32_t)state, 4);
    }
    return 1;
}

// The buffer must hold 256 bytes and is filled only for a good slot; pass null to ask for the
// state alone.
int32_t SAVE_getSlotHeader(int32_t slot, uint8_t *out)
{
    const uint8_t *e = entryOf(slot);
    if (!e)
        return SAVE_MISSING;
    int32_t state = (int32_t)MEM_getle(e + SAVE_ENTRY_STATE, 4);
    if (state == SAVE_DONE && out)
        std::memcpy(out, e + SAVE_HEADER_AT, SAVE_HEADER_SIZE);
    return state;
}
