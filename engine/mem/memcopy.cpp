// Interim fill and copy over the C library; the CPU-variant routines replace it.
#include "engine/mem/memcopy.h"

#include <cstring>

void *MEM_fill(void *destination, uint32_t pattern, int32_t count)
{
    uint8_t *p = static_cast<uint8_t *>(destination);
    for (int32_t i = 0; i < count; i++)
        p[i] = (uint8_t)(pattern >> (8 * ((uintptr_t)(p + i) & 3)));
    return p + (count > 0 ? count : 0);
}

void *MEM_set8(void *destination, int32_t count, uint8_t value)
{
    return MEM_fill(destination, value * 0x01010101u, count);
}

void *MEM_set16(void *destination, int32_t count, uint16_t value)
{
    return MEM_fill(destination, value * 0x00010001u, count);
}

void *MEM_set32(void *destination, int32_t count, uint32_t value)
{
    return MEM_fill(destination, value, count);
}

void *MEM_clear(void *destination, int32_t count)
{
    return MEM_fill(destination, 0, count);
}

void *MEM_copy(void *destination, const void *source, int32_t count)
{
    if (count <= 0)
        return destination;
    std::memcpy(destination, source, (size_t)count);
    return static_cast<uint8_t *>(destination) + count;
}
