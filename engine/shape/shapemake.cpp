// Sizes, headers and blocks of new shapes.
#include "engine/shape/shapefile.h"

#include "engine/gfx/display.h"
#include "engine/mem/heap.h"
#include "engine/shape/shapetype.h"

#include <cstdio>
#include <cstring>

namespace {

// Works out the bytes of a new shape, allocates the block and fills in its header. The size comes
// first, and its 0 stops creation before any allocation. Size and header both resolve the depth
// through one helper, so depth 0 means the display's depth in both.
constexpr int32_t MAX_WIDTH = 16384;
constexpr int32_t MAX_HEIGHT = 8192;
constexpr int32_t DEFAULT_DEPTH = 16;

int32_t typeofdepth(int32_t depth)
{
    if (depth == 0)
        depth = DISPLAY_bits() ? DISPLAY_bits() : DEFAULT_DEPTH;
    return SHAPE_typefordepth(depth);
}

} // namespace

int32_t SHAPE_size(int32_t width, int32_t height, int32_t depth)
{
    int32_t bits = SHAPE_storagebits(typeofdepth(depth));
    // These limits keep the product below within int32_t: 32 bits at full size need 16384 * 4 *
    // 8192 + 16 = 536870928 bytes.
    if (width < 0 || width > MAX_WIDTH || height < 0 || height > MAX_HEIGHT || !SHAPE_typefordepth(bits))
        return 0;
    // Rows are padded to whole bytes: 5 pixels of 4 bits are 20 bits, rounded up to 24, so 3
    // bytes.
    int32_t row = (((bits * width + 7) & ~7) / bits * bits) / 8;
    return row * height + SHAPE_HEADERSIZE;
}

void SHAPE_initheader(ShapeHeader *header, int32_t width, int32_t height, int32_t depth)
{
    std::memset(header, 0, sizeof *header);
    SHAPE_setfields(header, {typeofdepth(depth), 0, width, height, 0, 0, 0});
}

ShapeHeader *SHAPE_create(int32_t width, int32_t height, int32_t depth, int32_t memflags)
{
    int32_t size = SHAPE_size(width, height, depth);
    if (!size)
        return nullptr;
    char name[48];
    std::snprintf(name, sizeof name, "SHP%dx%dx%d", (int)width, (int)height, (int)depth);
    auto *shape = static_cast<ShapeHeader *>(MEM_alloc(name, size, memflags));
    if (shape)
        SHAPE_initheader(shape, width, height, depth);
    return shape;
}
