// The operations of a free index that run on every allocation and free,
// inline so that the allocator folds them into its own steps. Chunked sorted
// arrays: chunks hold 1 to 32 entries and any two neighbours more than 16
// together (so a split or a merge always fits), which bounds the chunks to
// about one per 8 entries. Searches read the size classes with SSE2
// (baseline x86-64): sixteen bytes per compare, as a mask of those that reach
// the class looked for. The common steps take no branch on the data (whose
// comparisons are unpredictable): entries move by fixed-length copies and a
// chunk is searched by offset in fixed halvings. Small chunks keep those
// fixed steps short; the summary they lengthen is read sixteen chunks per
// compare. Included by engine/mem/freeindex.h.
#pragma once

#include <cstring>
#include <emmintrin.h>

namespace fidx {

constexpr uint32_t kHalf = FIDX_CHUNK / 2;
constexpr uint32_t kLane = 16; // bytes of one compare
static_assert(FIDX_CHUNK % kLane == 0 && FIDX_CHUNK <= 64, "a chunk's classes are whole lanes of one mask");

inline uint32_t sizeAt(const FreeIndex *index, uint32_t offset)
{
    uint32_t size;
    std::memcpy(&size, index->sizes + offset, sizeof size);
    return size;
}

// Classes rise with the sizes: one per 8 bytes below 1024, four per octave
// above (129 to 212 up to 2^31). An entry of a higher class than a request's
// always fits it; one of the same class may not.
inline SizeClass classOf(uint64_t size)
{
    if (size < 1024)
        return (SizeClass)(1 + (size >> 3));
    uint32_t e = 63 - (uint32_t)__builtin_clzll(size);
    uint32_t quarter = (uint32_t)(size >> (e - 2)) & 3;
    return (SizeClass)(129 + (e - 10) * 4 + quarter);
}

inline __m128i keyFor(SizeClass cls)
{
    return _mm_set1_epi8((char)cls);
}

// The sixteen bytes at or above the key's class, as bits.
inline uint32_t reaching(const SizeClass *bytes, __m128i key)
{
    __m128i v = _mm_load_si128(reinterpret_cast<const __m128i *>(bytes));
    return (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, key), v));
}

// The same over a chunk's classes.
inline uint64_t reachingChunk(const SizeClass *classes, __m128i key)
{
    uint64_t mask = 0;
#pragma GCC unroll 4
    for (uint32_t part = 0; part < FIDX_CHUNK / kLane; part++)
        mask |= (uint64_t)reaching(classes + part * kLane, key) << (part * kLane);
    return mask;
}

inline SizeClass highest(const SizeClass *classes)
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
    return (SizeClass)_mm_cvtsi128_si32(m);
}

inline void recount(FreeIndex *index, uint32_t k)
{
    index->tops[k] = highest(index->chunks[k].classes);
}

constexpr uint32_t kRegionShift = 12; // 4 KiB of offsets per guess
constexpr uint32_t kGuessSteps = 4;    // a guess further off than this is searched for

// The last chunk whose first entry is at or below the offset, else chunk 0,
// by halvings of all chunks.
inline uint32_t searchChunk(const FreeIndex *index, uint32_t offset)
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

// The same from the guess for the offset's region, when it is a few chunks
// off at most; at least one chunk is in use.
inline uint32_t chunkFor(const FreeIndex *index, uint32_t offset)
{
    uint32_t region = offset >> kRegionShift;
    uint32_t *guess = &index->guesses[region < index->regions ? region : index->regions - 1];
    const uint32_t *firsts = index->firsts;
    uint32_t last = index->used - 1;
    uint32_t k = *guess < last ? *guess : last;
    if (firsts[k] > offset) {
        for (uint32_t steps = 0; k > 0 && firsts[k] > offset; k--) {
            if (steps++ == kGuessSteps) {
                k = searchChunk(index, offset);
                break;
            }
        }
    } else {
        for (uint32_t steps = 0; k < last && firsts[k + 1] <= offset; k++) {
            if (steps++ == kGuessSteps) {
                k = searchChunk(index, offset);
                break;
            }
        }
    }
    *guess = k;
    return k;
}

