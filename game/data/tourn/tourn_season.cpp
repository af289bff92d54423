// The season state: the module's record, the cup's copy and the set-up's
// saved fields. A saved cup carries only the set-up's part, field by field.
#include "game/data/tourn/tourn_season.h"

#include "game/data/tourn/tourn_record.h"

#include "engine/debug/print.h"
#include "game/data/db/kvdb_list.h"
#include "game/data/db/kvdb_table.h"

#include <algorithm>
#include <cstring>

namespace {

// Holds the one season record that the whole module shares and copies it to and from a cup. The
// cup's own copy takes the record whole, while the set-up takes only the fields that go into a
// saved game. The team list is filled in the first season and later read for honour flags or
// copied into the database's shared list.
SeasonRecord g_season;
// Borrowed, not owned: the block must stay alive as long as it is set here, because it is read
// again at each store.
const CupSetupFrontEnd *g_frontEnd;

// N is deduced from both arrays, so lists of different lengths do not compile.
template <typename T, size_t N> void copyList(T (&to)[N], const T (&from)[N])
{
    std::copy(from, from + N, to);
}

} // namespace

SeasonRecord *TOURN_getSeason(TournamentRecord *)
{
    // The argument is ignored; every cup gets the same record.
    return &g_season;
}

void TOURN_clearSeason()
{
    // This also sets seasonNumber to 0, which lets TOURN_addSeasonTeam accept teams again.
    g_season = SeasonRecord{};
}

void TOURN_saveSeason(TournamentRecord *cup)
{
    cup->season = g_season;
}

void TOURN_loadSeasonFromCup(TournamentRecord *cup)
{
    g_season = cup->season;
}

void TOURN_setFrontEndState(const CupSetupFrontEnd *block)
{
    g_frontEnd = block;
}

void TOURN_storeFrontEndState(TournamentRecord *cup)
{
    if (cup && g_frontEnd)
        cup->setup.frontEnd = *g_frontEnd;
}

void TOURN_storeSeason(TournamentRecord *cup)
{
    // The lists are copied at full length, whatever the counts say. A field added here also needs
    // its line in TOURN_loadSeasonFromSetup.
    CupSetupSeason &s = cup->setup.season;
    s.seasonNumber = g_season.seasonNumber;
    s.leagueIndex = g_season.leagueIndex;
    s.qualificationKind = g_season.qualificationKind;
    s.qualificationCode = g_season.qualificationCode;
    s.relegationCount = g_season.relegationCount;
    s.promotionCount = g_season.promotionCount;
    s.lowerDivisionCount = g_season.lowerDivisionCount;
    copyList(s.lowerDivision, g_season.lowerDivision);
    copyList(s.seasonTeams, g_season.seasonTeams);
    copyList(s.honourFlags, g_season.honourFlags);
    copyList(s.listA, g_season.listA);
    copyList(s.listB, g_season.listB);
    copyList(s.listC, g_season.listC);
    copyList(s.nextLeague, g_season.nextLeague);
}

void TOURN_loadSeasonFromSetup(const CupSetup *setup)
{
    // Fields the set-up does not carry, such as club and finalRank, keep what the module held
    // before.
    const CupSetupSeason &s = setup->season;
    g_season.seasonNumber = s.seasonNumber;
    g_season.leagueIndex = s.leagueIndex;
    g_season.qualificationKind = s.qualificationKind;
    g_season.qualificationCode = s.qualificationCode;
    g_season.relegationCount = s.relegationCount;
    g_season.promotionCount = s.promotionCount;
    g_season.lowerDivisionCount = s.lowerDivisionCount;
    copyList(g_season.lowerDivision, s.lowerDivision);
    copyList(g_season.seasonTeams, s.seasonTeams);
    copyList(g_season.honourFlags, s.honourFlags);
    copyList(g_season.listA, s.listA);
    copyList(g_season.listB, s.listB);
    copyList(g_season.listC, s.listC);
    copyList(g_season.nextLeague, s.nextLeague);
}

int32_t TOURN_addSeasonTeam(int32_t team)
{
    if (g_season.seasonNumber != 0)
        return -2;
    // The stored count is capped so that the search cannot run past the array.
    int32_t count = std::min<int32_t>(g_season.seasonTeamCount, TOURN_SEASON_LIST);
    for (int32_t i = 0; i < count; ++i)
        if (g_season.seasonTeams[i] == team)
            return 0;
    if (count >= TOURN_SEASON_LIST) {
        // The list is full: refused rather than reported as present.
        PRINT_printf(PRINT_ALERT, "TOURN_addSeasonTeam - season team list full, team %d refused\n", team);
        return -2;
    }
    g_season.seasonTeams[count] = (uint16_t)team;
    g_season.seasonTeamCount = (uint16_t)(count + 1);
    return 1;
}

int32_t TOURN_getTeamFlags(int32_t team)
{
    // The whole array is searched, not just the counted part. Team 0 is excluded because it would
    // match the empty slots.
    for (int32_t i = 0; i < TOURN_SEASON_LIST; ++i)
        if (g_season.seasonTeams[i] == team && team != 0)
            return g_season.honourFlags[i];
    return -1;
}

int32_t TOURN_listSeasonTeams()
{
    KvdbTable *list = KVDB_table(KVDB_TEAMLIST);
    if (!list)
        return 0;
    KVDB_emptyList(list);
    int32_t count = std::min<int32_t>(g_season.seasonTeamCount, TOURN_SEASON_LIST);
    for (int32_t i = 0; i < count; ++i)
        KVDB_appendId(list, g_season.seasonTeams[i]);
    // The count comes from the list itself, not from the number of append calls.
    return (int32_t)list->count;
}
