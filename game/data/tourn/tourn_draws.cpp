// The draws. Each takes its numbers from the cup's generator in a fixed
// order; a list shorter than the draw expects is filled with the bye, and
// an empty one is never drawn from.
#include "game/data/tourn/tourn_draws.h"

#include "game/data/tourn/tourn_random.h"
#include "game/data/tourn/tourn_stage.h"

#include "game/data/db/kvdb_league.h"
#include "engine/debug/print.h"

#include <algorithm>

namespace {

// Capacity of the local team lists, passed to TOURN_listLeague as its limit, so array and limit
// must change together.
constexpr int32_t LIST_MAX = KVDB_LEAGUEIDS * 4;

// National-cup entrant leagues of cup types 5..19; type 12 has none, and
// type 25, beyond the table, draws from its own league.
constexpr uint8_t ENTRANTS[15] = {15, 21, 18, 33, 27, 52, 55, 0, 6, 24, 58, 30, 82, 43, 12};

constexpr uint16_t TYPE20_TEAMS[10] = {982, 1474, 983, 1473, 981, 1476, 1475, 1478, 1477, 980};
constexpr uint16_t FIXED12_TEAMS[12] = {688, 689, 690, 691, 693, 687, 695, 692, 694, 696, 697, 698};
// The previous edition's places (0-based) in group order.
constexpr uint8_t NEXT_EDITION_ORDER[12] = {0, 1, 2, 3, 6, 7, 4, 5, 10, 9, 8, 11};

struct Rating {
    uint16_t team;
    uint8_t rating;
};
// The closing team 0 stops the lookup, so new entries go before it. A rating of 1 keeps a team out
// of the rated draw altogether.
constexpr Rating RATINGS[] = {
    {1370, 9}, {1335, 9}, {1330, 9}, {1362, 9}, {1369, 9}, {1343, 9}, {1339, 8}, {1337, 8}, {1352, 8}, {1368, 8},
    {1356, 8}, {1386, 8}, {1328, 7}, {1318, 7}, {1331, 7}, {1373, 7}, {1363, 7}, {1375, 5}, {1387, 6}, {1359, 6},
    {1372, 6}, {1405, 6}, {1357, 6}, {1360, 6}, {1325, 5}, {1365, 5}, {1338, 5}, {1342, 5}, {1397, 5}, {1395, 5},
    {1322, 4}, {974, 4},  {1355, 4}, {1353, 4}, {1361, 4}, {1411, 4}, {976, 3},  {1340, 3}, {1334, 3}, {1382, 3},
    {979, 3},  {1364, 3}, {978, 1},  {1329, 2}, {1415, 3}, {1346, 2}, {1413, 2}, {1412, 2}, {975, 1},  {1332, 1},
    {1219, 1}, {1213, 1}, {1211, 1}, {1367, 1}, {1351, 1}, {1344, 1}, {1209, 1}, {1392, 1}, {0, 0},
};

constexpr int32_t RATED_TEAMS = 32;

// The stage's own count is capped by the caller's limit and by the array size, so the loops over
// groups can't index past the array.
int32_t groupCount(const CompetitionRecord *comp, int32_t most)
{
    return std::min<int32_t>(std::min<int32_t>(comp->stage.groupCount, most), TOURN_GROUPS);
}

// The ids into the groups in order, each group up to its team count; the
// cup team list alongside when asked. The count placed.
int32_t fillInOrder(CompetitionRecord *comp, const uint16_t *ids, int32_t n, int32_t groups, bool cupList,
                    bool season)
{
    int32_t next = 0;
    for (int32_t g = 0; g < groups; ++g) {
        GroupRecord &group = comp->stage.groups[g];
        // Filling carries on from teamsPlaced, so a partly filled group only takes what it still
        // lacks. Ids left over once the groups are full are not placed.
        while (group.teamsPlaced < group.teamCount && group.teamsPlaced < TOURN_GROUP_TEAMS && next < n) {
            int32_t team = ids[next++];
            TOURN_appendGroupTeam(&group, team);
            if (cupList)
                TOURN_appendCupTeam(comp->cup, team);
            if (season)
                TOURN_addSeasonTeam(team);
        }
    }
    return next;
}

// Only the first user team counts. 0 means no club, and the draws then leave out their club step.
int32_t userClub(const CompetitionRecord *comp)
{
    return comp->userTeamCount > 0 ? comp->userTeams[0] : 0;
}

// The club into slot 0 of group 0 and entry 0 of the cup list.
void forceClub(CompetitionRecord *comp, int32_t club)
{
    if (club == 0)
        return;
    // Replaces whichever team stands there, in the group and in the cup list alike, so that the
    // two agree. An empty cup list gets no entry.
    comp->stage.groups[0].teams[0] = (uint16_t)club;
    if (comp->cup->cupTeamCount > 0)
        comp->cup->cupTeams[0] = (uint16_t)club;
}

} // namespace

