// Fuzz entry for the software mappers: random shapes, points and texture
// coordinates through the textured filler and the quad mapper; nothing may
// be written outside the window's clip.
#include "tests/fuzz/quietengine.h"
#include "tests/fuzz/texmap_input.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = fuzz_quietengine(8 << 20);
    if (ready)
        texmap_feed(data, size);
    return 0;
}
