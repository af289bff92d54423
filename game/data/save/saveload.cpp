// Loading the settings area at front-end entry and applying its pieces: the
// team choices, the settings record and the four tables of database changes.
// A damaged piece is refused on its own (-11) while the others still load.
#include "game/data/save/save.h"
#include "game/data/save/saveint.h"
#include "game/data/save/savelayout.h"

#include "engine/mem/byteorder.h"
#include "engine/debug/print.h"
#include "engine/file/fileload.h"
#include "engine/mem/heap.h"
#include "game/comm/netgame.h"
#include "game/data/db/kvdb_files.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/msetup.h"
#include "game/fe/core/fe.h"
#include "game/match/settings.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kNetInSession = 13;

// The table each change area holds.
int32_t tableOf(int32_t maskBit)
{
    // Bit 8 falls to the default, as would any other value, so callers must pass one of the four
    // area bits.
    switch (maskBit) {
    case 1: return KVDB_TRANSFERS;
    case 2: return KVDB_SQUADS;
    case 4: return KVDB_EDITEDTEAMS;
    default: return KVDB_EDITEDPLAYERS;
    }
}

// Used when an area is missing or untagged, so edits made earlier do not stay in the table.
void resetTable(int32_t maskBit)
{
    KvdbTable *table = KVDB_table(tableOf(maskBit));
    if (!table)
        return;
    KVDB_undoTable(table);
    KVDB_clearTable(table);
    KVDB_commitTable(table);
}

// 1 applied, 0 no tag (left alone), -11 refused.
int32_t applyTeams(const uint8_t *h)
{
    int32_t check = SAVE_checkTeamHeader(h);
    // Only a bad checksum is reported as damage. A piece that was never written, such as the zeros
    // of a new file, gives 0 and changes nothing.
    if (check != SAVE_DONE)
        return check == SAVE_BADCRC ? SAVE_BADCRC : 0;
    // The team is read as a signed 16-bit value, so a stored 0xFFFF becomes -1, while the league
    // keeps its unsigned value. The offsets match those in SAVE_buildTeamHeader.
    MSETUP_setTeam(0, (int16_t)MEM_getle(h + 10, 2));
    MSETUP_setLeague(0, (int32_t)MEM_getle(h + 8, 2));
    MSETUP_setTeam(1, (int16_t)MEM_getle(h + 14, 2));
    MSETUP_setLeague(1, (int32_t)MEM_getle(h + 12, 2));
    return 1;
}

int32_t applySettingsRecord(const uint8_t *record)
{
    int32_t check = SAVE_checkSettings(record);
    if (check != SAVE_DONE)
        return check == SAVE_BADCRC ? SAVE_BADCRC : 0;
    // The bytes go through a local record because SETTINGS_copy takes records, not raw bytes.
    SettingsRecord stored;
    std::memcpy(stored.bytes, record, SETTINGS_SIZE);
    SettingsRecord *active = SETTINGS_get();
    SETTINGS_copy(&stored, active, 0);
    SETTINGS_apply(active);
    SETTINGS_setLoadedFlag(active, 1);
    KVDB_setLanguage(SETTINGS_getLanguage(active));
    FE_applyAudioSettings(active);
    return 1;
}

} // namespace

// The pointer is to the first change area, not to the start of the settings area; null resets each
// table the mask selects. With several bits set, the result is that of the last area handled.
int32_t SAVE_applyDbArea(int32_t mask, const uint8_t *areas)
{
    int32_t result = SAVE_DONE;
    for (const SaveChangeArea &a : SAVE_CHANGEAREAS) {
        if (!(mask & a.maskBit))
            continue;
        // The area offsets count from the settings area, so 117 is taken off: the second area lies
        // at 24157 - 117 = 24040, right after the first.
        const uint8_t *at = areas ? areas + (a.at - SAVE_CHANGES_AT) : nullptr;
        int32_t check = at ? SAVE_checkChangeArea(at, a.size) : SAVE_MISSING;
        if (check == SAVE_MISSING) {
            result = SAVE_NOTHING;
            resetTable(a.maskBit);
        } else if (check == SAVE_BADCRC) {
            // Leaves this table as it is and skips the remaining bits. The callers below pass one
            // bit per call, so a damaged area does not hold up the others.
            return SAVE_BADCRC;
        } else {
            result = SAVE_applyDbChanges(at, a.size, a.maskBit);
        }
    }
    return result;
}

int32_t SAVE_loadSettings()
{
    SaveState &s = SAVE_state();
    // Refused before anything is touched, so the last result and the area stay as they were.
    if (NETGAME_control(kNetInSession, nullptr, 0))
        return SAVE_REFUSED_NET;
    if (!s.area) {
        // Allocated once and reused by later loads. It is zeroed at once because a missing file
        // returns early, and the area must then read as untagged pieces.
        s.area = static_cast<uint8_t *>(MEM_alloc("settings", SAVE_AREA_SIZE, MEM_defaultflags));
        if (s.area)
            std::memset(s.area, 0, SAVE_AREA_SIZE);
    }
    s.result = SAVE_DONE;
    uint8_t *file = static_cast<uint8_t *>(FILE_tryload(s.userFile, MEM_defaultflags));
    if (!file || !s.area) {
        if (file)
            MEM_free(file);
        s.result = SAVE_MISSING;
        return SAVE_MISSING;
    }
    // A short file gives the pieces it holds whole; the rest of the area
    // keeps its zeros, never bytes from past the file's end.
    int32_t held = MEM_blocksize(file) - SAVE_AREA_AT;
    // Negative when the file ends inside the 8,400-byte directory.
    if (held < 0)
        held = 0;
    if (held > SAVE_AREA_SIZE)
        held = SAVE_AREA_SIZE;
    // Clears what an earlier load left, which a short file would not overwrite.
    std::memset(s.area, 0, SAVE_AREA_SIZE);
    std::memcpy(s.area, file + SAVE_AREA_AT, (size_t)held);
    MEM_free(file);
    int32_t result = SAVE_DONE;
    if (held >= SAVE_TEAMHEADER_SIZE && applyTeams(s.area + SAVE_TEAMHEADER_AT) == SAVE_BADCRC)
        result = SAVE_BADCRC;
    // 117 is 16 + 101, the end of the settings record, so a record that was cut short is not even
    // checked.
    if (held >= SAVE_CHANGES_AT && applySettingsRecord(s.area + SAVE_SETTINGS_AT) == SAVE_BADCRC)
        result = SAVE_BADCRC;
    // The four change areas are taken together: unless all 331,077 bytes are there, none is
    // applied and the tables stay as they are.
    if (held >= SAVE_CHANGES_AT + SAVE_CHANGES_SIZE) {
        for (const SaveChangeArea &a : SAVE_CHANGEAREAS) {
            if (SAVE_applyDbArea(a.maskBit, s.area + SAVE_CHANGES_AT) == SAVE_BADCRC)
                result = SAVE_BADCRC;
        }
    }
    s.result = result;
    return result;
}

// Applies the in-memory area again without reading the file, once for each request.
void SAVE_applySettings()
{
    SaveState &s = SAVE_state();
    if (!s.applyRequested)
        return;
    // Cleared first, so the request is used up even when there is no area to apply.
    s.applyRequested = 0;
    KVDB_resetStats();
    if (!s.area)
        return;
    applySettingsRecord(s.area + SAVE_SETTINGS_AT);
    applyTeams(s.area + SAVE_TEAMHEADER_AT);
    for (const SaveChangeArea &a : SAVE_CHANGEAREAS)
        SAVE_applyDbArea(a.maskBit, s.area + SAVE_CHANGES_AT);
}
