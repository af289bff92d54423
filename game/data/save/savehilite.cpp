// The list of the 30 highlight slots the highlights screen shows: each row
// the header of the slot's file and an empty flag. In a network game only
// the host reads files and saves; the other machine receives the host's list
// and outcome, so both show the same slots.
#include "game/data/save/save.h"
#include "game/data/save/saveint.h"
#include "game/data/save/savelayout.h"

#include "engine/mem/byteorder.h"
#include "engine/file/file.h"
#include "engine/mem/heap.h"
#include "game/comm/netgame.h"
#include "game/data/db/msetup.h"
#include "game/match/settings.h"
#include "game/present/hilite.h"

#include <cstring>

namespace {

constexpr int32_t kNetIsHost = 11;
constexpr int32_t kNetInSession = 13;
constexpr int32_t kNetBarrier = 23;
constexpr int32_t kNetSend = 33;
constexpr int32_t kNetReceive = 35;
// The header length is also the offset of the empty flag, which follows it directly: 48 bytes and
// a 4-byte flag make the 52-byte row.
constexpr int32_t kHeader = 48;
constexpr int32_t kEmptyFlag = 48;

bool isHost()
{
    return NETGAME_control(kNetIsHost, nullptr, 0) != 0;
}

bool inSession()
{
    return NETGAME_control(kNetInSession, nullptr, 0) != 0;
}

// Null until the list has been built, and for a slot outside 0 to 29.
uint8_t *row(int32_t slot)
{
    uint8_t *list = SAVE_state().replays;
    return list && slot >= 0 && slot < SAVE_HILITE_SLOTS ? list + slot * SAVE_HILITE_ROW : nullptr;
}

// A row full only when the slot's file gives a whole header with the tag.
void readRow(int32_t slot)
{
    // Not tested for null, so the list must exist and the slot be in range, as
    // SAVE_buildReplayList makes sure.
    uint8_t *r = row(slot);
    std::memset(r, 0, SAVE_HILITE_ROW);
    char name[512];
    HILITE_makeFileName(name, slot);
    int32_t handle = 0;
    bool full = false;
    if (FILE_open(name, 1, FILE_defaultpriority, &handle) && handle) {
        // The file is read straight into the row, so a short or untagged read can leave stray
        // bytes there; the clearing below removes them.
        full = FILE_read(handle, 0, r, kHeader, FILE_defaultpriority) == (uint32_t)kHeader &&
               MEM_getle(r + HILITE_TAG, 4) == HILITE_TITLETAG;
        FILE_close(handle, FILE_defaultpriority);
    }
    if (!full)
        std::memset(r, 0, kHeader);
    MEM_putle(r + kEmptyFlag, full ? 0 : 1, 4);
}

// Needs the list to be allocated. The flag is 1 for an empty row, so zeroing alone would make each
// row look full.
void markAllEmpty()
{
    for (int32_t slot = 0; slot < SAVE_HILITE_SLOTS; slot++) {
        std::memset(row(slot), 0, SAVE_HILITE_ROW);
        MEM_putle(row(slot) + kEmptyFlag, 1, 4);
    }
}

} // namespace

// Can be called again to refresh the list, since an existing block is reused.
void SAVE_buildReplayList()
{
    SaveState &s = SAVE_state();
    if (!s.ready)
        return;
    if (!s.replays)
        s.replays = static_cast<uint8_t *>(MEM_alloc("replist", SAVE_HILITE_LIST, MEM_HIGH));
    if (s.replays) {
        // Done before the roles are told apart, so a machine that is neither host nor in a session
        // ends with a list of empty slots.
        markAllEmpty();
        if (isHost()) {
            for (int32_t slot = 0; slot < SAVE_HILITE_SLOTS; slot++)
                readRow(slot);
            if (inSession())
                NETGAME_control(kNetSend, s.replays, SAVE_HILITE_LIST);
        } else if (inSession()) {
            // Only a whole list of the host's size is taken; anything else
            // leaves every slot empty.
            if (NETGAME_control(kNetReceive, s.replays, SAVE_HILITE_LIST) != SAVE_HILITE_LIST)
                markAllEmpty();
        }
    }
    // Reached by both roles, and also when the list could not be allocated.
    NETGAME_control(kNetBarrier, nullptr, 0);
}

void SAVE_freeReplayList()
{
    SaveState &s = SAVE_state();
    if (!s.ready || !s.replays)
        return;
    MEM_free(s.replays);
    // With the pointer null, row gives null and the next build allocates a new list.
    s.replays = nullptr;
}

// Has two uses: with a buffer of at least 48 bytes it copies the header from the list, and with
// null it passes the slot to HILITE_load.
int32_t SAVE_getReplayEntry(int32_t slot, uint8_t *out)
{
    if (!SAVE_state().ready)
        return SAVE_NOTHING;
    if (!out)
        return HILITE_load(slot);
    const uint8_t *r = row(slot);
    if (!r || MEM_getle(r + kEmptyFlag, 4))
        return SAVE_MISSING;
    std::memcpy(out, r, kHeader);
    return 1;
}

// The host completes the caller's header in place and writes the file; the other machine in a
// session only takes over the result.
int32_t SAVE_saveHighlight(int32_t slot, uint8_t *header)
{
    if (!SAVE_state().ready || !header)
        return SAVE_NOTHING;
    int32_t result = 1;
    if (isHost()) {
        // readRow accepts a file only with this tag.
        MEM_putle(header + HILITE_TAG, HILITE_TITLETAG, 4);
        int32_t mode = SETTINGS_getGameMode(SETTINGS_get());
        bool chosen = mode == 2 || mode == 3;
        for (int32_t side = 0; side < 2; side++) {
            int32_t league = chosen ? MSETUP_getLeague(side) : MSETUP_getAltLeague(side);
            // Each id takes two bytes: the leagues go to offsets 36 and 38, the teams to 40 and
            // 42.
            MEM_putle(header + SAVE_HILITE_LEAGUES + 2 * side, (uint32_t)league, 2);
            const MatchTeamSetup *setup = MSETUP_getSide(side);
            // A side without a team record is stored as id 0.
            uint32_t id = setup && setup->teamRecord ? setup->teamRecord->id : 0;
            MEM_putle(header + SAVE_HILITE_TEAMS + 2 * side, id, 2);
        }
        MEM_putle(header + SAVE_HILITE_MODE, (uint32_t)mode, 4);
        char name[512];
        HILITE_makeFileName(name, slot);
        result = HILITE_save(header, name);
        if (inSession()) {
            uint8_t word[4];
            // The result goes out as a little-endian word whether the save worked or not, so a
            // failure reaches the other machine too.
            MEM_putle(word, (uint32_t)result, 4);
            NETGAME_control(kNetSend, word, 4);
        }
    } else if (inSession()) {
        uint8_t word[4] = {};
        // Anything but a whole 4-byte word counts as a failed save.
        result = NETGAME_control(kNetReceive, word, 4) == 4 ? (int32_t)MEM_getle(word, 4) : -1;
    }
    uint8_t *r = row(slot);
    // Updates the row in place, so the list shows the new highlight without reading the files
    // again.
    if (result == 1 && r) {
        std::memcpy(r, header, kHeader);
        MEM_putle(r + kEmptyFlag, 0, 4);
    }
    NETGAME_control(kNetBarrier, nullptr, 0);
    return result;
}
