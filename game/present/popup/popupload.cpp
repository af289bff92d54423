// The popup table: every layout of "data\popups\popups.big" built once at
// match start from a copy of the archive that is freed straight after, and
// released at match end.
#include "game/present/popup.h"

#include "engine/debug/print.h"
#include "engine/file/big.h"
#include "engine/gfx/display.h"
#include "engine/mem/heap.h"
#include "engine/mem/memcopy.h"
#include "game/app/installfile.h"
#include "game/present/popup/popuplayout.h"

namespace {

// Keeps the built layouts in one heap table indexed by popup id, reached through a single global
// pointer. POPUP_loadAll makes the table, reads and checks the archive and sends each id through
// POPUP_loadLayout, which looks up an entry and its companion entry and hands both to the builder.
// POPUP_getLayout then only reads a slot, and POPUP_freeAll takes everything down. A null table
// pointer means nothing is loaded, and a null slot means that layout is not built.
struct PopupTable {
    PopupLayout *layouts[POPUP_LAYOUTS];
    PopupStream *stream;
};

PopupTable *g_table;

void *allocCleared(const char *name, size_t size)
{
    void *block = MEM_alloc(name, (int32_t)size, MEM_defaultflags);
    if (block)
        MEM_clear(block, (int32_t)size);
    return block;
}

void release(void *block)
{
    if (block)
        MEM_free(block);
}

constexpr PopupAllocator ALLOCATOR = {allocCleared, release};

void report(void *, const char *entry, int32_t line, const char *why)
{
    PRINT_printf(PRINT_3D, "POPUP_loadLayout - %s line %d: %s\n", entry, (int)line, why);
}

// The result points into the archive and is no copy, so it is valid only as long as the archive
// block is.
const uint8_t *entryData(const void *archive, int32_t size, const char *name, uint32_t *bytes)
{
    uint32_t offset = 0;
    *bytes = 0;
    if (!archive || !BIG_findentry(archive, (size_t)size, (uint64_t)size, name, 0, &offset, bytes))
        return nullptr;
    return static_cast<const uint8_t *>(archive) + offset;
}

} // namespace

void POPUP_createTable()
{
    // A second call keeps the existing table, so layouts already built are not lost.
    if (g_table)
        return;
    g_table = static_cast<PopupTable *>(allocCleared("BEPopIO", sizeof(PopupTable)));
    if (g_table)
        g_table->stream = static_cast<PopupStream *>(allocCleared("popupFstream", sizeof(PopupStream)));
}

void POPUP_loadLayout(int32_t id, const char *entryName, const void *archive, int32_t archiveSize)
{
    // An occupied slot is left alone, because overwriting it would lose the only pointer to its
    // layout.
    if (!g_table || id < 0 || id >= POPUP_LAYOUTS || g_table->layouts[id])
        return;
    uint32_t laySize = 0, visSize = 0;
    char visName[64];
    POPUP_visName(entryName, visName, sizeof visName);
    const uint8_t *lay = entryData(archive, archiveSize, entryName, &laySize);
    const uint8_t *vis = entryData(archive, archiveSize, visName, &visSize);
    g_table->layouts[id] = POPUP_buildLayout(id, entryName, lay, laySize, vis, visSize, DISPLAY_width(),
                                             DISPLAY_height(), ALLOCATOR, report, nullptr);
}

void POPUP_loadAll()
{
    POPUP_createTable();
    int32_t size = 0;
    void *archive = INSTALL_loadfile("data\\popups\\popups.big", nullptr, 0, MEM_defaultflags, 0, 0, &size);
    // A non-zero result counts as damage. The pointer is nulled after the free, so the loop below
    // runs with no data and the last free is skipped.
    if (archive && BIG_check(archive, (size_t)size, (uint64_t)size) != 0) {
        PRINT_printf(PRINT_3D, "POPUP_loadAll - \"popups.big\" is damaged: no panels\n");
        MEM_free(archive);
        archive = nullptr;
    }
    for (int32_t id = 0; id < POPUP_LAYOUTS; id++)
        POPUP_loadLayout(id, POPUP_entryNames[id], archive, archive ? size : 0);
    if (archive)
        MEM_free(archive);
}

PopupLayout *POPUP_getLayout(int32_t id)
{
    if (!g_table || id < 0 || id >= POPUP_LAYOUTS)
        return nullptr;
    return g_table->layouts[id];
}

void POPUP_freeAll()
{
    if (!g_table)
        return;
    if (g_table->stream)
        POPUP_openStream(g_table->stream, nullptr, 0);
    // The layouts and the stream go before the table, which holds the only pointers to them.
    for (PopupLayout *&layout : g_table->layouts) {
        POPUP_releaseLayout(layout, ALLOCATOR);
        layout = nullptr;
    }
    MEM_free(g_table->stream);
    MEM_free(g_table);
    g_table = nullptr;
}
