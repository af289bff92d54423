// The block allocator: the heap table, the heap records kept in each heap's
// LOW sentinel, the address-ordered free lists and the heap checker.
#include "engine/mem/heap.h"

#include "engine/debug/abort.h"
#include "engine/mem/move.h"
#include "engine/sys/sys.h"
#include "platform/vm/vm.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>

int32_t MEM_defaultflags = 0;
int32_t MEM_lasterror = 0;

namespace {

constexpr const char *kSite = "mem\\heap";
constexpr uint32_t kHeader = sizeof(HeapBlock);
constexpr uint32_t kMinData = 8;
// Remainders up to this size stay inside a block, so the free list does not
// fill with slivers.
constexpr uint32_t kSplitSlack = 64;
constexpr uint32_t kHugeSize = 0x7FFFFFFF;
constexpr int32_t kEngineDefaultSize = 32 * 1024 * 1024;
constexpr int32_t kRequestFlags = MEM_HEAPMASK | MEM_HIGH | MEM_LARGEST | MEM_EXTRA | MEM_CLEARWORD;
constexpr uint8_t kGuard[4] = {'B', 'E', 'N', 'D'};

using HeapLock = std::recursive_mutex;

// A free block's data begins with its two free-list links.
struct FreeBlock {
    HeapBlock header;
    uint32_t nextFree;
    uint32_t previousFree;
};

// A heap's record: the 64 data bytes of its LOW sentinel, so the LOW header is
// the heap's base, 16 bytes before the record.
struct HeapRecord {
    char name[8];       // the start of the heap's name
    uint32_t span;      // bytes from the base to the end of the heap's range
    uint32_t high;      // offset of the HIGH sentinel
    FreeBlock head;     // FreeListHead: the circular free list runs through it
    uint32_t granularity;
    uint32_t alignment; // also the extra size of MEM_EXTRA
    uint32_t trailer;
    uint32_t flags;     // heap number, MEM_NAMED, MEM_GUARDED
    HeapLock *lock;     // null for a heap used by one thread only
};
static_assert(sizeof(FreeBlock) == 24, "a free-list node is a header and two links");
static_assert(sizeof(HeapRecord) == 64, "the record fills the LOW sentinel's 64 data bytes");

struct HeapState {
    HeapRecord *table[MEM_HEAPS] = {};
    MemOomCallback oom[MEM_HEAPS] = {};
    HeapLock locks[MEM_HEAPS];
    void *engineBase = nullptr; // the range heap 0 was first made over
    int32_t engineSize = 0;
    void *mapped = nullptr;     // what MEM_init mapped, returned at shutdown
    int32_t mappedSize = 0;
    bool exitRegistered = false;
};
HeapState g_heap;

// These two stand in for the engine's critical section (LOCK_enter and
// LOCK_leave) until the lock module takes over.
void heapEnter(HeapRecord *heap)
{
    if (heap->lock)
        heap->lock->lock();
}

void heapLeave(HeapRecord *heap)
{
    if (heap->lock)
        heap->lock->unlock();
}

uint8_t *baseOf(const HeapRecord *heap)
{
    return (uint8_t *)heap - kHeader;
}

HeapBlock *blockAt(const HeapRecord *heap, uint32_t offset)
{
    return (HeapBlock *)(baseOf(heap) + offset);
}

FreeBlock *freeAt(const HeapRecord *heap, uint32_t offset)
{
    return (FreeBlock *)(baseOf(heap) + offset);
}

uint32_t offsetOf(const HeapRecord *heap, const void *block)
{
    return (uint32_t)((const uint8_t *)block - baseOf(heap));
}

uint32_t headOffset(const HeapRecord *heap)
{
    return offsetOf(heap, &heap->head);
}

// The data bytes up to the next header.
uint32_t extentOf(const HeapRecord *heap, const HeapBlock *block)
{
    return block->next - offsetOf(heap, block) - kHeader;
}

uint64_t roundUp(uint64_t value, uint32_t power)
{
    return (value + power - 1) & ~(uint64_t)(power - 1);
}

bool isPowerOfTwo(int32_t value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// The heap whose range holds [address, address + length), or null.
HeapRecord *heapContaining(const void *address, size_t length)
{
    uintptr_t at = (uintptr_t)address;
    for (HeapRecord *heap : g_heap.table) {
        if (!heap)
            continue;
        uintptr_t base = (uintptr_t)baseOf(heap);
        if (at >= base && at - base <= heap->span && length <= heap->span - (at - base))
            return heap;
    }
    return nullptr;
}

// True when offset names a 4-byte aligned place with room for length bytes in the heap.
bool inHeap(const HeapRecord *heap, uint32_t offset, uint32_t length)
{
    return offset % 4 == 0 && offset <= heap->span && length <= heap->span - offset;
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
    header->kind = MEM_KIND_ALLOCATED;
    header->flags = (uint16_t)flags;
    header->size = size;
    header->next = next;
    header->previous = previous;
    uint8_t *end = (uint8_t *)(header + 1) + size;
    if (flags & MEM_GUARDED)
        std::memcpy(end, kGuard, sizeof kGuard);
    // Only a trailer of 16 bytes or more has a fourth word of its own; anywhere
    // else the word would be the name or the next block's header.
    if ((flags & MEM_CLEARWORD) && trailer >= 16)
        std::memset(end + 12, 0, 4);
    uint32_t used = kHeader + size + trailer;
    if ((flags & MEM_NAMED) && name) {
        uint32_t length = (uint32_t)std::strlen(name) + 1;
        std::memcpy(end + trailer, name, length);
        used += length;
    }
    return used;
}

void unlinkFree(HeapRecord *heap, FreeBlock *block)
{
    freeAt(heap, block->previousFree)->nextFree = block->nextFree;
    freeAt(heap, block->nextFree)->previousFree = block->previousFree;
    block->header.kind = MEM_KIND_TRANSITION;
    block->header.flags &= (uint16_t)~MEM_ONFREELIST;
}

// Links a block into the address-ordered free list, walking from whichever end
// of the list lies nearer to it, and marks it free over its whole extent.
void insertFree(HeapRecord *heap, HeapBlock *block)
{
    FreeBlock *node = (FreeBlock *)block;
    uint32_t at = offsetOf(heap, node);
    uint32_t head = headOffset(heap);
    uint32_t before = head, after = head;
    uint32_t lowest = heap->head.nextFree, highest = heap->head.previousFree;
    if (lowest != head) {
        if (at > lowest + (highest - lowest) / 2) {
            before = highest;
            while (before != head && before > at) {
                after = before;
                before = freeAt(heap, before)->previousFree;
            }
        } else {
            after = lowest;
            while (after != head && after < at) {
                before = after;
                after = freeAt(heap, after)->nextFree;
            }
        }
    }
    node->nextFree = after;
    node->previousFree = before;
    freeAt(heap, before)->nextFree = at;
    freeAt(heap, after)->previousFree = at;
    node->header.kind = MEM_KIND_FREE;
    node->header.flags = (uint16_t)((heap->flags & MEM_HEAPMASK) | MEM_ONFREELIST);
    node->header.size = extentOf(heap, block);
}

// Walks the free list for a block of at least extent bytes: the first met, or
// with MEM_LARGEST the largest (the first met among equals); from the top with MEM_HIGH.
FreeBlock *findFit(HeapRecord *heap, uint64_t extent, int32_t flags)
{
    uint32_t head = headOffset(heap);
    bool downward = flags & MEM_HIGH;
    FreeBlock *best = nullptr;
    uint32_t at = downward ? heap->head.previousFree : heap->head.nextFree;
    while (at != head) {
        FreeBlock *node = freeAt(heap, at);
        if (node->header.size >= extent) {
            if (!(flags & MEM_LARGEST))
                return node;
            if (!best || node->header.size > best->header.size)
                best = node;
        }
        at = downward ? node->previousFree : node->nextFree;
    }
    return best;
}

// Splits what a block taken off the free list does not need back onto the
// list: the top part normally, the bottom part for MEM_HIGH. Returns the header
// the caller's data goes behind.
HeapBlock *carve(HeapRecord *heap, HeapBlock *block, uint32_t extent, bool high)
{
    uint32_t at = offsetOf(heap, block);
    uint32_t whole = extentOf(heap, block);
    if (whole <= extent + kSplitSlack)
        return block;
    if (!high) {
        uint32_t restAt = at + kHeader + extent;
        HeapBlock *rest = blockAt(heap, restAt);
        rest->next = block->next;
        rest->previous = at;
        blockAt(heap, block->next)->previous = restAt;
        block->next = restAt;
        insertFree(heap, rest);
        return block;
    }
    uint32_t leftover = (whole - extent) & ~(heap->granularity - 1);
    if (leftover < sizeof(FreeBlock))
        return block;
    uint32_t usedAt = at + leftover;
    HeapBlock *used = blockAt(heap, usedAt);
    used->next = block->next;
    used->previous = at;
    blockAt(heap, block->next)->previous = usedAt;
    block->next = usedAt;
    insertFree(heap, block);
    return used;
}

// Returns an allocated block to the free list, merged with free neighbours,
// and returns the free block that holds it now. A merged-away header is marked
// in transition, so a second free of it is refused.
HeapBlock *release(HeapRecord *heap, HeapBlock *block)
{
    uint32_t at = offsetOf(heap, block);
    HeapBlock *previous = blockAt(heap, block->previous);
    HeapBlock *next = blockAt(heap, block->next);
    bool previousFree = previous->kind == MEM_KIND_FREE;
    bool nextFree = next->kind == MEM_KIND_FREE;
    if (nextFree && !previousFree) {
        // The block takes the place of the free block above it in the list.
        FreeBlock *node = (FreeBlock *)block;
        FreeBlock *above = (FreeBlock *)next;
        node->nextFree = above->nextFree;
        node->previousFree = above->previousFree;
        freeAt(heap, node->previousFree)->nextFree = at;
        freeAt(heap, node->nextFree)->previousFree = at;
        block->next = next->next;
        blockAt(heap, block->next)->previous = at;
        next->kind = MEM_KIND_TRANSITION;
        block->kind = MEM_KIND_FREE;
        block->flags = (uint16_t)((heap->flags & MEM_HEAPMASK) | MEM_ONFREELIST);
        block->size = extentOf(heap, block);
        return block;
    }
    if (!previousFree) {
        insertFree(heap, block);
        return block;
    }
    // The free block below keeps its place in the list and grows over this one
    // (and over the free block above, which leaves the list).
    uint32_t end = block->next;
    if (nextFree) {
        unlinkFree(heap, (FreeBlock *)next);
        end = next->next;
    }
    previous->next = end;
    blockAt(heap, end)->previous = block->previous;
    previous->size = extentOf(heap, previous);
    block->kind = MEM_KIND_TRANSITION;
    return previous;
}

// True when a header inside heap is an allocated block whose neighbours point back at it.
bool isAllocatedBlock(const HeapRecord *heap, const HeapBlock *block)
{
    uint32_t at = offsetOf(heap, block);
    if (at % 4 != 0 || block->kind != MEM_KIND_ALLOCATED || g_heap.table[block->flags & MEM_HEAPMASK] != heap)
        return false;
    if (block->next <= at || block->previous >= at || !inHeap(heap, block->next, kHeader) ||
        !inHeap(heap, block->previous, kHeader))
        return false;
    return blockAt(heap, block->next)->previous == at && blockAt(heap, block->previous)->next == at &&
           (uint64_t)block->size + heap->trailer <= extentOf(heap, block);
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
    heapEnter(heap);
    uint32_t largest = 0;
    uint32_t head = headOffset(heap);
    for (uint32_t at = heap->head.nextFree; at != head; at = freeAt(heap, at)->nextFree) {
        if (freeAt(heap, at)->header.size > largest)
            largest = freeAt(heap, at)->header.size;
    }
    heapLeave(heap);
    return (int32_t)largest;
}

// ---- checker ------------------------------------------------------------

int32_t failCheck(int32_t code)
{
    MEM_lasterror = code;
    return 0;
}

int32_t checkSentinel(const HeapBlock *block)
{
    return (block->flags & MEM_SENTINEL) ? 2 : failCheck(2);
}

// A free link must name a readable free or sentinel block of the heap.
int32_t checkFreeLink(const HeapRecord *heap, uint32_t offset)
{
    if (!inHeap(heap, offset, sizeof(FreeBlock)))
        return failCheck(1);
    return MEM_checkfreeptr(blockAt(heap, offset));
}

int32_t checkBlockIn(const HeapRecord *heap, const HeapBlock *block)
{
    switch (block->kind) {
    case MEM_KIND_SENTINEL:
        return checkSentinel(block);
    case MEM_KIND_FREE: {
        const FreeBlock *node = (const FreeBlock *)block;
        if (!(block->flags & MEM_ONFREELIST))
            return 0;
        return checkFreeLink(heap, node->nextFree) && checkFreeLink(heap, node->previousFree) ? 1 : 0;
    }
    case MEM_KIND_ALLOCATED: {
        if (!(block->flags & MEM_GUARDED))
            return 2;
        uint32_t at = offsetOf(heap, block);
        uint64_t guardEnd = (uint64_t)at + kHeader + block->size + sizeof kGuard;
        if (guardEnd > heap->span || std::memcmp((const uint8_t *)(block + 1) + block->size, kGuard, sizeof kGuard) != 0)
            return failCheck(3);
        return 1;
    }
    default:
        return failCheck(4);
    }
}

int32_t checkLinksIn(const HeapRecord *heap, const HeapBlock *block)
{
    uint32_t at = offsetOf(heap, block);
    switch (block->kind) {
    case MEM_KIND_SENTINEL:
        return checkSentinel(block);
    case MEM_KIND_FREE: {
        const FreeBlock *node = (const FreeBlock *)block;
        if (!inHeap(heap, node->nextFree, sizeof(FreeBlock)) || !inHeap(heap, node->previousFree, sizeof(FreeBlock)))
            return failCheck(5);
        if (freeAt(heap, node->nextFree)->previousFree != at || freeAt(heap, node->previousFree)->nextFree != at)
            return failCheck(5);
        return 1;
    }
    case MEM_KIND_ALLOCATED:
        if (!inHeap(heap, block->next, kHeader) || !inHeap(heap, block->previous, kHeader))
            return failCheck(5);
        if (blockAt(heap, block->next)->previous != at || blockAt(heap, block->previous)->next != at)
            return failCheck(5);
        return 1;
    default:
        return failCheck(4);
    }
}

// A block the free-list walk may step over: on the list and inside the heap.
bool isListedFree(const HeapRecord *heap, uint32_t offset)
{
    if (!inHeap(heap, offset, sizeof(FreeBlock)))
        return false;
    const HeapBlock *block = blockAt(heap, offset);
    return block->kind == MEM_KIND_FREE && (block->flags & MEM_ONFREELIST);
}

// Both directions of the list must run over free blocks in address order and
// come back to the head. Requiring the order also bounds the walks.
int32_t checkFreeListIn(const HeapRecord *heap)
{
    uint32_t head = headOffset(heap);
    uint32_t at = heap->head.nextFree;
    uint32_t bound = head;
    while (isListedFree(heap, at)) {
        if (at <= bound)
            return failCheck(6);
        bound = at;
        at = freeAt(heap, at)->nextFree;
    }
    if (at != head)
        return failCheck(6);
    at = heap->head.previousFree;
    bound = heap->span;
    while (isListedFree(heap, at)) {
        if (at >= bound)
            return failCheck(6);
        bound = at;
        at = freeAt(heap, at)->previousFree;
    }
    return at == head ? 1 : failCheck(6);
}

int32_t checkHeapIn(HeapRecord *heap)
{
    uint32_t at = 0;
    for (;;) {
        const HeapBlock *block = blockAt(heap, at);
        if (!checkBlockIn(heap, block) || !checkLinksIn(heap, block))
            return 0;
        if (at == heap->high)
            break;
        uint32_t next = block->next;
        if (next <= at || next > heap->high || next % 4 != 0)
            return failCheck(5);
        at = next;
    }
    return checkFreeListIn(heap);
}

// The heap a checked header lies in; an address outside every heap counts as
// a block of no known kind.
const HeapRecord *checkedHeap(const void *header)
{
    const HeapRecord *heap = heapContaining(header, kHeader);
    if (!heap || offsetOf(heap, header) % 4 != 0) {
        MEM_lasterror = 4;
        return nullptr;
    }
    return heap;
}

} // namespace

// ---- start-up and shutdown ------------------------------------------------

int32_t MEM_initdefaultheap(void *base, int32_t size)
{
    int32_t free = MEM_createheap(0, "RAM", base, size, 8, 64, 0, false, false, true, nullptr);
    if (!free)
        return 0;
    g_heap.table[1] = g_heap.table[0];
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

    int32_t flags = n | (guard ? MEM_GUARDED : 0) | (names ? MEM_NAMED : 0);
    HeapRecord *heap = (HeapRecord *)((uint8_t *)base + kHeader);
    std::memset(heap, 0, sizeof *heap);
    heap->span = span;
    heap->high = (uint32_t)highAt;
    heap->granularity = (uint32_t)granularity;
    heap->alignment = (uint32_t)alignment;
    heap->trailer = (uint32_t)trailer;
    heap->flags = (uint32_t)flags;
    // The record keeps the start of the name, without a NUL when it is 8 long or more.
    if (name)
        std::memcpy(heap->name, name, strnlen(name, sizeof heap->name));
    g_heap.table[n] = heap;
    g_heap.oom[n] = oomcallback;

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
    insertFree(heap, first);
    heap->lock = lock ? &g_heap.locks[n] : nullptr;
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
        return 1;
    }
    for (HeapRecord *&entry : g_heap.table) {
        if (entry == heap)
            entry = nullptr;
    }
    g_heap.oom[n] = nullptr;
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
}

