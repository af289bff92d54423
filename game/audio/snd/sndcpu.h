// The sound library's own processor test: which mix routines it may use.
#pragma once

#include <cstdint>

// Flags: bit 0 always; bit 1 SSE usable; bit 2 3DNow! present.
constexpr uint8_t SND_CPU_BASE = 1;
constexpr uint8_t SND_CPU_SSE = 2;
constexpr uint8_t SND_CPU_3DNOW = 4;

// Where the test reads the processor from; a test gives its own.
struct SndCpuProbe {
    int (*hascpuid)();
    void (*cpuid)(uint32_t leaf, uint32_t out[4]); // EAX, EBX, EDX, ECX
    int32_t oldsystem; // 1: a system that does not save the SSE state
};

uint8_t SND_cpuflagsfrom(const SndCpuProbe *probe);
// The test on this processor.
uint8_t SND_cpuflags();
