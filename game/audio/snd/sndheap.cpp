// The sound library's private heap, laid over the client's block: a header
// at the start, the data from there up, and a sorted array of 8-byte block
// descriptors growing down from the end. First fit in address order.
#include "game/audio/snd/sndlib.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr uintptr_t ALIGN = 16;

struct HeapDescriptor {
    uint32_t offset; // from the data base
    uint32_t size;
};

// At the start of the client's block.
struct SoundHeap {
    uint8_t *database;
    HeapDescriptor *top; // descriptor 0 (the lowest block); higher ones below it
    int32_t size;
    int32_t datalimit; // bytes usable for data, less 8 for every live block
    int32_t lowwater;  // smallest room ever left above the newest block
    int32_t count;     // held negative: -1 is one block
};

struct HeapState {
    SoundHeap *heap;
};
HeapState g_heap;

HeapDescriptor &descriptor(SoundHeap *heap, int32_t i)
{
    return *(heap->top - i);
}

int32_t blocks(const SoundHeap *heap)
{
    return -heap->count;
}

int64_t endof(const HeapDescriptor &d)
{
    return (int64_t)d.offset + d.size;
}

} // namespace

int32_t SND_heapinit(void *block, int32_t size)
{
    g_heap.heap = nullptr;
    int32_t usable = size & ~(int32_t)(ALIGN - 1);
    uintptr_t start = reinterpret_cast<uintptr_t>(block);
    uintptr_t base = (start + sizeof(SoundHeap) + ALIGN - 1) & ~(ALIGN - 1);
    int32_t header = (int32_t)(base - start);
    if (!block || usable < header + 64)
        return 0;
    SoundHeap *heap = static_cast<SoundHeap *>(block);
    heap->database = reinterpret_cast<uint8_t *>(base);
    heap->top = reinterpret_cast<HeapDescriptor *>(static_cast<uint8_t *>(block) + usable - sizeof(HeapDescriptor));
    heap->size = usable;
    // Room is kept for the descriptor of the first block.
    heap->datalimit = usable - header - (int32_t)sizeof(HeapDescriptor);
    heap->lowwater = usable - 3;
    heap->count = 0;
    g_heap.heap = heap;
    return 1;
}

void SND_heapforget()
{
    g_heap.heap = nullptr;
}

void *SND_alloc(int32_t size)
{
    SoundHeap *heap = g_heap.heap;
    if (!heap || size <= 0 || size > heap->size)
        return nullptr;
    int32_t n = (size + (int32_t)ALIGN - 1) & ~(int32_t)(ALIGN - 1);
    int32_t count = blocks(heap);
    // The descriptor array grows down by 8 bytes: a block that reaches past
    // the limit it leaves would be overwritten by it.
    if (count > 0 && endof(descriptor(heap, count - 1)) > heap->datalimit)
        return nullptr;
    for (int32_t k = 0; k <= count; k++) {
        int64_t start = k == 0 ? 0 : endof(descriptor(heap, k - 1));
        int64_t end = k < count ? descriptor(heap, k).offset : heap->datalimit;
        if (end > heap->datalimit)
            end = heap->datalimit;
        if (end - start < n)
            continue;
        for (int32_t i = count; i > k; i--)
            descriptor(heap, i) = descriptor(heap, i - 1);
        descriptor(heap, k) = {(uint32_t)start, (uint32_t)n};
        heap->count--;
        heap->datalimit -= (int32_t)sizeof(HeapDescriptor);
        int32_t room = heap->datalimit - (int32_t)start - n;
        if (room < heap->lowwater)
            heap->lowwater = room;
        return heap->database + start;
    }
    return nullptr;
}

int32_t SND_free(void *pointer)
{
    SoundHeap *heap = g_heap.heap;
    if (!heap || !pointer)
        return SND_ERR_BADHANDLE;
    uintptr_t p = reinterpret_cast<uintptr_t>(pointer);
    uintptr_t base = reinterpret_cast<uintptr_t>(heap->database);
    if (p < base || p - base >= (uintptr_t)heap->size)
        return SND_ERR_BADHANDLE;
    uint32_t offset = (uint32_t)(p - base);
    int32_t count = blocks(heap);
    for (int32_t k = 0; k < count; k++) {
        if (descriptor(heap, k).offset != offset)
            continue;
        for (int32_t i = k; i < count - 1; i++)
            descriptor(heap, i) = descriptor(heap, i + 1);
        heap->count++;
        heap->datalimit += (int32_t)sizeof(HeapDescriptor);
        return 0;
    }
    return SND_ERR_BADHANDLE;
}

int32_t SND_heapusage()
{
    SoundHeap *heap = g_heap.heap;
    if (!heap)
        return 0;
    return (int32_t)((int64_t)(heap->size - heap->lowwater) * 100 / heap->size);
}
