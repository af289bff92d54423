// Memory fill and copy entry points: each call picks its routine from the CPU
// feature flags, in the order SSE, MMX, (for copies) Intel x87, integer; a
// short copy, the same bytes from any of them, is done before the choice.
#include "engine/mem/memcopy.h"

#include "engine/mem/memshort.h"

#include "engine/sys/sys.h"
#include "engine/sys/sysinfo.h"

void *MEM_fill(void *destination, uint32_t pattern, int32_t count)
{
    const CpuDescription *cpu = SYS_cpudescription();
    if (cpu->sse)
        return MEM_fillsse(destination, pattern, count);
    if (cpu->mmx) {
        void *end = MEM_fillmmx(destination, pattern, count);
        SYS_emms();
        return end;
    }
    return MEM_fillint(destination, pattern, count);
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

namespace {

// Kept out of line, so that a short copy saves no registers for the call.
[[gnu::noinline]] void *copyChosen(void *destination, const void *source, int32_t count)
{
    const CpuDescription *cpu = SYS_cpudescription();
    if (cpu->sse)
        return MEM_copysse(destination, source, count);
    if (cpu->mmx) {
        void *end = MEM_copymmx(destination, source, count);
        SYS_emms();
        return end;
    }
    if (cpu->pentium && cpu->intel)
        return MEM_copyfild(destination, source, count);
    return MEM_copyint(destination, source, count);
}

} // namespace

void *MEM_copy(void *destination, const void *source, int32_t count)
{
    if (mempiece::isShortCopy(count))
        return mempiece::copyShort(static_cast<uint8_t *>(destination), static_cast<const uint8_t *>(source), count);
    return copyChosen(destination, source, count);
}
