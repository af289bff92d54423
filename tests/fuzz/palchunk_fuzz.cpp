// Fuzz entry for the palette builder's readers of shapes: any bytes through
// the shape file check; every shape of a file it accepts has its
// palette-modification block mixed into a 256-entry table and its colours
// counted into the quantizer's histogram of an 8-bit software display.
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/pal/pal.h"
#include "engine/shape/shapefile.h"
#include "engine/shape/shapetype.h"
#include "engine/shape/shpdir.h"
#include "tests/fuzz/quietengine.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

bool setUp()
{
    if (!fuzz_quietengine(8 << 20))
        return false;
    DISPLAY_setsoftware(1);
    DISPLAY_setsize(640, 480, 8);
    return PAL_reset() == 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setUp();
    if (!ready || size > (size_t)INT32_MAX || !SHAPE_checkfile(data, (int32_t)size))
        return 0;
    std::vector<uint8_t> table(SHAPE_HEADERSIZE + 1024, 0);
    auto *destination = reinterpret_cast<ShapeHeader *>(table.data());
    SHAPE_setfields(destination, {SHAPE_CLUT_8888, 0, 256, 1, 0, 0, 0});
    const void *file = data;
    int32_t count = SHPDIR_count(file);
    for (int32_t n = 0; n < count && n < 4096; n++) {
        const auto *shape = static_cast<const ShapeHeader *>(SHPDIR_data(file, n));
        PAL_applychunk(shape, destination);
        PAL_addshapecolours(shape, 3);
    }
    return 0;
}