void MEM_freeall(int32_t n)
{
    if (n < 0 || n >= MEM_HEAPS || !g_heap.table[n])
        return;
    HeapRecord *heap = g_heap.table[n];
    heapEnter(heap);
    uint32_t at = blockAt(heap, 0)->next;
    while (at != heap->high) {
        HeapBlock *block = blockAt(heap, at);
        if (block->kind == MEM_KIND_ALLOCATED)
            block = release(heap, block);
        at = block->next;
    }
    heapLeave(heap);
}

// ---- blocks ------------------------------------------------------------------

void *MEM_alloc(const char *name, int32_t size, int32_t flags)
{
    HeapRecord *heap = g_heap.table[flags & MEM_HEAPMASK];
    if (!heap || size < 0)
        return nullptr;
    int32_t blockFlags = (flags & kRequestFlags) | (int32_t)(heap->flags & (MEM_NAMED | MEM_GUARDED));
    if (!name)
        blockFlags &= ~MEM_NAMED;
    if (heap->trailer < 16)
        blockFlags &= ~MEM_CLEARWORD;
    uint64_t extent = extentFor(heap, (uint32_t)size, nameBytes(heap, name), flags);
    heapEnter(heap);
    FreeBlock *fit = extent < heap->span ? findFit(heap, extent, flags) : nullptr;
    if (!fit) {
        heapLeave(heap);
        return nullptr;
    }
    unlinkFree(heap, fit);
    HeapBlock *block = carve(heap, &fit->header, (uint32_t)extent, flags & MEM_HIGH);
    writeBlock(block, name, (uint32_t)size, heap->trailer, blockFlags, block->previous, block->next);
    heapLeave(heap);
    return block + 1;
}

