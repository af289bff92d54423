// Competition lists and the top scorer. The lists are the database's shared
// team and player lists, so a screen built from them sees the same order the
// standings have.
#include "game/data/tourn/tourn_lists.h"

#include "game/data/tourn/tourn_results.h"
#include "game/data/tourn/tourn_saveblock.h"

#include "game/data/db/kvdb_list.h"
#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/kvdb_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Play-off trees 61..64 start with 2, 4, 8 or 16 ties.
int32_t listedGroups(const StageBlock &stage)
{
    // Code 63 gives 1 << 3 = 8 ties. Later rounds are left out because their teams come from these
    // ties. Code 60 falls through to the plain group count.
    if (stage.stageType == 2 && stage.treeSizeCode >= 61 && stage.treeSizeCode <= 64)
        return 1 << (stage.treeSizeCode - 60);
    return std::min<int32_t>(stage.groupCount, TOURN_GROUPS);
}

// The lists are shared, so emptying one discards whatever an earlier caller put there.
KvdbTable *emptied(int32_t table)
{
    return KVDB_emptyList(KVDB_table(table));
}

// A team the database does not find adds no players.
void appendSquad(KvdbTable *players, int32_t teamId)
{
    KvdbTeamRecord team;
    if (!KVDB_getTeam(&team, teamId))
        return;
    for (int32_t i = 0; i < team.playerCount && i < KVDB_SQUADMAX; ++i)
        KVDB_appendId(players, team.playerIds[i]);
}

// The teams now in the team list, copied out: filling the player list must
// not read a list it could be changing.
std::vector<uint16_t> teamListIds()
{
    const KvdbTable *teams = KVDB_table(KVDB_TEAMLIST);
    std::vector<uint16_t> ids;
    for (uint32_t i = 0; i < teams->count; ++i)
        ids.push_back(KVDB_listEntry(teams, (int32_t)i));
    return ids;
}

// Players follow the order of the team list, squad by squad. The team list must be filled first
// and is left as it was.
int32_t playersOfTeamList()
{
    KvdbTable *players = emptied(KVDB_PLAYERLIST);
    for (uint16_t id : teamListIds())
        appendSquad(players, id);
    return (int32_t)players->count;
}

// A player without a statistics record counts as having 0 goals.
int32_t goalsOf(uint32_t playerId)
{
    KvdbStatsRecord s;
    return KVDB_getStats(&s, (int32_t)playerId, 0) >= 0 ? s.goals : 0;
}

int32_t teamOf(uint32_t playerId)
{
    KvdbStatsRecord s;
    KVDB_getStats(&s, (int32_t)playerId, 0);
    return s.teamId;
}

void copyName(TopScorerInfo *info, uint32_t playerId)
{
    KvdbPlayerRecord player;
    // Cleared first, so a player who is not found leaves an empty name; the last of the 34 bytes
    // is forced to 0 after the copy.
    std::memset(info->name, 0, sizeof info->name);
    if (KVDB_getPlayer(&player, (int32_t)playerId))
        KVDB_copyText(info->name, player.name, 34);
    info->name[33] = 0;
}

// Players level on goals are ranked as a small group: goals, then the team
// value, then the order of the user list.
void rankLevel(TournamentRecord *cup, const KvdbTable *list, int32_t level, TopScorerInfo *info)
{
    // The cup's own scratch group, wiped on each use.
    GroupRecord &g = cup->scorerGroup;
    std::memset(&g, 0, sizeof g);
    g.teamCount = (uint8_t)level;
    g.rules.tieBreakCount = 3;
    g.rules.tieBreak[0] = 22;
    g.rules.tieBreak[1] = 28;
    g.rules.tieBreak[2] = 32;
    for (int32_t i = 0; i < level; ++i) {
        uint16_t id = KVDB_listEntry(list, i);
        TeamStanding &s = g.standings[i];
        s.teamId = (uint16_t)teamOf(id);
        s.goalsFor = (uint16_t)goalsOf(id);
        // The standing's fields are borrowed: homeGoals carries the player id and won the team's
        // overall rating. They move with the row when the group is ranked, so the winner's id can
        // be read from row 0 afterwards.
        s.homeGoals = id;
        KvdbTeamRecord team;
        s.won = KVDB_getTeam(&team, s.teamId) ? team.overallRating : 0;
        g.teams[i] = s.teamId;
    }
    TOURN_rankGroup(&cup->competitions[0], &g);
    info->goals = g.standings[0].goalsFor;
    copyName(info, g.standings[0].homeGoals);
    info->second = g.standings[1].teamId;
}

} // namespace

