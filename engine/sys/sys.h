// Small process services: the program's exit and at-exit list, and one-line
// conversions the drawing code shares.
#pragma once

#include <cstdint>

// glibc's <sys/syscall.h> (which GoogleTest and other POSIX code include)
// defines SYS_exit as a system-call number. Include it here, once, and drop
// that macro so our SYS_exit stays callable whatever is included after.
#include <sys/syscall.h>
#undef SYS_exit

// Ends the process through the C runtime's exit (at-exit functions run) with
// the given code: 0 for an orderly end, non-zero for any error end.
[[noreturn]] void SYS_exit(int code);

// Registers a function to run at exit; returns the C runtime's result (0 = registered).
int SYS_atexit(void (*function)());

// Keeps the top four bits of each ARGB channel: alpha highest.
uint16_t SYS_argbto4444(uint32_t argb);

// Sets name=value in the environment; returns 0. A pair whose "name=value"
// text would not fit 512 bytes with its terminator is not set.
int SYS_setenv(const char *name, const char *value);

// Leaves the MMX state. The SIMD routines here use SSE registers, which need
// no such step, so this only keeps the call sites' contract.
void SYS_emms();
