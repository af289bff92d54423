// Interim string-table lookup, until the front end's language texts are
// built: every offset and count of the image is checked against its size.
//
// Image: +4 u32 id-list offset, +8 u32 flags (bit 0: ids are remapped),
// +12 u16 language count, +14 u16 current language, +16 u32 per language:
// its section's offset. Section: +12 u32 string count, +16 u32 per string:
// its offset from the section. Id list: +8 u32 entry count, from +16 entries
// {u16 id, u16 string index} sorted by id.
#include "game/fe/text/strtbl.h"

#include "engine/mem/byteorder.h"

namespace {

struct Image {
    const uint8_t *bytes;
    int64_t size;

    bool holds(int64_t at, int64_t length) const { return at >= 0 && length >= 0 && at + length <= size; }
    uint32_t u32(int64_t at) const { return holds(at, 4) ? MEM_getle(bytes + at, 4) : 0; }
    uint32_t u16(int64_t at) const { return holds(at, 2) ? MEM_getle(bytes + at, 2) : 0; }
};

// The string index of a text id, -1 when the list has none.
int64_t findid(const Image &image, int64_t list, uint32_t id)
{
    int64_t count = image.u32(list + 8);
    if (!image.holds(list + 16, count * 4))
        return -1;
    int64_t low = 0, high = count - 1;
    while (low <= high) {
        int64_t middle = (low + high) / 2;
        uint32_t entry = image.u16(list + 16 + middle * 4);
        if (entry == (id & 0xFFFF))
            return image.u16(list + 16 + middle * 4 + 2);
        if (entry < (id & 0xFFFF))
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

} // namespace

const void *STRTBL_get(const void *table, int32_t size, int32_t n)
{
    if (!table || size < 20)
        return nullptr;
    Image image = {static_cast<const uint8_t *>(table), size};
    int64_t index = n;
    if (image.u32(8) & 1)
        index = findid(image, image.u32(4), (uint32_t)n);
    uint32_t languages = image.u16(12), current = image.u16(14);
    if (index < 0 || current >= languages || !image.holds(16, 4 * (int64_t)languages))
        return nullptr;
    int64_t section = image.u32(16 + 4 * (int64_t)current);
    int64_t count = image.u32(section + 12);
    if (!image.holds(section, 16) || index >= count || !image.holds(section + 16, 4 * count))
        return nullptr;
    int64_t at = section + image.u32(section + 16 + 4 * index);
    for (int64_t unit = at; image.holds(unit, 2); unit += 2) {
        if (image.u16(unit) == 0)
            return image.bytes + at;
    }
    return nullptr;
}
