// The front end's texture table: every (shape file, shape id) pair the
// screens draw, registered once and resolved to loaded shapes at each screen
// change. The table lives in the temporary pool for one stay and never grows.
#pragma once

#include <cstdint>

struct ShapeHeader;

// Room for a layout's texture name (64 bytes with its NUL).
constexpr int32_t TEX_NAMESIZE = 64;
constexpr uint32_t TEX_USED = 1;
constexpr uint32_t TEX_LOADED = 4;

struct TextureEntry {
    char name[TEX_NAMESIZE];
    uint32_t id;
    void *file;
    ShapeHeader *shape;
    int32_t width, height;
    uint32_t flags;
    uint32_t ownerclass; // 0 the shared package, 1 a group package, 2 the caller's file
    uint32_t slot;       // the drawing layer's texture slot
};

void TEX_init(int32_t entries);
void TEX_shutdown();
// The first used entry of the pair: the base names compare ignoring case,
// the ids exactly. Null for a null or empty name.
TextureEntry *TEX_find(const char *name, uint32_t id);
// Find or add; null for an empty name, a full table or a name of 64 or more
// characters. Loaded later by TEX_loadPending.
TextureEntry *TEX_add(const char *name, uint32_t id, uint32_t ownerclass);
// Every shape of a loaded shape file as a loaded class-2 entry; out[n] the
// entry of shape n (null where none was made). Returns the shape count.
// At most max shapes are registered (the count returned is at most max).
int32_t TEX_addShapeFile(const char *name, void *file, TextureEntry **out, int32_t max = INT32_MAX);
// A class-2 entry is cleared at once; others stay.
void TEX_release(TextureEntry *entry);
void TEX_releaseClass(uint32_t ownerclass);
void TEX_loadPending();
// Forgets the file the pending loads remember: its memory is about to go.
void TEX_forgetPending();
// The temporary pool is going: a table inside it is dropped unfreed, so no
// later call reaches into the released region.
void TEX_poolFreed(int32_t heap);
// The table's entries and their number (null and 0 without a table).
TextureEntry *TEX_entries(int32_t *count);
