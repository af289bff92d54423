// Fuzz entry for the software mappers: random shapes, points and texture
// coordinates through the textured filler and the quad mapper; nothing may
// be written outside the window's clip.
#include "engine/debug/abort.h"
#include "engine/debug/print.h"
#include "engine/mem/heap.h"
#include "tests/fuzz/texmap_input.h"

#include <cstddef>
#include <cstdint>

namespace {

// The mappers' count and row reports are answers, not failures.
void quiet(const char *, ...)
{
}

bool setUp()
{
    PRINT_init();
    PRINT_setchannel(PRINT_ALERT, 0);
    DBG_setabort(quiet);
    MEM_defaultflags = 0;
    return MEM_init(8 << 20) > 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setUp();
    if (ready)
        texmap_feed(data, size);
    return 0;
}
