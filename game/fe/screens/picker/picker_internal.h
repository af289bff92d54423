// What the picker's files share: the slots and the record buffers that
// loading an entry fills for the row being formatted.
#pragma once

#include "game/data/db/kvdb_league.h"
#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_team.h"
#include "game/fe/screens/picker.h"
#include "game/match/teamsheet.h"

struct FrontEndObject;

struct PickerRecords {
    KvdbLeague league;
    KvdbTeamRecord team;
    TeamSheet squad;
    KvdbPlayerRecord player;
    KvdbStatsRecord stats;
    char16_t row[PICKER_ROWUNITS];
    int32_t rowLength;
};

struct PickerState {
    int32_t active;
    PickerLevel *slots[PICKER_SLOTS][PICKER_LEVELS];
    PickerRecords records;
    TournamentRecord *cup;
};
PickerState &PICKER_state();

// The slot's current level, null for an empty slot.
PickerLevel *PICKER_current(int32_t slot);
// The list box the level sends its rows to, on the topmost non-popup screen.
FrontEndObject *PICKER_listBox(const PickerLevel *level);
// Loads entry i's records into the shared buffers.
void PICKER_loadEntry(const PickerLevel *level, int32_t i);
// Runs the level's row format from the entry *entry (loaded), which it
// advances to the row's last entry: 1 when the format reached its end code,
// 0 when it ran out without one, -1 when the row lacked entries and was
// dropped (the build ends there).
int32_t PICKER_formatRow(PickerLevel *level, int32_t *entry, FrontEndObject *list);
// Sends the row built so far to the list box and clears it.
void PICKER_sendRow(const PickerLevel *level, FrontEndObject *list);
// Appends the colour code of the team's name to the row: 1 when it also
// appended the name (a team of the competition), 0 when the caller must.
int32_t PICKER_teamColour(PickerLevel *level, FrontEndObject *list, const char16_t *name);
void PICKER_append(const char16_t *text);
