// Text lookup in a string table: the id goes through the id list when the
// table remaps its ids, then names a string of the current language's
// section. Every offset and count comes from a file, so each is checked
// against the image before it is followed.
#include "game/fe/text/strtbl.h"

#include "engine/mem/byteorder.h"
#include "engine/str/strtbl.h"

namespace {

constexpr int64_t HEADER = 20;
constexpr int64_t SECTIONS = 16;
constexpr int64_t OFFSETS = 16;

} // namespace

const void *STRTBL_get(const void *table, int32_t size, int32_t n)
{
    if (!table || size < HEADER)
        return nullptr;
    const uint8_t *bytes = static_cast<const uint8_t *>(table);
    int64_t index = n;
    if (STRTBL_info(table, (size_t)size, STRTBL_REMAPPED)) {
        int64_t list = MEM_getle(bytes + 4, 4);
        if (list >= size)
            return nullptr;
        index = STRTBL_findid((uint32_t)n, bytes + list, (size_t)(size - list));
    }
    int64_t count = STRTBL_info(table, (size_t)size, STRTBL_STRINGS);
    if (index < 0 || index >= count)
        return nullptr;
    int64_t current = STRTBL_info(table, (size_t)size, STRTBL_CURRENT);
    int64_t section = MEM_getle(bytes + SECTIONS + 4 * current, 4);
    // A count whose offsets run past the image is no section at all.
    if (section + OFFSETS + 4 * count > size)
        return nullptr;
    int64_t slot = section + OFFSETS + 4 * index;
    int64_t at = section + MEM_getle(bytes + slot, 4);
    for (int64_t unit = at; unit + 2 <= size; unit += 2) {
        if (MEM_getle(bytes + unit, 2) == 0)
            return bytes + at;
    }
    return nullptr;
}
