// Fuzz entry for the front end's sprite slots: the input is a sequence file
// (a shape file, one shape a frame). A slot takes it only when the engine's
// shape-file check passes; then every frame and one past the end are drawn
// into a 16-bit surface. Nothing may be read or written outside the input's
// copy, the surface or the heap.
#include "engine/debug/abort.h"
#include "engine/debug/print.h"
#include "engine/gfx/window.h"
#include "engine/mem/heap.h"
#include "game/fe/draw/fesprite.h"
#include "game/fe/res/feres.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void quiet(const char *, ...)
{
}

Window *g_surface = nullptr;

bool setUp()
{
    PRINT_init();
    PRINT_setchannel(PRINT_ALERT, 0);
    DBG_setabort(quiet);
    MEM_defaultflags = 0;
    if (MEM_init(32 << 20) <= 0)
        return false;
    g_surface = WINDOW_create(64, 48, 16, 0);
    return g_surface != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setUp();
    if (!ready || size > (1u << 20))
        return 0;
    FESPRITE_init();
    WINDOW_set(g_surface);
    void *copy = FERES_alloc("fuzz", (int32_t)size + 1, 0);
    if (copy) {
        std::memcpy(copy, data, size);
        const int32_t frames = size >= 12 ? (int32_t)(data[8] | data[9] << 8) : 0;
        const int32_t slot = FESPRITE_open(copy, (int32_t)size, frames);
        if (slot < 0) {
            FERES_free(copy);
        } else {
            for (int32_t frame = 0; frame <= frames && frame < 64; frame++) {
                FESPRITE_setFrame(slot, frame);
                FESPRITE_draw(slot, (float)(frame % 9) - 4.0f, (float)(frame % 7) - 3.0f);
            }
            FESPRITE_close(slot);
        }
    }
    WINDOW_setnone();
    FESPRITE_shutdown();
    return 0;
}