int32_t TOURN_listTeams(TournamentRecord *cup, int32_t n)
{
    // Emptied before the competition is looked up, so a missing one leaves an empty list instead
    // of the previous caller's teams.
    KvdbTable *teams = emptied(KVDB_TEAMLIST);
    const CompetitionRecord *comp = TOURN_getComp(cup, n);
    if (!comp)
        return 0;
    for (int32_t g = 0; g < listedGroups(comp->stage); ++g) {
        const GroupRecord &group = comp->stage.groups[g];
        for (int32_t t = 0; t < group.teamCount && t < TOURN_GROUP_TEAMS; ++t)
            KVDB_appendId(teams, group.standings[t].teamId);
    }
    return (int32_t)teams->count;
}

// Overwrites both shared lists: the teams first, then their players.
int32_t TOURN_listCompetitionPlayers(TournamentRecord *cup, int32_t n)
{
    TOURN_listTeams(cup, n);
    return playersOfTeamList();
}

int32_t TOURN_listTrackedTeams()
{
    KvdbTable *teams = emptied(KVDB_TEAMLIST);
    const TournTrackedTeams *tracked = TOURN_getTrackedTeams();
    for (int32_t i = 0; i < tracked->count && i < TOURN_TRACKED; ++i)
        KVDB_appendId(teams, tracked->teams[i]);
    return (int32_t)teams->count;
}

int32_t TOURN_listTrackedPlayers()
{
    TOURN_listTrackedTeams();
    return playersOfTeamList();
}

// Keeps the order of the tracked list and skips the teams not marked as met.
int32_t TOURN_listMetTeams(TournamentRecord *cup)
{
    KvdbTable *teams = emptied(KVDB_TEAMLIST);
    const TournTrackedTeams *tracked = TOURN_getTrackedTeams();
    (void)cup;
    for (int32_t i = 0; i < tracked->count && i < TOURN_TRACKED; ++i)
        if (TOURN_isTeamMet(tracked->teams[i]))
            KVDB_appendId(teams, tracked->teams[i]);
    return (int32_t)teams->count;
}

void TOURN_findTopScorer(TournamentRecord *cup, TopScorerInfo *info)
{
    // Without statistics, or without players below, goals is the one field written. A caller must
    // look at it before using the name.
    if (KVDB_getStatsCount() == 0) {
        info->goals = 0;
        return;
    }
    int32_t count = TOURN_listTrackedPlayers();
    KvdbTable *list = KVDB_table(KVDB_PLAYERLIST);
    if (count == 0) {
        info->goals = 0;
        return;
    }
    // Key i belongs to list entry i, so nothing may be added to or removed from the list between
    // this loop and the sort. The sort's bounds are inclusive, hence count - 1.
    std::vector<int16_t> keys((size_t)count);
    for (int32_t i = 0; i < count; ++i)
        keys[(size_t)i] = (int16_t)KVDB_statsSortKey(KVDB_listEntry(list, i), KVDB_SORT_GOALS);
    KVDB_sortListByKey(list, keys.data(), 0, count - 1);
    // Relies on the sort having put the highest scorer at entry 0.
    int32_t top = goalsOf(KVDB_listEntry(list, 0));
    int32_t level = 1;
    // Counts the leaders level on goals, at most 10. Goals of 7, 7, 7, 5 give level 3, and those
    // three go to rankLevel; 7, 5 gives level 1 and needs no tie-break.
    while (level < std::min<int32_t>(count, 10) && goalsOf(KVDB_listEntry(list, level)) == top)
        level++;
    if (level > 1) {
        rankLevel(cup, list, level, info);
        return;
    }
    info->goals = (uint32_t)top;
    copyName(info, KVDB_listEntry(list, 0));
    info->second = count > 1 ? KVDB_listEntry(list, 1) : 0;
}
