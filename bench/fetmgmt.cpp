// The formation screen over a club of 18 players: an arrow press on the
// formation, from the activation to the front-end frame that redraws the
// diagram (goal: under 3 ms). Each press stores the sheet into the
// tactics table and reads it back for the diagram and the three labels.
#include "bench/benchheap.h"
#include "bench/benchdb.h"
#include "game/data/db/msetup.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/screens/tmgmt/tmgmt_internal.h"
#include "game/match/settings.h"
#include "tests/game/data/kvdb_sample.h"
#include "tests/game/fe/core/lbi_builder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Times one arrow press on the formation screen, from the activation message to the end of the
// following front-end update. FormationBench builds the page image from hand-made objects, serves
// it through the resource hooks, chooses the team and opens the screen. The benchmark then finds
// the arrow object on that screen and sends its activation again and again. The screen and its
// team management context last for the whole run, so each press works on the state the one before
// it left.
std::map<std::string, std::vector<uint8_t>> g_files;

void *load(const char *name, int32_t flags)
{
    // Names are compared exactly as requested, with no change of case or slashes.
    auto f = g_files.find(name);
    if (f == g_files.end())
        return nullptr;
    void *block = MEM_alloc("BENCHFILE", (int32_t)f->second.size(), flags);
    std::memcpy(block, f->second.data(), f->second.size());
    return block;
}

int32_t exists(const char *name)
{
    return g_files.count(name) ? 1 : 0;
}

int32_t size(const char *name)
{
    auto f = g_files.find(name);
    return f == g_files.end() ? 0 : (int32_t)f->second.size();
}

// Only the row count differs between the boxes. Field positions count from the start of the
// 3120-byte record, so 184 is taken off to index kindBytes.
lbi::Object listBox(const char *id, int16_t rows)
{
    lbi::Object o;
    o.kind = 4;
    o.id = lbi::id(id);
    o.w = 120;
    o.h = 26;
    o.kindBytes.assign(3120 - 184, 0);
    const char *format = "w120{%s}";
    std::memcpy(&o.kindBytes[2306 - 184], format, std::strlen(format));
    auto put = [&](size_t at, int16_t v) { std::memcpy(&o.kindBytes[at - 184], &v, 2); };
    put(2836, 32);
    put(2838, 1);
    put(2840, rows);
    put(2842, 26);
    put(2844, 120);
    put(2846, 1);
    put(2848, 1);
    return o;
}

// Makes an object whose own part is all zeros. record is the full record size and must be at least
// 184, or the subtraction wraps: 196 leaves 12 bytes, 1008 leaves 824.
lbi::Object plain(const char *id, uint8_t kind, size_t record)
{
    lbi::Object o;
    o.kind = kind;
    o.id = lbi::id(id);
    o.w = 200;
    o.h = 150;
    o.kindBytes.assign(record - 184, 0);
    return o;
}

struct FormationBench : BenchHeapFirst, BenchDatabase {
    Screen *screen = nullptr;

    FormationBench() : BenchDatabase(kvdbSmallWorld(), "fetmgmt")
    {
        FERES_init(0, "", "", "");
        for (int slot : {0, 1})
            FERES_setLoadHook(slot, load);
        FERES_setExistsHook(exists);
        FERES_setSizeHook(size);
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        // The team is set before the screen opens, since the screen is entered on that team's
        // formation.
        MSETUP_setTeam(0, 1);
        FE_init(0);
        std::vector<lbi::Object> objects = {listBox("IGMS", 3), listBox("DFNC", 1), listBox("MIDS", 1),
                                            listBox("FORW", 1), listBox("NUMS", 8), plain("TMFL", 15, 1008),
                                            plain("ARR7", 8, 672)};
        for (const char *id : {"IG01", "IG02", "IG03"})
            objects.push_back(plain(id, 1, 196));
        g_files["tm\\tmform.lbi"] = lbi::build({}, objects).bytes;
        // The same image is stored under both slash styles because the lookup does not convert
        // them.
        g_files["tm/tmform.lbi"] = g_files["tm\\tmform.lbi"];
        FE_registerScreens();
        FE_gotoScreen("tmform", 0);
        FE_update();
        screen = SCREEN_topNonPopup();
    }
    ~FormationBench()
    {
        // The context is released while the screen still exists, so this comes before FE_shutdown.
        TMGMT_context()->leaving = 0;
        TMGMT_release(screen);
        FE_shutdown();
        FERES_shutdown();
        KVDB_detach();
        KVDB_freeTables();
        KVDB_freeStats();
    }
};

void BM_FormationArrowToRedraw(benchmark::State &state)
{
    FormationBench bench;
    FrontEndObject *arrow = bench.screen ? FEOBJ_findChild(bench.screen, FEID("ARR7")) : nullptr;
    // Stops the run if the screen, the arrow or the expected seven formations are missing. After a
    // skip the loop below runs no iterations, so a null arrow is never sent.
    if (!arrow || !TMGMT_context()->formations || TMGMT_context()->formations->count != 7)
        state.SkipWithError("the formation screen did not open on the club's eleven");
    for (auto _ : state) {
        // The message only delivers the press; the update after it belongs to the measured time
        // because it produces the redrawn diagram.
        SCREEN_send(bench.screen, SMSG_ACTIVATED, (intptr_t)arrow, 0);
        FE_update();
    }
}
BENCHMARK(BM_FormationArrowToRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
