// The pieces of the settings area: the team choices, the settings record and
// the four change areas, each with its tag word and checksum so that a piece
// is refused on its own. Editors update the in-memory area at once; the
// writers put one piece into the user data file, the readers hand one back
// after its checks.
#include "game/data/save/save.h"
#include "game/data/save/saveint.h"
#include "game/data/save/savelayout.h"

#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "game/data/db/kvdb_changes.h"
#include "game/data/db/msetup.h"
#include "game/match/settings.h"

#include <cstring>

namespace {

// Null until SAVE_loadSettings has allocated it, so each user here tests for that.
uint8_t *area()
{
    return SAVE_state().area;
}

// Offsets count from the start of the settings area; the settings record at 16 lands at 8,416 in
// the file. The outcome is left in the state record.
void writeAreaRange(int32_t at, int32_t length)
{
    if (area())
        SAVE_saveRange(SAVE_AREA_AT + at, area() + at, length);
    else
        SAVE_state().result = SAVE_NOTHING;
}

// A piece read back and checked; freed and null when the check refuses it.
uint8_t *checkedPiece(int32_t at, int32_t length, int32_t (*check)(const uint8_t *, int32_t))
{
    uint8_t *piece = SAVE_readRange(SAVE_AREA_AT + at, length);
    // SAVE_readRange has already set the result to SAVE_MISSING here.
    if (!piece)
        return nullptr;
    int32_t result = check(piece, length);
    // Replaces the success left by the read with the outcome of the check.
    SAVE_state().result = result;
    if (result != SAVE_DONE) {
        MEM_free(piece);
        return nullptr;
    }
    // The caller owns the block and frees it with MEM_free.
    return piece;
}

// Drops the length so that the fixed-size check fits the signature checkedPiece calls;
// checkTeamPiece does the same.
int32_t checkSettingsPiece(const uint8_t *piece, int32_t)
{
    return SAVE_checkSettings(piece);
}

int32_t checkTeamPiece(const uint8_t *piece, int32_t)
{
    return SAVE_checkTeamHeader(piece);
}

int32_t writeChanges(int32_t maskBit)
{
    // Used without a null test, so the bit must be 1, 2, 4 or 8, as the four writers below pass.
    const SaveChangeArea *a = SAVE_changeArea(maskBit);
    // Brings the in-memory area up to date first, since that is what the next line writes out.
    SAVE_storeDbChanges(maskBit);
    writeAreaRange(a->at, a->size);
    return 0;
}

} // namespace

void SAVE_stampSettings()
{
    SettingsRecord *active = SETTINGS_get();
    // The tag must be set before the checksum, which covers it.
    SETTINGS_setTag(active, SAVE_TAG_ZANT);
    SETTINGS_setChecksum(active, SAVE_settingsChecksum(active->bytes));
    // The active record is stamped even when there is no area to copy it to.
    if (area())
        std::memcpy(area() + SAVE_SETTINGS_AT, active->bytes, SAVE_SETTINGS_SIZE);
}

// Always returns 0; success or failure is found in the state record's result.
int32_t SAVE_writeSettings()
{
    SAVE_stampSettings();
    writeAreaRange(SAVE_SETTINGS_AT, SAVE_SETTINGS_SIZE);
    return 0;
}

uint32_t SAVE_buildTeamHeader()
{
    // The team header lies at offset 0 of the area, so the area pointer serves as the header
    // pointer.
    uint8_t *h = area();
    if (!h)
        return 0;
    MEM_putle(h + 4, SAVE_TAG_ZANT, 4);
    MEM_putle(h + 8, (uint32_t)MSETUP_getLeague(0), 2);
    // Only the low 16 bits are kept: a team of -1 is stored as 0xFFFF, which applyTeams turns back
    // into -1.
    MEM_putle(h + 10, (uint32_t)MSETUP_getTeam(0), 2);
    MEM_putle(h + 12, (uint32_t)MSETUP_getLeague(1), 2);
    MEM_putle(h + 14, (uint32_t)MSETUP_getTeam(1), 2);
    // Covers bytes 4 to 15, the tag and the four ids, but not the checksum word itself.
    uint32_t crc = SAVE_checksum(h + 4, 12);
    MEM_putle(h, crc, 4);
    return crc;
}

int32_t SAVE_writeTeamHeader()
{
    SAVE_buildTeamHeader();
    writeAreaRange(SAVE_TEAMHEADER_AT, SAVE_TEAMHEADER_SIZE);
    return 0;
}

