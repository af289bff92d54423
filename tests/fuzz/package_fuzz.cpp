// Fuzz entry for group packages: any bytes as a package archive, registered
// into the texture table and then resolved, the way a screen change does it.
// Every entry found and every shape taken must lie inside the archive.
#include "engine/debug/abort.h"
#include "engine/debug/print.h"
#include "engine/mem/heap.h"
#include "game/fe/core/fe.h"
#include "game/fe/res/feres.h"
#include "game/fe/res/tex.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The input of the current run. The entry refills it before the package load, and the load hook
// copies from it.
std::vector<uint8_t> g_archive;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void quiet(const char *, ...)
{
}

void *load(const char *name, int32_t flags)
{
    // Any other name gets null, so the input can enter only as the menu group's package.
    if (std::strcmp(name, "data\\feart\\menu\\menu.abg") != 0)
        return nullptr;
    void *block = MEM_alloc("package", (int32_t)g_archive.size(), flags);
    // An empty vector's data pointer may be null, so the copy is skipped for an empty input.
    if (block && !g_archive.empty())
        std::memcpy(block, g_archive.data(), g_archive.size());
    return block;
}

int32_t exists(const char *)
{
    return 0;
}

bool setUp()
{
    PRINT_init();
    PRINT_setchannel(PRINT_ALERT, 0);
    // The handler returns, so an engine report on a damaged archive does not end the run; require
    // calls std::abort directly and still does.
    DBG_setabort(quiet);
    MEM_defaultflags = 0;
    if (MEM_init(24 << 20) <= 0)
        return false;
    FERES_setLoadHook(0, load);
    FERES_setLoadHook(1, load);
    FERES_setExistsHook(exists);
    FERES_init(0x10000, "data\\cmn\\fe\\", "data\\feart\\", "user\\");
    FE_init(0);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setUp();
    require(ready);
    g_archive.assign(data, data + size);
    // The pool and texture table are made for each input and torn down in reverse order below.
    FERES_createTempPool(0x400000);
    TEX_init(500);
    FERES_loadGroupPackage("menu");
    const uint8_t *archive = static_cast<const uint8_t *>(FERES_packageArchive(FERES_GROUPSLOT));
    int32_t count = 0;
    TextureEntry *entries = TEX_entries(&count);
    for (int32_t i = 0; i < count; i++) {
        if (!(entries[i].flags & TEX_USED))
            continue;
        require(archive != nullptr);
        int32_t bytes = 0;
        const uint8_t *entry = static_cast<const uint8_t *>(FERES_findEntry(entries[i].name, &bytes));
        // An entry may end exactly at the archive's end: in 100 bytes, offset 60 with 40 bytes
        // passes and with 41 aborts.
        require(entry && entry >= archive && entry + bytes <= archive + size);
    }
    TEX_loadPending();
    for (int32_t i = 0; i < count; i++) {
        const uint8_t *shape = reinterpret_cast<const uint8_t *>(entries[i].shape);
        // Null means no shape was taken. Otherwise its first 16 bytes must fit, so in 100 bytes
        // the last offset accepted is 84.
        require(!shape || (archive && shape >= archive && shape + 16 <= archive + size));
    }
    TEX_shutdown();
    FERES_freeTempPool();
    return 0;
}
