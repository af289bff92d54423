// The conversion module's shared state: the two colour-table buffers the
// indexed workers read and the 8-bit remap table, in one record.
#pragma once

#include <cstdint>

struct ShapeHeader;

struct ConvertState {
    const uint32_t *table32; // ARGB entries of the indexed-to-24/32-bit workers
    uint16_t table16[256];   // entries of the indexed-to-16-bit workers
    uint32_t scratch[256];   // where table32 points when it is not the palette
    uint8_t remap[256];
};

ConvertState &CONV_state();

// getclutptr of an already found colour-table block (null: the global palette).
const uint32_t *CONV_clutargb(const ShapeHeader *clut, uint32_t *buffer);