// Type 5 reads entry 0 (league 15) and type 19 entry 14 (league 12). The range test keeps other
// types from indexing outside the table.
int32_t TOURN_entrantLeague(int32_t cupType)
{
    if (cupType == 25)
        return 59;
    return cupType >= 5 && cupType <= 19 ? ENTRANTS[cupType - 5] : 0;
}

// The record passed in only leads to the cup; the entrants go into competition 1, whose user team
// is the one looked for.
void TOURN_drawCupEntrants(CompetitionRecord *comp0)
{
    TournamentRecord *cup = comp0->cup;
    CompetitionRecord *comp = TOURN_getComp(cup, 1);
    uint16_t list[LIST_MAX];
    int32_t n = TOURN_listLeague(TOURN_entrantLeague(cup->cupType), list, LIST_MAX);
    // A number is taken even from an empty list, so the later draws keep their place in the
    // sequence; only the modulo by zero is avoided.
    uint32_t s = n > 0 ? TOURN_random(cup) % (uint32_t)n : TOURN_random(cup);
    (void)s;
    // The result is dropped, but the call moves the generator on. Removing it would change every
    // draw that follows.
    TOURN_random(cup);
    uint16_t entrants[16];
    for (int32_t k = 0; k < 16; ++k) {
        // Sixteen neighbours from a random start, wrapping at the end: with n = 20 and s = 18 they
        // are entries 18, 19 and 0 to 13. A list of 16 or fewer is taken whole, without using s.
        if (n > 16)
            entrants[k] = list[(s + (uint32_t)k) % (uint32_t)n];
        else
            entrants[k] = k < n ? list[k] : TOURN_BYE;
    }
    if (n < 16)
        PRINT_printf(PRINT_ALERT, "TOURN_drawCupEntrants - %d entrants, the byes fill the rest\n", n);
    int32_t club = userClub(comp);
    // A missing club replaces a random entrant. This number is drawn only in that case, so the
    // numbers after it shift by one.
    if (club != 0 && std::find(entrants, entrants + 16, club) == entrants + 16)
        entrants[TOURN_random(cup) % 16] = (uint16_t)club;
    uint32_t r = TOURN_random(cup) % 64;
    int32_t season = TOURN_getSeason(cup)->seasonNumber;
    for (uint32_t k = 0; k < r; ++k) {
        // The second and third seasons take one more number a swap, three instead of two. Separate
        // statements keep the order of the calls fixed, which a single expression would not. With
        // 100 drawn for i and x = 50, i is 150 % 16 = 6.
        uint32_t x = season == 1 ? TOURN_random(cup) % 128 : 0;
        uint32_t y = season == 2 ? TOURN_random(cup) % 128 : 0;
        uint32_t i = (TOURN_random(cup) % 128 + x + y) % 16;
        uint32_t j = TOURN_random(cup) % 16;
        std::swap(entrants[i], entrants[j]);
    }
    TOURN_random(cup);
    TOURN_random(cup);
    // The entrants join the season's teams but not the cup team list, which these flags leave
    // alone.
    fillInOrder(comp, entrants, 16, groupCount(comp, 8), false, true);
}