// The caller owns the returned block and frees it; the mask is first cut down to the known tables.
uint8_t *SAVE_buildDbChanges(int32_t *length, int32_t mask)
{
    return KVDB_buildChanges(KVDB_GATHER_SAVE, mask & KVDB_MASK_ALL, length);
}

uint32_t SAVE_storeDbChanges(int32_t maskBit)
{
    const SaveChangeArea *a = SAVE_changeArea(maskBit);
    if (!a || !area())
        return 0;
    uint8_t *at = area() + a->at;
    int32_t length = 0;
    uint8_t *block = SAVE_buildDbChanges(&length, maskBit);
    // Clears the whole area so that no tail of a longer, older block remains. If no block is
    // built, the area stays without a tag and SAVE_applyDbChanges would refuse it.
    std::memset(at, 0, (size_t)a->size);
    if (block) {
        std::memcpy(at, block, (size_t)(length < a->size ? length : a->size));
        MEM_free(block);
    }
    uint32_t crc = SAVE_checksum(at + 4, a->size - 4);
    // Overwrites the block's first word, which lies before its tag at offset 4. For the first area
    // the checksum covers the 24,036 bytes after it.
    MEM_putle(at, crc, 4);
    return crc;
}

int32_t SAVE_writeDbChanges1() { return writeChanges(1); }
int32_t SAVE_writeDbChanges2() { return writeChanges(2); }
int32_t SAVE_writeDbChanges4() { return writeChanges(4); }
int32_t SAVE_writeDbChanges8() { return writeChanges(8); }

uint8_t *SAVE_readSettingsRecord(int32_t)
{
    return checkedPiece(SAVE_SETTINGS_AT, SAVE_SETTINGS_SIZE, checkSettingsPiece);
}

uint8_t *SAVE_readTeamHeader(int32_t)
{
    return checkedPiece(SAVE_TEAMHEADER_AT, SAVE_TEAMHEADER_SIZE, checkTeamPiece);
}

// The first parameter is ignored. An unknown bit gives null with SAVE_MISSING, and no file is
// read.
uint8_t *SAVE_readDbChanges(int32_t, int32_t maskBit)
{
    const SaveChangeArea *a = SAVE_changeArea(maskBit);
    if (!a) {
        SAVE_state().result = SAVE_MISSING;
        return nullptr;
    }
    return checkedPiece(a->at, a->size, SAVE_checkChangeArea);
}

uint8_t *SAVE_readDbChanges1(int32_t device) { return SAVE_readDbChanges(device, 1); }
uint8_t *SAVE_readDbChanges2(int32_t device) { return SAVE_readDbChanges(device, 2); }
uint8_t *SAVE_readDbChanges4(int32_t device) { return SAVE_readDbChanges(device, 4); }
uint8_t *SAVE_readDbChanges8(int32_t device) { return SAVE_readDbChanges(device, 8); }

int32_t SAVE_applyDbChanges(const uint8_t *block, int32_t length, int32_t mask)
{
    // The length is tested before the words at 4 and 8 are read. It may exceed the block's own
    // length, as it does for an area padded with zeros.
    if (!block || length < SAVE_DB_HEADER || MEM_getle(block + SAVE_DB_TAG, 4) != SAVE_TAG_KVDB ||
        MEM_getle(block + SAVE_DB_VERSION, 4) != SAVE_DBVERSION)
        return SAVE_NOTHING;
    // The gatherer bounds every stored length by the bytes held and checks
    // the whole block before it changes a table.
    return KVDB_applyChanges(KVDB_GATHER_SAVE, block, length, mask) == KVDB_CHANGES_APPLIED ? SAVE_DONE : SAVE_NOTHING;
}

// Both pointers must give SETTINGS_SIZE bytes. An untagged source leaves the destination
// unchanged.
void SAVE_copySettingsIfTagged(const uint8_t *source, uint8_t *destination)
{
    if (!source || !destination)
        return;
    SettingsRecord from, to;
    std::memcpy(from.bytes, source, SETTINGS_SIZE);
    if (SETTINGS_getTag(&from) != SAVE_TAG_ZANT)
        return;
    // The destination's present bytes are loaded first, so whatever SETTINGS_copy leaves alone
    // goes back as it was.
    std::memcpy(to.bytes, destination, SETTINGS_SIZE);
    SETTINGS_copy(&from, &to, 0);
    std::memcpy(destination, to.bytes, SETTINGS_SIZE);
}
