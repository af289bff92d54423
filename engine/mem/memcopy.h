// Memory fill and copy: the engine's two entry points for clearing and copying,
// each picking the fastest routine the processor runs on every call.
#pragma once

#include <cstdint>

// Stores count bytes: each aligned 32-bit word gets pattern, the pieces at
// either end its low 8 or 16 bits. Returns the address just past the range.
void *MEM_fill(void *destination, uint32_t pattern, int32_t count);

// Build the pattern from a byte, a half-word or a word and fill; counts are bytes.
void *MEM_set8(void *destination, int32_t count, uint8_t value);
void *MEM_set16(void *destination, int32_t count, uint16_t value);
void *MEM_set32(void *destination, int32_t count, uint32_t value);
void *MEM_clear(void *destination, int32_t count);

// Copies count bytes forward; the ranges must not overlap. Returns the address
// just past the destination range.
void *MEM_copy(void *destination, const void *source, int32_t count);
