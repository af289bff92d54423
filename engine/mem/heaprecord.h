// The allocator's records inside a heap and the helpers shared by its two
// halves, the allocator (heap.cpp, which owns the heap table) and the checker
// (heapcheck.cpp). Nothing outside engine/mem uses this.
#pragma once

#include "engine/mem/heap.h"
#include "engine/thread/lock.h"

#include <cstddef>
#include <cstdint>

namespace memheap {

constexpr uint32_t kHeader = sizeof(HeapBlock);
constexpr uint8_t kGuard[4] = {'B', 'E', 'N', 'D'};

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
    uint32_t flags;     // heap number, MEM_NAMED, MEM_GUARDED, kPlainHeap
    LockHandle lock;    // null for a heap used by one thread only
};
static_assert(sizeof(FreeBlock) == 24, "a free-list node is a header and two links");
static_assert(sizeof(HeapRecord) == 64, "the record fills the LOW sentinel's 64 data bytes");

// In a record's flags: the heap's blocks have no trailer, names or guard,
// so an allocation there writes the header's first words and nothing after
// the data.
constexpr uint32_t kPlainHeap = 0x10000;

inline uint8_t *baseOf(const HeapRecord *heap)
{
    return (uint8_t *)heap - kHeader;
}

inline HeapBlock *blockAt(const HeapRecord *heap, uint32_t offset)
{
    return (HeapBlock *)(baseOf(heap) + offset);
}

inline FreeBlock *freeAt(const HeapRecord *heap, uint32_t offset)
{
    return (FreeBlock *)(baseOf(heap) + offset);
}

inline uint32_t offsetOf(const HeapRecord *heap, const void *block)
{
    return (uint32_t)((const uint8_t *)block - baseOf(heap));
}

inline uint32_t headOffset(const HeapRecord *heap)
{
    return offsetOf(heap, &heap->head);
}

// The data bytes up to the next header.
inline uint32_t extentOf(const HeapRecord *heap, const HeapBlock *block)
{
    return block->next - offsetOf(heap, block) - kHeader;
}

// True when offset names a 4-byte aligned place with room for length bytes in the heap.
inline bool inHeap(const HeapRecord *heap, uint32_t offset, uint32_t length)
{
    return offset % 4 == 0 && offset <= heap->span && length <= heap->span - offset;
}

// Table entry n, null when empty or outside 0 to 15.
HeapRecord *heapAt(int32_t n);

// The heap whose range holds [address, address + length), or null.
HeapRecord *heapContaining(const void *address, size_t length);

// Takes the heap's lock and returns it, for heapLeave; null when none was
// taken: the heap has no lock, or the process runs one thread only (the C
// library's own record, false from the first thread started on), so no other
// thread can be inside the heap. Taking and leaving a lock are two atomic
// exchanges, each of which waits for every store before it: about a third of
// an allocation and a free, which one thread need not pay.
LockHandle heapEnter(const HeapRecord *heap);
void heapLeave(LockHandle held);

} // namespace memheap
