// The audio heap and the match's two resource archives: loading them whole,
// finding and copying their entries, and registering bank images.
#include "game/audio/audio.h"

#include "engine/file/big.h"
#include "engine/mem/heap.h"
#include "game/app/installfile.h"
#include "game/audio/audlayer.h"
#include "game/audio/snd/snd.h"

#include <cstdio>
#include <cstring>

namespace {

const char *const ARCHIVES[2] = {"data\\audio\\sndmisc\\audres.big", "data\\audio\\sndmisc\\audtmp.big"};

// The pointers double as state: a null heapblock means no audio heap exists, and a null archive
// slot means that archive is not loaded.
struct AudioResources {
    int heap = 0;
    void *heapblock = nullptr;
    void *archive[2] = {};
    int32_t archivesize[2] = {};
};
AudioResources g_res;

// The entry's data and size inside a loaded archive, null when missing.
const uint8_t *entry(int archive, const char *name, int32_t index, int32_t *size)
{
    // The size is zeroed before the checks, so a caller reads 0 after a failed lookup and never a
    // stale value.
    if (size)
        *size = 0;
    if (archive < 0 || archive > 1 || !g_res.archive[archive])
        return nullptr;
    uint32_t offset = 0, bytes = 0;
    const void *a = g_res.archive[archive];
    size_t held = (size_t)g_res.archivesize[archive];
    if (!BIG_findentry(a, held, held, name, index, &offset, &bytes))
        return nullptr;
    if (size)
        *size = (int32_t)bytes;
    // The result points into the archive block itself, so it dies with freearchive. Data wanted
    // after AUD_freetemparchive has to be copied out first.
    return static_cast<const uint8_t *>(a) + offset;
}

void freearchive(int n)
{
    MEM_free(g_res.archive[n]);
    g_res.archive[n] = nullptr;
    g_res.archivesize[n] = 0;
}

} // namespace

// A failure at any step leaves heapblock null and a later call can try again. Slot 0 is refused
// because AUD_heap returns 0 for "no audio heap".
void AUD_createheap()
{
    if (g_res.heapblock)
        return;
    int32_t size = (int32_t)AUD_heapsize();
    int n = MEM_freeheapslot();
    if (n <= 0 || n >= MEM_HEAPS)
        return;
    void *block = MEM_alloc("audsys", size, 0);
    if (!block)
        return;
    if (!MEM_createheap(n, "audclass", block, size, 8, 8, 16, true, true, true, nullptr)) {
        MEM_free(block);
        return;
    }
    g_res.heap = n;
    g_res.heapblock = block;
}

void AUD_destroyheap()
{
    if (!g_res.heapblock)
        return;
    // The heap lives inside heapblock, so it is taken down before the memory under it is freed.
    MEM_destroyheap(g_res.heap);
    MEM_free(g_res.heapblock);
    g_res.heapblock = nullptr;
    g_res.heap = 0;
}

int AUD_heap()
{
    return g_res.heapblock ? g_res.heap : 0;
}

int AUD_loadarchives()
{
    // Filled slots are skipped, so a repeated call loads only what is lacking. The second archive
    // is tried only once the first is in.
    if (!g_res.archive[0])
        g_res.archive[0] = INSTALL_loadfile(ARCHIVES[0], nullptr, 0, AUD_heap(), 0, 0, &g_res.archivesize[0]);
    if (g_res.archive[0] && !g_res.archive[1])
        g_res.archive[1] = INSTALL_loadfile(ARCHIVES[1], nullptr, 0, MEM_HIGH, 0, 0, &g_res.archivesize[1]);
    return g_res.archive[0] && g_res.archive[1] ? 1 : 0;
}

void AUD_freetemparchive()
{
    freearchive(1);
}

void AUD_freeresarchive()
{
    freearchive(0);
}

const void *AUD_findresource(int archive, const char *name, int32_t *size)
{
    return entry(archive, name, 0, size);
}

const void *AUD_findresourceat(int archive, int32_t index, int32_t *size)
{
    // With a null name the entry is chosen by index alone.
    return entry(archive, nullptr, index, size);
}

void *AUD_copyresource(int archive, const char *name, int32_t *size)
{
    int32_t bytes = 0;
    const uint8_t *data = entry(archive, name, 0, &bytes);
    if (size)
        *size = 0;
    if (!data)
        return nullptr;
    // An empty entry still gets a one-byte block, so null means only a missing entry or a failed
    // allocation.
    void *block = MEM_alloc(name, bytes > 0 ? bytes : 1, AUD_heap());
    if (!block)
        return nullptr;
    std::memcpy(block, data, (size_t)bytes);
    if (size)
        *size = bytes;
    return block;
}

int AUD_registerbank(const void *image, int32_t size, int32_t *handle)
{
    // With a null image, *handle keeps whatever the caller put there.
    if (image)
        SND_bankregister(handle, image, size);
    return 0;
}

// The bank is registered on the copied block, not on the archive, so it outlives
// AUD_freetemparchive. If the entry is missing, null comes back and *handle is not written.
void *AUD_loadresbank(const char *name, int32_t *handle)
{
    int32_t size = 0;
    void *block = AUD_copyresource(1, name, &size);
    if (block)
        AUD_registerbank(block, size, handle);
    return block;
}

int AUD_loadbank(const char *name, void *buffer, int32_t capacity)
{
    char path[256];
    std::snprintf(path, sizeof path, "data\\audio\\%s", name);
    return INSTALL_loadfile(path, buffer, capacity, 0, 0, 0) ? 1 : 0;
}
