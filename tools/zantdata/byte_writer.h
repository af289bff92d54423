// Appending big- and little-endian fields of one to four bytes to the byte
// vectors the format writers build.
#pragma once

#include <cstdint>
#include <vector>

// Appends the low n bytes of value, most (be) or least (le) significant first,
// as MEM_putbe and MEM_putle write them.
void BYTEW_appendbe(std::vector<uint8_t> *out, uint32_t value, int32_t n);
void BYTEW_appendle(std::vector<uint8_t> *out, uint32_t value, int32_t n);
