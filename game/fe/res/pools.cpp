// The front end's pools and folders. "FERESPERM" is a block of the main heap
// made a heap of its own for the run; "FERESTEMP" is a mapped region made a
// heap for one stay and dropped whole at its end, so nothing of a stay can
// leak into the next.
#include "game/fe/res/feres.h"

#include "engine/mem/heap.h"
#include "game/fe/res/resinternal.h"
#include "game/fe/res/tex.h"
#include "platform/vm/vm.h"

#include <cstring>

namespace {

constexpr int32_t NONHEAP_FLAGS = 0x0F00;
constexpr int32_t POOL_GRANULARITY = 16;
constexpr int32_t POOL_ALIGNMENT = 16;
constexpr int32_t POOL_TRAILER = 16;
constexpr int32_t NO_HEAP = -1;

struct PoolState {
    void *permblock = nullptr;
    int32_t permheap = 0;
    void *tempregion = nullptr;
    int32_t tempsize = 0;
    int32_t tempheap = NO_HEAP;
    char *paths[FERES_PATHS] = {};
    int32_t busy = 0;
};
PoolState g_pools;

void freepath(int n)
{
    FERES_free(g_pools.paths[n]);
    g_pools.paths[n] = nullptr;
}

// From the permanent pool when there is one, else the temporary one.
char *storepath(const char *path)
{
    if (!path)
        path = "";
    int32_t size = (int32_t)std::strlen(path) + 1;
    char *block = static_cast<char *>(FERES_alloc("FERESPATH", size, g_pools.permheap));
    if (block)
        std::memcpy(block, path, (size_t)size);
    return block;
}

void destroytemp()
{
    if (g_pools.tempheap == NO_HEAP)
        return;
    if (g_pools.tempregion) {
        MEM_destroyheap(g_pools.tempheap);
        SYS_unmapmemory(g_pools.tempregion, (size_t)g_pools.tempsize);
    }
    g_pools.tempregion = nullptr;
    g_pools.tempsize = 0;
    g_pools.tempheap = NO_HEAP;
}

} // namespace

void FERES_init(int32_t permanentsize, const char *common, const char *art, const char *user)
{
    if (permanentsize > 0 && !g_pools.permblock) {
        int32_t n = MEM_freeheapslot();
        void *block = n < MEM_HEAPS ? MEM_alloc("FERESPERM", permanentsize, 0) : nullptr;
        if (block) {
            std::memset(block, 0, (size_t)permanentsize);
            if (MEM_createheap(n, "FERESPERM", block, permanentsize, POOL_GRANULARITY, POOL_ALIGNMENT,
                               POOL_TRAILER, false, false, true, nullptr)) {
                g_pools.permblock = block;
                g_pools.permheap = n;
            } else {
                MEM_free(block);
            }
        }
    }
    FERES_setPath(FERES_ARTPATH, art);
    FERES_setPath(FERES_COMMONPATH, common);
    FERES_setPath(FERES_USERPATH, user);
    FERES_installDefaultHooks();
}

void FERES_shutdown()
{
    FERES_freeTempPool();
    for (int n = 0; n < FERES_PATHS; n++)
        freepath(n);
    if (g_pools.permblock) {
        MEM_destroyheap(g_pools.permheap);
        MEM_free(g_pools.permblock);
    }
    g_pools.permblock = nullptr;
    g_pools.permheap = 0;
}

void FERES_createTempPool(int32_t size)
{
    destroytemp();
    FERES_forgetRequests();
    TEX_forgetPending();
    int32_t n = MEM_freeheapslot();
    if (n >= MEM_HEAPS || size <= 0)
        return;
    // The number is taken even when the region is refused: allocations from
    // a pool that is missing then fail instead of landing elsewhere.
    g_pools.tempheap = n;
    void *region = SYS_mapmemory((size_t)size);
    if (!region)
        return;
    if (!MEM_createheap(n, "FERESTEMP", region, size, POOL_GRANULARITY, POOL_ALIGNMENT, POOL_TRAILER, false,
                        false, true, nullptr)) {
        SYS_unmapmemory(region, (size_t)size);
        return;
    }
    g_pools.tempregion = region;
    g_pools.tempsize = size;
}

void FERES_freeTempPool()
{
    FERES_freePackageSlot(FERES_SHAREDSLOT);
    FERES_freePackageSlot(FERES_GROUPSLOT);
    FERES_closePauseArchive();
    FERES_forgetRequests();
    if (g_pools.tempregion)
        TEX_poolFreed(g_pools.tempheap);
    TEX_forgetPending();
    // A folder string kept in the temporary pool goes with it.
    for (int n = 0; n < FERES_PATHS; n++) {
        if (g_pools.paths[n] && g_pools.tempregion &&
            (MEM_blockflags(g_pools.paths[n]) & MEM_HEAPMASK) == g_pools.tempheap)
            g_pools.paths[n] = nullptr;
    }
    destroytemp();
}

int32_t FERES_permanentFlags()
{
    return g_pools.permheap;
}

int32_t FERES_heapFlags(int32_t flags)
{
    flags &= ~NONHEAP_FLAGS;
    if ((flags & g_pools.permheap) == 0) {
        if (g_pools.tempheap != NO_HEAP)
            flags |= g_pools.tempheap;
        else if ((flags & MEM_HEAPMASK) == 0)
            flags |= MEM_defaultflags & MEM_HEAPMASK;
    }
    return flags;
}

void *FERES_alloc(const char *tag, int32_t size, int32_t flags)
{
    return MEM_alloc(tag, size, FERES_heapFlags(flags));
}

void FERES_free(void *block)
{
    if (block)
        MEM_free(block);
}

void FERES_setPath(int n, const char *path)
{
    if (n < 0 || n >= FERES_PATHS)
        return;
    freepath(n);
    g_pools.paths[n] = storepath(path);
}

const char *FERES_getPath(int n)
{
    return n >= 0 && n < FERES_PATHS && g_pools.paths[n] ? g_pools.paths[n] : "";
}

void FERES_setBusy()
{
    g_pools.busy = 1;
}

void FERES_clearBusy()
{
    g_pools.busy = 0;
}

int32_t FERES_busy()
{
    return g_pools.busy;
}
