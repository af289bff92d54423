// Fuzz entry for the goal nets' load: any bytes as the net model (manifest
// entry 13), relocated and opened as the scene would; a model that opens is
// loaded as the nets (its first mesh group checked against the cloth's
// nodes), settled, struck at the goal mouth, stepped and its replay state
// read. A net of the wrong size must be drawn without cloth, never written
// past. The sanitizers see any read or write outside the input.
#include "engine/blinth/blinth.h"
#include "engine/debug/print.h"
#include "engine/mem/heap.h"
#include "game/app/resmanifest.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/present/nets/nets.h"
#include "game/present/r3d/r3d.h"
#include "game/present/scene/scenefiles.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/world.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

bool setUp()
{
    // Refusals are the expected answer to most inputs: keep them quiet.
    PRINT_init();
    PRINT_setchannel(PRINT_3D, 0);
    MEM_resetheaps();
    MEM_defaultflags = 0;
    if (MEM_init(8 << 20) <= 0)
        return false;
    RES_init();
    PITCH_init(0);
    SETTINGS_setDetailToggleE(SETTINGS_get(), 1);
    return BLINTH_setdriver(("!" + std::string(ZANT_STUB_DIR) + "/stub_full.so").c_str()) != 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setUp();
    if (!ready || size < 8 || size > 1 << 20)
        return 0;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
    std::memcpy(bytes.get(), data, size);
    ResRecord *r = RES_record(13);
    r->data = RES_relocate(bytes.get(), (uint32_t)size);
    r->size = (uint32_t)size - 4;
    if (r->data) {
        EVENT_reset();
        R3D_setOption(R3D_OPTION_LAYERS, 14);
        R3D_beginScene();
        WORLD_loadNets();
        if (R3D_getLayer(11)->preDraw)
            R3D_getLayer(11)->preDraw(11);
        const PitchGeometry *pitch = PITCH_get();
        int32_t strike[7] = {0, 0, 10 << 16, 0, 60 << 16, (pitch->halfLength + 40) << 16, 3};
        EVENT_raise(60, strike);
        uint8_t state[567];
        WORLD_getNetState(state);
        WORLD_freeNets();
        R3D_endScene();
        WORLD_closeFiles();
    }
    r->data = nullptr;
    return 0;
}
