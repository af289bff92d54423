// Face animation per frame: the advance of 23 face actors, each blending a
// new expression over a looping one, and the mix of all 23 (goal: under 30
// microseconds a frame).
#include "engine/mem/heap.h"
#include "game/motion/face.h"
#include "tools/zantdata/face_writer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void BM_FaceAdvanceAndMix23(benchmark::State &state)
{
    std::vector<uint8_t> list;
    std::string error;
    if (MEM_init(8 << 20) <= 0 || FACE_createPools(FACE_MAXCHANNELS, FACE_MATCHSTATES, FACE_MATCHACTORS, 0) != 0 ||
        !FACEW_writeList(FACEW_defaultClips(), &list, &error) || FACE_bindClips(list.data(), list.size()) != 0) {
        state.SkipWithError("no face pools or clips");
        return;
    }
    FACE_setEnabled(1);
    int16_t out[FACE_MAXCHANNELS];
    int32_t frame = 0;
    for (auto _ : state) {
        // Every 16 frames each actor starts its clips again, so blends and
        // their older states are always in play.
        if ((frame++ & 15) == 0) {
            for (int32_t a = 0; a < FACE_MATCHACTORS; a++) {
                FaceRequest base = {1, 0, FACE_LOOP}, over = {(uint32_t)(a & 1) + 1, 4, FACE_LOOP};
                FACE_play(a, &base);
                FACE_play(a, &over);
            }
        }
        FACE_advance(256);
        for (int32_t a = 0; a < FACE_MATCHACTORS; a++)
            FACE_mixFrame(a, out);
        benchmark::DoNotOptimize(out);
    }
    FACE_freePools();
    MEM_shutdown();
}
BENCHMARK(BM_FaceAdvanceAndMix23);

} // namespace
