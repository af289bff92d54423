// The texture table. Entries keep the whole name they were made with (a
// layout's texture names hold up to 63 characters, "flags\austria1.fsh"
// among them) and are found by its base name, so "data\feart\x.fsh" and
// "X.FSH" name one entry.
#include "game/fe/res/tex.h"

#include "engine/file/big.h"
#include "engine/mem/heap.h"
#include "engine/shape/shapefile.h"
#include "engine/shape/shapeheader.h"
#include "game/fe/res/feres.h"
#include "game/fe/text/textid.h"

#include <cstring>

namespace {

// The header and the entry array are two blocks allocated with the same flags. An entry without
// TEX_USED is a free slot, so entries keep their address while the table lives.
struct TextureTable {
    TextureEntry *entries;
    int32_t count;
};

struct TexState {
    TextureTable *table = nullptr;
    // The last package file the pending loads searched, by its exact name.
    char remembered[TEX_NAMESIZE] = {};
    // Null here is remembered too: it means the packages were searched for that name and did not
    // have it.
    const void *rememberedData = nullptr;
    int32_t rememberedSize = 0;
};
TexState g_tex;

// Returns a pointer into path, not a copy. Both slashes separate, and a path ending in one gives
// an empty name, which findBase never matches.
const char *baseName(const char *path)
{
    const char *base = path;
    for (const char *c = path; *c; c++) {
        if (*c == '\\' || *c == '/')
            base = c + 1;
    }
    return base;
}

TextureEntry *findBase(const char *base, uint32_t id)
{
    if (!g_tex.table || !base[0])
        return nullptr;
    for (int32_t i = 0; i < g_tex.table->count; i++) {
        TextureEntry *entry = &g_tex.table->entries[i];
        if ((entry->flags & TEX_USED) && entry->id == id && BIG_samename(baseName(entry->name), base))
            return entry;
    }
    return nullptr;
}

// The shape of the entry's id in the file, drawn from its top-left corner.
void takeShape(TextureEntry *entry, void *file)
{
    char name[5];
    ShapeHeader *shape = SHAPE_find(file, TEXT_fromId(entry->id, name));
    // The entry keeps its old shape here, so callers set it to null first.
    if (!shape)
        return;
    ShapeFields fields = SHAPE_fields(shape);
    entry->shape = shape;
    entry->width = fields.width;
    entry->height = fields.height;
    // The zero centre is written back into the shape inside the file, so whatever else uses that
    // shape sees it as well.
    fields.centrex = fields.centrey = 0;
    SHAPE_setfields(shape, fields);
}

// The shape of the entry's id in a file checked to hold it whole: a damaged
// art file gives no shape instead of a read outside it.
void resolve(TextureEntry *entry, const void *data, int32_t size)
{
    // Reset before the checks, so a missing or damaged file leaves no shape and a size of 0 by 0.
    entry->shape = nullptr;
    entry->width = entry->height = 0;
    if (!data || !SHAPE_checkfile(data, size))
        return;
    takeShape(entry, const_cast<void *>(data));
}

// Zero flags make the slot free for TEX_add. The file the entry pointed to is not freed, as it may
// belong to a package or to the caller.
void clear(TextureEntry *entry)
{
    std::memset(entry, 0, sizeof *entry);
}

} // namespace

void TEX_init(int32_t entries)
{
    // Drops an earlier table first, so calling this again starts with an empty one.
    TEX_shutdown();
    if (entries < 1)
        return;
    auto *table = static_cast<TextureTable *>(FERES_alloc("texmgr", sizeof(TextureTable), 0));
    auto *array = static_cast<TextureEntry *>(FERES_alloc("textbl", entries * (int32_t)sizeof(TextureEntry), 0));
    // Either allocation may have failed alone. FERES_free ignores null, so both can be passed
    // without asking which one it was.
    if (!table || !array) {
        FERES_free(array);
        FERES_free(table);
        return;
    }
    // TEX_add looks for entries without TEX_USED, so the flags must start at zero.
    std::memset(array, 0, sizeof(TextureEntry) * (size_t)entries);
    table->entries = array;
    table->count = entries;
    g_tex.table = table;
}

void TEX_shutdown()
{
    // Done even without a table, as the remembered file does not depend on one. After
    // TEX_poolFreed has dropped the table, the return below keeps the released blocks from being
    // freed again.
    TEX_forgetPending();
    if (!g_tex.table)
        return;
    FERES_free(g_tex.table->entries);
    FERES_free(g_tex.table);
    g_tex.table = nullptr;
}

TextureEntry *TEX_find(const char *name, uint32_t id)
{
    if (!name || !name[0])
        return nullptr;
    return findBase(baseName(name), id);
}

