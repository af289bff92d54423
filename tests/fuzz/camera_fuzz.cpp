// Fuzz entry for the camera data "camera.dat": any bytes attached by
// CAM_init. Data it takes drives every data-defined camera for a few ticks
// with the ball and its owner moving by the input's last bytes, in and out
// of the aimed restart and replay mode. The sanitizers see any read outside
// the block.
#include "engine/debug/print.h"
#include "engine/mem/heap.h"
#include "game/match/pitch.h"
#include "game/present/cam.h"
#include "game/present/matchview.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

bool setUp()
{
    PRINT_init();
    PRINT_setchannel(16, 0);
    MEM_defaultflags = 0;
    PITCH_init(2);
    return MEM_init(4 << 20) > 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setUp();
    if (!ready)
        return 0;
    // The block as the resource manager holds it: a copy of its own.
    std::vector<uint8_t> block(data, data + size);
    if (!CAM_init(block.data(), (uint32_t)block.size(), 0))
        return 0;
    MatchView &v = *MATCHVIEW_get();
    v = MatchView{};
    uint8_t seed = size ? data[size - 1] : 0;
    v.owner = seed & 1 ? (int32_t)(seed % 22) : -1;
    v.roleSlots[0][0] = seed % 22;
    v.roleSlots[1][1] = (seed / 3) % 22;
    v.aimActive = seed & 2;
    v.aimDirection = seed * 7;
    v.restartKind = 1 + (seed & 1);
    for (int32_t id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 24}) {
        v.phase = (uint32_t)((id + seed) % 10);
        CAM_select(id, 1);
        for (int32_t t = 0; t < 4; t++) {
            v.ball[0] = (int32_t)((seed * 977 + t * 40000) << 8);
            v.ball[1] = (int32_t)((seed & 15) << 20);
            v.ball[2] = (int32_t)((seed * 613 - t * 50000) << 8);
            v.ticks = (uint32_t)t;
            CAM_update(0);
        }
        if (id == 8)
            CAM_setReplayMode(1, seed & 4);
    }
    CAM_setReplayMode(0, 0);
    int32_t custom[7];
    CAM_getCustomSetup(seed % 17, custom);
    CAM_setCustomSetup(seed % 4, custom);
    CAM_getQuadrant();
    CAM_shutdown();
    return 0;
}