void *MEM_reserve(const char *name, int32_t size, int32_t flags)
{
    return MEM_alloc(name, size, flags);
}

int32_t MEM_free(void *data)
{
    if (!data)
        return 1;
    HeapRecord *heap = callerHeap(data, "MEM_free");
    if (!heap)
        return 0;
    HeapBlock *block = (HeapBlock *)data - 1;
    heapEnter(heap);
    if (!isAllocatedBlock(heap, block)) {
        heapLeave(heap);
        reportNotAllocated(data, "MEM_free");
        return 0;
    }
    release(heap, block);
    heapLeave(heap);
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
    heapEnter(heap);
    if (!isAllocatedBlock(heap, block)) {
        heapLeave(heap);
        reportNotAllocated(data, "MEM_resize");
        return nullptr;
    }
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
            heapLeave(heap);
            return nullptr;
        }
        wanted = room - behind;
        need = room;
    }
    if (nextFree) {
        unlinkFree(heap, (FreeBlock *)next);
        block->next = next->next;
        blockAt(heap, block->next)->previous = at;
        next->kind = MEM_KIND_TRANSITION;
    }
    MEM_move(bytes + wanted, bytes + block->size, (int32_t)behind);
    block->size = (uint32_t)wanted;
    if (extentOf(heap, block) > need + kSplitSlack) {
        uint32_t restAt = at + kHeader + (uint32_t)need;
        HeapBlock *rest = blockAt(heap, restAt);
        rest->next = block->next;
        rest->previous = at;
        blockAt(heap, block->next)->previous = restAt;
        block->next = restAt;
        insertFree(heap, rest);
    }
    heapLeave(heap);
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
    heapEnter(heap);
    uint64_t total = 0;
    uint32_t head = headOffset(heap);
    for (uint32_t at = heap->head.nextFree; at != head; at = freeAt(heap, at)->nextFree)
        total += freeAt(heap, at)->header.size;
    heapLeave(heap);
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

