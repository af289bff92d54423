// Loading, checking and searching shape files.
#include "engine/shape/shapefile.h"

#include "engine/debug/abort.h"
#include "engine/file/loadpack.h"
#include "engine/file/pack.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "engine/shape/shapetype.h"
#include "engine/shape/shpdir.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t NAME_BUFFER = 128;
constexpr int32_t DIRECTORY = 16;
constexpr int32_t ENTRY = 8;
constexpr uint32_t SIG_SHPI = 0x53485049; // "SHPI"
constexpr uint32_t SIG_SHPS = 0x53485053; // "SHPS"
constexpr int32_t CLUT_MOST = 256;        // entries any reader takes

// Bytes per entry of a colour-table block type, 0 for other blocks.
int32_t clutentrybytes(int32_t type)
{
    switch (type) {
    case SHAPE_CLUT_666: case SHAPE_CLUT_888: return 3;
    case SHAPE_CLUT_BGR555: case SHAPE_CLUT_565: case SHAPE_CLUT_1555: return 2;
    case SHAPE_CLUT_8888: case SHAPE_CLUT_565A: case SHAPE_CLUT_1555A: return 4;
    default: return 0;
    }
}

struct Extent {
    const uint8_t *base;
    int64_t size;
    bool holds(int64_t at, int64_t bytes) const { return at >= 0 && bytes >= 0 && at + bytes <= size; }
};

// A packed stream must unpack, within the bytes up to its next block (or
// the file's end), to at least the rows of its unpacked type; a shape whose
// data is no packed stream only needs its two marker bytes.
bool packedfits(const Extent &file, int64_t at, const ShapeFields &f)
{
    int64_t data = at + SHAPE_HEADERSIZE;
    int64_t end = f.next ? at + f.next : file.size;
    if (!file.holds(data, 2) || end > file.size || end < data)
        return false;
    int32_t length = (int32_t)(end - data);
    int32_t size = PACK_size(file.base + data, length);
    if (size <= 0)
        return true;
    ShapeHeader plain = {};
    SHAPE_setfields(&plain, {f.type & 0x7F, 0, f.width, f.height, 0, 0, 0});
    if (size < (int64_t)SHAPE_stride(&plain) * f.height)
        return false;
    void *scratch = MEM_alloc("shpcheck", size, MEM_defaultflags | MEM_HIGH);
    if (!scratch)
        return false;
    bool ok = PACK_unpack(file.base + data, length, scratch, size) == size;
    MEM_free(scratch);
    return ok;
}

constexpr int32_t PALMOD_HEAD = 12;
constexpr int32_t PALMOD_ROWS = 10; // rows, then columns

bool blockfits(const Extent &file, int64_t at, bool first)
{
    if (!file.holds(at, SHAPE_HEADERSIZE))
        return false;
    const ShapeFields f = SHAPE_fields(reinterpret_cast<const ShapeHeader *>(file.base + at));
    if (int32_t bytes = clutentrybytes(f.type)) {
        int32_t count = f.width < 0 ? 0 : f.width > CLUT_MOST ? CLUT_MOST : f.width;
        if (!file.holds(at + SHAPE_HEADERSIZE, (int64_t)count * bytes))
            return false;
    }
    // A palette-modification block's sources follow its 12-byte head, rows x
    // columns of them; the last block of a chain has no next block to end it.
    if (f.type == SHAPE_BLOCK_111) {
        const uint8_t *b = file.base + at;
        if (!file.holds(at, PALMOD_HEAD + (int64_t)b[PALMOD_ROWS] * b[PALMOD_ROWS + 1]))
            return false;
    }
    if (!first)
        return true;
    if (f.width < 0 || f.height < 0)
        return false;
    if (f.type & 0x80)
        return packedfits(file, at, f);
    int64_t rows = (int64_t)SHAPE_stride(reinterpret_cast<const ShapeHeader *>(file.base + at)) * f.height;
    return file.holds(at + SHAPE_HEADERSIZE, rows);
}

bool entryfits(const Extent &file, int64_t at)
{
    bool first = true;
    while (true) {
        if (!blockfits(file, at, first))
            return false;
        uint32_t next = MEM_getle(file.base + at + 1, 3);
        if (!next)
            return true;
        at += next;
        first = false;
    }
}

// Where the name's extension would start: ".fsh" is added when the last
// '.', ':', '/' or '\\' is not a '.'.
bool hasextension(const char *name)
{
    for (size_t i = std::strlen(name); i > 0; i--) {
        char c = name[i - 1];
        if (c == '.' || c == ':' || c == '/' || c == '\\')
            return c == '.';
    }
    return false;
}

