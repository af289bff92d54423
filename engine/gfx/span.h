// Span mappers' shared state: the 256-byte lookup table they translate through.
#pragma once

#include <cstdint>

// Copies 256 bytes from table into the shared lookup table; returns table.
const uint8_t *SPAN_setLookupTable(const uint8_t *table);

// The shared 256-byte lookup table the span mappers read.
const uint8_t *SPAN_lookuptable();