// ---- checking ------------------------------------------------------------------

int32_t MEM_checkall()
{
    for (int32_t n = 0; n < MEM_HEAPS; n++) {
        const HeapRecord *heap = g_heap.table[n];
        if (heap && (int32_t)(heap->flags & MEM_HEAPMASK) == n && !MEM_checkheap(n))
            return 0;
    }
    return 1;
}

int32_t MEM_checkheap(int32_t n)
{
    if (n < 0 || n >= MEM_HEAPS || !g_heap.table[n])
        return 0;
    HeapRecord *heap = g_heap.table[n];
    heapEnter(heap);
    int32_t result = checkHeapIn(heap);
    heapLeave(heap);
    return result;
}

int32_t MEM_checkblock(const HeapBlock *header)
{
    const HeapRecord *heap = checkedHeap(header);
    return heap ? checkBlockIn(heap, header) : 0;
}

int32_t MEM_checklinks(const HeapBlock *header)
{
    const HeapRecord *heap = checkedHeap(header);
    return heap ? checkLinksIn(heap, header) : 0;
}

int32_t MEM_checkfreelist(const HeapBlock *head)
{
    const HeapRecord *heap = heapContaining(head, sizeof(FreeBlock));
    if (!heap || head != &heap->head.header)
        return failCheck(6);
    return checkFreeListIn(heap);
}

int32_t MEM_checkfreeptr(const void *pointer)
{
    if (!MEM_isvalidptr(pointer, (int32_t)sizeof(FreeBlock), false))
        return failCheck(1);
    uint16_t kind;
    std::memcpy(&kind, pointer, sizeof kind);
    return kind == MEM_KIND_FREE || kind == MEM_KIND_SENTINEL ? 1 : failCheck(1);
}

bool MEM_isvalidptr(const void *address, int32_t length, bool write)
{
    if (length <= 0)
        return true;
    if (!SYS_isreadable(address, (size_t)length))
        return false;
    return !write || SYS_iswritable(address, (size_t)length);
}
