// Fuzz entry for the scene's data texts and blocks: any bytes as a texture
// page description (at full and half size, into small tables), as a texture
// animation block (its first animation played forward and rebound without
// instances) and as render parameters. The sanitizers see any read past the
// input or any key read off its track.
#include "engine/debug/print.h"
#include "engine/mem/heap.h"
#include "game/present/scene/renderparams.h"
#include "game/present/tpage/tanim.h"
#include "game/present/tpage/tpage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

bool setUp()
{
    // Refusals are the expected answer to most inputs: keep them quiet.
    PRINT_init();
    PRINT_setchannel(PRINT_3D, 0);
    MEM_defaultflags = 0;
    return MEM_init(8 << 20) > 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setUp();
    if (!ready)
        std::abort();
    // A copy of the input's own size: nothing past it may be read.
    std::vector<uint8_t> bytes(data, data + size);
    const char *text = reinterpret_cast<const char *>(bytes.data());
    for (int32_t half = 0; half < 2; half++) {
        TPAGE_init(3, 5);
        TPAGE_load(text, (uint32_t)size, half);
        for (int32_t i = 0; i < TPAGE_slotCount(); i++)
            TPAGE_findSlot(TPAGE_getSlot(i)->name);
        if (half)
            TPAGE_shutdown();
    }
    if (TanimBlock *block = TANIM_relocate(bytes.data(), (uint32_t)size)) {
        if (!block->animations.empty()) {
            TanimAnimation *a = TANIM_find(block, block->animations[0].name);
            for (int32_t step = 0; step < 64 && !TANIM_update(a, step * 37 + 1); step++)
                TANIM_apply(nullptr, block);
        }
        TANIM_free(block);
    }
    std::vector<RenderParams> table(RENDER_RECORDS);
    WORLD_parseRenderParams(text, (uint32_t)size, table.data());
    return 0;
}