// Header and packed data: up to the next block; behind the last one the
// stream ends itself (a loaded file's streams were unpacked once by its check).
int32_t packedlength(const ShapeHeader *shape)
{
    uint32_t next = SHAPE_nextoffset(shape);
    return next ? (int32_t)next : INT32_MAX / 2;
}

} // namespace

int32_t SHAPE_checkfile(const void *block, int32_t size)
{
    Extent file = {static_cast<const uint8_t *>(block), size};
    if (!block || !file.holds(0, DIRECTORY))
        return 0;
    int32_t count = SHPDIR_count(block);
    if (count < 0 || !file.holds(DIRECTORY, (int64_t)count * ENTRY))
        return 0;
    for (int32_t n = 0; n < count; n++) {
        int64_t offset = MEM_getle(file.base + DIRECTORY + n * ENTRY + 4, 4);
        if (!entryfits(file, offset))
            return 0;
    }
    return 1;
}

void *SHAPE_loadfile(const char *name, int32_t memflags, int32_t report)
{
    if (!name || std::strlen(name) > (size_t)SHAPE_MAXNAME) {
        if (report)
            DBG_fail(__FILE__, __LINE__, "SHAPE_loadfile - UNABLE TO LOAD FILE %s\n", name ? name : "(null)");
        return nullptr;
    }
    char full[NAME_BUFFER];
    std::snprintf(full, sizeof full, "%s%s", name, hasextension(name) ? "" : ".fsh");
    void *block = FILE_tryloadpack(full, memflags);
    if (!block) {
        if (report)
            DBG_fail(__FILE__, __LINE__, "SHAPE_loadfile - UNABLE TO LOAD FILE %s\n", full);
        return nullptr;
    }
    int32_t size = MEM_blocksize(block);
    char found[5] = {};
    std::memcpy(found, block, size < 4 ? (size_t)size : 4);
    uint32_t signature = size >= 4 ? MEM_getbe(block, 4) : 0;
    if (signature != SIG_SHPI && signature != SIG_SHPS) {
        if (report)
            DBG_fail(__FILE__, __LINE__,
                     "SHAPE_loadfile - '%s' UNRECOGNIZED SHAPEFILE SIGNATURE.\nFOUND '%4.4s'. REQUIRES '%s'.  USE TQ "
                     "TO CONVERT?  ie TQ %s -fsh\n",
                     full, found, "SHPI", full);
        MEM_free(block);
        return nullptr;
    }
    if (!SHAPE_checkfile(block, size)) {
        if (report)
            DBG_fail(__FILE__, __LINE__, "SHAPE_loadfile - '%s' DAMAGED SHAPE FILE.\n", full);
        MEM_free(block);
        return nullptr;
    }
    return block;
}

void *SHAPE_load(const char *name, int32_t memflags)
{
    return SHAPE_loadfile(name, memflags, 1);
}

void *SHAPE_tryload(const char *name, int32_t memflags)
{
    return SHAPE_loadfile(name, memflags, 0);
}

ShapeHeader *SHAPE_find(void *file, const char *name)
{
    // Bytes past a shorter name's terminator are not the caller's to read:
    // they count as 0.
    uint8_t wanted[4] = {};
    std::memcpy(wanted, name, strnlen(name, 4));
    for (int32_t n = SHPDIR_count(file) - 1; n >= 0; n--) {
        uint32_t entry;
        SHPDIR_name(file, n, &entry);
        if (std::memcmp(&entry, wanted, 4) == 0)
            return static_cast<ShapeHeader *>(SHPDIR_data(file, n));
    }
    return nullptr;
}

ShapeHeader *SHAPE_findentry(void *file, const char *name)
{
    return SHAPE_find(file, name);
}

ShapeHeader *SHAPE_unpack(ShapeHeader *shape)
{
    if (!shape || !(SHAPE_type(shape) & 0x80))
        return shape;
    return static_cast<ShapeHeader *>(PACK_unpackshape(shape, packedlength(shape)));
}

ShapeHeader *SHAPE_unpackrows(const ShapeHeader *shape)
{
    const uint8_t *data = SHAPE_pixels(shape);
    int32_t length = packedlength(shape) - SHAPE_HEADERSIZE;
    int32_t size = PACK_size(data, length);
    if (size <= 0 || size > INT32_MAX - SHAPE_HEADERSIZE)
        return nullptr;
    auto *copy = static_cast<ShapeHeader *>(MEM_alloc("unshp", SHAPE_HEADERSIZE + size, MEM_defaultflags));
    if (!copy)
        return nullptr;
    if (PACK_unpack(data, length, SHAPE_pixels(copy), size) != size) {
        MEM_free(copy);
        return nullptr;
    }
    std::memcpy(copy->bytes, shape->bytes, SHAPE_HEADERSIZE);
    SHAPE_settype(copy, SHAPE_type(shape) & 0x7F);
    SHAPE_setnextoffset(copy, 0);
    return copy;
}
