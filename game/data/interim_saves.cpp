// Interim tournaments and saves, replaced by the tournament engine's front-end
// entries and the saved games: no user data file exists yet; the calls keep
// the state the shell's order relies on (a cup block between its creation
// and its purge), and a cup of a single match (types 1, 3, 4 and 33) puts
// its teams into the match set-up and its game mode into the settings.
#include "game/data/fetm.h"
#include "game/data/save.h"

#include "engine/debug/print.h"
#include "game/data/db/msetup.h"
#include "game/data/tourn/cupsetup.h"
#include "game/match/settings.h"

namespace {

struct SaveState {
    int saveup = 0;
    int cup = 0;
    int started = 0;
    CupSetup record = {};
    int frontend = 0;
    int apply = 0;
};
SaveState g_saves;

} // namespace

void SAVE_init()
{
    g_saves.saveup = 1;
}

void SAVE_shutdown()
{
    g_saves.saveup = 0;
}

int SAVE_isApplyRequested()
{
    return g_saves.apply;
}

void SAVE_requestApply()
{
    g_saves.apply = 1;
}

int32_t SAVE_initFrontEnd()
{
    if (g_saves.frontend)
        return 0;
    g_saves.frontend = 1;
    g_saves.apply = 0;
    return 1;
}

void SAVE_applySettings() {}

void FETM_initCup(int loaded)
{
    (void)loaded;
    g_saves.cup = 1;
}

void FETM_purgeCup()
{
    if (!g_saves.cup)
        PRINT_printf(PRINT_ALERT, "FETM_purgeCup - no cup block\n");
    g_saves.cup = 0;
    g_saves.started = 0;
}

int FETM_hasCup()
{
    return g_saves.cup;
}

void FETM_startCup(const CupSetup *record)
{
    if (!g_saves.cup || !record)
        return;
    g_saves.record = *record;
    g_saves.started = 1;
}

// The single-match cups have no competition sides to fill.
void FETM_prepareSides() {}

void FETM_prepareMatch()
{
    if (!g_saves.started)
        return;
    const CupSetup &r = g_saves.record;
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
    return g_saves.started ? &g_saves.record : nullptr;
}
