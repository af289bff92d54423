// The free index of a heap: the offsets and sizes of its free blocks in
// address order, kept in chunks of 64 so that every change moves at most one
// chunk's entries, and every search scans a short summary of the chunks (their
// first offsets, largest sizes and counts) before one chunk.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t FIDX_CHUNK = 64;
constexpr uint32_t FIDX_NONE = 0xFFFFFFFFu;

struct FreeChunk {
    uint32_t offsets[FIDX_CHUNK];
    uint32_t sizes[FIDX_CHUNK];
};

// Chunk k's summary is firsts[k], largests[k] and counts[k]; the chunks and
// their summaries are in address order, in one mapping.
struct FreeIndex {
    FreeChunk *chunks = nullptr;
    uint32_t *firsts = nullptr;
    uint32_t *largests = nullptr;
    uint32_t *counts = nullptr;
    uint32_t used = 0;     // chunks in use
    uint32_t capacity = 0; // chunks mapped
    uint32_t entries = 0;  // free blocks held
    // Where the last search found its entry: the change or removal of that
    // block that usually follows looks there first (a stale place is only a
    // miss, checked by its offset).
    mutable uint32_t hintchunk = 0;
    mutable uint32_t hintentry = 0;
};

// Empties the index and makes room for up to most entries; false when the
// memory cannot be had.
bool FIDX_reset(FreeIndex *index, uint32_t most);

// Returns the index's memory to the system.
void FIDX_release(FreeIndex *index);

// Adds an entry and gives the nearest entries below and above it (FIDX_NONE
// where there is none).
void FIDX_insert(FreeIndex *index, uint32_t offset, uint32_t size, uint32_t *below, uint32_t *above);
void FIDX_remove(FreeIndex *index, uint32_t offset);

// An entry takes a new offset (between the same neighbours) and a new size.
void FIDX_change(FreeIndex *index, uint32_t offset, uint32_t newoffset, uint32_t size);

// The offset of the lowest entry of at least size bytes (the highest with
// fromtop), FIDX_NONE when none.
uint32_t FIDX_firstfit(const FreeIndex *index, uint64_t size, bool fromtop);

// The offset of the largest entry of at least size bytes: among equals the
// lowest (the highest with fromtop); FIDX_NONE when none.
uint32_t FIDX_largest(const FreeIndex *index, uint64_t size, bool fromtop);