TextureEntry *TEX_add(const char *name, uint32_t id, uint32_t ownerclass)
{
    if (!name || !name[0] || !g_tex.table || std::strlen(name) >= (size_t)TEX_NAMESIZE)
        return nullptr;
    // An existing entry keeps its first name and owner class. A pair added with class 0 and again
    // with class 1 stays class 0, so TEX_releaseClass(1) does not clear it.
    if (TextureEntry *entry = findBase(baseName(name), id))
        return entry;
    for (int32_t i = 0; i < g_tex.table->count; i++) {
        TextureEntry *entry = &g_tex.table->entries[i];
        if (entry->flags & TEX_USED)
            continue;
        clear(entry);
        entry->flags = TEX_USED;
        std::memcpy(entry->name, name, std::strlen(name) + 1);
        entry->id = id;
        entry->ownerclass = ownerclass;
        return entry;
    }
    return nullptr;
}

int32_t TEX_addShapeFile(const char *name, void *file, TextureEntry **out, int32_t max)
{
    if (!file)
        return 0;
    int32_t count = FERES_shapeCount(file);
    // The caller's out array has room for max entries, so the count is cut before the loop writes
    // to it.
    if (count > max)
        count = max;
    for (int32_t n = 0; n < count; n++) {
        char shape[5];
        FERES_shapeName(file, n, shape);
        uint32_t id = TEXT_toId(shape);
        out[n] = nullptr;
        if (!shape[0])
            continue;
        TextureEntry *entry = TEX_add(name, id, 2);
        if (entry) {
            // Marked loaded at once, so TEX_loadPending does not search for a file the caller has
            // already supplied.
            entry->flags |= TEX_LOADED;
            entry->file = file;
            entry->shape = nullptr;
            takeShape(entry, file);
        }
        out[n] = entry;
    }
    return count;
}

void TEX_release(TextureEntry *entry)
{
    if (entry && entry->ownerclass == 2)
        clear(entry);
}

void TEX_releaseClass(uint32_t ownerclass)
{
    if (!g_tex.table)
        return;
    for (int32_t i = 0; i < g_tex.table->count; i++) {
        TextureEntry *entry = &g_tex.table->entries[i];
        if ((entry->flags & TEX_USED) && entry->ownerclass == ownerclass)
            clear(entry);
    }
}

// Walks the used entries not yet loaded. Each name is looked up with FERES_findEntry first, then
// in the art folder. Run it after the screen's packages are loaded, since an entry is tried only
// once.
void TEX_loadPending()
{
    if (!g_tex.table)
        return;
    for (int32_t i = 0; i < g_tex.table->count; i++) {
        TextureEntry *entry = &g_tex.table->entries[i];
        if (!(entry->flags & TEX_USED) || (entry->flags & TEX_LOADED))
            continue;
        // Neighbouring entries with the same name share one search: three shapes of "a.fsh" in a
        // row call FERES_findEntry once. The whole name is compared exactly, so another spelling
        // is searched again.
        if (std::strcmp(entry->name, g_tex.remembered) != 0) {
            g_tex.rememberedData = FERES_findEntry(entry->name, &g_tex.rememberedSize);
            std::memcpy(g_tex.remembered, entry->name, sizeof g_tex.remembered);
        }
        const void *data = g_tex.rememberedData;
        int32_t size = g_tex.rememberedSize;
        if (!data) {
            // Not remembered: each entry naming an art-folder file has its own copy.
            void *loaded = FERES_loadFile(FERES_ARTPATH, entry->name, 0, 0, FERES_PLAIN);
            data = loaded;
            size = loaded ? MEM_blocksize(loaded) : 0;
        }
        entry->file = const_cast<void *>(data);
        resolve(entry, data, size);
        // Set even when no file or shape was found, so a missing texture is not searched for again
        // at the next screen change.
        entry->flags |= TEX_LOADED;
    }
}

void TEX_forgetPending()
{
    // An empty name is enough to force a new search, because TEX_add never stores an entry with
    // one.
    g_tex.remembered[0] = 0;
    g_tex.rememberedData = nullptr;
    g_tex.rememberedSize = 0;
}

void TEX_poolFreed(int32_t heap)
{
    TEX_forgetPending();
    // MEM_blockflags needs the table's block still in place, so this must run before the heap is
    // destroyed, as FERES_freeTempPool does. A table in another heap is kept.
    if (g_tex.table && (MEM_blockflags(g_tex.table) & MEM_HEAPMASK) == heap)
        g_tex.table = nullptr;
}

TextureEntry *TEX_entries(int32_t *count)
{
    *count = g_tex.table ? g_tex.table->count : 0;
    return g_tex.table ? g_tex.table->entries : nullptr;
}
