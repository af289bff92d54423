// Starting a cup from the set-up screens: a pre-made season or tournament
// of a database league, or a cup the user designed. Both take their six
// random seeds from "tmseeds.dat" in the data folder when it is there (so a
// start can be repeated exactly) and from the gameplay generator otherwise.
#include "game/data/fetm/fetm.h"
#include "game/data/fetm/fetmint.h"

#include "engine/debug/print.h"
#include "engine/file/file.h"
#include "engine/file/fileload.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "game/data/tourn/tourn_career.h"
#include "game/data/tourn/tourn_init.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_rounds.h"
#include "game/data/tourn/tourn_season.h"
#include "game/data/tourn/tourn_stage.h"
#include "game/data/tourn/tourn_userscript.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/cup.h"
#include "game/fe/screens/cupdef.h"
#include "game/sim/rng.h"

#include <cstdio>
#include <cstring>

namespace {

// Fills a CupSetup, adds the seeds and hands it to the tournament engine, which builds the cup in
// the record from FETM_getCup. The pre-made path looks the cup type up by league; the user path
// copies the design from the set-up screens and has it checked first. Both then install the match
// callback, reset the viewed competition and clear the screen state. Some types also need their
// groups redrawn or the cup advanced after the engine has initialised it, so those steps cannot
// move earlier.
struct LeagueType {
    int32_t league;
    int32_t cupType;
};
// The cup types given here are the ones the routing branches on: league 79 gives type 37, which
// finishes a match on the "u22" screens.
constexpr LeagueType kPreFab[] = {
    {13, 5},  {16, 7},  {19, 6},  {25, 9},  {31, 8},  {39, 12}, {50, 10}, {53, 11}, {4, 13},  {10, 19},
    {22, 14}, {28, 16}, {41, 18}, {56, 15}, {80, 17}, {83, 20}, {75, 34}, {79, 37}, {69, 35}, {64, 36},
};

int32_t preFabType(int32_t league)
{
    for (const LeagueType &row : kPreFab) {
        if (row.league == league)
            return row.cupType;
    }
    // Marks a league that is not in the table; 255 still fits the uint8_t cup type.
    return 255;
}

// Steps the gameplay generator once per seed, so a start from the seed file leaves its sequence
// untouched.
void drawSeeds(uint32_t seeds[TOURN_SEEDS])
{
    for (int32_t i = 0; i < TOURN_SEEDS; i++)
        seeds[i] = RNG_next();
}

// A file too short for six values is as good as none: the seeds are drawn.
void loadSeeds(uint32_t seeds[TOURN_SEEDS])
{
    char name[512];
    // No separator is put in, so the path has to end with its own.
    std::snprintf(name, sizeof name, "%stmseeds.dat", FERES_getPath(FERES_COMMONPATH));
    if (!FILE_exists(name)) {
        PRINT_printf(PRINT_GENERAL, "tmseeds not found\n");
        drawSeeds(seeds);
        return;
    }
    PRINT_printf(PRINT_GENERAL, "tmseeds exists!\n");
    uint8_t *file = static_cast<uint8_t *>(FILE_tryload(name, MEM_defaultflags));
    // Six seeds need 24 bytes. A longer file is accepted and its tail ignored; a short one is
    // freed before the seeds are drawn.
    if (!file || MEM_blocksize(file) < 4 * TOURN_SEEDS) {
        if (file)
            MEM_free(file);
        PRINT_printf(PRINT_GENERAL, "tmseeds load failed!\n");
        drawSeeds(seeds);
        return;
    }
    PRINT_printf(PRINT_GENERAL, "tmseeds loaded\n");
    for (int32_t i = 0; i < TOURN_SEEDS; i++) {
        // Seed i starts at byte 4 * i, so the last of six takes bytes 20 to 23.
        seeds[i] = MEM_getle(file + 4 * i, 4);
        PRINT_printf(PRINT_GENERAL, "seed %d = %d\n", (int)i, (int)seeds[i]);
    }
    MEM_free(file);
}

// Without a registered callback the cup keeps whatever it has, but the view goes back to
// competition 0 either way.
void installCallback(TournamentRecord *cup)
{
    if (FETM_state().matchCallback)
        TOURN_setMatchCallback(cup, FETM_state().matchCallback);
    FETM_state().screen.comps[2] = 0;
}

// Looks only at the first 256 teams listed for league 66, the size of the buffer.
bool inLaterEntrants(int32_t team)
{
    uint16_t ids[256];
    int32_t n = TOURN_listLeague(66, ids, 256);
    for (int32_t i = 0; i < n; i++) {
        if (ids[i] == team)
            return true;
    }
    return false;
}

} // namespace

