// The unpackers of each packing type, shared by the dispatcher in pack.cpp.
// Each reads the bytes after the header, writes exactly size bytes into a
// destination that holds size, and returns size or a negative PACK_E... code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pack {

int32_t unpackLz(const uint8_t *data, size_t length, uint8_t *out, uint32_t size);

// Type 0x18 takes the whole block: the image width is in the header's bytes 6-7.
int32_t unpackPixels(const uint8_t *block, size_t length, uint8_t *out, uint32_t size);

// Types 0x30, 0x32 and 0x34: deltas is 0, 1 or 2 running-sum stages.
int32_t unpackCodes(const uint8_t *data, size_t length, uint8_t *out, uint32_t size, int deltas);

int32_t unpackPairs(const uint8_t *data, size_t length, uint8_t *out, uint32_t size);

} // namespace pack
