// The rare steps of a free index (chunks opened, closed, split and merged),
// its memory and the largest-block search; the steps of every call are
// inline in engine/mem/freeindexops.h.
#include "engine/mem/freeindex.h"

#include "platform/vm/vm.h"

#include <cstring>

namespace {

using fidx::kHalf;
using fidx::kLane;

uint32_t chunksFor(uint32_t most)
{
    // Whole lanes, so the summary of classes is read sixteen at a time.
    return (most / (kHalf + 1) * 2 + 2 + kLane - 1) / kLane * kLane;
}

// Bytes of one chunk with its summary (a whole number of words for a
// capacity of whole lanes).
constexpr size_t kChunkBytes = sizeof(FreeChunk) + 2 * sizeof(uint32_t) + 1;
static_assert(kChunkBytes * kLane % sizeof(uint32_t) == 0, "the guesses follow the chunks word-aligned");

// Entries lie at least this many bytes apart in a heap: a free and an
// allocated block of 24 bytes each.
constexpr uint64_t kSpacing = 48;

// The mapping: the chunks, their summaries, then a guess per region.
size_t mappedBytes(uint32_t capacity, uint32_t regions)
{
    return (size_t)capacity * kChunkBytes + (size_t)regions * sizeof(uint32_t);
}

// An empty chunk: every place and all the room behind it empty.
void clearChunk(FreeChunk *chunk)
{
    std::memset(chunk->offsets, 0xFF, sizeof chunk->offsets);
    std::memset(chunk->classes, 0, sizeof chunk->classes);
}

// Empties a chunk's places from the given one on.
void clearFrom(FreeChunk *chunk, uint32_t from)
{
    std::memset(chunk->offsets + from, 0xFF, (FIDX_CHUNK - from) * sizeof(uint32_t));
    std::memset(chunk->classes + from, 0, FIDX_CHUNK - from);
}

template <typename T> void shift(T *array, uint32_t from, uint32_t to, uint32_t count)
{
    std::memmove(array + to, array + from, (size_t)count * sizeof(T));
}

} // namespace

namespace fidx {

// Opens an empty chunk at position k.
void openChunk(FreeIndex *index, uint32_t k)
{
    uint32_t after = index->used - k;
    shift(index->chunks, k, k + 1, after);
    shift(index->firsts, k, k + 1, after);
    shift(index->tops, k, k + 1, after);
    shift(index->counts, k, k + 1, after);
    index->counts[k] = 0;
    index->tops[k] = SizeClass{};
    clearChunk(&index->chunks[k]);
    index->used++;
}

void closeChunk(FreeIndex *index, uint32_t k)
{
    uint32_t after = index->used - k - 1;
    shift(index->chunks, k + 1, k, after);
    shift(index->firsts, k + 1, k, after);
    shift(index->tops, k + 1, k, after);
    shift(index->counts, k + 1, k, after);
    index->used--;
    index->tops[index->used] = SizeClass{};
}

void split(FreeIndex *index, uint32_t k)
{
    openChunk(index, k + 1);
    FreeChunk *lower = &index->chunks[k];
    FreeChunk *upper = &index->chunks[k + 1];
    uint32_t keep = index->counts[k] / 2;
    uint32_t moved = index->counts[k] - keep;
    std::memcpy(upper->offsets, lower->offsets + keep, moved * 4);
    std::memcpy(upper->classes, lower->classes + keep, moved);
    clearFrom(lower, keep);
    index->counts[k] = keep;
    index->counts[k + 1] = moved;
    index->firsts[k + 1] = upper->offsets[0];
    recount(index, k);
    recount(index, k + 1);
}

// Appends chunk k + 1 to chunk k.
void merge(FreeIndex *index, uint32_t k)
{
    FreeChunk *lower = &index->chunks[k];
    const FreeChunk *upper = &index->chunks[k + 1];
    uint32_t count = index->counts[k], more = index->counts[k + 1];
    std::memcpy(lower->offsets + count, upper->offsets, more * 4);
    std::memcpy(lower->classes + count, upper->classes, more);
    index->counts[k] += more;
    if (index->tops[k + 1] > index->tops[k])
        index->tops[k] = index->tops[k + 1];
    closeChunk(index, k + 1);
}

} // namespace fidx

bool FIDX_reset(FreeIndex *index, const uint8_t *sizes, uint32_t most)
{
    uint32_t capacity = chunksFor(most);
    uint32_t regions = (uint32_t)(((uint64_t)most * kSpacing) >> fidx::kRegionShift) + 1;
    index->used = 0;
    index->entries = 0;
    // Guesses left from before are only guesses: they need no clearing.
    if (index->capacity >= capacity && index->regions >= regions) {
        std::memset(index->tops, 0, index->capacity);
        index->sizes = sizes;
        return true;
    }
    FIDX_release(index);
    uint8_t *memory = static_cast<uint8_t *>(SYS_mapmemory(mappedBytes(capacity, regions)));
    if (!memory)
        return false;
    index->chunks = reinterpret_cast<FreeChunk *>(memory);
    index->firsts = reinterpret_cast<uint32_t *>(memory + (size_t)capacity * sizeof(FreeChunk));
    index->counts = index->firsts + capacity;
    index->tops = reinterpret_cast<SizeClass *>(index->counts + capacity);
    index->guesses = reinterpret_cast<uint32_t *>(memory + (size_t)capacity * kChunkBytes);
    index->capacity = capacity;
    index->regions = regions;
    index->sizes = sizes;
    return true;
}

void FIDX_release(FreeIndex *index)
{
    SYS_unmapmemory(index->chunks, mappedBytes(index->capacity, index->regions));
    *index = {};
}

uint32_t FIDX_largest(const FreeIndex *index, uint64_t size, bool fromtop)
{
    SizeClass top{};
    for (uint32_t k = 0; k < index->used; k++)
        top = index->tops[k] > top ? index->tops[k] : top;
    if (top == SizeClass{})
        return FIDX_NONE;
    // The largest entry is of the highest class: the first met of the
    // largest size among those.
    uint32_t best = FIDX_NONE, bestsize = 0, bestchunk = 0, bestentry = 0;
    fidx::eachChunk(index, top, fromtop, [&](uint32_t k) {
        const FreeChunk *chunk = &index->chunks[k];
        for (uint64_t mask = fidx::reachingChunk(chunk->classes, fidx::keyFor(top)); mask;) {
            uint32_t i = fidx::pick(mask, fromtop);
            uint32_t bytes = fidx::sizeAt(index, chunk->offsets[i]);
            if (best == FIDX_NONE || bytes > bestsize) {
                best = chunk->offsets[i];
                bestsize = bytes;
                bestchunk = k;
                bestentry = i;
            }
            mask &= ~(1ull << i);
        }
        return false;
    });
    if (bestsize < size)
        return FIDX_NONE;
    index->found = {bestchunk, bestentry};
    return best;
}
