// The match set-up's team choice as the screens make it: the reset, the
// default teams of each text language, and the start record a single match
// or a practice is built from.
#include "game/fe/screens/teamsel.h"

#include "game/comm/fenet.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/msetup.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/cupsetup.h"
#include "game/fe/core/fe.h"
#include "game/fe/screens/edit.h"
#include "game/match/settings.h"
#include "game/sim/rng.h"

#include <cstring>

namespace {

// Supplies the teams a match starts with when the player has not chosen any, and turns the choice
// and the game mode into a CupSetup record. The match set-up holds the state between calls: the
// reset marks it empty, the defaults fill it by language, and the start record and match sides are
// built from it. The language goes through the network session first, so the machines in one look
// up the same row. Defaults must be in place before the record is built, as
// TEAMSEL_fillStartRecord copies team ids unchecked.
constexpr uint16_t NONE = 0xFFFF;
constexpr int32_t FENET_SYNC = 18;
constexpr int32_t TOURNAMENT14_TEAM = 47;
constexpr int32_t TOURNAMENT15_TEAM = 77;

struct DefaultPair {
    int32_t language;
    int32_t league;
    int32_t home;
    int32_t away;
};
// The last row is every other language's.
constexpr DefaultPair PAIRS[] = {
    {2, 16, 219, 73}, {3, 19, 21, 32}, {4, 31, 45, 46}, {5, 53, 243, 241}, {10, 78, 1342, 1318}, {-1, 13, 11, 1},
};

struct LanguageDefault {
    int32_t language;
    int32_t league;
    int32_t team;
    int32_t national;
};
// One team and one national entry per language, apart from the home and away pair above: language
// 5 gives league 53, team 243 and national 1362.
constexpr LanguageDefault DEFAULTS[] = {
    {1, 39, 688, 1387},  {2, 16, 69, 1335},  {3, 19, 21, 1337},  {4, 31, 46, 1343},   {5, 53, 243, 1362},
    {6, 56, 321, 1363},  {7, 25, 247, 1339}, {8, 13, 1041, 1370}, {9, 22, 280, 1338}, {10, 28, 720, 1342},
    {11, 31, 52, 1411},  {12, 83, 982, 974}, {-1, 13, 11, 1318},
};

// The last row must stay the fallback, since it is returned when no language matches. Language 7
// has no row in PAIRS, so it gets league 13 with teams 11 and 1.
template <typename Row, size_t N>
const Row &rowOf(const Row (&rows)[N], int32_t language)
{
    for (const Row &row : rows)
        if (row.language == language)
            return row;
    return rows[N - 1];
}

// The host's text language in a session, this machine's otherwise.
int32_t sharedLanguage()
{
    int32_t language = SETTINGS_getLanguage(SETTINGS_get());
    FENET_control(FENET_SYNC, &language, (int32_t)sizeof language);
    return language;
}

// Appends at userTeamCount without a bound check. The count must start at zero, which the memset
// in TEAMSEL_fillStartRecord sees to.
void addTeam(CupSetup *record, int32_t team)
{
    record->userTeams[record->userTeamCount++] = (uint16_t)team;
}

} // namespace

void TEAMSEL_resetSelection()
{
    // A running match still uses the set-up, so its teams are left alone.
    if (FE_isInMatch())
        return;
    MsetupState *state = MSETUP_getState();
    // As a signed 16-bit word this is -1, which TEAMSEL_defaultTeams takes as no choice made.
    state->teamIds[0] = state->teamIds[1] = NONE;
    state->leagueIds[0] = state->leagueIds[1] = NONE;
    state->restoreRequest = 0;
    XEDIT_resetDirtyFlags();
}

void TEAMSEL_defaultTeams()
{
    // The ids are 16-bit words: none (0xFFFF) reads below 1 as well.
    if ((int16_t)MSETUP_getLeague(0) < 1) {
        // Side 0's league alone decides, but both sides are overwritten, so the pair comes from
        // one row.
        const DefaultPair &pair = rowOf(PAIRS, sharedLanguage());
        MSETUP_setLeague(0, pair.league);
        MSETUP_setLeague(1, pair.league);
        MSETUP_setTeam(0, pair.home);
        MSETUP_setTeam(1, pair.away);
    }
    // Runs even when the teams were already chosen; the preferred team and region text do not
    // depend on that choice.
    TEAMSEL_setLanguageDefaults();
}

void TEAMSEL_setLanguageDefaults()
{
    const LanguageDefault &row = rowOf(DEFAULTS, sharedLanguage());
    MSETUP_setPreferredTeam(row.league, row.team);
    MSETUP_setRegionText(row.national);
    MSETUP_setSpareWords(TOURNAMENT14_TEAM, TOURNAMENT15_TEAM);
}

int32_t TEAMSEL_fillStartRecord(CupSetup *record)
{
    std::memset(record, 0, sizeof *record);
    for (uint32_t &seed : record->seeds)
        seed = RNG_next();
    // Modes 1 to 3 leave the switch and take the two ordinary teams. Modes 4 and 5 take one or two
    // alternative teams and return at once; mode 5 shares cup type 1 with mode 2.
    switch (SETTINGS_getGameMode(SETTINGS_get())) {
    case 1: record->cupType = 33; break;
    case 2: record->cupType = 1; break;
    case 3: record->cupType = 4; break;
    case 4:
        record->cupType = 3;
        addTeam(record, MSETUP_getAltTeam(0));
        return 1;
    case 5:
        record->cupType = 1;
        addTeam(record, MSETUP_getAltTeam(0));
        addTeam(record, MSETUP_getAltTeam(1));
        return 1;
    // Any other mode returns 0 with seeds but no teams, and TEAMSEL_buildStartRecord then starts
    // no cup.
    default: return 0;
    }
    addTeam(record, MSETUP_getTeam(0));
    addTeam(record, MSETUP_getTeam(1));
    return 1;
}

void TEAMSEL_buildStartRecord(int32_t freeLists)
{
    CupSetup record;
    if (TEAMSEL_fillStartRecord(&record))
        FETM_startCup(FETM_getCup(), &record);
    if (freeLists)
        TEAMSEL_freeRosters();
}

void TEAMSEL_buildMatchSides()
{
    const int32_t defaults[2] = {11, 1};
    for (int32_t side = 0; side < 2; side++) {
        int32_t team = MSETUP_getTeam(side);
        // The lookup merely tests that the team exists. If it does not, side 0 is built from team
        // 11 and side 1 from team 1, while the id in the set-up stays as it was.
        MSETUP_buildMatchSide(side, KVDB_getTeam(nullptr, team) ? team : defaults[side]);
    }
}
