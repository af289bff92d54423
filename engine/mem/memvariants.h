// Every fill and copy routine by name, each entry point first and then the
// routines in the order it prefers them, for code that runs or measures them
// side by side.
#pragma once

#include "engine/mem/memcopy.h"

#include <cstdint>

using MemFillRoutine = void *(*)(void *destination, uint32_t pattern, int32_t count);
using MemCopyRoutine = void *(*)(void *destination, const void *source, int32_t count);

struct MemFillVariant {
    const char *name;
    MemFillRoutine fill;
};

struct MemCopyVariant {
    const char *name;
    MemCopyRoutine copy;
};

inline constexpr MemFillVariant MEM_fillvariants[] = {
    {"MEM_fill", MEM_fill},
    {"MEM_fillsse", MEM_fillsse},
    {"MEM_fillmmx", MEM_fillmmx},
    {"MEM_fillint", MEM_fillint},
};

// MEM_copyfld last: MEM_copy never picks it.
inline constexpr MemCopyVariant MEM_copyvariants[] = {
    {"MEM_copy", MEM_copy},         {"MEM_copysse", MEM_copysse}, {"MEM_copymmx", MEM_copymmx},
    {"MEM_copyfild", MEM_copyfild}, {"MEM_copyint", MEM_copyint}, {"MEM_copyfld", MEM_copyfld},
};
