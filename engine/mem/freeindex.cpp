// Chunked sorted arrays: chunks hold 1 to 32 entries and any two neighbours
// more than 16 together (so a split or a merge always fits), which bounds the
// chunks to about one per 8 entries. Searches read the size classes with
// SSE2 (baseline x86-64): sixteen bytes per compare, as a mask of those that
// reach the class looked for. The common steps take no branch on the data
// (whose comparisons are unpredictable): entries move by fixed-length copies
// and a chunk is searched by offset in fixed halvings. Small chunks keep
// those fixed steps short; the summary they lengthen is read sixteen chunks
// per compare.
#include "engine/mem/freeindex.h"

#include "platform/vm/vm.h"

#include <cstring>
#include <emmintrin.h>

namespace {

constexpr uint32_t kHalf = FIDX_CHUNK / 2;
constexpr uint32_t kLane = 16; // bytes of one compare
static_assert(FIDX_CHUNK % kLane == 0 && FIDX_CHUNK <= 64, "a chunk's classes are whole lanes of one mask");

uint32_t chunksFor(uint32_t most)
{
    // Whole lanes, so the summary of classes is read sixteen at a time.
    return (most / (kHalf + 1) * 2 + 2 + kLane - 1) / kLane * kLane;
}

// Bytes of one chunk with its summary.
constexpr size_t kChunkBytes = sizeof(FreeChunk) + 2 * sizeof(uint32_t) + 1;

uint32_t sizeAt(const FreeIndex *index, uint32_t offset)
{
    uint32_t size;
    std::memcpy(&size, index->sizes + offset, sizeof size);
    return size;
}

// Classes rise with the sizes: one per 8 bytes below 1024, four per octave
// above (129 to 212 up to 2^31). An entry of a higher class than a request's
// always fits it; one of the same class may not.
uint8_t classOf(uint64_t size)
{
    if (size < 1024)
        return (uint8_t)(1 + (size >> 3));
    uint32_t e = 63 - (uint32_t)__builtin_clzll(size);
    uint32_t quarter = (uint32_t)(size >> (e - 2)) & 3;
    return (uint8_t)(129 + (e - 10) * 4 + quarter);
}

__m128i keyFor(uint8_t cls)
{
    return _mm_set1_epi8((char)cls);
}

// The sixteen bytes at or above the key's class, as bits.
uint32_t reaching(const uint8_t *bytes, __m128i key)
{
    __m128i v = _mm_load_si128(reinterpret_cast<const __m128i *>(bytes));
    return (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, key), v));
}

// The same over a chunk's classes.
uint64_t reachingChunk(const uint8_t *classes, __m128i key)
{
    uint64_t mask = 0;
#pragma GCC unroll 4
    for (uint32_t part = 0; part < FIDX_CHUNK / kLane; part++)
        mask |= (uint64_t)reaching(classes + part * kLane, key) << (part * kLane);
    return mask;
}

uint8_t highest(const uint8_t *classes)
{
    const __m128i *v = reinterpret_cast<const __m128i *>(classes);
    __m128i m = _mm_load_si128(v);
#pragma GCC unroll 4
    for (uint32_t part = 1; part < FIDX_CHUNK / kLane; part++)
        m = _mm_max_epu8(m, _mm_load_si128(v + part));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 8));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 4));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 2));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 1));
    return (uint8_t)_mm_cvtsi128_si32(m);
}

void recount(FreeIndex *index, uint32_t k)
{
    index->tops[k] = highest(index->chunks[k].classes);
}

// The last chunk whose first entry is at or below the offset, else chunk 0.
uint32_t chunkFor(const FreeIndex *index, uint32_t offset)
{
    const uint32_t *base = index->firsts;
    uint32_t count = index->used;
    while (count > 1) {
        uint32_t half = count / 2;
        base += half & -(uint32_t)(base[half] <= offset);
        count -= half;
    }
    return (uint32_t)(base - index->firsts);
}

