// Chunked sorted arrays: chunks hold 1 to 64 entries and any two neighbours
// more than 32 together (so a split or a merge always fits), which bounds the
// chunks to about one per 16 entries.
#include "engine/mem/freeindex.h"

#include "platform/vm/vm.h"

#include <cstring>
#include <emmintrin.h>

namespace {

constexpr uint32_t kHalf = FIDX_CHUNK / 2;
// Bytes of one chunk with its summary.
constexpr size_t kChunkBytes = sizeof(FreeChunk) + 3 * sizeof(uint32_t);

uint32_t chunksFor(uint32_t most)
{
    return most / (kHalf + 1) * 2 + 2;
}

// Offsets and sizes stay below 2^31 (a heap spans at most that), so four at
// a time are compared as signed words. Searches go without branches on the
// data, whose comparisons are unpredictable.

// Lanes of four values that are above key, as four bits.
int above(const uint32_t *values, __m128i key)
{
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(values));
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(v, key)));
}

void recount(FreeIndex *index, uint32_t k)
{
    const uint32_t *sizes = index->chunks[k].sizes;
    uint32_t count = index->counts[k];
    __m128i most = _mm_setzero_si128();
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(sizes + i));
        __m128i greater = _mm_cmpgt_epi32(v, most);
        most = _mm_or_si128(_mm_and_si128(greater, v), _mm_andnot_si128(greater, most));
    }
    uint32_t lanes[4];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(lanes), most);
    uint32_t largest = 0;
    for (uint32_t lane : lanes)
        largest = lane > largest ? lane : largest;
    for (; i < count; i++)
        largest = sizes[i] > largest ? sizes[i] : largest;
    index->largests[k] = largest;
}

// The first of count sorted values at or above the offset.
uint32_t lowerBound(const uint32_t *values, uint32_t count, uint32_t offset)
{
    __m128i key = _mm_set1_epi32((int32_t)offset - 1);
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        if (int at = above(values + i, key))
            return i + (uint32_t)__builtin_ctz((unsigned)at);
    }
    while (i < count && values[i] < offset)
        i++;
    return i;
}

// The last chunk whose first entry is at or below the offset, else chunk 0.
uint32_t chunkFor(const FreeIndex *index, uint32_t offset)
{
    const uint32_t *base = index->firsts;
    uint32_t count = index->used;
    while (count > 1) {
        uint32_t half = count / 2;
        base = base[half] <= offset ? base + half : base;
        count -= half;
    }
    return (uint32_t)(base - index->firsts);
}

// The first entry of chunk k at or above the offset.
uint32_t entryFor(const FreeIndex *index, uint32_t k, uint32_t offset)
{
    return lowerBound(index->chunks[k].offsets, index->counts[k], offset);
}

template <typename T> void shift(T *array, uint32_t from, uint32_t to, uint32_t count)
{
    std::memmove(array + to, array + from, (size_t)count * sizeof(T));
}

// Opens an empty chunk at position k.
void openChunk(FreeIndex *index, uint32_t k)
{
    uint32_t after = index->used - k;
    shift(index->chunks, k, k + 1, after);
    shift(index->firsts, k, k + 1, after);
    shift(index->largests, k, k + 1, after);
    shift(index->counts, k, k + 1, after);
    index->counts[k] = 0;
    index->largests[k] = 0;
    index->used++;
}

void closeChunk(FreeIndex *index, uint32_t k)
{
    uint32_t after = index->used - k - 1;
    shift(index->chunks, k + 1, k, after);
    shift(index->firsts, k + 1, k, after);
    shift(index->largests, k + 1, k, after);
    shift(index->counts, k + 1, k, after);
    index->used--;
}

void split(FreeIndex *index, uint32_t k)
{
    openChunk(index, k + 1);
    FreeChunk *lower = &index->chunks[k];
    FreeChunk *upper = &index->chunks[k + 1];
    uint32_t keep = index->counts[k] / 2;
    uint32_t moved = index->counts[k] - keep;
    std::memcpy(upper->offsets, lower->offsets + keep, moved * 4);
    std::memcpy(upper->sizes, lower->sizes + keep, moved * 4);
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
    uint32_t count = index->counts[k];
    std::memcpy(lower->offsets + count, upper->offsets, index->counts[k + 1] * 4);
    std::memcpy(lower->sizes + count, upper->sizes, index->counts[k + 1] * 4);
    index->counts[k] += index->counts[k + 1];
    if (index->largests[k + 1] > index->largests[k])
        index->largests[k] = index->largests[k + 1];
    closeChunk(index, k + 1);
}

// The chunk and entry holding an offset; false when it is not in the index.
bool locate(const FreeIndex *index, uint32_t offset, uint32_t *k, uint32_t *i)
{
    if (!index->used)
        return false;
    uint32_t hk = index->hintchunk, hi = index->hintentry;
    if (hk < index->used && hi < index->counts[hk] && index->chunks[hk].offsets[hi] == offset) {
        *k = hk;
        *i = hi;
        return true;
    }
    *k = chunkFor(index, offset);
    *i = entryFor(index, *k, offset);
    return *i < index->counts[*k] && index->chunks[*k].offsets[*i] == offset;
}

