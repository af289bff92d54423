// String-table queries: counts and flags, the current language, and the id
// list's binary search.
#include "engine/str/strtbl.h"

#include "engine/mem/byteorder.h"

namespace {

// Answers queries on a string table or id list in place, fetching multi-byte fields as
// little-endian values at byte offsets. Field reads go through one bounds check, and the search
// checks its whole entry array once before it starts. The only state is the current-language field
// inside the image, which STRTBL_setlanguage writes and later STRTBL_info calls read.
constexpr size_t HEADER = 16;
constexpr size_t SECTIONS = 16;
constexpr size_t SECTION_COUNT = 12;
constexpr size_t LIST_COUNT = 8;
constexpr size_t LIST_ENTRIES = 16;
constexpr size_t ENTRY = 4;

// Subtracting after the first test avoids the wrap that at + length could have with large offsets.
bool holds(size_t size, uint64_t at, uint64_t length)
{
    return at <= size && length <= size - at;
}

uint32_t read(const void *table, size_t size, uint64_t at, int32_t n)
{
    // A field outside the image reads as 0, so callers can't tell it from a stored 0.
    return holds(size, at, (uint64_t)n) ? MEM_getle(static_cast<const uint8_t *>(table) + at, n) : 0;
}

} // namespace

uint32_t STRTBL_info(const void *table, size_t size, int32_t what)
{
    if (!table || size < HEADER)
        return 0;
    switch (what) {
    case STRTBL_CURRENT:
        return read(table, size, 14, 2);
    case STRTBL_LANGUAGES:
        return read(table, size, 12, 2);
    case STRTBL_STRINGS: {
        uint32_t current = read(table, size, 14, 2);
        if (current >= read(table, size, 12, 2) || !holds(size, SECTIONS + 4ull * current, 4))
            return 0;
        uint32_t section = read(table, size, SECTIONS + 4ull * current, 4);
        // The offset is widened before the addition, so a section near 0xFFFFFFFF fails the bounds
        // check and does not wrap to a small offset.
        return read(table, size, (uint64_t)section + SECTION_COUNT, 4);
    }
    case STRTBL_REMAPPED:
        return read(table, size, 8, 4) & 1;
    default:
        return 0;
    }
}

void STRTBL_setlanguage(void *table, size_t size, int32_t mode, int32_t language)
{
    if (table && size >= HEADER && mode == 0)
        MEM_putle(static_cast<uint8_t *>(table) + 14, (uint32_t)language, 2);
}

int32_t STRTBL_compareid(const void *a, const void *b)
{
    return (int32_t)MEM_getle(a, 2) - (int32_t)MEM_getle(b, 2);
}

int32_t STRTBL_findid(uint32_t id, const void *list, size_t held)
{
    if (!list)
        return -1;
    uint64_t count = read(list, held, LIST_COUNT, 4);
    if (!holds(held, LIST_ENTRIES, count * ENTRY))
        return -1;
    const uint8_t *entries = static_cast<const uint8_t *>(list) + LIST_ENTRIES;
    uint8_t key[2];
    // Storing the low 16 bits as an entry stores its id lets the same comparison serve both sides;
    // 0x10005 searches for 5.
    MEM_putle(key, id, 2);
    int64_t low = 0, high = (int64_t)count - 1;
    while (low <= high) {
        // With ids 3, 7, 9, 12 and key 9, middle 1 holds 7, so low becomes 2 and the next middle
        // hits 9.
        int64_t middle = low + (high - low) / 2;
        const uint8_t *entry = entries + middle * ENTRY;
        int32_t order = STRTBL_compareid(key, entry);
        if (order == 0)
            return (int32_t)MEM_getle(entry + 2, 2);
        if (order > 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}