// The first entry of chunk k at or above the offset: the entries below it,
// counted in halvings of its places (the empty ones read FIDX_NONE).
uint32_t entryFor(const FreeIndex *index, uint32_t k, uint32_t offset)
{
    const uint32_t *offsets = index->chunks[k].offsets;
    uint32_t at = 0;
#pragma GCC unroll 8
    for (uint32_t step = FIDX_CHUNK / 2; step > 0; step /= 2)
        at += step & -(uint32_t)(offsets[at + step - 1] < offset);
    return at + (uint32_t)(offsets[at] < offset);
}

// Moves a chunk's entries from place i on up by one place (opening i) or
// down by one (closing i), by copies of a whole chunk's length that run into
// the room behind.
void openPlace(FreeChunk *chunk, uint32_t i)
{
#pragma GCC unroll 16
    for (uint32_t part = FIDX_CHUNK / 4; part-- > 0;) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chunk->offsets + i + part * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(chunk->offsets + i + 1 + part * 4), v);
    }
#pragma GCC unroll 4
    for (uint32_t part = FIDX_CHUNK / 16; part-- > 0;) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chunk->classes + i + part * 16));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(chunk->classes + i + 1 + part * 16), v);
    }
}

void closePlace(FreeChunk *chunk, uint32_t i)
{
#pragma GCC unroll 16
    for (uint32_t part = 0; part < FIDX_CHUNK / 4; part++) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chunk->offsets + i + 1 + part * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(chunk->offsets + i + part * 4), v);
    }
#pragma GCC unroll 4
    for (uint32_t part = 0; part < FIDX_CHUNK / 16; part++) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chunk->classes + i + 1 + part * 16));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(chunk->classes + i + part * 16), v);
    }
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

// Opens an empty chunk at position k.
void openChunk(FreeIndex *index, uint32_t k)
{
    uint32_t after = index->used - k;
    shift(index->chunks, k, k + 1, after);
    shift(index->firsts, k, k + 1, after);
    shift(index->tops, k, k + 1, after);
    shift(index->counts, k, k + 1, after);
    index->counts[k] = 0;
    index->tops[k] = 0;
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
    index->tops[index->used] = 0;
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

uint32_t pick(uint64_t mask, bool last)
{
    return last ? 63 - (uint32_t)__builtin_clzll(mask) : (uint32_t)__builtin_ctzll(mask);
}

// The entry of chunk k that a first-fit walk takes, noted as the hint; its
// index or FIDX_NONE. An entry of the request's own class fits only when its
// size does.
uint32_t scanChunk(const FreeIndex *index, uint32_t k, uint64_t size, uint8_t cls, bool fromtop)
{
    const FreeChunk *chunk = &index->chunks[k];
    for (uint64_t mask = reachingChunk(chunk->classes, keyFor(cls)); mask;) {
        uint32_t i = pick(mask, fromtop);
        if (chunk->classes[i] > cls || sizeAt(index, chunk->offsets[i]) >= size) {
            index->hintchunk = k;
            index->hintentry = i;
            return i;
        }
        mask &= ~(1ull << i);
    }
    return FIDX_NONE;
}

// Calls visit(k) for each chunk whose highest class reaches cls, in address
// order (downwards with fromtop), until it returns true; returns whether one
// did.
template <typename Visit> bool eachChunk(const FreeIndex *index, uint8_t cls, bool fromtop, Visit visit)
{
    __m128i key = keyFor(cls);
    uint32_t lanes = (index->used + kLane - 1) / kLane;
    for (uint32_t n = 0; n < lanes; n++) {
        uint32_t lane = fromtop ? lanes - 1 - n : n;
        for (uint32_t mask = reaching(index->tops + lane * kLane, key); mask;) {
            uint32_t bit = (uint32_t)pick(mask, fromtop);
            if (visit(lane * kLane + bit))
                return true;
            mask &= ~(1u << bit);
        }
    }
    return false;
}

} // namespace

