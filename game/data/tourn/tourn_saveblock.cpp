// The save block and the tracked team list.
#include "game/data/tourn/tourn_saveblock.h"

#include "game/data/tourn/tourn_record.h"

#include "engine/debug/print.h"
#include "engine/mem/byteorder.h"

#include <cstring>
#include <type_traits>

namespace {

// Byte positions in the saved-game format. Moving one makes existing saved games unreadable, and
// the checks below catch areas that run into each other.
constexpr int32_t SETUP_AT = 252;
constexpr int32_t SCORES_AT = 1594;
constexpr int32_t HISTORY_AT = 5564;
constexpr int32_t MET_AT = 6061;
static_assert(HISTORY_AT + TOURN_SAVE_HISTORY / 4 == MET_AT, "the history ends where the met bits start");
// Two bytes a score: 1594 + 2 * 1985 = 5564, so the list fills its area to the last byte.
static_assert(SCORES_AT + 2 * TOURN_SAVE_SCORES <= HISTORY_AT);
static_assert(TOURN_SAVE_DATA + KVTM_SAVEBUFFER_MAX == KVTM_SAVE);

uint8_t g_block[KVTM_SAVE];
// Kept outside the block, so TOURN_clearSaveBlock wipes the met bits but not the list that gives
// them their order.
TournTrackedTeams g_tracked;

// The header's fields at their positions, one walk for both directions.
template <typename Field> void walk(Field field, TournSaveHeader &h)
{
    // The size of each member sets how many bytes are moved at its position, so widening a member
    // in TournSaveHeader would run into its neighbour.
    field(4, h.squadsOffset);
    field(8, h.transfersOffset);
    field(12, h.statsOffset);
    field(16, h.teamsOffset);
    field(20, h.playersOffset);
    // The last entry sits at 24 + 2 * 79 = 182 and ends right before the random state at 184.
    for (int32_t i = 0; i < TOURN_TRACKED; ++i)
        field(24 + 2 * i, h.drawTracked[i]);
    for (int32_t i = 0; i < 6; ++i)
        field(184 + 4 * i, h.drawRandom[i]);
    field(208, h.roundWord);
    field(210, h.stage0);
    field(236, h.processedCount);
    for (int32_t i = 0; i < 4; ++i)
        field(238 + 2 * i, h.recordCounts[i]);
    field(246, h.cupType);
    field(248, h.drawCount);
    field(250, h.reserved);
    field(1588, h.roundCounter);
    field(1590, h.scoreCount);
    field(1592, h.historyCursor);
}

// The index found is also the team's bit number in the met bitmap; -1 means not tracked.
int32_t trackedIndex(int32_t team)
{
    for (int32_t i = 0; i < g_tracked.count && i < TOURN_TRACKED; ++i)
        if (g_tracked.teams[i] == team)
            return i;
    return -1;
}

} // namespace

uint8_t *TOURN_getSaveBlock()
{
    return g_block;
}

void TOURN_clearSaveBlock()
{
    std::memset(g_block, 0, sizeof g_block);
}

TournTrackedTeams *TOURN_getTrackedTeams()
{
    return &g_tracked;
}

void TOURN_readSaveHeader(const uint8_t *block, TournSaveHeader *header)
{
    walk([block](int32_t at, auto &value) { value = (std::remove_reference_t<decltype(value)>)MEM_getle(block + at, sizeof value); },
         *header);
}

void TOURN_writeSaveHeader(uint8_t *block, const TournSaveHeader *header)
{
    // The walk needs a header it may change, hence the copy. Only the listed positions are
    // written, and the rest of the block stays as it was.
    TournSaveHeader copy = *header;
    walk([block](int32_t at, auto &value) { MEM_putle(block + at, (uint32_t)value, sizeof value); }, copy);
}

void TOURN_readSaveSetup(const uint8_t *block, CupSetup *setup)
{
    TOURN_readSetup(setup, block + SETUP_AT);
}

void TOURN_writeSaveSetup(uint8_t *block, const CupSetup *setup)
{
    TOURN_writeSetup(setup, block + SETUP_AT);
}

int32_t TOURN_getSavedScore(const uint8_t *block, int32_t i, int32_t *home, int32_t *away)
{
    // On failure home and away are left untouched, so the caller has to set them beforehand.
    if (i < 0 || i >= TOURN_SAVE_SCORES)
        return 0;
    *home = block[SCORES_AT + 2 * i];
    *away = block[SCORES_AT + 2 * i + 1];
    return 1;
}

int32_t TOURN_setSavedScore(uint8_t *block, int32_t i, int32_t home, int32_t away)
{
    if (i < 0 || i >= TOURN_SAVE_SCORES) {
        // Past the list the score would land on the history codes.
        PRINT_printf(PRINT_ALERT, "TOURN_setSavedScore - user score %d past the list's room, not kept\n", i);
        return 0;
    }
    block[SCORES_AT + 2 * i] = (uint8_t)home;
    block[SCORES_AT + 2 * i + 1] = (uint8_t)away;
    return 1;
}

void TOURN_setHistoryCode(uint8_t *block, int32_t n, int32_t code)
{
    // A saved game's history cursor is outside input: past the history's room
    // it would write into the met bits and the settings behind them.
    if (n < 0 || n >= TOURN_SAVE_HISTORY) {
        PRINT_printf(PRINT_ALERT, "TOURN_setHistoryCode - match %d past the history's room, not kept\n", n);
        return;
    }
    // Four codes share a byte, lowest bits first, and the mask clears only the slot being written.
    // Match 5 lies in byte 1, slot 1: 0xF3 clears bits 2 and 3, and code 2 goes in as 8.
    static const uint8_t KEEP[4] = {0xFC, 0xF3, 0xCF, 0x3F};
    uint8_t &byte = block[HISTORY_AT + n / 4];
    byte = (uint8_t)((byte & KEEP[n % 4]) | ((code & 3) << (2 * (n % 4))));
}

int32_t TOURN_getHistoryCode(const uint8_t *block, int32_t n)
{
    if (n < 0 || n >= TOURN_SAVE_HISTORY)
        return 0;
    return (block[HISTORY_AT + n / 4] >> (2 * (n % 4))) & 3;
}

int32_t TOURN_isTrackedTeam(int32_t team)
{
    return trackedIndex(team) >= 0;
}

// Teams outside the tracked list are ignored. Index 10 sets bit 2 of the second byte, at position
// 6062.
void TOURN_markTeamMet(int32_t team)
{
    int32_t i = trackedIndex(team);
    if (i >= 0)
        g_block[MET_AT + i / 8] = (uint8_t)(g_block[MET_AT + i / 8] | (1 << (i % 8)));
}

int32_t TOURN_isTeamMet(int32_t team)
{
    // The index test comes first, so an untracked team gives 0 without a read in front of the
    // bitmap.
    int32_t i = trackedIndex(team);
    return i >= 0 && (g_block[MET_AT + i / 8] >> (i % 8) & 1);
}
