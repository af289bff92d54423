// Small tables: binary search of a little-endian 16-bit pair table, read field by field.
#include "engine/util/table.h"

#include "engine/mem/byteorder.h"

namespace {

// Looks up a 16-bit key by halving a range of entry indexes in the stored table.
constexpr uint32_t kHeaderBytes = 16;
constexpr uint32_t kCountOffset = 8;
constexpr uint32_t kEntryBytes = 4;

} // namespace

int32_t TABLE_find16(uint32_t key, const void *table)
{
    const uint8_t *t = static_cast<const uint8_t *>(table);
    uint32_t wanted = key & 0xFFFF;
    uint32_t lo = 0;
    uint32_t hi = MEM_getle(t + kCountOffset, 4);
    // A match can only lie in [lo, hi), so a count of 0 skips the loop.
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        // Widened to 64 bits, as mid * 4 would wrap from mid 0x40000000.
        const uint8_t *entry = t + kHeaderBytes + (uint64_t)mid * kEntryBytes;
        uint32_t k = MEM_getle(entry, 2);
        if (k == wanted)
            return (int32_t)MEM_getle(entry + 2, 2);
        if (k < wanted)
            lo = mid + 1;
        else
            hi = mid;
    }
    return -1;
}
