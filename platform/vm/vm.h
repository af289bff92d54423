// Anonymous virtual memory for the engine's heaps and fixed tables, and the probes the heap
// checker uses to ask whether an address range may be read or written.
#pragma once

#include <cstddef>

// size rounded up to whole pages of the system.
size_t SYS_roundtopages(size_t size);

// Maps size bytes of zero-filled read-write memory (rounded up to whole
// pages); null when the system refuses.
void *SYS_mapmemory(size_t size);

// Returns a range from SYS_mapmemory (same base and size) to the system.
void SYS_unmapmemory(void *base, size_t size);

// True when every byte of the range can be read without a fault; a length of
// 0 asks nothing and is true.
bool SYS_isreadable(const void *address, size_t length);

// True when every byte of the range lies in mappings that allow writing.
bool SYS_iswritable(const void *address, size_t length);
