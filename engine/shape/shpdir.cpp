// Shape-file directory accessors. The directory is little-endian and read field
// by field; offsets stay offsets until an address is asked for.
#include "engine/shape/shpdir.h"

#include "engine/mem/byteorder.h"

#include <cstring>

namespace {

constexpr int kCountOffset = 8;
constexpr int kEntriesOffset = 16;
constexpr int kEntrySize = 8;

const uint8_t *entry(const void *file, int32_t n)
{
    if (n < 0 || n >= SHPDIR_count(file))
        return nullptr;
    return static_cast<const uint8_t *>(file) + kEntriesOffset + (size_t)n * kEntrySize;
}

} // namespace

int32_t SHPDIR_count(const void *file)
{
    return (int32_t)MEM_getle(static_cast<const uint8_t *>(file) + kCountOffset, 4);
}

const void *SHPDIR_data(const void *file, int32_t n)
{
    const uint8_t *e = entry(file, n);
    if (!e)
        return nullptr;
    return static_cast<const uint8_t *>(file) + MEM_getle(e + 4, 4);
}

void *SHPDIR_data(void *file, int32_t n)
{
    return const_cast<void *>(SHPDIR_data(static_cast<const void *>(file), n));
}

void SHPDIR_name(const void *file, int32_t n, uint32_t *out)
{
    const uint8_t *e = entry(file, n);
    uint32_t name = 0;
    // The name's bytes keep their file order in memory, whatever the host's byte order.
    if (e)
        std::memcpy(&name, e, sizeof name);
    *out = name;
}