// The first entry of chunk k at or above the offset. Offsets lie below 2^31,
// so a signed compare orders them; the empty places (FIDX_NONE, -1 signed)
// read as below any offset, so the first place not below it is the answer
// only within the chunk's count. The compares are independent, where
// halvings would wait on each other's loads.
inline uint32_t entryFor(const FreeIndex *index, uint32_t k, uint32_t offset)
{
    const __m128i *offsets = reinterpret_cast<const __m128i *>(index->chunks[k].offsets);
    __m128i key = _mm_set1_epi32((int32_t)offset);
    uint64_t below = 0;
#pragma GCC unroll 4
    for (uint32_t part = 0; part < FIDX_CHUNK / 16; part++) {
        const __m128i *v = offsets + part * 4;
        __m128i low = _mm_packs_epi32(_mm_cmpgt_epi32(key, _mm_load_si128(v)), _mm_cmpgt_epi32(key, _mm_load_si128(v + 1)));
        __m128i high = _mm_packs_epi32(_mm_cmpgt_epi32(key, _mm_load_si128(v + 2)), _mm_cmpgt_epi32(key, _mm_load_si128(v + 3)));
        below |= (uint64_t)(uint32_t)_mm_movemask_epi8(_mm_packs_epi16(low, high)) << (part * 16);
    }
    uint32_t first = (uint32_t)__builtin_ctzll(~below);
    uint32_t count = index->counts[k];
    return first < count ? first : count;
}

// Moves a chunk's entries from place i on up by one place (opening i) or
// down by one (closing i), by copies of a whole chunk's length that run into
// the room behind.
inline void openPlace(FreeChunk *chunk, uint32_t i)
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

inline void closePlace(FreeChunk *chunk, uint32_t i)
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

// The chunk and entry holding an offset; false when it is not in the index.
inline bool locate(const FreeIndex *index, uint32_t offset, uint32_t *k, uint32_t *i)
{
    if (!index->used)
        return false;
    *k = chunkFor(index, offset);
    *i = entryFor(index, *k, offset);
    return *i < index->counts[*k] && index->chunks[*k].offsets[*i] == offset;
}

inline uint32_t pick(uint64_t mask, bool last)
{
    return last ? 63 - (uint32_t)__builtin_clzll(mask) : (uint32_t)__builtin_ctzll(mask);
}

// The entry of chunk k that a first-fit walk takes, noted as the one found;
// its index or FIDX_NONE. An entry of the request's own class fits only when its
// size does, which exact (a class holding only sizes from the request's on)
// settles without reading it.
inline uint32_t scanChunk(const FreeIndex *index, uint32_t k, uint64_t size, SizeClass cls, bool exact, bool fromtop)
{
    const FreeChunk *chunk = &index->chunks[k];
    for (uint64_t mask = reachingChunk(chunk->classes, keyFor(cls)); mask;) {
        uint32_t i = pick(mask, fromtop);
        // exact first: it is the same for the whole search, so its branch is
        // predicted, where the class comparison is a coin toss.
        if (exact || chunk->classes[i] > cls || sizeAt(index, chunk->offsets[i]) >= size) {
            index->found = {k, i};
            return i;
        }
        mask &= ~(1ull << i);
    }
    return FIDX_NONE;
}

// Calls visit(k) for each chunk whose highest class reaches cls, in address
// order (downwards with fromtop), until it returns true; returns whether one
// did.
template <typename Visit> inline bool eachChunk(const FreeIndex *index, SizeClass cls, bool fromtop, Visit visit)
{
    __m128i key = keyFor(cls);
    uint32_t lanes = (index->used + kLane - 1) / kLane;
    auto inLane = [&](uint32_t lane) {
        for (uint32_t mask = reaching(index->tops + lane * kLane, key); mask;) {
            uint32_t bit = (uint32_t)pick(mask, fromtop);
            if (visit(lane * kLane + bit))
                return true;
            mask &= ~(1u << bit);
        }
        return false;
    };
    if (fromtop) {
        for (uint32_t lane = lanes; lane-- > 0;) {
            if (inLane(lane))
                return true;
        }
        return false;
    }
    for (uint32_t lane = 0; lane < lanes; lane++) {
        if (inLane(lane))
            return true;
    }
    return false;
}

// The rare steps: a chunk opened, closed, split in two or merged into the one before.
void openChunk(FreeIndex *index, uint32_t k);
void closeChunk(FreeIndex *index, uint32_t k);
void split(FreeIndex *index, uint32_t k);
void merge(FreeIndex *index, uint32_t k);

} // namespace fidx

inline FreePlace FIDX_place(const FreeIndex *index, uint32_t offset)
{
    if (!index->used)
        return {};
    uint32_t k = fidx::chunkFor(index, offset);
    return {k, fidx::entryFor(index, k, offset)};
}

inline uint32_t FIDX_before(const FreeIndex *index, FreePlace place, FreePlace *its)
{
    uint32_t k = place.chunk, i = place.entry;
    if (i > 0) {
        *its = {k, i - 1};
        return index->chunks[k].offsets[i - 1];
    }
    if (k == 0)
        return FIDX_NONE;
    *its = {k - 1, index->counts[k - 1] - 1};
    return index->chunks[k - 1].offsets[its->entry];
}

inline uint32_t FIDX_from(const FreeIndex *index, FreePlace place, FreePlace *its)
{
    uint32_t k = place.chunk, i = place.entry;
    if (k >= index->used)
        return FIDX_NONE;
    if (i < index->counts[k]) {
        *its = place;
        return index->chunks[k].offsets[i];
    }
    if (k + 1 == index->used)
        return FIDX_NONE;
    *its = {k + 1, 0};
    return index->firsts[k + 1];
}

