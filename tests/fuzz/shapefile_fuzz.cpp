// Fuzz entry for shape files: any bytes through the loader's check; for a
// file it accepts, every entry found by name and its colour table and data
// blocks, each of which must lie inside the bytes, and the colour table read
// in its three forms.
#include "engine/debug/abort.h"
#include "engine/debug/print.h"
#include "engine/gfx/palette.h"
#include "engine/mem/heap.h"
#include "engine/shape/convert.h"
#include "engine/shape/shapefile.h"
#include "engine/shape/shpdir.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Reports of odd types are the expected answer to many inputs.
void quiet(const char *, ...)
{
}

bool setUp()
{
    PRINT_init();
    PRINT_setchannel(PRINT_ALERT, 0);
    DBG_setabort(quiet);
    MEM_defaultflags = 0;
    return MEM_init(40 << 20) > 0;
}

bool inside(const void *p, int64_t bytes, const uint8_t *data, size_t size)
{
    const uint8_t *at = static_cast<const uint8_t *>(p);
    return at >= data && bytes >= 0 && at + bytes <= data + size;
}

void walk(const uint8_t *data, size_t size)
{
    void *file = const_cast<uint8_t *>(data);
    int32_t count = SHPDIR_count(file);
    for (int32_t n = 0; n < count && n < 4096; n++) {
        uint32_t name = 0;
        SHPDIR_name(file, n, &name);
        char key[5] = {};
        std::memcpy(key, &name, 4);
        const ShapeHeader *shape = SHAPE_find(file, key);
        if (strnlen(key, 4) == 4)
            require(shape != nullptr);
        if (!shape)
            continue;
        require(inside(shape, SHAPE_HEADERSIZE, data, size));
        if (const ShapeHeader *clut = SHAPE_clut(shape)) {
            int32_t entries = SHAPE_width(clut) < 0 ? 0 : SHAPE_width(clut) > 256 ? 256 : SHAPE_width(clut);
            require(inside(clut, SHAPE_HEADERSIZE + (int64_t)entries * 2, data, size));
            uint32_t argb[256];
            uint16_t c16[256];
            getclutptr(shape, argb);
            getclut16ptr(shape, c16);
            getclut16aptr(shape, argb);
        }
        for (const uint8_t *block : {SHAPE_findblock111(shape), SHAPE_findblock124(shape)}) {
            if (block)
                require(inside(block - 8, SHAPE_HEADERSIZE, data, size));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setUp();
    if (!ready || size > (size_t)INT32_MAX)
        return 0;
    if (SHAPE_checkfile(data, (int32_t)size))
        walk(data, size);
    return 0;
}
