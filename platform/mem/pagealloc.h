// Whole pages of zeroed read-write memory straight from the system, for the
// engine's fixed tables that must not come from its own heaps.
#pragma once

#include <cstddef>

// Maps *size bytes rounded up to whole pages and writes the rounded size
// back; null when the system refuses (or *size is 0).
void *pagealloc(size_t *size);

// Returns a block from pagealloc; size is the rounded size it reported.
void pagefree(void *block, size_t size);
