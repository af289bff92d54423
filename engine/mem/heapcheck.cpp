// The heap checker: walks a heap's block chain and free list and says what
// is broken, through MEM_lasterror.
#include "engine/mem/heap.h"

#include "engine/mem/heaprecord.h"
#include "platform/vm/vm.h"

#include <cstring>

using namespace memheap;

namespace {

// Returning 0 lets a check record its code and fail in one return statement. A passing check
// leaves MEM_lasterror alone, so the value tells something only after a failure.
int32_t failCheck(int32_t code)
{
    MEM_lasterror = code;
    return 0;
}

// Passes with 2 instead of 1; callers here test only for non-zero.
int32_t checkSentinel(const HeapBlock *block)
{
    return (block->flags & MEM_SENTINEL) ? 2 : failCheck(2);
}

// A free link must name a readable free or sentinel block of the heap.
int32_t checkFreeLink(const HeapRecord *heap, uint32_t offset)
{
    // The range test comes first because the offset may be garbage: MEM_NOLINK, for one, fails on
    // alignment (remainder 3), so no address is formed from it.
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
        // Summed in 64 bits so that a corrupt size cannot wrap. At offset 80 with size 0xFFFFFFFF
        // the sum is 4294967395, beyond any span; in 32 bits it would be 99 and memcmp would read
        // far outside the heap.
        uint64_t guardEnd = (uint64_t)at + kHeader + block->size + sizeof kGuard;
        if (guardEnd > heap->span || std::memcmp((const uint8_t *)(block + 1) + block->size, kGuard, sizeof kGuard) != 0)
            return failCheck(3);
        return 1;
    }
    default:
        return failCheck(4);
    }
}

// What is compared depends on the kind: a free block's free-list neighbours, an allocated block's
// address-order neighbours. A free block's own next is tested only by the walk in checkHeapIn.
int32_t checkLinksIn(const HeapRecord *heap, const HeapBlock *block)
{
    uint32_t at = offsetOf(heap, block);
    switch (block->kind) {
    case MEM_KIND_SENTINEL:
        return checkSentinel(block);
    case MEM_KIND_FREE: {
        const FreeBlock *node = (const FreeBlock *)block;
        // Both offsets are proved in range before either neighbour is read. For the only free
        // block both name the list head, whose two links must then name this block.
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
    // The list head lies inside the LOW sentinel's data, at offset 32, below every block, so it
    // serves as the first lower bound. With free blocks at 80 and 400 the bound goes 32, 80, 400
    // and the walk stops at 32; a block linked to itself fails on 80 <= 80.
    uint32_t head = headOffset(heap);
    uint32_t at = heap->head.nextFree;
    uint32_t bound = head;
    while (isListedFree(heap, at)) {
        if (at <= bound)
            return failCheck(6);
        bound = at;
        at = freeAt(heap, at)->nextFree;
    }
    // The walk stops at the head, which is not of the free kind, but also at a bad link; only the
    // first is a pass. An empty list arrives here at once.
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
        // Tested before next is read, since the HIGH sentinel's next is MEM_NOLINK.
        if (at == heap->high)
            break;
        uint32_t next = block->next;
        // Strictly rising offsets that never pass HIGH guarantee the walk ends, even when corrupt
        // links form a loop.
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

int32_t MEM_checkall()
{
    for (int32_t n = 0; n < MEM_HEAPS; n++) {
        const HeapRecord *heap = heapAt(n);
        // A slot may hold the record of a heap with another number, as heap 1 does for heap 0;
        // such a heap is checked only under its own number.
        if (heap && (int32_t)(heap->flags & MEM_HEAPMASK) == n && !MEM_checkheap(n))
            return 0;
    }
    return 1;
}

int32_t MEM_checkheap(int32_t n)
{
    HeapRecord *heap = heapAt(n);
    if (!heap)
        return 0;
    // Held for the whole walk, because an allocation or free in another thread would change links
    // midway. A failed check still returns through heapLeave.
    LockHandle held = heapEnter(heap);
    int32_t result = checkHeapIn(heap);
    heapLeave(held);
    return result;
}

// Takes no lock itself, unlike MEM_checkheap, so the caller keeps other threads from changing the
// heap.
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
    // Only the head embedded in the heap's record is accepted, not some other node of the list.
    if (!heap || head != &heap->head.header)
        return failCheck(6);
    return checkFreeListIn(heap);
}

int32_t MEM_checkfreeptr(const void *pointer)
{
    // Tests the full 24 bytes, not just the kind, so that the links can be read afterwards too.
    if (!MEM_isvalidptr(pointer, (int32_t)sizeof(FreeBlock), false))
        return failCheck(1);
    uint16_t kind;
    std::memcpy(&kind, pointer, sizeof kind);
    return kind == MEM_KIND_FREE || kind == MEM_KIND_SENTINEL ? 1 : failCheck(1);
}

bool MEM_isvalidptr(const void *address, int32_t length, bool write)
{
    // An empty range passes whatever the address, null included.
    if (length <= 0)
        return true;
    if (!SYS_isreadable(address, (size_t)length))
        return false;
    return !write || SYS_iswritable(address, (size_t)length);
}
