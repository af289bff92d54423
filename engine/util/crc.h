// CRC-16 of data-file trailers, saved data, highlight files and packets.
#pragma once

#include <cstdint>

// Reflected polynomial 0xA001, start 0xFBEA, no final xor. A length of 0 or
// less gives the start value. The upper 16 bits of the result are zero. Each
// call takes the fastest routine the processor has (crcvariants.h).
uint32_t CRC_calc16(const void *data, int32_t length);
