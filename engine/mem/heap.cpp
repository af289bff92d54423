// The block allocator: the heap table, the heap records kept in each heap's
// LOW sentinel and the address-ordered free lists with their indexes.
#include "engine/mem/heap.h"

#include "engine/debug/abort.h"
#include "engine/mem/freeindex.h"
#include "engine/mem/heaprecord.h"
#include "engine/mem/move.h"
#include "engine/sys/sys.h"
#include "platform/vm/vm.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <sys/single_threaded.h>

int32_t MEM_defaultflags = 0;
int32_t MEM_lasterror = 0;

using namespace memheap;

namespace {

constexpr const char *kSite = "mem\\heap";
constexpr uint32_t kMinData = 8;
// Remainders up to this size stay inside a block, so the free list does not
// fill with slivers.
constexpr uint32_t kSplitSlack = 64;
constexpr uint32_t kHugeSize = 0x7FFFFFFF;
constexpr int32_t kEngineDefaultSize = 32 * 1024 * 1024;
constexpr int32_t kRequestFlags = MEM_HEAPMASK | MEM_HIGH | MEM_LARGEST | MEM_EXTRA | MEM_CLEARWORD;

struct HeapState {
    HeapRecord *table[MEM_HEAPS] = {};
    // The distinct heaps of the table, smallest range first (table order among
    // equals): where ranges nest, the first that holds an address is its heap.
    HeapRecord *bysize[MEM_HEAPS] = {};
    int32_t heaps = 0;
    FreeIndex index[MEM_HEAPS];
    MemOomCallback oom[MEM_HEAPS] = {};
    void *engineBase = nullptr; // the range heap 0 was first made over
    int32_t engineSize = 0;
    void *mapped = nullptr;     // what MEM_init mapped, returned at shutdown
    int32_t mappedSize = 0;
    bool exitRegistered = false;
};
HeapState g_heap;

// Rebuilds the size order after any change of the table.
void reorder()
{
    g_heap.heaps = 0;
    for (HeapRecord *heap : g_heap.table) {
        bool listed = !heap;
        for (int32_t i = 0; i < g_heap.heaps && !listed; i++)
            listed = g_heap.bysize[i] == heap;
        if (listed)
            continue;
        int32_t at = g_heap.heaps++;
        while (at > 0 && g_heap.bysize[at - 1]->span > heap->span) {
            g_heap.bysize[at] = g_heap.bysize[at - 1];
            at--;
        }
        g_heap.bysize[at] = heap;
    }
}

uint64_t roundUp(uint64_t value, uint32_t power)
{
    return (value + power - 1) & ~(uint64_t)(power - 1);
}

bool isPowerOfTwo(int32_t value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Bytes a block's name takes behind its trailer: the text and its NUL, when the heap keeps names.
uint32_t nameBytes(const HeapRecord *heap, const char *name)
{
    return (heap->flags & MEM_NAMED) && name ? (uint32_t)std::strlen(name) + 1 : 0;
}

// The extent a block of this size reserves after its header.
uint64_t extentFor(const HeapRecord *heap, uint64_t size, uint32_t names, int32_t flags)
{
    uint64_t data = size < kMinData ? kMinData : size;
    uint64_t extent = roundUp(kHeader + data + heap->trailer + names, heap->granularity) - kHeader;
    if (flags & MEM_EXTRA)
        extent += heap->alignment;
    return extent;
}

uint32_t writeBlock(HeapBlock *header, const char *name, uint32_t size, uint32_t trailer, int32_t flags,
                    uint32_t previous, uint32_t next)
{
    // Only a trailer of 16 bytes or more has a fourth word of its own; anywhere
    // else the word would be the name or the next block's header.
    if (trailer < 16)
        flags &= ~MEM_CLEARWORD;
    header->kind = MEM_KIND_ALLOCATED;
    header->flags = (uint16_t)flags;
    header->size = size;
    header->next = next;
    header->previous = previous;
    uint8_t *end = (uint8_t *)(header + 1) + size;
    if (flags & MEM_GUARDED)
        std::memcpy(end, kGuard, sizeof kGuard);
    if (flags & MEM_CLEARWORD)
        std::memset(end + 12, 0, 4);
    uint32_t used = kHeader + size + trailer;
    if ((flags & MEM_NAMED) && name) {
        uint32_t length = (uint32_t)std::strlen(name) + 1;
        std::memcpy(end + trailer, name, length);
        used += length;
    }
    return used;
}

// ---- the free list and its index -------------------------------------------
//
// The list in the heap is the free blocks' record; beside it each heap slot
// keeps a free index (engine/mem/freeindex.h) of the same blocks in the same
// order, so searches and insertions need not walk the list; the index reads
// a block's exact size from its header. Free blocks are
// never adjacent, so a heap holds at most one per 48 bytes (a free and an
// allocated block of at least 24 bytes each); the index is sized for that at
// creation and never grows.

// Short of registers in the flattened allocation and free, the compiler
// would work the index's address out again from the heap number at each use
// rather than keep it; an address of unknown origin is kept or spilled like
// any other value.
FreeIndex *indexOf(const HeapRecord *heap)
{
    FreeIndex *index = &g_heap.index[heap->flags & MEM_HEAPMASK];
    asm("" : "+r"(index));
    return index;
}

// Marks a block free over its whole extent.
void markFree(HeapRecord *heap, HeapBlock *block)
{
    block->kind = MEM_KIND_FREE;
    block->flags = (uint16_t)((heap->flags & MEM_HEAPMASK) | MEM_ONFREELIST);
    block->size = extentOf(heap, block);
}

// The list changes below reach the block's index entry at its place where
// the caller knows it (from a search, or from the index's neighbours of a
// freed block), and by its offset where place is null.

// A block that leaves the list is marked in transition, unless the caller
// writes it as allocated at once (Marked false): the vector moves of the
// index between may touch any memory, so the compiler keeps both stores.

void markTaken(FreeBlock *node)
{
    node->header.kind = MEM_KIND_TRANSITION;
    node->header.flags &= (uint16_t)~MEM_ONFREELIST;
}

template <bool Marked = true>
void listRemove(HeapRecord *heap, FreeIndex *index, FreeBlock *node, const FreePlace *place = nullptr)
{
    freeAt(heap, node->previousFree)->nextFree = node->nextFree;
    freeAt(heap, node->nextFree)->previousFree = node->previousFree;
    if (Marked)
        markTaken(node);
    if (place)
        FIDX_removeat(index, *place);
    else
        FIDX_remove(index, offsetOf(heap, node));
}

// A block takes the list place of a free block next to it in address order.
template <bool Marked = true>
void listReplace(HeapRecord *heap, FreeIndex *index, FreeBlock *old, HeapBlock *block,
                 const FreePlace *place = nullptr)
{
    FreeBlock *node = (FreeBlock *)block;
    uint32_t oldAt = offsetOf(heap, old), at = offsetOf(heap, node);
    uint32_t before = old->previousFree, after = old->nextFree;
    if (Marked)
        markTaken(old);
    node->nextFree = after;
    node->previousFree = before;
    freeAt(heap, before)->nextFree = at;
    freeAt(heap, after)->previousFree = at;
    markFree(heap, block);
    if (place)
        FIDX_changeat(index, *place, at, block->size);
    else
        FIDX_change(index, oldAt, at, block->size);
}

// A free block's extent changed while it kept its list place.
void listResize(HeapRecord *heap, FreeIndex *index, HeapBlock *block, const FreePlace *place = nullptr)
{
    uint32_t at = offsetOf(heap, block);
    block->size = extentOf(heap, block);
    if (place)
        FIDX_changeat(index, *place, at, block->size);
    else
        FIDX_change(index, at, at, block->size);
}

// Links a block into the list between its nearest free blocks, which the
// index named (FIDX_NONE: the head). The list is in address order, so they
// are only written, never read, and a write to a line not in the cache does
// not wait for it.
void linkFree(HeapRecord *heap, FreeBlock *node, uint32_t below, uint32_t above)
{
    uint32_t at = offsetOf(heap, node);
    uint32_t head = headOffset(heap);
    // From locals: after the stores the compiler would read the links back.
    below = below == FIDX_NONE ? head : below;
    above = above == FIDX_NONE ? head : above;
    node->previousFree = below;
    node->nextFree = above;
    freeAt(heap, below)->nextFree = at;
    freeAt(heap, above)->previousFree = at;
}

// Puts a block on the list between the nearest free blocks.
void insertFree(HeapRecord *heap, FreeIndex *index, HeapBlock *block)
{
    markFree(heap, block);
    uint32_t below, above;
    FIDX_insert(index, offsetOf(heap, block), block->size, &below, &above);
    linkFree(heap, (FreeBlock *)block, below, above);
}

// Finds a free block of at least extent bytes, as a walk of the list would:
// the first met, or with MEM_LARGEST the largest (the first met among equals);
// walking from the top with MEM_HIGH. An extent is at least 8 and below the
// heap's span, itself below 2^31.
FreeBlock *findFit(HeapRecord *heap, FreeIndex *index, uint64_t extent, int32_t flags)
{
    bool fromTop = flags & MEM_HIGH;
    uint32_t at = flags & MEM_LARGEST ? FIDX_largest(index, extent, fromTop)
                                      : FIDX_firstfitbounded(index, extent, fromTop);
    return at == FIDX_NONE ? nullptr : freeAt(heap, at);
}

// Makes the header at offset added the block after block in address order.
HeapBlock *linkAfter(HeapRecord *heap, HeapBlock *block, uint32_t added)
{
    HeapBlock *header = blockAt(heap, added);
    header->next = block->next;
    header->previous = offsetOf(heap, block);
    blockAt(heap, block->next)->previous = added;
    block->next = added;
    return header;
}

// Takes the free block the fit search has just found for an allocation of
// extent bytes. What it does not need stays on the list in its place: the
// top part normally, the bottom part for MEM_HIGH. Returns the header the
// caller's data goes behind, which the caller writes as allocated at once.
HeapBlock *take(HeapRecord *heap, FreeIndex *index, FreeBlock *node, uint32_t extent, bool high)
{
    HeapBlock *block = &node->header;
    uint32_t at = offsetOf(heap, block);
    uint32_t whole = extentOf(heap, block);
    // The bottom part a split from the top keeps, on the granularity's step:
    // worked out only for MEM_HIGH.
    auto leftover = [&] { return (whole - extent) & ~(heap->granularity - 1); };
    if (whole <= extent + kSplitSlack || (high && leftover() < sizeof(FreeBlock))) {
        listRemove<false>(heap, index, node, &index->found);
        return block;
    }
    if (!high) {
        listReplace<false>(heap, index, node, linkAfter(heap, block, at + kHeader + extent), &index->found);
        return block;
    }
    HeapBlock *used = linkAfter(heap, block, at + leftover());
    listResize(heap, index, block, &index->found);
    return used;
}

// An allocated block with a free neighbour merges with it: about one free in
// six. Out of line, so that the common insertion does not keep registers
// for it. below and above are the neighbours that are free, at their index
// places. Returns the free block that holds the block now.
__attribute__((noinline)) HeapBlock *mergeFree(HeapRecord *heap, FreeIndex *index, HeapBlock *block,
                                               const FreePlace *below, const FreePlace *above)
{
    uint32_t at = offsetOf(heap, block);
    HeapBlock *next = blockAt(heap, block->next);
    if (below) {
        // The free block below keeps its list place and grows over this one,
        // and over the free block above, which leaves the list. Its entry
        // changes before the one above leaves, which may move entries.
        HeapBlock *previous = blockAt(heap, block->previous);
        uint32_t end = above ? next->next : block->next;
        previous->next = end;
        blockAt(heap, end)->previous = block->previous;
        block->kind = MEM_KIND_TRANSITION;
        listResize(heap, index, previous, below);
        if (above) {
            FreeBlock *node = (FreeBlock *)next;
            freeAt(heap, node->previousFree)->nextFree = node->nextFree;
            freeAt(heap, node->nextFree)->previousFree = node->previousFree;
            markTaken(node);
            FIDX_removeat(index, *above);
        }
        return previous;
    }
    // The block absorbs the free block above and takes its list place.
    block->next = next->next;
    blockAt(heap, block->next)->previous = at;
    listReplace(heap, index, (FreeBlock *)next, block, above);
    return block;
}

// Returns an allocated block to the free list, merged with free neighbours,
// and returns the free block that holds it now. A merged-away header is marked
// in transition, so a second free of it is refused. The free blocks are the
// index's entries, so the nearest entries on either side say which neighbour
// is free without waiting for the neighbours' headers.
HeapBlock *release(HeapRecord *heap, FreeIndex *index, HeapBlock *block)
{
    uint32_t at = offsetOf(heap, block);
    FreePlace place = FIDX_place(index, at), belowAt, aboveAt;
    uint32_t below = FIDX_before(index, place, &belowAt);
    uint32_t above = FIDX_from(index, place, &aboveAt);
    bool previousFree = below == block->previous;
    bool nextFree = above == block->next;
    if (previousFree || nextFree)
        return mergeFree(heap, index, block, previousFree ? &belowAt : nullptr, nextFree ? &aboveAt : nullptr);
    markFree(heap, block);
    FIDX_insertat(index, place, at, block->size);
    linkFree(heap, (FreeBlock *)block, below, above);
    return block;
}

// True when a header inside heap (at + kHeader <= span, as callerHeap found)
// is an allocated block whose neighbours point back at it. A previous header
// below it lies in the heap too, so only the next one's range is checked; the
// neighbours are read only once the links are known to be in range.
bool isAllocatedBlock(const HeapRecord *heap, const HeapBlock *block)
{
    uint32_t at = offsetOf(heap, block);
    uint32_t next = block->next, previous = block->previous;
    if (((at | next | previous) & 3) != 0 || block->kind != MEM_KIND_ALLOCATED || next <= at ||
        previous >= at || next > heap->span - kHeader || g_heap.table[block->flags & MEM_HEAPMASK] != heap)
        return false;
    return (blockAt(heap, next)->previous == at) & (blockAt(heap, previous)->next == at) &
           ((uint64_t)block->size + heap->trailer <= next - at - kHeader);
}

// The heap of a caller's data address, reported as misuse when there is none.
HeapRecord *callerHeap(const void *data, const char *who)
{
    HeapRecord *heap = heapContaining((const void *)((uintptr_t)data - kHeader), kHeader);
    if (!heap)
        DBG_fail(kSite, __LINE__, "%s - %p lies in no heap\n", who, data);
    return heap;
}

void reportNotAllocated(const void *data, const char *who)
{
    DBG_fail(kSite, __LINE__, "%s - %p is not an allocated block\n", who, data);
}

int32_t largestIn(HeapRecord *heap)
{
    if (!heap)
        return 0;
    LockHandle held = heapEnter(heap);
    uint32_t largest = 0;
    uint32_t head = headOffset(heap);
    for (uint32_t at = heap->head.nextFree; at != head; at = freeAt(heap, at)->nextFree) {
        if (freeAt(heap, at)->header.size > largest)
            largest = freeAt(heap, at)->header.size;
    }
    heapLeave(held);
    return (int32_t)largest;
}

} // namespace

// ---- shared with the checker ------------------------------------------------

namespace memheap {

HeapRecord *heapAt(int32_t n)
{
    return n >= 0 && n < MEM_HEAPS ? g_heap.table[n] : nullptr;
}

HeapRecord *heapContaining(const void *address, size_t length)
{
    // A heap may lie inside a block of another: the smallest range is the
    // heap whose blocks are there.
    uintptr_t at = (uintptr_t)address;
    for (int32_t i = 0; i < g_heap.heaps; i++) {
        HeapRecord *heap = g_heap.bysize[i];
        // Below the base the difference wraps past any span.
        uintptr_t from = at - (uintptr_t)baseOf(heap);
        if (length <= heap->span && from <= heap->span - length)
            return heap;
    }
    return nullptr;
}

LockHandle heapEnter(const HeapRecord *heap)
{
    LockHandle lock = __libc_single_threaded ? nullptr : heap->lock;
    if (lock)
        LOCK_enter(lock);
    return lock;
}

void heapLeave(LockHandle held)
{
    if (held)
        LOCK_leave(held);
}

} // namespace memheap

// ---- start-up and shutdown ------------------------------------------------

int32_t MEM_initdefaultheap(void *base, int32_t size)
{
    int32_t free = MEM_createheap(0, "RAM", base, size, 8, 64, 0, false, false, true, nullptr);
    if (!free)
        return 0;
    g_heap.table[1] = g_heap.table[0];
    reorder();
    if (!g_heap.engineBase) {
        g_heap.engineBase = base;
        g_heap.engineSize = size;
    }
    return free;
}

int32_t MEM_init(int32_t size)
{
    if (size <= 0)
        return 0;
    if (g_heap.mapped)
        MEM_shutdown();
    void *base = SYS_mapmemory((size_t)size);
    if (!base)
        return 0;
    g_heap.mapped = base;
    g_heap.mappedSize = size;
    if (!g_heap.exitRegistered) {
        SYS_atexit(MEM_shutdown);
        g_heap.exitRegistered = true;
    }
    return MEM_initdefaultheap(base, size);
}

int32_t MEM_initdefault()
{
    return MEM_init(kEngineDefaultSize);
}

void MEM_shutdown()
{
    for (int32_t n = MEM_HEAPS - 1; n >= 0; n--)
        MEM_destroyheap(n);
    SYS_unmapmemory(g_heap.mapped, (size_t)g_heap.mappedSize);
    g_heap.mapped = nullptr;
    g_heap.mappedSize = 0;
    for (FreeIndex &index : g_heap.index)
        FIDX_release(&index);
    g_heap.engineBase = nullptr;
    g_heap.engineSize = 0;
}

// ---- heaps -----------------------------------------------------------------

int32_t MEM_createheap(int32_t n, const char *name, void *base, int32_t size, int32_t granularity,
                       int32_t alignment, int32_t trailer, bool guard, bool names, bool lock,
                       MemOomCallback oomcallback)
{
    if (n < 0 || n >= MEM_HEAPS) {
        DBG_fail(kSite, __LINE__, "MEM_createheap - heap number %d is not 0 to 15\n", n);
        return 0;
    }
    // Headers and the record's lock word need 8-byte alignment; the guard word
    // needs its 4 bytes of trailer.
    if (!base || (uintptr_t)base % 8 != 0 || !isPowerOfTwo(granularity) || granularity < 4 ||
        !isPowerOfTwo(alignment) || alignment < granularity || trailer < 0 || trailer % 4 != 0 ||
        (guard && trailer < 4) || size <= 0) {
        DBG_fail(kSite, __LINE__, "MEM_createheap - bad parameters for heap %d\n", n);
        return 0;
    }
    uintptr_t start = (uintptr_t)base;
    uint32_t span = (uint32_t)size & ~7u;
    uint64_t firstData = roundUp(start + (uint64_t)trailer + 128, (uint32_t)alignment);
    uint64_t firstAt = firstData - kHeader - start;
    int64_t highAt = (int64_t)span - trailer - 48;
    if (highAt < (int64_t)(firstAt + sizeof(FreeBlock))) {
        DBG_fail(kSite, __LINE__, "MEM_createheap - %d bytes are too few for heap %d\n", size, n);
        return 0;
    }

    if (!FIDX_reset(&g_heap.index[n], (const uint8_t *)base + offsetof(HeapBlock, size), span / 48 + 2)) {
        DBG_fail(kSite, __LINE__, "MEM_createheap - no memory for the free index of heap %d\n", n);
        return 0;
    }

    int32_t flags = n | (guard ? MEM_GUARDED : 0) | (names ? MEM_NAMED : 0);
    HeapRecord *heap = (HeapRecord *)((uint8_t *)base + kHeader);
    std::memset(heap, 0, sizeof *heap);
    heap->span = span;
    heap->high = (uint32_t)highAt;
    heap->granularity = (uint32_t)granularity;
    heap->alignment = (uint32_t)alignment;
    heap->trailer = (uint32_t)trailer;
    heap->flags = (uint32_t)flags | (trailer == 0 && !guard && !names ? kPlainHeap : 0);
    // The record keeps the start of the name, without a NUL when it is 8 long or more.
    if (name)
        std::memcpy(heap->name, name, strnlen(name, sizeof heap->name));
    g_heap.table[n] = heap;
    g_heap.oom[n] = oomcallback;
    reorder();

    // Sentinel names come from the record's 8 bytes, so they always fit the
    // room the sentinels leave for them.
    char lowName[24], highName[24];
    std::snprintf(lowName, sizeof lowName, "%.8s LOW", heap->name);
    std::snprintf(highName, sizeof highName, "%.8s HIGH", heap->name);
    uint32_t firstOffset = (uint32_t)firstAt;
    HeapBlock *low = (HeapBlock *)base;
    writeBlock(low, lowName, 64, heap->trailer, flags | MEM_SENTINEL, MEM_NOLINK, firstOffset);
    HeapBlock *highBlock = blockAt(heap, heap->high);
    writeBlock(highBlock, highName, 0, heap->trailer, flags | MEM_SENTINEL | MEM_HIGH, firstOffset, MEM_NOLINK);
    low->kind = MEM_KIND_SENTINEL;
    highBlock->kind = MEM_KIND_SENTINEL;

    uint32_t head = headOffset(heap);
    heap->head.header = {MEM_KIND_SENTINEL, 0, kHugeSize, MEM_NOLINK, MEM_NOLINK};
    heap->head.nextFree = head;
    heap->head.previousFree = head;
    HeapBlock *first = blockAt(heap, firstOffset);
    first->previous = 0;
    first->next = heap->high;
    insertFree(heap, indexOf(heap), first);
    heap->lock = lock ? LOCK_create() : nullptr;
    return (int32_t)first->size;
}

int32_t MEM_destroyheap(int32_t n)
{
    if (n < 0 || n >= MEM_HEAPS || !g_heap.table[n])
        return 0;
    HeapRecord *heap = g_heap.table[n];
    // An alias (heap 1) only leaves the table; the heap it names stays.
    if ((int32_t)(heap->flags & MEM_HEAPMASK) != n) {
        g_heap.table[n] = nullptr;
        reorder();
        return 1;
    }
    for (HeapRecord *&entry : g_heap.table) {
        if (entry == heap)
            entry = nullptr;
    }
    reorder();
    g_heap.oom[n] = nullptr;
    LOCK_delete(heap->lock);
    std::memset(heap, 0, sizeof *heap);
    return 1;
}

int32_t MEM_freeheapslot()
{
    for (int32_t n = 3; n < MEM_HEAPS; n++) {
        if (!g_heap.table[n])
            return n;
    }
    return MEM_HEAPS;
}

void MEM_resetheaps()
{
    for (int32_t n = 0; n < MEM_HEAPS; n++) {
        g_heap.table[n] = nullptr;
        g_heap.oom[n] = nullptr;
    }
    reorder();
}

void MEM_freeall(int32_t n)
{
    if (n < 0 || n >= MEM_HEAPS || !g_heap.table[n])
        return;
    HeapRecord *heap = g_heap.table[n];
    FreeIndex *index = indexOf(heap);
    LockHandle held = heapEnter(heap);
    uint32_t at = blockAt(heap, 0)->next;
    while (at != heap->high) {
        HeapBlock *block = blockAt(heap, at);
        if (block->kind == MEM_KIND_ALLOCATED)
            block = release(heap, index, block);
        at = block->next;
    }
    heapLeave(held);
}

// ---- blocks ------------------------------------------------------------------

// The allocation and the free fold the helpers of this file into themselves
// (flatten; all but the free's merge, kept out of line): they run on every
// block of the engine, and the calls between the small steps cost about a
// tenth of their instructions.
namespace {

// An allocation in a heap of either kind. A plain heap's block (kPlainHeap)
// is its header's kind, flags and size: the links are already the taken
// block's, and nothing follows the data.
template <bool Plain> inline void *allocate(HeapRecord *heap, const char *name, int32_t size, int32_t flags)
{
    uint64_t extent;
    int32_t blockFlags;
    if constexpr (Plain) {
        uint64_t data = (uint32_t)size < kMinData ? kMinData : (uint32_t)size;
        extent = roundUp(kHeader + data, heap->granularity) - kHeader;
        if (flags & MEM_EXTRA)
            extent += heap->alignment;
        blockFlags = flags & kRequestFlags & ~MEM_CLEARWORD;
    } else {
        blockFlags = (flags & kRequestFlags) | (int32_t)(heap->flags & (MEM_NAMED | MEM_GUARDED));
        if (!name)
            blockFlags &= ~MEM_NAMED;
        extent = extentFor(heap, (uint32_t)size, nameBytes(heap, name), flags);
    }
    LockHandle held = heapEnter(heap);
    FreeIndex *index = indexOf(heap);
    FreeBlock *fit = extent < heap->span ? findFit(heap, index, extent, flags) : nullptr;
    if (!fit) {
        heapLeave(held);
        return nullptr;
    }
    HeapBlock *block = take(heap, index, fit, (uint32_t)extent, flags & MEM_HIGH);
    if constexpr (Plain) {
        block->kind = MEM_KIND_ALLOCATED;
        block->flags = (uint16_t)blockFlags;
        block->size = (uint32_t)size;
    } else {
        writeBlock(block, name, (uint32_t)size, heap->trailer, blockFlags, block->previous, block->next);
    }
    heapLeave(held);
    return block + 1;
}

} // namespace

__attribute__((flatten)) void *MEM_alloc(const char *name, int32_t size, int32_t flags)
{
    HeapRecord *heap = g_heap.table[flags & MEM_HEAPMASK];
    if (!heap || size < 0)
        return nullptr;
    if (heap->flags & kPlainHeap)
        return allocate<true>(heap, name, size, flags);
    return allocate<false>(heap, name, size, flags);
}

void *MEM_reserve(const char *name, int32_t size, int32_t flags)
{
    return MEM_alloc(name, size, flags);
}

__attribute__((flatten)) int32_t MEM_free(void *data)
{
    if (!data)
        return 1;
    HeapRecord *heap = callerHeap(data, "MEM_free");
    if (!heap)
        return 0;
    HeapBlock *block = (HeapBlock *)data - 1;
    LockHandle held = heapEnter(heap);
    if (!isAllocatedBlock(heap, block)) {
        heapLeave(held);
        reportNotAllocated(data, "MEM_free");
        return 0;
    }
    release(heap, indexOf(heap), block);
    heapLeave(held);
    return 1;
}

void *MEM_resize(void *data, int32_t newsize)
{
    if (!data)
        return nullptr;
    HeapRecord *heap = callerHeap(data, "MEM_resize");
    if (!heap)
        return nullptr;
    HeapBlock *block = (HeapBlock *)data - 1;
    LockHandle held = heapEnter(heap);
    if (!isAllocatedBlock(heap, block)) {
        heapLeave(held);
        reportNotAllocated(data, "MEM_resize");
        return nullptr;
    }
    FreeIndex *index = indexOf(heap);
    uint32_t at = offsetOf(heap, block);
    uint8_t *bytes = (uint8_t *)data;
    uint32_t own = extentOf(heap, block);
    // What follows the data moves with its end: guard, trailer and name.
    uint32_t behind = heap->trailer;
    if (block->flags & MEM_NAMED) {
        uint32_t room = own - block->size - heap->trailer;
        behind += (uint32_t)strnlen((const char *)bytes + block->size + heap->trailer, room) + 1;
        if (behind > own - block->size)
            behind = own - block->size;
    }
    uint32_t names = behind - heap->trailer;
    HeapBlock *next = blockAt(heap, block->next);
    bool nextFree = next->kind == MEM_KIND_FREE;
    uint64_t room = own + (nextFree ? kHeader + extentOf(heap, next) : 0);
    uint64_t wanted = newsize == -1 ? 0x40000000u : newsize < (int32_t)kMinData ? kMinData : (uint32_t)newsize;
    uint64_t need = extentFor(heap, wanted, names, block->flags);
    if (need > room) {
        // Only "as much as there is" may come back smaller than asked.
        if (newsize != -1) {
            heapLeave(held);
            return nullptr;
        }
        wanted = room - behind;
        need = room;
    }
    if (nextFree) {
        block->next = next->next;
        listRemove(heap, index, (FreeBlock *)next);
        blockAt(heap, block->next)->previous = at;
    }
    MEM_move(bytes + wanted, bytes + block->size, (int32_t)behind);
    block->size = (uint32_t)wanted;
    if (extentOf(heap, block) > need + kSplitSlack)
        insertFree(heap, index, linkAfter(heap, block, at + kHeader + (uint32_t)need));
    heapLeave(held);
    return data;
}

int32_t MEM_initblock(HeapBlock *header, const char *name, int32_t size, int32_t trailer, int32_t flags,
                      HeapBlock *previous, HeapBlock *next)
{
    HeapRecord *heap = g_heap.table[flags & MEM_HEAPMASK];
    if (!heap || !header || size < 0 || trailer < 0) {
        DBG_fail(kSite, __LINE__, "MEM_initblock - no heap %d for block %p\n", flags & MEM_HEAPMASK, (void *)header);
        return 0;
    }
    return (int32_t)writeBlock(header, name, (uint32_t)size, (uint32_t)trailer, flags,
                               previous ? offsetOf(heap, previous) : MEM_NOLINK,
                               next ? offsetOf(heap, next) : MEM_NOLINK);
}

// ---- free space and accessors --------------------------------------------------

int32_t MEM_largestfree()
{
    return largestIn(g_heap.table[MEM_defaultflags & MEM_HEAPMASK]);
}

int32_t MEM_largestfreein(int32_t n)
{
    return n < 0 || n >= MEM_HEAPS ? 0 : largestIn(g_heap.table[n]);
}

int32_t MEM_totalfree()
{
    HeapRecord *heap = g_heap.table[MEM_defaultflags & MEM_HEAPMASK];
    if (!heap)
        return 0;
    LockHandle held = heapEnter(heap);
    uint64_t total = 0;
    uint32_t head = headOffset(heap);
    for (uint32_t at = heap->head.nextFree; at != head; at = freeAt(heap, at)->nextFree)
        total += freeAt(heap, at)->header.size;
    heapLeave(held);
    return (int32_t)total;
}

int32_t MEM_blocksize(const void *data)
{
    return (int32_t)((const HeapBlock *)data - 1)->size;
}

int32_t MEM_blockflags(const void *data)
{
    return ((const HeapBlock *)data - 1)->flags;
}

const char *MEM_blockname(const void *data)
{
    const HeapBlock *block = (const HeapBlock *)data - 1;
    const HeapRecord *heap = g_heap.table[block->flags & MEM_HEAPMASK];
    if (!heap || !(block->flags & MEM_NAMED))
        return nullptr;
    return (const char *)data + block->size + heap->trailer;
}

int32_t MEM_trailersize(const char *name, int32_t flags)
{
    const HeapRecord *heap = g_heap.table[flags & MEM_HEAPMASK];
    return heap ? (int32_t)(heap->trailer + nameBytes(heap, name)) : 0;
}

int32_t MEM_heaptrailer(int32_t n)
{
    return n >= 0 && n < MEM_HEAPS && g_heap.table[n] ? (int32_t)g_heap.table[n]->trailer : 0;
}
