// The front end's turning player preview over the built install tree: one
// update (the turn, the motion clock and the chain) and one drawing of the
// model through refz at 640 x 480 in 16 bits.
#include "tools/previewlab/previewrun.h"

#include "tools/blinthlab/labscenes.h"

#include <benchmark/benchmark.h>

namespace {

constexpr const char *kPlayer = "team 11\nkit *\nshorts 1\nsocks 1\ncolours 3 1 0 1 3 0 3 1\n"
                                "skin 1\nhead 3\nface 3\nhaircolour 1\nhairstyle 2\nnumber 9\n";

bool open(benchmark::State &state)
{
    PreviewLabPlayer player;
    std::string error;
    if (!PLAB_parsePlayer(kPlayer, "bench", &player, &error) || !PLAB_open(player, 0, &error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

void BM_ModelUpdate(benchmark::State &state)
{
    if (!open(state))
        return;
    for (auto _ : state)
        MODEL_update();
    PLAB_close();
}
BENCHMARK(BM_ModelUpdate);

// The page and its depth cleared between drawings, outside the time.
void BM_ModelDraw(benchmark::State &state)
{
    if (!open(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        MODEL_update();
        LAB_clear(0xFF30405Cu);
        state.ResumeTiming();
        MODEL_draw();
    }
    PLAB_close();
}
BENCHMARK(BM_ModelDraw);

} // namespace
