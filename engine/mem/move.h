// Copies between ranges that may overlap.
#pragma once

#include <cstdint>

// Copies count bytes from source to destination, correct however the ranges
// overlap; returns the address just past the destination range.
void *MEM_move(void *destination, const void *source, int32_t count);

// MEM_move with the source first.
void *MEM_blockmove(const void *source, void *destination, int32_t count);