// The entry of chunk k that a first-fit walk takes, noted as the hint.
uint32_t scanChunk(const FreeIndex *index, uint32_t k, uint64_t size, bool fromtop)
{
    const FreeChunk *chunk = &index->chunks[k];
    uint32_t count = index->counts[k];
    uint32_t whole = count & ~3u;
    __m128i key = _mm_set1_epi32((int32_t)size - 1);
    uint32_t found = FIDX_NONE;
    if (!fromtop) {
        for (uint32_t i = 0; i < whole && found == FIDX_NONE; i += 4) {
            if (int fits = above(chunk->sizes + i, key))
                found = i + (uint32_t)__builtin_ctz((unsigned)fits);
        }
        for (uint32_t i = whole; i < count && found == FIDX_NONE; i++) {
            if (chunk->sizes[i] >= size)
                found = i;
        }
    } else {
        for (uint32_t i = count; i > whole && found == FIDX_NONE; i--) {
            if (chunk->sizes[i - 1] >= size)
                found = i - 1;
        }
        for (uint32_t i = whole; i > 0 && found == FIDX_NONE; i -= 4) {
            if (int fits = above(chunk->sizes + i - 4, key))
                found = i - 4 + 31 - (uint32_t)__builtin_clz((unsigned)fits);
        }
    }
    if (found == FIDX_NONE)
        return FIDX_NONE;
    index->hintchunk = k;
    index->hintentry = found;
    return chunk->offsets[found];
}

} // namespace

bool FIDX_reset(FreeIndex *index, uint32_t most)
{
    uint32_t capacity = chunksFor(most);
    index->used = 0;
    index->entries = 0;
    if (index->capacity >= capacity)
        return true;
    FIDX_release(index);
    uint8_t *memory = static_cast<uint8_t *>(SYS_mapmemory((size_t)capacity * kChunkBytes));
    if (!memory)
        return false;
    index->chunks = reinterpret_cast<FreeChunk *>(memory);
    index->firsts = reinterpret_cast<uint32_t *>(memory + (size_t)capacity * sizeof(FreeChunk));
    index->largests = index->firsts + capacity;
    index->counts = index->largests + capacity;
    index->capacity = capacity;
    return true;
}

void FIDX_release(FreeIndex *index)
{
    SYS_unmapmemory(index->chunks, (size_t)index->capacity * kChunkBytes);
    *index = {};
}

void FIDX_insert(FreeIndex *index, uint32_t offset, uint32_t size, uint32_t *below, uint32_t *above)
{
    if (!index->used)
        openChunk(index, 0);
    uint32_t k = chunkFor(index, offset);
    if (index->counts[k] == FIDX_CHUNK) {
        split(index, k);
        if (offset >= index->firsts[k + 1])
            k++;
    }
    FreeChunk *chunk = &index->chunks[k];
    uint32_t i = entryFor(index, k, offset);
    uint32_t count = index->counts[k];
    *below = i > 0 ? chunk->offsets[i - 1] : k > 0 ? index->chunks[k - 1].offsets[index->counts[k - 1] - 1] : FIDX_NONE;
    *above = i < count ? chunk->offsets[i] : k + 1 < index->used ? index->firsts[k + 1] : FIDX_NONE;
    shift(chunk->offsets, i, i + 1, count - i);
    shift(chunk->sizes, i, i + 1, count - i);
    chunk->offsets[i] = offset;
    chunk->sizes[i] = size;
    index->counts[k]++;
    if (i == 0)
        index->firsts[k] = offset;
    if (size > index->largests[k])
        index->largests[k] = size;
    index->entries++;
}

void FIDX_remove(FreeIndex *index, uint32_t offset)
{
    uint32_t k, i;
    if (!locate(index, offset, &k, &i))
        return;
    FreeChunk *chunk = &index->chunks[k];
    uint32_t size = chunk->sizes[i];
    uint32_t after = index->counts[k] - i - 1;
    shift(chunk->offsets, i + 1, i, after);
    shift(chunk->sizes, i + 1, i, after);
    index->counts[k]--;
    index->entries--;
    if (!index->counts[k]) {
        closeChunk(index, k);
        return;
    }
    if (i == 0)
        index->firsts[k] = chunk->offsets[0];
    if (size == index->largests[k])
        recount(index, k);
    if (k > 0 && index->counts[k - 1] + index->counts[k] <= kHalf) {
        merge(index, k - 1);
        k--;
    }
    if (k + 1 < index->used && index->counts[k] + index->counts[k + 1] <= kHalf)
        merge(index, k);
}

void FIDX_change(FreeIndex *index, uint32_t offset, uint32_t newoffset, uint32_t size)
{
    uint32_t k, i;
    if (!locate(index, offset, &k, &i))
        return;
    FreeChunk *chunk = &index->chunks[k];
    uint32_t old = chunk->sizes[i];
    chunk->offsets[i] = newoffset;
    chunk->sizes[i] = size;
    if (i == 0)
        index->firsts[k] = newoffset;
    if (size >= index->largests[k])
        index->largests[k] = size;
    else if (old == index->largests[k])
        recount(index, k);
}

uint32_t FIDX_firstfit(const FreeIndex *index, uint64_t size, bool fromtop)
{
    if (size > 0x7FFFFFFF)
        return FIDX_NONE;
    if (size == 0)
        size = 1;
    for (uint32_t n = 0; n < index->used; n++) {
        uint32_t k = fromtop ? index->used - 1 - n : n;
        if (index->largests[k] >= size)
            return scanChunk(index, k, size, fromtop);
    }
    return FIDX_NONE;
}

uint32_t FIDX_largest(const FreeIndex *index, uint64_t size, bool fromtop)
{
    uint32_t best = 0;
    for (uint32_t k = 0; k < index->used; k++) {
        if (index->largests[k] > best)
            best = index->largests[k];
    }
    return best < size ? FIDX_NONE : FIDX_firstfit(index, best, fromtop);
}
