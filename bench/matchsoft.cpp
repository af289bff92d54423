// The match drawn through the software driver: one frame of a loaded match
// at the kick-off through softdrawz at 640 x 480 in 8 bits (goal: at most
// 8 ms on one core), and the software pitch fill of that frame alone.
#include "bench/benchkickoff.h"

#include "engine/blinth/blinth.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "game/present/pitch/pitchsoft.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// The software renderer's display: softdrawz, 8 bits.
bool softdisplay()
{
    std::string driver = (std::filesystem::path(ZANT_REFZ_PATH).parent_path() / "softdrawz.so").string();
    DISPLAY_setsoftware(1);
    if (!BLINTH_setdriver(("!" + driver).c_str()))
        return false;
    for (int32_t slot = 0; slot < DISPLAY_SLOTS; slot++)
        DISPLAY_slot(slot)->bits = 8;
    DISPLAY_setmode(0);
    return DISPLAY_bits() == 8;
}

bool atKickOff()
{
    static bool ok = BENCH_kickoff("bench_matchsoft", softdisplay);
    return ok;
}

void BM_SoftKickOffFrame(benchmark::State &state)
{
    if (!atKickOff()) {
        state.SkipWithError("no match could be set up through softdrawz");
        return;
    }
    for (auto _ : state) {
        BENCH_updatescene();
        WORLD_render();
    }
}
BENCHMARK(BM_SoftKickOffFrame)->Unit(benchmark::kMillisecond);

void BM_SoftPitchFill(benchmark::State &state)
{
    if (!atKickOff()) {
        state.SkipWithError("no match could be set up through softdrawz");
        return;
    }
    BENCH_updatescene();
    WORLD_render();
    BLINTH_window(2);
    for (auto _ : state)
        WORLD_drawPitchSoftware(1);
}
BENCHMARK(BM_SoftPitchFill)->Unit(benchmark::kMicrosecond);

} // namespace
