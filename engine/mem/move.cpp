// Overlap-safe copy: ranges that do not overlap go to the engine's fast copy,
// overlapping ones to the C library's move, which picks the safe direction.
#include "engine/mem/move.h"

#include "engine/mem/memcopy.h"

#include <cstring>

void *MEM_move(void *destination, const void *source, int32_t count)
{
    if (count <= 0)
        return destination;
    uintptr_t to = (uintptr_t)destination;
    uintptr_t from = (uintptr_t)source;
    bool overlap = to < from + (uintptr_t)count && from < to + (uintptr_t)count;
    if (!overlap)
        return MEM_copy(destination, source, count);
    std::memmove(destination, source, (size_t)count);
    return static_cast<uint8_t *>(destination) + count;
}

void *MEM_blockmove(const void *source, void *destination, int32_t count)
{
    return MEM_move(destination, source, count);
}
