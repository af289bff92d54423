// The free index of a heap: the offsets of its free blocks in address order
// with their size classes, kept in chunks of 32 so that every change moves at
// most one chunk's entries, and every search scans a short summary of the
// chunks (their first offsets, highest classes and counts) before one chunk.
// A size class is a byte that rises with the size, so sixteen are compared
// at once and a chunk's highest is found again in a few steps when its
// largest entry leaves; the exact size, where a class does not settle a
// question, is the free block's own size word, read from the heap.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t FIDX_CHUNK = 32;

// A size class. Its own type rather than a plain byte, so that writing one
// does not make the compiler read every field of the index and the heap
// again (a byte store may alias anything).
enum class SizeClass : uint8_t {};
constexpr uint32_t FIDX_NONE = 0xFFFFFFFFu;

// Past its count a chunk's offsets read FIDX_NONE and its classes 0, up to
// the end of the room behind them, so that its entries move by one with
// fixed-length copies and a search runs the same steps for any count.
struct alignas(16) FreeChunk {
    uint32_t offsets[2 * FIDX_CHUNK];
    SizeClass classes[2 * FIDX_CHUNK];
};

// A place in the index: entry `entry` of chunk `chunk`, where an entry is
// or would go (entry may be the chunk's count).
struct FreePlace {
    uint32_t chunk = 0;
    uint32_t entry = 0;
};

// Chunk k's summary is firsts[k], tops[k] (its highest class; 0 past the
// chunks in use) and counts[k]; the chunks and their summaries are in
// address order, in one mapping.
struct FreeIndex {
    const uint8_t *sizes = nullptr; // an entry's size is the 32-bit word at sizes + its offset
    FreeChunk *chunks = nullptr;
    uint32_t *firsts = nullptr;
    SizeClass *tops = nullptr;
    uint32_t *counts = nullptr;
    uint32_t used = 0;     // chunks in use
    uint32_t capacity = 0; // chunks mapped
    uint32_t entries = 0;  // free blocks held
    // Where the last search found its entry, for the change or removal of
    // that block that follows it.
    mutable FreePlace found;
    // Per 4 KiB of offsets, the chunk the last search by offset there ended
    // in: where to start the next one. Chunks opened and closed since only
    // make it a few places off, which the search walks; a stale guess is
    // never trusted without its chunk's first entry.
    uint32_t *guesses = nullptr;
    uint32_t regions = 0;
};

// Empties the index and makes room for up to most entries, whose size words
// are at sizes + offset; false when the memory cannot be had. Entries of a
// heap lie at least 48 bytes apart, so below most x 48: the guesses cover
// that much (an entry above it is found all the same, only by halvings).
bool FIDX_reset(FreeIndex *index, const uint8_t *sizes, uint32_t most);

// Returns the index's memory to the system.
void FIDX_release(FreeIndex *index);

// Adds an entry whose size word holds size and gives the nearest entries
// below and, when above is not null, above it (FIDX_NONE where there is
// none).
inline void FIDX_insert(FreeIndex *index, uint32_t offset, uint32_t size, uint32_t *below, uint32_t *above);
inline void FIDX_remove(FreeIndex *index, uint32_t offset);

// An entry takes a new offset (between the same neighbours) and a new size,
// already in the size word at the new offset.
inline void FIDX_change(FreeIndex *index, uint32_t offset, uint32_t newoffset, uint32_t size);

// The offset of the lowest entry of at least size bytes (the highest with
// fromtop), FIDX_NONE when none.
inline uint32_t FIDX_firstfit(const FreeIndex *index, uint64_t size, bool fromtop);

// The same for a size the caller knows to be from 1 to 0x7FFFFFFF, as an
// allocation's extent is: without the checks for sizes outside, which cost
// the allocator's search about a twentieth of its instructions.
inline uint32_t FIDX_firstfitbounded(const FreeIndex *index, uint64_t size, bool fromtop);

// The offset of the largest entry of at least size bytes: among equals the
// lowest (the highest with fromtop); FIDX_NONE when none.
uint32_t FIDX_largest(const FreeIndex *index, uint64_t size, bool fromtop);

// Where an entry of the offset is or would go, and the entries on either
// side of a place with their own places (FIDX_NONE where there is none):
// the offset's nearest entries below and from it on.
inline FreePlace FIDX_place(const FreeIndex *index, uint32_t offset);
inline uint32_t FIDX_before(const FreeIndex *index, FreePlace place, FreePlace *its);
inline uint32_t FIDX_from(const FreeIndex *index, FreePlace place, FreePlace *its);

// The changes at a place that FIDX_place, FIDX_before, FIDX_from or a search
// (index->found) gave, with no other change between, so that the entry is not
// searched for again: an entry added, removed, or given a new offset (between
// the same neighbours) and size.
inline void FIDX_insertat(FreeIndex *index, FreePlace place, uint32_t offset, uint32_t size);
inline void FIDX_removeat(FreeIndex *index, FreePlace place);
inline void FIDX_changeat(FreeIndex *index, FreePlace place, uint32_t newoffset, uint32_t size);

#include "engine/mem/freeindexops.h"
