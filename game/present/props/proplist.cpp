// The prop list reader: the file comes from the data folder, so every field
// is read by hand and nothing is trusted to lie inside the file.
#include "game/present/props/props.h"

#include "engine/mem/byteorder.h"

#include <cstdio>
#include <cstring>

namespace {

uint32_t u32(const uint8_t *p)
{
    return MEM_getle(p, 4);
}

// Copying the bits through memcpy avoids reading an integer through a float pointer, and any bit
// pattern, even a NaN, passes unchecked.
float f32(const uint8_t *p)
{
    uint32_t bits = u32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

} // namespace

int32_t PROPS_readList(const uint8_t *data, size_t size, PropRecord *out, char *error, size_t errorSize)
{
    if (!data || size < PROPS_HEADERSIZE) {
        std::snprintf(error, errorSize, "the prop list is %zu bytes, shorter than its header", data ? size : 0);
        return -1;
    }
    // A stored count above 0x7FFFFFFF turns negative here and fails the lower bound.
    int32_t count = (int32_t)u32(data + 4);
    if (count < 0 || count > PROPS_MAX) {
        std::snprintf(error, errorSize, "the prop list holds %d props, not 0 to %d", (int)count, (int)PROPS_MAX);
        return -1;
    }
    // Worked out in 64 bits so a huge offset cannot wrap back inside the file. With an offset word
    // of 2 and 3 records, first is 12 + 8 = 20 and end is 20 + 108 = 128.
    uint64_t first = PROPS_HEADERSIZE + 4ull * u32(data + 8);
    uint64_t end = first + (uint64_t)count * PROPS_RECORDSIZE;
    if (end > size) {
        std::snprintf(error, errorSize, "the prop list's %d records end at byte %llu, past its %zu bytes", (int)count,
                      (unsigned long long)end, size);
        return -1;
    }
    // Reached once the whole range is known to fit, so a refused list leaves out untouched.
    for (int32_t i = 0; i < count; i++) {
        const uint8_t *p = data + first + (size_t)i * PROPS_RECORDSIZE;
        PropRecord &r = out[i];
        for (int k = 0; k < 3; k++) {
            r.position[k] = f32(p + 4 * k);
            r.angles[k] = f32(p + 12 + 4 * k);
        }
        // Stored as read; the caller must check it before indexing PROPS_kinds.
        r.kind = u32(p + 24);
        r.kept[0] = u32(p + 28);
        r.kept[1] = u32(p + 32);
    }
    return count;
}
