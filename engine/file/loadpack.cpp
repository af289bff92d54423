// Loading packed files: the packed bytes sit at the other end of the heap
// while the unpacked block is taken with the caller's flags.
#include "engine/file/loadpack.h"

#include "engine/debug/abort.h"
#include "engine/file/fileload.h"
#include "engine/file/pack.h"
#include "engine/mem/heap.h"
#include "engine/mem/memcopy.h"

namespace {

// Enough for either form of the packed-block header.
constexpr int32_t kHeaderProbe = 128;

// The unpacked form of a loaded block (which is freed), or the block itself
// when it is not packed; null when it does not unpack.
void *unpacked(const char *name, void *loaded, int32_t flags)
{
    int32_t length = MEM_blocksize(loaded);
    int32_t size = PACK_size(loaded, length);
    if (size <= 0)
        return loaded;
    void *packed = MEM_alloc(name, length, flags ^ MEM_HIGH);
    if (!packed) {
        MEM_free(loaded);
        return nullptr;
    }
    MEM_copy(packed, loaded, length);
    MEM_free(loaded);
    void *block = MEM_alloc(name, size, flags);
    if (block && PACK_unpack(packed, length, block, size) != size) {
        MEM_free(block);
        block = nullptr;
    }
    MEM_free(packed);
    return block;
}

void *loadpack(const char *name, int32_t flags, bool reporting)
{
    void *loaded = FILE_tryload(name, flags);
    void *block = loaded ? unpacked(name, loaded, flags) : nullptr;
    if (!block && reporting)
        DBG_fail(__FILE__, __LINE__, "FILE_loadpack - unable to unpack file %s\n", name);
    return block;
}

int32_t loadpackat(const char *name, void *buffer, int32_t most, bool reporting)
{
    void *loaded = FILE_tryload(name, MEM_HIGH);
    void *block = loaded ? unpacked(name, loaded, MEM_HIGH) : nullptr;
    if (!block) {
        if (reporting)
            DBG_fail(__FILE__, __LINE__, "FILE_loadpackat - unable to unpack file %s\n", name);
        return 0;
    }
    int32_t size = MEM_blocksize(block);
    int32_t copied = most > 0 && most < size ? most : size;
    MEM_copy(buffer, block, copied);
    MEM_free(block);
    return copied;
}

} // namespace

void *FILE_loadpack(const char *name, int32_t flags)
{
    return loadpack(name, flags, true);
}

void *FILE_tryloadpack(const char *name, int32_t flags)
{
    return loadpack(name, flags, false);
}

int32_t FILE_loadpackat(const char *name, void *buffer, int32_t most)
{
    return loadpackat(name, buffer, most, true);
}

int32_t FILE_tryloadpackat(const char *name, void *buffer, int32_t most)
{
    return loadpackat(name, buffer, most, false);
}

int32_t FILE_unpacksize(const char *name)
{
    uint8_t probe[kHeaderProbe];
    uint32_t got = FILE_tryloadat(name, probe, kHeaderProbe);
    if (!got) {
        DBG_fail(__FILE__, __LINE__, "FILE_unpacksize - unable to open file %s\n", name);
        return 0;
    }
    return PACK_size(probe, (int32_t)got);
}