void FETM_initPreFabSeason(int32_t leagueId, int32_t userTeam)
{
    TournamentRecord *cup = FETM_getCup();
    if (!cup)
        return;
    CupSetup setup{};
    setup.cupType = (uint8_t)preFabType(leagueId);
    PRINT_printf(PRINT_GENERAL, "FETM_initPreFabSeason:::ts.numMarked=%d\n", (int)FE_getTeamSelectCount());
    setup.userTeamCount = 1;
    setup.userTeams[0] = (uint16_t)userTeam;
    loadSeeds(setup.seeds);
    TOURN_clearSeason();
    TOURN_clearHonours();
    // Mode 11 starts a whole season; the other modes start a single cup.
    if (FETM_gameMode() == 11)
        TOURN_initSeason(cup, &setup);
    else
        TOURN_initCup(cup, &setup);
    installCallback(cup);
    if (setup.cupType == 35) {
        TOURN_redrawGroups(cup);
    } else if (setup.cupType == 36) {
        // In type 36 a team found in league 66 skips the redraw. The cup is advanced instead, the
        // season field is set between the two advances, and the second runs only if the first
        // stopped.
        if (inLaterEntrants(userTeam)) {
            TOURN_advance(cup);
            TOURN_getSeason(cup)->unused16[1] = 1;
            if (cup->stop) {
                cup->stop = 0;
                TOURN_advance(cup);
            }
        } else {
            TOURN_redrawGroups(cup);
        }
    }
    FETM_clearScreenState();
}

namespace {

// Trusts the counts it is given; FETM_initSeeds has already held their sum to TOURN_SETUP_TEAMS.
void fillUserCup(CupSetup *record, const int32_t *userTeams, int32_t userCount, const int32_t *otherTeams,
                 int32_t otherCount)
{
    const ClubCupSetup *cup = CUPCREATE_setup();
    const LeagueSetup *league = LEAGUECREATE_setup();
    // Mode 8 takes the start month, meetings and name from the league set-up; everything else
    // still comes from the cup set-up.
    bool leagueMode = FETM_gameMode() == 8;
    CupSetup &setup = *record;
    setup = CupSetup{};
    setup.cupType = cup->format == 2 ? 32 : 31;
    setup.userTeamCount = (uint8_t)userCount;
    for (int32_t i = 0; i < userCount; i++)
        setup.userTeams[i] = (uint16_t)userTeams[i];
    for (int32_t i = 0; i < otherCount; i++)
        setup.cupTeams[i] = (uint16_t)otherTeams[i];
    // The user's teams follow the others: with 6 others and 2 users they fill entries 6 and 7.
    for (int32_t i = 0; i < userCount; i++)
        setup.cupTeams[otherCount + i] = (uint16_t)userTeams[i];
    // Format 2 becomes 0, 0 becomes 1 and any other value becomes 2.
    setup.userFormat = cup->format == 2 ? 0 : cup->format == 0 ? 1 : 2;
    setup.userTeamTotal = (uint8_t)(otherCount + userCount);
    setup.userGroups = (uint8_t)cup->groups;
    setup.userQualifiers = (uint8_t)cup->advancing;
    setup.userTieLegs = (uint8_t)cup->knockoutLegs;
    setup.userFinalLegs = (uint8_t)cup->finalLegs;
    setup.userStartMonth = (uint8_t)(leagueMode ? league->startMonth : cup->startMonth);
    setup.userMeetings = (uint8_t)(leagueMode ? league->meetings : cup->meetings);
    const char16_t *name = leagueMode ? league->name : cup->name;
    // Copies 19 characters at most; after a shorter name the cleared record supplies the
    // terminating zero.
    for (int32_t i = 0; i < 19 && name[i]; i++)
        setup.name[i] = name[i];
}

} // namespace

// Returns 1 once the cup is started and 0 when it is refused. The design is checked before any
// seed is loaded, so a rejected one uses up no random numbers and does not reach TOURN_initCup.
int32_t FETM_initSeeds(const int32_t *userTeams, int32_t userCount, const int32_t *otherTeams, int32_t otherCount)
{
    TournamentRecord *cup = FETM_getCup();
    // The set-up holds 32 teams at most; more would overrun its team list.
    if (!cup || userCount < 0 || otherCount < 0 || userCount + otherCount > TOURN_SETUP_TEAMS)
        return 0;
    CupSetup setup;
    fillUserCup(&setup, userTeams, userCount, otherTeams, otherCount);
    if (TOURN_checkUserCup(&setup) != 1)
        return 0;
    loadSeeds(setup.seeds);
    if (TOURN_initCup(cup, &setup) != 1)
        return 0;
    installCallback(cup);
    FETM_clearScreenState();
    TOURN_redrawGroups(cup);
    return 1;
}
