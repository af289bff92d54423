// Byte order: readers and writers of 1- to 4-byte big- and little-endian
// values, the primitives of every file and wire format. No alignment needed.
#pragma once

#include <cstdint>

// The unsigned value of n bytes, most (be) or least (le) significant first.
// n above 4 reads 4 bytes; n of 0 or less reads nothing and gives 0.
uint32_t MEM_getbe(const void *address, int32_t n);
uint32_t MEM_getle(const void *address, int32_t n);

// Writes the low n bytes of value, most (be) or least (le) significant first;
// n of 4 or more writes the four bytes of value, 0 or less writes nothing.
// Returns the address after the bytes written.
uint8_t *MEM_putbe(void *address, uint32_t value, int32_t n);
uint8_t *MEM_putle(void *address, uint32_t value, int32_t n);
