// Named heaps and the block allocator: sixteen heap slots, each one memory
// range carved into named blocks with a 16-byte header and an optional trailer.
#pragma once

#include <cstdint>

// The header in front of every block. Links are 32-bit byte offsets from the
// heap's base (the LOW sentinel's header), so the header stays 16 bytes on a
// 64-bit machine; MEM_NOLINK marks the LOW sentinel's previous and the HIGH
// sentinel's next block.
struct HeapBlock {
    uint16_t kind;
    uint16_t flags;
    uint32_t size;     // allocated: the size asked for; free: the whole data extent
    uint32_t next;     // the following header in address order
    uint32_t previous; // the preceding header in address order
};
static_assert(sizeof(HeapBlock) == 16, "a block header is 16 bytes");

constexpr uint32_t MEM_NOLINK = 0xFFFFFFFFu;

// Block kinds.
constexpr uint16_t MEM_KIND_ALLOCATED = 0x424D;
constexpr uint16_t MEM_KIND_FREE = 0x4246;
constexpr uint16_t MEM_KIND_SENTINEL = 0x4253;
constexpr uint16_t MEM_KIND_TRANSITION = 0x424F;

// Flags of a request and of a block.
constexpr int32_t MEM_HEAPMASK = 0x000F;   // heap number
constexpr int32_t MEM_HIGH = 0x0010;       // from the high end of the heap
constexpr int32_t MEM_LARGEST = 0x0020;    // the largest fitting free block
constexpr int32_t MEM_EXTRA = 0x0040;      // the heap's extra size is added
constexpr int32_t MEM_NAMED = 0x0100;      // the name follows the trailer
constexpr int32_t MEM_GUARDED = 0x0200;    // "BEND" follows the data
constexpr int32_t MEM_CLEARWORD = 0x0800;  // trailer bytes 12-15 were cleared
constexpr int32_t MEM_ONFREELIST = 0x4000; // the block is on the free list
constexpr int32_t MEM_SENTINEL = 0x8000;   // LOW or HIGH end of a heap

constexpr int32_t MEM_HEAPS = 16;

// Given at creation and kept with the heap for its owner; the allocator never calls it.
using MemOomCallback = void (*)();

// Flags that engine modules without a heap of their own pass to MEM_alloc
// (0: heap 0, low end).
extern int32_t MEM_defaultflags;

// The checker's last error: 1 a free link points at unreadable memory or at a
// block neither free nor sentinel; 2 sentinel kind without the sentinel flag;
// 3 guard word overwritten; 4 unknown kind; 5 a neighbour does not point back;
// 6 free list broken.
extern int32_t MEM_lasterror;

// Start-up and shutdown. MEM_init maps size bytes, registers MEM_shutdown to
// run at exit and creates heap 0 "RAM" over them; it returns the free size, 0
// when the memory cannot be had. MEM_initdefault does the same with 32 MB, for
// programs that choose no screen mode.
int32_t MEM_init(int32_t size);
int32_t MEM_initdefault();
int32_t MEM_initdefaultheap(void *base, int32_t size);
void MEM_shutdown();

// Allocation. MEM_alloc returns the data address of a new block, null when
// nothing fits, size is negative or heap flags & 15 does not exist (heap 1 is
// heap 0); MEM_reserve is the same entry. MEM_CLEARWORD is kept only where the
// heap's trailer has 16 bytes.
void *MEM_alloc(const char *name, int32_t size, int32_t flags);
void *MEM_reserve(const char *name, int32_t size, int32_t flags);

// Frees a block (null does nothing) and returns 1. Anything that is not an
// allocated block of a heap is reported through the abort slot, left
// untouched, and gives 0.
int32_t MEM_free(void *data);

// Resizes a block in place and returns its address; guard word and name move
// to the new end. A newsize below 8 counts as 8; -1 takes as much as the block
// and a free block after it hold. A size that does not fit gives null and
// leaves the block as it was; so does misuse, reported as for MEM_free.
void *MEM_resize(void *data, int32_t newsize);

// Heaps. MEM_createheap returns the size of the one free block it leaves, 0
// when the parameters cannot make a heap (reported through the abort slot).
int32_t MEM_createheap(int32_t n, const char *name, void *base, int32_t size, int32_t granularity,
                       int32_t alignment, int32_t trailer, bool guard, bool names, bool lock,
                       MemOomCallback oomcallback);
int32_t MEM_destroyheap(int32_t n);
int32_t MEM_freeheapslot();
void MEM_resetheaps();
void MEM_freeall(int32_t n);

// Free space: of the heap MEM_defaultflags names, or of heap n.
int32_t MEM_largestfree();
int32_t MEM_largestfreein(int32_t n);
int32_t MEM_totalfree();

// Accessors on a block's data address.
int32_t MEM_blocksize(const void *data);
int32_t MEM_blockflags(const void *data);
const char *MEM_blockname(const void *data);
int32_t MEM_trailersize(const char *name, int32_t flags);
int32_t MEM_heaptrailer(int32_t n);

// Writes an allocated block's header, guard word, cleared trailer word and
// name; the header must lie in the heap that flags name. Returns the bytes used
// from the header to the end of the name.
int32_t MEM_initblock(HeapBlock *header, const char *name, int32_t size, int32_t trailer, int32_t flags,
                      HeapBlock *previous, HeapBlock *next);

// Checking. Each check returns non-zero when it passes and sets MEM_lasterror
// when it fails.
int32_t MEM_checkall();
int32_t MEM_checkheap(int32_t n);
int32_t MEM_checkblock(const HeapBlock *header);
int32_t MEM_checklinks(const HeapBlock *header);
int32_t MEM_checkfreelist(const HeapBlock *head);
int32_t MEM_checkfreeptr(const void *pointer);
bool MEM_isvalidptr(const void *address, int32_t length, bool write);