void TOURN_fillFixedGroups(CompetitionRecord *comp)
{
    const SeasonRecord *season = TOURN_getSeason(comp->cup);
    uint16_t ids[12];
    // Later editions reorder the previous places: slot 4, the first of group 1, takes
    // nextEditionTeams[6], and slot 8 takes nextEditionTeams[10].
    for (int32_t k = 0; k < 12; ++k)
        ids[k] = season->seasonNumber == 0 ? FIXED12_TEAMS[k] : season->nextEditionTeams[NEXT_EDITION_ORDER[k]];
    for (int32_t g = 0; g < 3; ++g) {
        GroupRecord &group = comp->stage.groups[g];
        // Starting again from 0 lets the fixed teams replace any placed before instead of
        // following them.
        group.teamsPlaced = 0;
        for (int32_t t = 0; t < 4; ++t) {
            TOURN_appendGroupTeam(&group, ids[4 * g + t]);
            TOURN_appendCupTeam(comp->cup, ids[4 * g + t]);
        }
    }
}

void TOURN_fillType20(CompetitionRecord *comp)
{
    TournamentRecord *cup = comp->cup;
    GroupRecord &group = comp->stage.groups[0];
    group.teamsPlaced = 0;
    for (uint16_t team : TYPE20_TEAMS) {
        TOURN_appendGroupTeam(&group, team);
        TOURN_appendCupTeam(cup, team);
    }
    // Only the group's slots are shuffled; the cup team list keeps the order of the table.
    uint32_t r = TOURN_random(cup) % 64;
    uint32_t t = std::min<uint32_t>(group.teamCount, TOURN_GROUP_TEAMS);
    for (uint32_t k = 0; k < r; ++k) {
        // Both numbers are drawn before the size is tested, so the generator moves equally far for
        // any team count.
        uint32_t i = TOURN_random(cup) % 128;
        uint32_t j = TOURN_random(cup) % 256;
        if (t > 0)
            std::swap(group.teams[i % t], group.teams[j % t]);
    }
}

void TOURN_fillGroupsFromLeague(CompetitionRecord *comp, int32_t league, int32_t, int32_t cupType)
{
    uint16_t list[LIST_MAX];
    int32_t n = TOURN_listLeague(league, list, LIST_MAX);
    if (n == 0)
        PRINT_printf(PRINT_ALERT, "TOURN_fillGroupsFromLeague - league %d is empty, the byes fill its groups\n", league);
    int32_t club = userClub(comp);
    bool met = false;
    int32_t next = 0;
    for (int32_t g = 0; g < groupCount(comp, TOURN_GROUPS); ++g) {
        GroupRecord &group = comp->stage.groups[g];
        while (group.teamsPlaced < group.teamCount && group.teamsPlaced < TOURN_GROUP_TEAMS) {
            // A short list starts over: 10 teams for 12 slots place entries 0 and 1 twice. The
            // test on n also guards the modulo.
            int32_t team = n > 0 ? list[next++ % n] : TOURN_BYE;
            met = met || team == club;
            TOURN_appendGroupTeam(&group, team);
            TOURN_appendCupTeam(comp->cup, team);
            TOURN_addSeasonTeam(team);
        }
    }
    // Type 36 plays its league's teams as listed, with or without the club.
    if (cupType != 36 && !met)
        forceClub(comp, club);
}

