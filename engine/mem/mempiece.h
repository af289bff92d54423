// Pieces shared by the fill and copy routines: the small stores of a head or
// a tail, and the processor's string instructions for long runs. Not for
// callers outside engine/mem.
#pragma once

#include "platform/cpu/cpuid.h"

#include <cstdint>
#include <cstring>

namespace mempiece {

// From this many bytes on, a processor with fast string operations stores
// whole cache lines from microcode and beats any register loop.
constexpr int32_t kStringMin = 2048;

// From these many bytes on, the SSE routines stream past the caches. A
// streaming copy saves reading in each destination line before it is
// overwritten, which wins as soon as the run no longer stays cached. A
// streaming fill saves nothing over the string store, which already writes
// whole lines; it only keeps a clear larger than any cache from evicting
// everything else.
constexpr int32_t kStreamCopyMin = 4 << 20;
constexpr int32_t kStreamFillMin = 64 << 20;

inline uintptr_t address(const void *p)
{
    return reinterpret_cast<uintptr_t>(p);
}

// Loads and stores at any alignment, through memcpy so that the compiler
// emits plain moves without assuming the type's alignment.
template <typename T>
inline T load(const uint8_t *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <typename T>
inline void store(uint8_t *p, T value)
{
    std::memcpy(p, &value, sizeof value);
}

template <typename T>
inline void move(uint8_t *d, const uint8_t *s)
{
    store<T>(d, load<T>(s));
}

// Enhanced fast string operations (ERMS): CPUID leaf 7, EBX bit 9.
inline bool fastStrings()
{
    static const bool fast = [] {
        uint32_t regs[4];
        SYS_cpuid(0, regs);
        if (regs[0] < 7)
            return false;
        SYS_cpuid(7, regs);
        return (regs[1] & (1u << 9)) != 0;
    }();
    return fast;
}

// The head: 1 byte at an odd address, then 2 bytes at one that is not a
// multiple of 4, then 4 bytes at one that is not a multiple of 8, each only
// when its bytes remain. A skipped step leaves too few bytes for any later one.
inline void fillHead(uint8_t *&p, int32_t &n, uint32_t pattern)
{
    if ((address(p) & 1) && n >= 1) {
        *p = (uint8_t)pattern;
        p += 1;
        n -= 1;
    }
    if ((address(p) & 2) && n >= 2) {
        store<uint16_t>(p, (uint16_t)pattern);
        p += 2;
        n -= 2;
    }
    if ((address(p) & 4) && n >= 4) {
        store<uint32_t>(p, pattern);
        p += 4;
        n -= 4;
    }
}

// The tail of fewer than 8 bytes: 4, 2, then 1.
inline uint8_t *fillTail(uint8_t *p, int32_t n, uint32_t pattern)
{
    if (n >= 4) {
        store<uint32_t>(p, pattern);
        p += 4;
        n -= 4;
    }
    if (n >= 2) {
        store<uint16_t>(p, (uint16_t)pattern);
        p += 2;
        n -= 2;
    }
    if (n >= 1)
        *p++ = (uint8_t)pattern;
    return p;
}

inline void copyHead(uint8_t *&d, const uint8_t *&s, int32_t &n)
{
    if ((address(d) & 1) && n >= 1) {
        *d++ = *s++;
        n -= 1;
    }
    if ((address(d) & 2) && n >= 2) {
        move<uint16_t>(d, s);
        d += 2;
        s += 2;
        n -= 2;
    }
    if ((address(d) & 4) && n >= 4) {
        move<uint32_t>(d, s);
        d += 4;
        s += 4;
        n -= 4;
    }
}

inline uint8_t *copyTail(uint8_t *d, const uint8_t *s, int32_t n)
{
    if (n >= 4) {
        move<uint32_t>(d, s);
        d += 4;
        s += 4;
        n -= 4;
    }
    if (n >= 2) {
        move<uint16_t>(d, s);
        d += 2;
        s += 2;
        n -= 2;
    }
    if (n >= 1)
        *d++ = *s;
    return d;
}

// A long run's whole 32-byte blocks through the string store, leaving fewer
// than 32 bytes. p is a multiple of 4, so the doubled pattern stays in phase.
inline void fillLongRun(uint8_t *&p, int32_t &n, uint32_t pattern)
{
    if (n < kStringMin || !fastStrings())
        return;
    uint64_t bytes = (uint64_t)(n & ~31);
    n -= (int32_t)bytes;
    if (pattern == (pattern & 0xFF) * 0x01010101u) {
        asm volatile("rep stosb" : "+D"(p), "+c"(bytes) : "a"(pattern) : "memory");
    } else {
        uint64_t words = bytes / 8;
        uint64_t doubled = pattern * 0x0000000100000001ull;
        asm volatile("rep stosq" : "+D"(p), "+c"(words) : "a"(doubled) : "memory");
    }
}

inline void copyLongRun(uint8_t *&d, const uint8_t *&s, int32_t &n)
{
    if (n < kStringMin || !fastStrings())
        return;
    uint64_t bytes = (uint64_t)(n & ~31);
    n -= (int32_t)bytes;
    asm volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(bytes) : : "memory");
}

} // namespace mempiece
