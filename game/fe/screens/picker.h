// The league, team and player picker: 64 slots of up to 8 alternative
// levels, each filled from a screen's set-up list with leagues, teams or
// players of the club database (or of the match's two sides), sorted, and
// sent to a list box one formatted row at a time. A level can follow the
// selection of another slot, so that moving one list refills the next.
#pragma once

#include <cstdint>

struct KvdbLeague;
struct KvdbPlayerRecord;
struct KvdbStatsRecord;
struct TournamentRecord;

constexpr int32_t PICKER_SLOTS = 64;
constexpr int32_t PICKER_LEVELS = 8;
constexpr int32_t PICKER_REQUESTS = 128;
constexpr int32_t PICKER_ENTRIES = 512;
constexpr int32_t PICKER_FORMATS = 128;
constexpr int32_t PICKER_COLUMNS = 8;
constexpr int32_t PICKER_TITLE = 132;
constexpr int32_t PICKER_ROWUNITS = 1024;

// Level kinds.
enum : uint32_t { PICKER_LEAGUES = 3, PICKER_TEAMS = 4, PICKER_ROSTER = 5, PICKER_LINEUP = 7 };
// Entry types.
enum : uint32_t { PICKER_LEAGUE = 1, PICKER_TEAM = 2, PICKER_PLAYER = 3, PICKER_VALUE = 8 };
// Set-up list codes.
enum : int32_t {
    PICK_FOLLOW = 1,
    PICK_COMPTEAMS = 2,
    PICK_ALLCOMPTEAMS = 3,
    PICK_LEAGUE = 5,
    PICK_TEAM = 6,
    PICK_PLAYER = 7,
    PICK_LEAGUELIST = 9,
    PICK_TEAMLIST = 10,
    PICK_PLAYERLIST = 11,
    PICK_VALUE = 13,
    PICK_FORMAT = 15,
    PICK_TITLE = 16,
    PICK_OUTPUTID = 17,
    PICK_OUTPUTMODE = 18,
    PICK_FLAGS = 19,
    PICK_TERMINATOR = 20,
    PICK_END = 21,
};
// Custom column types.
enum : uint32_t { PICKER_COLNUMBER = 10, PICKER_COLTEXT = 11, PICKER_COLTEXTID = 12 };

struct PickerPair {
    uint32_t type; // a request's code, an entry's type
    uint32_t value;
};
struct PickerRequestList {
    uint32_t count;
    PickerPair items[PICKER_REQUESTS];
};
struct PickerEntryList {
    uint32_t count;
    PickerPair items[PICKER_ENTRIES];
};
// A custom column: count pairs of {type, value}; a text column's value is
// the index of its text in the column's own pointer table.
struct PickerColumn {
    uint32_t count;
    uint32_t type;
    intptr_t *values;
};

using PickerSortHook = void (*)(int32_t slot, int32_t level);
using PickerRowHook = void (*)(int32_t slot, int32_t level, int32_t entry, uint32_t *outputId, int32_t outputMode);

struct PickerLevel {
    uint32_t kind;
    uint32_t unused1;
    uint32_t flags; // bit 0: names coloured by the competition's team list
    uint32_t currentLevel;
    PickerRequestList *requests;
    PickerEntryList *entries;
    uint32_t unused2[2];
    uint32_t outputMode;
    uint32_t outputId;
    uint32_t formatCount;
    uint32_t format[PICKER_FORMATS];
    char16_t title[PICKER_TITLE];
    uint32_t parentSlot;
    uint32_t parentValue;
    const intptr_t *setupList;
    void *hook; // always null
    PickerSortHook sort;
    PickerRowHook row;
    uint32_t matchSide;
    uint32_t columnCount;
    uint32_t counters[PICKER_COLUMNS];
    PickerColumn *columns[PICKER_COLUMNS];
};

void PICKER_initAll();
// -1 when the picker system is not active.
int32_t PICKER_freeAll();
// The slot, or -1 when it is in use, outside 0..63, n is outside 1..8 or an
// allocation fails (that level's blocks are given back).
int32_t PICKER_create(int32_t slot, uint32_t kind, int32_t levels);
void PICKER_freeSlot(int32_t slot);
// Reads a set-up list (a leading word, then {code, value} pairs up to code
// 21) into the level; level 0 is built at once. Lists longer than a level
// holds stop where it is full, said on the debug channel.
void PICKER_setup(int32_t slot, int32_t level, const intptr_t *list);
void PICKER_build(int32_t slot);
void PICKER_refresh(int32_t slot);
void PICKER_setLevel(int32_t slot, int32_t level);
// The value under the list box's current row (its type through type when
// given); 0 without a list box or for a row past the entries.
uint32_t PICKER_getSelected(int32_t slot, uint32_t *type = nullptr);
int32_t PICKER_getSelectedRow(int32_t slot);
void PICKER_select(int32_t slot, uint32_t value);
int32_t PICKER_getCount(int32_t slot, int32_t level);
PickerLevel *PICKER_getLevel(int32_t slot, int32_t level);
int32_t PICKER_getLeagueRecord(int32_t slot, int32_t entry, KvdbLeague *out);
int32_t PICKER_getPlayerRecord(int32_t slot, int32_t entry, KvdbPlayerRecord *out);
int32_t PICKER_getStatsRecord(int32_t slot, int32_t entry, KvdbStatsRecord *out);
void PICKER_setSortHook(int32_t slot, int32_t level, PickerSortHook hook);
void PICKER_setRowHook(int32_t slot, int32_t level, PickerRowHook hook);
void PICKER_setMatchSide(int32_t slot, int32_t level, int32_t side);
// Inside a match the id of the side's index-th match player, else index.
int32_t PICKER_matchPlayerId(int32_t side, int32_t index);
// A custom column of type 10, 11 or 12 from the values up to the
// terminator: 1, or 0 when the level holds 8 columns already.
int32_t PICKER_addColumn(int32_t slot, int32_t level, uint32_t type, const intptr_t *values, intptr_t terminator);
void PICKER_sortLeagues(int32_t slot, int32_t level);
void PICKER_sortTeams(int32_t slot, int32_t level);
// The cup whose competitions requests 2 and 3 list (none: they list nothing).
void PICKER_setTournament(TournamentRecord *cup);