void TOURN_fillContinentalGroups(CompetitionRecord *comp, int32_t league, int32_t, int32_t)
{
    TournamentRecord *cup = comp->cup;
    const SeasonRecord *season = TOURN_getSeason(cup);
    uint16_t list[LIST_MAX];
    int32_t n = 0;
    if (season->seasonNumber == 0) {
        n = TOURN_listLeague(league, list, LIST_MAX);
    } else {
        // After the first season the teams come from the lists kept in the season record. A 0 ends
        // a list early; a full one stops at TOURN_SEASON_LIST.
        const uint16_t *from = season->qualificationKind == 2 ? season->listA : season->listC;
        for (; n < TOURN_SEASON_LIST && from[n] != 0; ++n)
            list[n] = from[n];
    }
    int32_t club = userClub(comp);
    bool skipClub = season->seasonNumber == 0 && season->qualificationKind == 2 && season->qualificationCode == 1;
    bool met = false, skipped = false;
    int32_t next = 0;
    for (int32_t g = 0; g < groupCount(comp, TOURN_GROUPS); ++g) {
        GroupRecord &group = comp->stage.groups[g];
        while (group.teamsPlaced < group.teamCount && group.teamsPlaced < TOURN_GROUP_TEAMS && next < n) {
            int32_t team = list[next++];
            // The skipped club uses up a list entry but no slot, so the next team moves into its
            // place.
            if (skipClub && team == club) {
                skipped = true;
                continue;
            }
            met = met || team == club;
            TOURN_appendGroupTeam(&group, team);
            TOURN_appendCupTeam(cup, team);
            TOURN_addSeasonTeam(team);
        }
    }
    // Later seasons play the stored list even if the club isn't in it. The skipped test keeps a
    // club left out above from being put back.
    if (season->seasonNumber == 0 && !met && !skipped)
        forceClub(comp, club);
}

int32_t TOURN_getTeamRating(int32_t team)
{
    for (const Rating *r = RATINGS; r->team != 0; ++r)
        if (r->team == team)
            return r->rating;
    return 5;
}

int32_t TOURN_drawRated(CompetitionRecord *comp)
{
    TournamentRecord *cup = comp->cup;
    uint16_t list[LIST_MAX];
    int32_t n = TOURN_listLeague(75, list, LIST_MAX);
    // Counted first: with fewer than 32 that can be taken the draw would never end.
    int32_t acceptable = 0;
    // Duplicates count once and teams rated 1 not at all, matching what the loop below can accept.
    for (int32_t i = 0; i < n; ++i)
        if (TOURN_getTeamRating(list[i]) > 1 && std::find(list, list + i, list[i]) == list + i)
            ++acceptable;
    if (acceptable < RATED_TEAMS) {
        PRINT_printf(PRINT_ALERT, "TOURN_drawRated - %d acceptable teams in league 75, the cup is refused\n",
                     acceptable);
        return -2;
    }
    uint16_t drawn[RATED_TEAMS];
    int32_t count = 0;
    while (count < RATED_TEAMS) {
        uint16_t team = list[TOURN_random(cup) % (uint32_t)n];
        if (std::find(drawn, drawn + count, team) != drawn + count)
            continue;
        uint32_t u, v;
        // Redrawing until v < u favours high u: of the 45 pairs that pass, 9 have u = 9 and one
        // has u = 1. A team rated 9 is then accepted every time, one rated 5 in 15 of 45 cases,
        // and one rated 2 in 3 of 45.
        do {
            u = TOURN_random(cup) % 9 + 1;
            v = TOURN_random(cup) % 9;
        } while (v >= u);
        int32_t rating = TOURN_getTeamRating(team);
        if ((int32_t)u <= rating && rating > 1)
            drawn[count++] = team;
    }
    int32_t club = userClub(comp);
    // The club takes a random place among the 32 without passing the rating test.
    if (club != 0 && std::find(drawn, drawn + RATED_TEAMS, club) == drawn + RATED_TEAMS)
        drawn[TOURN_random(cup) % RATED_TEAMS] = (uint16_t)club;
    fillInOrder(comp, drawn, RATED_TEAMS, groupCount(comp, 8), true, false);
    return 1;
}

// Takes no random numbers, so the generator stays where it was. An empty league places nothing.
void TOURN_fillListOrder(CompetitionRecord *comp, int32_t league)
{
    uint16_t list[LIST_MAX];
    int32_t n = TOURN_listLeague(league, list, LIST_MAX);
    fillInOrder(comp, list, n, groupCount(comp, 8), true, false);
}