inline void FIDX_insertat(FreeIndex *index, FreePlace place, uint32_t offset, uint32_t size)
{
    if (!index->used)
        fidx::openChunk(index, 0);
    uint32_t k = place.chunk, i = place.entry;
    if (index->counts[k] == FIDX_CHUNK) {
        // The lower half stays: a place past it is in the new chunk.
        fidx::split(index, k);
        uint32_t kept = index->counts[k];
        if (i > kept) {
            k++;
            i -= kept;
        }
    }
    FreeChunk *chunk = &index->chunks[k];
    fidx::openPlace(chunk, i);
    SizeClass cls = fidx::classOf(size);
    chunk->offsets[i] = offset;
    chunk->classes[i] = cls;
    index->counts[k]++;
    // Whether the entry is the chunk's first or its highest is a coin toss:
    // both are stored without a branch.
    index->firsts[k] = chunk->offsets[0];
    index->tops[k] = index->tops[k] > cls ? index->tops[k] : cls;
    index->entries++;
}

inline void FIDX_insert(FreeIndex *index, uint32_t offset, uint32_t size, uint32_t *below, uint32_t *above)
{
    FreePlace place = FIDX_place(index, offset), its;
    *below = FIDX_before(index, place, &its);
    if (above)
        *above = FIDX_from(index, place, &its);
    FIDX_insertat(index, place, offset, size);
}

namespace fidx {

inline void removeAt(FreeIndex *index, uint32_t k, uint32_t i)
{
    FreeChunk *chunk = &index->chunks[k];
    SizeClass cls = chunk->classes[i];
    closePlace(chunk, i);
    index->counts[k]--;
    index->entries--;
    if (!index->counts[k]) {
        closeChunk(index, k);
        return;
    }
    index->firsts[k] = chunk->offsets[0];
    if (cls == index->tops[k])
        recount(index, k);
    // Any chunk holds one entry at least: only a chunk below half full merges.
    if (index->counts[k] >= kHalf)
        return;
    if (k > 0 && index->counts[k - 1] + index->counts[k] <= kHalf) {
        merge(index, k - 1);
        k--;
    }
    if (k + 1 < index->used && index->counts[k] + index->counts[k + 1] <= kHalf)
        merge(index, k);
}

inline void changeAt(FreeIndex *index, uint32_t k, uint32_t i, uint32_t newoffset, uint32_t size)
{
    FreeChunk *chunk = &index->chunks[k];
    SizeClass old = chunk->classes[i], cls = classOf(size);
    chunk->offsets[i] = newoffset;
    chunk->classes[i] = cls;
    if (i == 0)
        index->firsts[k] = newoffset;
    if (cls > index->tops[k])
        index->tops[k] = cls;
    else if (old == index->tops[k] && cls < old)
        recount(index, k);
}

} // namespace fidx

inline void FIDX_remove(FreeIndex *index, uint32_t offset)
{
    uint32_t k, i;
    if (fidx::locate(index, offset, &k, &i))
        fidx::removeAt(index, k, i);
}

inline void FIDX_change(FreeIndex *index, uint32_t offset, uint32_t newoffset, uint32_t size)
{
    uint32_t k, i;
    if (fidx::locate(index, offset, &k, &i))
        fidx::changeAt(index, k, i, newoffset, size);
}

inline void FIDX_removeat(FreeIndex *index, FreePlace place)
{
    fidx::removeAt(index, place.chunk, place.entry);
}

inline void FIDX_changeat(FreeIndex *index, FreePlace place, uint32_t newoffset, uint32_t size)
{
    fidx::changeAt(index, place.chunk, place.entry, newoffset, size);
}

inline uint32_t FIDX_firstfitbounded(const FreeIndex *index, uint64_t size, bool fromtop)
{
    SizeClass cls = fidx::classOf(size);
    // A class below 1024 spans 8 sizes: from a request that is a multiple of
    // 8, it holds no smaller one.
    bool exact = size < 1024 && size % 8 == 0;
    uint32_t found = FIDX_NONE;
    fidx::eachChunk(index, cls, fromtop, [&](uint32_t k) {
        uint32_t i = fidx::scanChunk(index, k, size, cls, exact, fromtop);
        if (i != FIDX_NONE)
            found = index->chunks[k].offsets[i];
        return i != FIDX_NONE;
    });
    return found;
}

inline uint32_t FIDX_firstfit(const FreeIndex *index, uint64_t size, bool fromtop)
{
    if (size > 0x7FFFFFFF)
        return FIDX_NONE;
    return FIDX_firstfitbounded(index, size == 0 ? 1 : size, fromtop);
}
