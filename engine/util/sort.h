// Sorting: a general comparison sort, a descending sort of key/value arrays
// and a linear-time descending sort of 16-bit keys for the renderer.
#pragma once

#include <cstdint>

using SortCompare = int (*)(const void *a, const void *b);

// Sorts count elements of size bytes in place into ascending order of
// compare (negative: a first; 0: equal; positive: b first). Not stable.
// Elements are moved by exchanging bytes, so any size works without a
// buffer. Fewer than 2 elements (or size 0): compare is never called.
void SORT_quick(void *base, uint32_t count, uint32_t size, SortCompare compare);

// Sorts the (key, value) pairs in place by key, largest first (signed).
void SORT_shellpairs(int32_t count, int32_t *keys, uint32_t *values);

// Sorts entries in place by their low 16 bits, largest first, stable; the
// upper 16 bits travel along. scratch holds count entries and is overwritten.
// A count of 0 or less leaves entries unchanged.
void SORT_radix16(int32_t count, uint32_t *entries, uint32_t *scratch);
