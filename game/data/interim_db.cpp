// Interim database, tournaments and saves: no database or user data file
// exists yet; the calls keep the state the shell's order relies on (a cup
// block between its creation and its purge).
#include "game/data/fetm.h"
#include "game/data/kvdb.h"
#include "game/data/save.h"

#include "engine/debug/print.h"

namespace {

struct DbState {
    int saveup = 0;
    int tablesready = 0;
    int cup = 0;
};
DbState g_db;

} // namespace

void SAVE_init()
{
    g_db.saveup = 1;
}

void SAVE_shutdown()
{
    g_db.saveup = 0;
}

void SAVE_loadSettings() {}

void KVDB_init(int32_t flags, const int32_t sizes[KVDB_TABLES])
{
    (void)flags;
    (void)sizes;
    g_db.tablesready = 1;
}

void KVDB_clearTables() {}

void KVDB_resetStats() {}

void KVDB_freeStats() {}

void KVDB_freeFiles() {}

void FETM_initCup(int loaded)
{
    (void)loaded;
    g_db.cup = 1;
}

void FETM_purgeCup()
{
    if (!g_db.cup)
        PRINT_printf(PRINT_ALERT, "FETM_purgeCup - no cup block\n");
    g_db.cup = 0;
}

int FETM_hasCup()
{
    return g_db.cup;
}
