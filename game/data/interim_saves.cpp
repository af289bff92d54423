// Interim tournaments and saves: no user data file exists yet; the calls
// keep the state the shell's order relies on (a cup block between its
// creation and its purge).
#include "game/data/fetm.h"
#include "game/data/save.h"

#include "engine/debug/print.h"

namespace {

struct SaveState {
    int saveup = 0;
    int cup = 0;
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

void SAVE_loadSettings() {}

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
}

int FETM_hasCup()
{
    return g_saves.cup;
}
