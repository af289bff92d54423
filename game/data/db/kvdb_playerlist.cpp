// The player lists (table 13), the name index, and a player's place in a
// team's squad.
#include "game/data/db/kvdb_player.h"

#include "engine/debug/print.h"
#include "game/data/db/kvdb_image.h"
#include "game/data/db/kvdb_layout.h"
#include "game/data/db/kvdb_league.h"
#include "game/data/db/kvdb_list.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/kvdb_text.h"

#include <cstring>

namespace {

// Fills one shared player list with ids picked by team, league, edit state or country, and answers
// questions about a player's place in a squad. Each listing function empties that list first, so
// it holds only the latest request and an earlier returned count no longer describes it. Sorting
// works on the list as it was last built, while the name index overwrites the same storage with
// table positions.
KvdbTable *playerList()
{
    return KVDB_emptyList(KVDB_table(KVDB_PLAYERLIST));
}

void appendSquad(KvdbTable *list, int32_t teamId)
{
    uint16_t ids[KVDB_SQUADMAX];
    int32_t count = KVDB_teamSquad((uint32_t)teamId, ids);
    for (int32_t i = 0; i < count; i++)
        KVDB_appendId(list, ids[i]);
}

} // namespace

int32_t KVDB_listPlayers(int32_t teamId)
{
    KvdbTable *list = playerList();
    appendSquad(list, teamId);
    return (int32_t)list->count;
}

int32_t KVDB_listLeaguePlayers(int32_t leagueId)
{
    // The team list has to be built before it is read: this call leaves the league's teams in
    // KVDB_TEAMLIST and returns how many entries the loop visits.
    int32_t teams = KVDB_listTeams(leagueId);
    KvdbTable *list = playerList();
    const KvdbTable *teamList = KVDB_table(KVDB_TEAMLIST);
    for (int32_t t = 0; t < teams; t++)
        appendSquad(list, KVDB_listEntry(teamList, t));
    return (int32_t)list->count;
}

int32_t KVDB_listEditedPlayers()
{
    KvdbTable *list = playerList();
    const KvdbTable *edited = KVDB_table(KVDB_EDITEDPLAYERS);
    for (int32_t i = 0; edited->records && i < (int32_t)edited->count; i++)
        KVDB_appendId(list, KVDB_key(edited, i));
    return (int32_t)list->count;
}

int32_t KVDB_listCallUpCandidates(int32_t teamId)
{
    // Emptied before the checks, so a club, an unknown team or a negative id leaves an empty list,
    // not the previous one.
    KvdbTable *list = playerList();
    int32_t position = teamId >= 0 ? KVDB_teamPosition((uint32_t)teamId) : -1;
    if (position < 0)
        return 0;
    const uint8_t *team = KVDB_record(KVDB_table(KVDB_TEAMS), position);
    if (KVDB_getField(team, KvdbTeamField::ISCLUB))
        return 0;
    uint32_t country = KVDB_getField(team, KvdbTeamField::COUNTRY);
    uint16_t squad[KVDB_SQUADMAX];
    int32_t count = KVDB_teamSquad((uint32_t)teamId, squad);
    const KvdbTable *players = KVDB_table(KVDB_PLAYERS);
    for (int32_t i = 0; i < (int32_t)players->count; i++) {
        const uint8_t *player = KVDB_record(players, i);
        uint32_t id = KVDB_getField(player, KvdbPlayerField::ID);
        if (KVDB_getField(player, KvdbPlayerField::COUNTRY) == country && KVDB_indexOfId(id, count, squad) < 0)
            KVDB_appendId(list, id);
    }
    return (int32_t)list->count;
}

void KVDB_sortPlayers(int32_t kind)
{
    KvdbTable *list = KVDB_table(KVDB_PLAYERLIST);
    bool byStats = kind == KVDB_SORT_GOALS || kind == KVDB_SORT_DISCIPLINE || kind == KVDB_SORT_TEAMID;
    // The source is set before the sort is called: the stats table for goals, discipline and team
    // id, the player table for the other kinds.
    list->source = byStats ? KVDB_getStatsTable() : KVDB_table(KVDB_PLAYERS);
    KVDB_sortList(list, kind);
}

int32_t KVDB_buildNameIndex()
{
    KvdbTable *list = KVDB_table(KVDB_PLAYERLIST);
    int32_t n = (int32_t)KVDB_table(KVDB_PLAYERS)->count;
    // Checked before the first write, because the loop below writes one entry for each player in
    // the table.
    if (!list->records || n > (int32_t)list->capacity) {
        PRINT_printf(PRINT_ALERT, "KVDB_buildNameIndex - %d players do not fit the player list\n", n);
        return 0;
    }
    // Entries are table positions, not ids: with 3 players the sort is handed 0, 1, 2 to reorder.
    for (int32_t i = 0; i < n; i++)
        KVDB_setListEntry(list, i, (uint16_t)i);
    KVDB_sortIndexByName(reinterpret_cast<uint16_t *>(list->records), 0, n - 1);
    return n;
}

int32_t KVDB_matchImagePlayer(KvdbPlayerRecord *record)
{
    // A record that already has an image id is left alone; otherwise the first player in table
    // order with an equal folded name supplies it.
    if (!record || record->imageId != 0)
        return 0;
    const KvdbTable *players = KVDB_table(KVDB_PLAYERS);
    for (int32_t i = 0; i < (int32_t)players->count; i++) {
        KvdbPlayerRecord image;
        KVDB_getPlayerForEdit(&image, (int32_t)KVDB_key(players, i));
        if (KVDB_compareFolded(image.name, record->name) == 0) {
            record->imageId = image.id;
            return 1;
        }
    }
    return 0;
}

int32_t KVDB_getTeamPlayer(KvdbPlayerRecord *record, int32_t playerId, int32_t teamId)
{
    KvdbTeamRecord team;
    if (!KVDB_getTeam(&team, teamId))
        return 0;
    // The slot found among the ids also indexes the shirt numbers, so both arrays must keep the
    // same order.
    int32_t slot = KVDB_indexOfId((uint32_t)playerId, team.playerCount, team.playerIds);
    if (slot < 0 || !KVDB_getPlayer(record, playerId))
        return 0;
    if (record) {
        if (team.isClub)
            record->clubNumber = team.shirtNumbers[slot];
        else
            record->nationalNumber = team.shirtNumbers[slot];
    }
    return 1;
}

int32_t KVDB_isTeamPlayer(int32_t playerId, int32_t teamId)
{
    uint16_t ids[KVDB_SQUADMAX];
    int32_t count = teamId >= 0 ? KVDB_teamSquad((uint32_t)teamId, ids) : 0;
    return KVDB_indexOfId((uint32_t)playerId, count, ids) >= 0 && KVDB_getPlayer(nullptr, playerId);
}
