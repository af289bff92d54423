// The player editor over its layout from the data sources and a club of 18
// players: one field change from the arrow's activation to the stored
// override record and the rebuilt preview description handed to PLY1 (goal:
// under 2 ms). The model behind PLY1 is left out here (the data sources hold
// no player models); bench/preview.cpp measures its update and drawing.
#include "bench/benchdb.h"
#include "bench/benchlayouts.h"
#include "game/data/db/kvdb_player.h"
#include "game/data/db/msetup.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/edit/xedit.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/screens/start/menu.h"
#include "game/match/settings.h"
#include "tests/game/data/kvdb_sample.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

int32_t noModel(void *, intptr_t)
{
    return 0;
}
const XeditPreviewRoutines NO_MODEL = {noModel, noModel, noModel, noModel, noModel};

struct EditorBench : BenchHeapFirst, BenchDatabase {
    Screen *screen = nullptr;

    EditorBench() : BenchDatabase(kvdbSmallWorld(), "feedit")
    {
        BENCH_pages() = {{"editplyr.lbi", BENCH_compiled("customiz/editplyr.txt")}};
        FERES_init(0, "", "", "");
        FERES_setLoadHook(0, BENCH_loadPage);
        FERES_setLoadHook(1, BENCH_loadPage);
        FERES_setExistsHook(BENCH_pageExists);
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        MENU_forgetCustomiseChoice();
        XEDIT_usePreviewRoutines(&NO_MODEL);
        MSETUP_setLeague(0, 11);
        MSETUP_setTeam(0, 1);
        FE_init(0);
        FE_registerScreens();
        FE_gotoScreen("editplyr", 0);
        FE_update();
        FE_update();
        Screen *top = SCREEN_topNonPopup();
        if (top && std::strcmp(top->name, "editplyr") == 0 && XEDIT_state()->currentPlayer)
            screen = top;
    }
    ~EditorBench()
    {
        while (SCREEN_depth()) {
            SCREEN_pop();
            FERES_closePackages();
        }
        FE_shutdown();
        XEDIT_usePreviewRoutines(nullptr);
        FERES_setLoadHook(0, nullptr);
        FERES_setLoadHook(1, nullptr);
        FERES_setExistsHook(nullptr);
        FERES_shutdown();
        KVDB_detach();
        KVDB_freeTables();
        KVDB_freeStats();
    }
};

// The hair-style arrow: the list steps, the field is written into the
// player, stored, and the preview description rebuilt and handed over.
void BM_PlayerFieldToStoredRecordAndPreview(benchmark::State &state)
{
    EditorBench bench;
    if (!bench.screen) {
        state.SkipWithError("the player editor did not open on a player");
        return;
    }
    FrontEndObject *arrow = FEOBJ_findChild(bench.screen, FEID("AR12"));
    FrontEndObject *list = FEOBJ_findChild(bench.screen, FEID("SEL4"));
    if (!arrow || !list) {
        state.SkipWithError("the layout has no hair-style row");
        return;
    }
    for (auto _ : state) {
        FEOBJ_send(list, LIST_MOVERIGHT, 0, 0);
        SCREEN_send(bench.screen, SMSG_ACTIVATED, (intptr_t)arrow, 0);
        benchmark::DoNotOptimize(XEDIT_state()->preview.hairStyle);
    }
}
BENCHMARK(BM_PlayerFieldToStoredRecordAndPreview)->Unit(benchmark::kMicrosecond);

} // namespace
