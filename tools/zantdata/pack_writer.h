// Type-0x10 packed blocks for data files, from the engine's own compressor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The packed form of length bytes; false when they cannot be packed (more than
// the 24-bit size field holds, or no heap 0 for the compressor: call MEM_init
// first).
bool PACKW_pack(const uint8_t *data, size_t length, std::vector<uint8_t> *packed);
