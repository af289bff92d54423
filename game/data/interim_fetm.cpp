// Interim tournament front end, replaced by the real FETM layer: the calls
// keep the state the shell's order relies on (a cup block between its
// creation and its purge), and a cup of a single match (types 1, 3, 4 and
// 33) puts its teams into the match set-up and its game mode into the
// settings.
#include "game/data/fetm/fetm.h"

#include "engine/debug/print.h"
#include "game/data/db/msetup.h"
#include "game/data/tourn/cupsetup.h"
#include "game/match/settings.h"

namespace {

struct FetmState {
    int cup = 0;
    int started = 0;
    CupSetup record = {};
};
FetmState g_fetm;

} // namespace

void FETM_initCup(int loaded)
{
    (void)loaded;
    g_fetm.cup = 1;
}

void FETM_purgeCup()
{
    if (!g_fetm.cup)
        PRINT_printf(PRINT_ALERT, "FETM_purgeCup - no cup block\n");
    g_fetm.cup = 0;
    g_fetm.started = 0;
}

int FETM_hasCup()
{
    return g_fetm.cup;
}

TournamentRecord *FETM_getCup()
{
    return nullptr;
}

void FETM_startCup(const CupSetup *record)
{
    if (!g_fetm.cup || !record)
        return;
    g_fetm.record = *record;
    g_fetm.started = 1;
}

// The single-match cups have no competition sides to fill.
void FETM_prepareSides() {}

void FETM_prepareMatch()
{
    if (!g_fetm.started)
        return;
    const CupSetup &r = g_fetm.record;
    int32_t mode;
    switch (r.cupType) {
    case 33: mode = 1; break;
    case 1: mode = SETTINGS_getGameMode(SETTINGS_get()) == 5 ? 5 : 2; break;
    case 4: mode = 3; break;
    case 3: mode = 4; break;
    default: return;
    }
    SETTINGS_setGameMode(SETTINGS_get(), mode);
    for (int32_t side = 0; side < 2 && side < r.userTeamCount; side++)
        MSETUP_setTeam(side, r.userTeams[side]);
}

const CupSetup *FETM_getStartRecord()
{
    return g_fetm.started ? &g_fetm.record : nullptr;
}
