// The data-file CRC trailer: 8 bytes at the end of a checked file, a 0 byte,
// the letters "cRC", then CRC_calc16 of every byte before the trailer as a
// little-endian u32.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t CRCW_TRAILER = 8;

// Appends the trailer for the bytes there are.
void CRCW_append(std::vector<uint8_t> *data);

// True when the last 8 bytes are a trailer whose CRC matches the bytes before
// it (a file of 8 bytes or less has none).
bool CRCW_check(const uint8_t *data, size_t length);
