// Memory fill and copy: the engine's two entry points for clearing and copying,
// each picking the fastest routine the processor runs on every call, and the
// routines themselves for code that chooses its own.
#pragma once

#include <cstdint>

// Stores count bytes: each aligned 32-bit word gets pattern, the pieces at
// either end its low 8 or 16 bits. Returns the address just past the range.
// Picks MEM_fillsse with SSE, else MEM_fillmmx with MMX, else MEM_fillint.
void *MEM_fill(void *destination, uint32_t pattern, int32_t count);

// Build the pattern from a byte, a half-word or a word and fill; counts are bytes.
void *MEM_set8(void *destination, int32_t count, uint8_t value);
void *MEM_set16(void *destination, int32_t count, uint16_t value);
void *MEM_set32(void *destination, int32_t count, uint32_t value);
void *MEM_clear(void *destination, int32_t count);

// Copies count bytes forward; the ranges must not overlap. Returns the address
// just past the destination range. Picks MEM_copysse with SSE, else
// MEM_copymmx with MMX, else MEM_copyfild on an Intel Pentium or later, else
// MEM_copyint.
void *MEM_copy(void *destination, const void *source, int32_t count);

// The fill routines, same contract as MEM_fill. A count of 0 or less stores
// nothing and returns destination.
void *MEM_fillint(void *destination, uint32_t pattern, int32_t count);
void *MEM_fillmmx(void *destination, uint32_t pattern, int32_t count);
void *MEM_fillsse(void *destination, uint32_t pattern, int32_t count);

// The copy routines, same contract as MEM_copy. MEM_copyfild and MEM_copyfld
// move 64-bit pieces that need not be valid floating-point numbers.
void *MEM_copyint(void *destination, const void *source, int32_t count);
void *MEM_copyfild(void *destination, const void *source, int32_t count);
void *MEM_copymmx(void *destination, const void *source, int32_t count);
void *MEM_copysse(void *destination, const void *source, int32_t count);
void *MEM_copyfld(void *destination, const void *source, int32_t count);
