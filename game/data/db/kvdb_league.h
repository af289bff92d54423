// Leagues: the league records of the main image, expanded with their names
// from the language image, and the league and team lists built from them.
#pragma once

#include <cstdint>

constexpr int32_t KVDB_LEAGUEIDS = 63;

// The expanded league.
struct KvdbLeague {
    char16_t name[32];
    uint16_t id;
    uint16_t parentId;
    uint8_t isGroup; // the ids are sub-league ids, otherwise team ids
    uint8_t listed;
    uint8_t count;
    uint8_t spare;
    uint16_t ids[KVDB_LEAGUEIDS];
};

// 1 with the league expanded into `league` (when given), 0 when table 0 has none.
int32_t KVDB_getLeague(KvdbLeague *league, int32_t leagueId);
// The league's fields; an unknown league reads as zeros.
int32_t KVDB_getLeagueParent(int32_t leagueId);
int32_t KVDB_isLeagueGroup(int32_t leagueId);
int32_t KVDB_hasParentLeague(int32_t leagueId);

// The league list (table 11): parent 0 every league in table order, else
// every league below the parent, depth first. Returns the count.
int32_t KVDB_listLeagues(int32_t parentId);
// Every league whose listed flag is set, in table order.
int32_t KVDB_listFlaggedLeagues();
// The team list (table 12): the team ids of the league, descending through
// sub-leagues depth first.
int32_t KVDB_listTeams(int32_t leagueId);
