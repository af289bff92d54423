// The shared id lists (tables 11-13) and the sorts: by name, by the numeric
// sort keys of the list's source table, by a parallel key array; and the
// name index of the image players.
#pragma once

#include <cstdint>

struct KvdbTable;

// Sort kinds of KVDB_sortList (0 sorts by name).
enum : int32_t {
    KVDB_SORT_NAME = 0,
    KVDB_SORT_POSITION = 1,   // players: position number
    KVDB_SORT_RATING = 2,     // players: rating, highest first
    KVDB_SORT_GOALS = 3,      // statistics: goals, most first
    KVDB_SORT_DISCIPLINE = 4, // statistics: discipline, worst first
    KVDB_SORT_VALUE = 5,      // players: value, highest first; teams: money
    KVDB_SORT_TEAMID = 6,     // teams: id
    KVDB_SORT_ID = 7,         // players and statistics: player id
    KVDB_SORT_SQUADGOALS = 8, // teams: their players' goals
    KVDB_SORT_SQUADCARDS = 9, // teams: their players' discipline points
};

// Appends an id to a list; an append to a full list is dropped and
// reported (once until the list is emptied). 1 when appended.
int32_t KVDB_appendId(KvdbTable *list, uint32_t id);
// Empties a list for a builder; returns it.
KvdbTable *KVDB_emptyList(KvdbTable *list);
// Sorts the list ascending by name (kind 0) or by the sort key of the kind
// for its source (a kind the source has no key for gives every id key 0).
void KVDB_sortList(KvdbTable *list, int32_t kind);
// Sorts list entries first..last by a parallel array of keys, ascending,
// moving both.
void KVDB_sortListByKey(KvdbTable *list, int16_t *keys, int32_t first, int32_t last);
// Sorts image player positions index[first..last] by their text records.
void KVDB_sortIndexByName(uint16_t *index, int32_t first, int32_t last);
// The image player position whose text record equals name (first units
// folded), by binary search over an index sorted by KVDB_sortIndexByName of
// all image players; -1 when none.
int32_t KVDB_findPlayerByName(const char16_t *name, const uint16_t *sortedIndex);
// The name an id of the list's source is sorted by (34 units).
void KVDB_nameOfId(const KvdbTable *source, uint32_t id, char16_t name[34]);
