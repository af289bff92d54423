// What the team-select screens share: the pickers' league lists, the
// rating bars of a team, and the roster lists behind the two sides' bars.
#include "game/fe/screens/teamsel.h"

#include "game/data/db/msetup.h"
#include "game/fe/core/fe.h"
#include "game/fe/kinds/animflag.h"
#include "game/fe/screens/picker.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/screens/tmlist.h"
#include "game/match/settings.h"

#include <initializer_list>

namespace {

// Fills league and team pickers from shared request lists, sends a team's ratings to the bars on
// screen, and owns one roster list per side. The rosters start from the teams in the match set-up;
// a change handler moves a roster on, and the bars are then fed from its selection. Nothing
// reaches the set-up again until TEAMSEL_storeRoster copies the selection back, so it has to run
// before TEAMSEL_freeRosters drops the lists. The request lists and roster pointers are static and
// shared by the screens that call in here.
constexpr int32_t BAR_VALUE = 1102;

// The league lists, ended by -1.
constexpr intptr_t CLUBS_A[] = {80, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 83, 39, 41, 50, 53, 56, 78, 77, -1};
// The same leagues as CLUBS_A in the same order, without the final 77.
constexpr intptr_t CLUBS_B[] = {80, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 83, 39, 41, 50, 53, 56, 78, -1};
constexpr intptr_t CAMPAIGN[] = {13, 19, 16, 31, 25, 50, 53, 39, 4, 22, 56, 28, 80, 41, 10, 83, -1};
constexpr intptr_t PREMADE[] = {75, 69, 64, -1};
// Indexed by the list argument of TEAMSEL_leaguePicker, so the order here is part of that call's
// meaning.
constexpr const intptr_t *LISTS[] = {CLUBS_A, CLUBS_B, CAMPAIGN, PREMADE};

// Columns follow the values array in TEAMSEL_setBars: overall, line4, line1, then the mean of
// line2 and line3. For set 0 the overall rating therefore goes to BAR4 and the mean to BAR1.
constexpr uint32_t BARS[3][4] = {{FEID("BAR4"), FEID("BAR3"), FEID("BAR2"), FEID("BAR1")},
                                 {FEID("BAR8"), FEID("BAR7"), FEID("BAR6"), FEID("BAR5")},
                                 {FEID("SBR4"), FEID("SBR3"), FEID("SBR2"), FEID("SBR1")}};
constexpr uint32_t ROSTER_IDS[2][3] = {{FEID("TXT1"), FEID("TXT2"), FEID("FLG1")},
                                       {FEID("TXT3"), FEID("TXT4"), FEID("FLG2")}};

// The set-up lists must outlive their levels: one per picker slot in use.
constexpr int32_t LIST_SLOTS = 4;
// Sixteen words hold the longest request built here, the league picker's fourteen including
// PICK_END.
intptr_t g_lists[LIST_SLOTS][16];
TeamRosterList *g_rosters[2];

// A slot outside 0..3 is given the last list, which keeps the write inside the array. Slot 7, for
// example, uses the same storage as slot 3.
intptr_t *listFor(int32_t slot)
{
    return g_lists[slot >= 0 && slot < LIST_SLOTS ? slot : LIST_SLOTS - 1];
}

// Copies without a bound check, so a request must stay within the sixteen words of a g_lists row.
void fill(intptr_t *out, std::initializer_list<intptr_t> codes)
{
    int32_t n = 0;
    for (intptr_t c : codes)
        out[n++] = c;
}

// Game modes 2 and 3 are the ones in which the second side has a roster list of its own.
bool twoSides()
{
    int32_t mode = SETTINGS_getGameMode(SETTINGS_get());
    return mode == 2 || mode == 3;
}

} // namespace

void TEAMSEL_leaguePicker(int32_t slot, int32_t list, uint32_t listBoxId)
{
    intptr_t *setup = listFor(slot);
    // A list number outside 0..3 falls back to CLUBS_A. The array's address travels as an intptr_t
    // among the plain numbers.
    fill(setup, {0, PICK_TERMINATOR, -1, PICK_LEAGUELIST, (intptr_t)LISTS[list >= 0 && list < 4 ? list : 0],
                 PICK_OUTPUTMODE, 1, PICK_OUTPUTID, (intptr_t)listBoxId, PICK_FORMAT, 1, PICK_FORMAT, 48, PICK_END});
    // A negative result means there is no picker to work on, so neither the sort hook nor the
    // set-up is applied. The hook is set first and is in place when PICKER_setup runs.
    if (PICKER_create(slot, PICKER_LEAGUES, 1) < 0)
        return;
    PICKER_setSortHook(slot, 0, PICKER_sortLeagues);
    PICKER_setup(slot, 0, setup);
}

namespace {

// A team picker whose one request is the code and value given.
void teamPickerOf(int32_t slot, intptr_t code, intptr_t value, uint32_t listBoxId)
{
    intptr_t *setup = listFor(slot);
    fill(setup, {0, code, value, PICK_OUTPUTMODE, 1, PICK_OUTPUTID, (intptr_t)listBoxId, PICK_FORMAT, 5, PICK_FORMAT,
                 48, PICK_END});
    if (PICKER_create(slot, PICKER_TEAMS, 1) < 0)
        return;
    PICKER_setSortHook(slot, 0, PICKER_sortTeams);
    PICKER_setup(slot, 0, setup);
}

} // namespace