bool FIDX_reset(FreeIndex *index, const uint8_t *sizes, uint32_t most)
{
    uint32_t capacity = chunksFor(most);
    index->used = 0;
    index->entries = 0;
    if (index->capacity >= capacity) {
        std::memset(index->tops, 0, index->capacity);
        index->sizes = sizes;
        return true;
    }
    FIDX_release(index);
    uint8_t *memory = static_cast<uint8_t *>(SYS_mapmemory((size_t)capacity * kChunkBytes));
    if (!memory)
        return false;
    index->chunks = reinterpret_cast<FreeChunk *>(memory);
    index->firsts = reinterpret_cast<uint32_t *>(memory + (size_t)capacity * sizeof(FreeChunk));
    index->counts = index->firsts + capacity;
    index->tops = reinterpret_cast<uint8_t *>(index->counts + capacity);
    index->capacity = capacity;
    index->sizes = sizes;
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
    if (above)
        *above = i < count ? chunk->offsets[i] : k + 1 < index->used ? index->firsts[k + 1] : FIDX_NONE;
    openPlace(chunk, i);
    uint8_t cls = classOf(size);
    chunk->offsets[i] = offset;
    chunk->classes[i] = cls;
    index->counts[k]++;
    if (i == 0)
        index->firsts[k] = offset;
    if (cls > index->tops[k])
        index->tops[k] = cls;
    index->entries++;
}

void FIDX_remove(FreeIndex *index, uint32_t offset)
{
    uint32_t k, i;
    if (!locate(index, offset, &k, &i))
        return;
    FreeChunk *chunk = &index->chunks[k];
    uint8_t cls = chunk->classes[i];
    closePlace(chunk, i);
    index->counts[k]--;
    index->entries--;
    if (!index->counts[k]) {
        closeChunk(index, k);
        return;
    }
    if (i == 0)
        index->firsts[k] = chunk->offsets[0];
    if (cls == index->tops[k])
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
    uint8_t old = chunk->classes[i], cls = classOf(size);
    chunk->offsets[i] = newoffset;
    chunk->classes[i] = cls;
    if (i == 0)
        index->firsts[k] = newoffset;
    if (cls > index->tops[k])
        index->tops[k] = cls;
    else if (old == index->tops[k] && cls < old)
        recount(index, k);
}

uint32_t FIDX_firstfit(const FreeIndex *index, uint64_t size, bool fromtop)
{
    if (size > 0x7FFFFFFF)
        return FIDX_NONE;
    if (size == 0)
        size = 1;
    uint8_t cls = classOf(size);
    uint32_t found = FIDX_NONE;
    eachChunk(index, cls, fromtop, [&](uint32_t k) {
        uint32_t i = scanChunk(index, k, size, cls, fromtop);
        if (i != FIDX_NONE)
            found = index->chunks[k].offsets[i];
        return i != FIDX_NONE;
    });
    return found;
}

uint32_t FIDX_largest(const FreeIndex *index, uint64_t size, bool fromtop)
{
    uint8_t top = 0;
    for (uint32_t k = 0; k < index->used; k++)
        top = index->tops[k] > top ? index->tops[k] : top;
    if (!top)
        return FIDX_NONE;
    // The largest entry is of the highest class: the first met of the
    // largest size among those.
    uint32_t best = FIDX_NONE, bestsize = 0;
    eachChunk(index, top, fromtop, [&](uint32_t k) {
        const FreeChunk *chunk = &index->chunks[k];
        for (uint64_t mask = reachingChunk(chunk->classes, keyFor(top)); mask;) {
            uint32_t i = pick(mask, fromtop);
            uint32_t bytes = sizeAt(index, chunk->offsets[i]);
            if (best == FIDX_NONE || bytes > bestsize) {
                best = chunk->offsets[i];
                bestsize = bytes;
            }
            mask &= ~(1ull << i);
        }
        return false;
    });
    return bestsize < size ? FIDX_NONE : best;
}
