// The sound library's processor test.
#include "game/audio/snd/sndcpu.h"

#include "platform/cpu/cpuid.h"

namespace {

constexpr uint32_t EDX_SSE = 1u << 25;
constexpr uint32_t EDX_3DNOW = 1u << 31;

} // namespace

uint8_t SND_cpuflagsfrom(const SndCpuProbe *probe)
{
    uint8_t flags = SND_CPU_BASE;
    if (!probe->hascpuid())
        return flags;
    uint32_t regs[4];
    probe->cpuid(0, regs);
    if (regs[0] < 1)
        return flags;
    probe->cpuid(1, regs);
    if ((regs[2] & EDX_SSE) && !probe->oldsystem)
        flags = SND_CPU_BASE | SND_CPU_SSE;
    probe->cpuid(0x80000001u, regs);
    if (regs[2] & EDX_3DNOW)
        flags |= SND_CPU_3DNOW;
    return flags;
}

uint8_t SND_cpuflags()
{
    // No system this runs on fails to save the SSE state.
    const SndCpuProbe probe = {SYS_hascpuid, SYS_cpuid, 0};
    return SND_cpuflagsfrom(&probe);
}