void TEAMSEL_teamPicker(int32_t slot, int32_t follows, uint32_t listBoxId)
{
    teamPickerOf(slot, PICK_FOLLOW, follows, listBoxId);
}

void TEAMSEL_leagueTeamsPicker(int32_t slot, int32_t league, uint32_t listBoxId)
{
    teamPickerOf(slot, PICK_LEAGUE, league, listBoxId);
}

void TEAMSEL_selectPair(int32_t leagueSlot, int32_t teamSlot, int32_t league, int32_t team)
{
    PICKER_select(leagueSlot, (uint32_t)league);
    PICKER_select(teamSlot, (uint32_t)team);
}

void TEAMSEL_setBars(Screen *screen, int32_t set, int32_t team)
{
    // Sets 0 and 1 are the two sides' bars, set 2 the SBR group; any other number sends nothing.
    if (set < 0 || set > 2)
        return;
    int32_t overall = 0, line4 = 0, line1 = 0, line3 = 0, line2 = 0;
    MSETUP_getTeamRatings(team, &overall, &line4, &line1, &line3, &line2);
    // The last bar joins two ratings by integer division: 80 and 75 give 77.
    const int32_t values[4] = {overall, line4, line1, (line2 + line3) / 2};
    for (int32_t k = 0; k < 4; k++)
        SCREENKIT_send(screen, BARS[set][k], BAR_VALUE, values[k]);
}

void TEAMSEL_createRosters(Screen *screen)
{
    for (int32_t side = 0; side < 2; side++) {
        // Outside the two-sided modes the loop ends here and g_rosters[1] is not touched.
        if (side == 1 && !twoSides())
            break;
        // A roster left from an earlier entry is freed before its pointer is overwritten, since
        // this array is what owns it.
        if (g_rosters[side])
            TMLIST_free(g_rosters[side]);
        g_rosters[side] = TMLIST_create(screen, ROSTER_IDS[side][0], ROSTER_IDS[side][1], ROSTER_IDS[side][2],
                                        MSETUP_getLeague(side), MSETUP_getTeam(side), 0, nullptr, 0, -1.0f);
    }
}

// Null for any side but 0 and 1, and also for a side whose list was not created or has been freed.
TeamRosterList *TEAMSEL_roster(int32_t side)
{
    return side == 0 || side == 1 ? g_rosters[side] : nullptr;
}

void TEAMSEL_leagueChanged(Screen *screen, int32_t side)
{
    (void)screen;
    TMLIST_changeLeague(TEAMSEL_roster(side));
}

void TEAMSEL_teamChanged(Screen *screen, int32_t side)
{
    // The list has to move first, because the bars are read from its new selection.
    // TEAMSEL_leagueChanged does not refresh the bars, so a caller that wants them to follow must
    // call TEAMSEL_barsFromRoster.
    TMLIST_changeTeam(TEAMSEL_roster(side));
    TEAMSEL_barsFromRoster(screen, side);
}

void TEAMSEL_barsFromRoster(Screen *screen, int32_t side)
{
    int32_t league = 0, team = 0;
    TMLIST_getSelection(TEAMSEL_roster(side), &league, &team);
    TEAMSEL_setBars(screen, side, team);
}

void TEAMSEL_storeRoster(int32_t side)
{
    TeamRosterList *list = TEAMSEL_roster(side);
    // Without a list the set-up keeps the league and team it already has.
    if (!list)
        return;
    int32_t league = 0, team = 0;
    TMLIST_getSelection(list, &league, &team);
    MSETUP_setLeague(side, league);
    MSETUP_setTeam(side, team);
}

void TEAMSEL_freeRosters()
{
    for (int32_t side = 0; side < 2; side++) {
        if (side == 1 && !twoSides())
            break;
        if (g_rosters[side])
            TMLIST_free(g_rosters[side]);
        // Cleared so that the next TEAMSEL_createRosters does not free the same list twice.
        g_rosters[side] = nullptr;
    }
}

void TEAMSEL_restartFlags(Screen *screen)
{
    for (uint32_t id : {FEID("FLG1"), FEID("FLG2")}) {
        // Stop goes before start, so a flag that is already running begins again too.
        SCREENKIT_send(screen, id, FLAG_STOP);
        SCREENKIT_send(screen, id, FLAG_START);
    }
}

uint32_t TEAMSEL_arrowOfList(uint32_t listId)
{
    // Pairs a list's id with the id of its arrow: TXT3 gives ARL3 and TEAM gives ARR3. An id that
    // is not in the table gives 0.
    constexpr uint32_t LISTS[][2] = {{FEID("TXT1"), FEID("ARL1")}, {FEID("TXT2"), FEID("ARL2")},
                                     {FEID("TXT3"), FEID("ARL3")}, {FEID("TXT4"), FEID("ARL4")},
                                     {FEID("LEAG"), FEID("ARR1")}, {FEID("TEAM"), FEID("ARR3")}};
    for (const auto &row : LISTS) {
        if (row[0] == listId)
            return row[1];
    }
    return 0;
}

int32_t TEAMSEL_teamsFollow(int32_t leagueSlot, int32_t teamSlot)
{
    PickerLevel *teams = PICKER_getLevel(teamSlot, 0);
    // Compares the value the team level was filled under with the league now selected. The answer
    // stays 0 while they differ or while the team slot has no level.
    return teams && teams->parentValue == PICKER_getSelected(leagueSlot) ? 1 : 0;
}
