// The dynamic texture manager's state, its pool (an anonymous mapping with a
// heap "DTEX" over it), the groups, and making, updating and freeing
// textures in system memory.
#include "engine/dtex/dtexstate.h"

#include "engine/blinth/blinth.h"
#include "engine/debug/print.h"
#include "engine/mem/heap.h"
#include "engine/shape/convert.h"
#include "engine/shape/shapetype.h"
#include "platform/vm/vm.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps dynamic textures in one pool of system memory, sorted into groups of equal size, driver
// format and mip word. Everything hangs off the single state g_dtex, which the format code reaches
// through DTEX_state. The first allocation makes the pool; a new texture then passes through the
// format choice, its blocks and its group, and DTEX_update converts pixels into it. A texture owns
// its blocks until DTEX_free, or until DTEX_reset drops the whole pool and leaves every texture
// pointer stale.
constexpr int32_t POOL_LEAST = 0x80000;
constexpr int32_t POOL_STEP = 0x40000;
constexpr int32_t POOL_ALIGNMENT = 64;
constexpr int32_t SHAPE_SLACK = 19; // the header and three bytes
constexpr uint32_t DRIVER_FLAG6 = 0x40;
constexpr int32_t MIP_SHIFT = 28;

DtexState makestate()
{
    // Slot 0 counts as a pool in the tests below, so "no pool" has to be -1 and not the zero that
    // the other fields start with.
    DtexState s = {};
    s.heap = -1;
    s.cost = DTEX_formatcost;
    DTEX_defaultpreferences(s.preferences);
    return s;
}

DtexState g_dtex = makestate();

int32_t poolsize()
{
    return g_dtex.poolsize ? g_dtex.poolsize : DTEX_DEFAULTPOOL;
}

void createpool()
{
    // Each failure takes 256 KB off, and the last try is the first size at or below 512 KB: from
    // 0x100000 the tries are 0x100000, 0xC0000 and 0x80000. The size reached is kept, so a pool
    // made again after a reset starts from there.
    int32_t size = poolsize();
    while (!DTEX_initpool(size) && size > POOL_LEAST)
        size -= POOL_STEP;
    g_dtex.poolsize = size;
}

void destroypool()
{
    if (g_dtex.heap < 0)
        return;
    // The heap lies inside the mapping, so it has to go first. poolsize stays for the next pool.
    MEM_destroyheap(g_dtex.heap);
    SYS_unmapmemory(g_dtex.poolbase, (size_t)g_dtex.poolmapped);
    g_dtex.heap = -1;
    g_dtex.poolbase = nullptr;
    g_dtex.poolmapped = 0;
}

// A block of the pool, made on the first allocation; null when none.
void *poolalloc(const char *name, int32_t size, int32_t flags)
{
    if (g_dtex.heap < 0)
        createpool();
    if (g_dtex.heap < 0)
        return nullptr;
    return MEM_alloc(name, size, g_dtex.heap | flags);
}

// The whole mip word is compared, so textures that differ only in their stage bits (16-23) land in
// different groups.
int32_t findgroup(int32_t width, int32_t height, int32_t type, int32_t clut, uint32_t mips)
{
    for (int32_t g = 0; g < g_dtex.groupcount; g++) {
        const DtexGroup &group = g_dtex.groups[g];
        if (group.width == width && group.height == height && group.type == type && group.cluttype == clut &&
            group.mips == mips)
            return g;
    }
    return -1;
}

[[noreturn]] void toomanygroups()
{
    PRINT_printf(PRINT_GRAPHICS, "[DTEXTURE] dtexture.c Error too many different texture types used\n Try using "
                                 "more textures of the same width/mipmap levels/ pixel format\n");
    std::exit(-1);
}

// The group of the kind, filled in the next free slot when there is none.
int32_t group(int32_t width, int32_t height, int32_t type, int32_t clut, uint32_t mips)
{
    int32_t g = findgroup(width, height, type, clut, mips);
    if (g >= 0)
        return g;
    // Textures refer to their group by index, so nothing here moves a group or drops a single one.
    // A group emptied by DTEX_free keeps its slot for the next texture of its kind; DTEX_reset
    // clears the table.
    if (g_dtex.groupcount == DTEX_GROUPS)
        toomanygroups();
    g = g_dtex.groupcount++;
    DtexGroup &group = g_dtex.groups[g];
    group = {};
    group.mips = mips;
    group.type = type;
    group.cluttype = clut;
    group.width = width;
    group.height = height;
    group.bytes = DTEX_groupbytes(width, height, type, mips);
    return g;
}

bool isindexed(int32_t type)
{
    return type == TEXTURE_INDEX_4 || type == TEXTURE_INDEX_8;
}

// Zeroing first and copying at most 7 characters keeps the last byte 0: "explosion" is stored as
// "explosi". A null name gives an empty one.
void copyname(char out[8], const char *name)
{
    std::memset(out, 0, 8);
    if (name)
        std::strncpy(out, name, 7);
}

} // namespace

DtexState &DTEX_state()
{
    return g_dtex;
}

void DTEX_enable()
{
    g_dtex.enabled = 1;
}

void DTEX_disable()
{
    g_dtex.enabled = 0;
}

int32_t DTEX_initpool(int32_t size)
{
    // Size 0 only restores the default for the next pool; one in use stays as it is.
    if (size == 0) {
        g_dtex.poolsize = DTEX_DEFAULTPOOL;
        return 0;
    }
    // The old pool goes before the new one is tried, so a failure or a negative size leaves no
    // pool and no textures.
    if (g_dtex.heap >= 0)
        DTEX_reset();
    if (size < 0)
        return 0;
    void *base = SYS_mapmemory((size_t)size);
    if (!base)
        return 0;
    int32_t slot = MEM_freeheapslot();
    if (slot >= MEM_HEAPS ||
        !MEM_createheap(slot, "DTEX", base, size, POOL_ALIGNMENT, POOL_ALIGNMENT, 0, false, false, false, nullptr)) {
        SYS_unmapmemory(base, (size_t)size);
        return 0;
    }
    g_dtex.poolsize = size;
    g_dtex.poolbase = base;
    g_dtex.poolmapped = size;
    g_dtex.heap = slot;
    return 1;
}

void DTEX_reset()
{
    // Driver textures are given back while the groups and the records in the pool can still be
    // read.
    DTEX_releasevram();
    g_dtex.resets++;
    for (int32_t g = 0; g < g_dtex.groupcount; g++)
        g_dtex.groups[g] = {};
    destroypool();
    g_dtex.total = 0;
    g_dtex.groupcount = 0;
    g_dtex.loaded = 0;
    g_dtex.current = 0;
}

void DTEX_treset()
{
    if (g_dtex.enabled)
        DTEX_reset();
    else
        BLINTH_treset();
}

DtexTexture *DTEX_create(int32_t width, int32_t height, int32_t type, int32_t cluttype, int32_t mips,
                         const char *name)
{
    DTEX_readdriver();
    char label[8];
    copyname(label, name);
    auto *t = static_cast<DtexTexture *>(poolalloc(label, (int32_t)sizeof(DtexTexture), MEM_HIGH));
    if (!t)
        return nullptr;
    std::memset(t, 0, sizeof *t);
    std::memcpy(t->name, label, sizeof label);
    // The stored request loses its option bits, but the format choice below still gets them
    // through type and cluttype, where they can waive the need for alpha.
    t->requestedtype = type & ~0xF00;
    t->requestedclut = cluttype & ~0xF00;
    int32_t drivertype = type, driverclut = cluttype;
    DTEX_chooseformat(&drivertype, &driverclut);
    drivertype &= ~0xF00;
    driverclut &= ~0xF00;
    // The blocks first, so that a texture that cannot be had leaves no group behind.
    int32_t bytes = DTEX_groupbytes(width, height, drivertype, (uint32_t)mips);
    auto *shape = static_cast<ShapeHeader *>(poolalloc(label, bytes + SHAPE_SLACK, 0));
    uint8_t *table = nullptr;
    if (shape && isindexed(drivertype))
        table = static_cast<uint8_t *>(poolalloc(label, DTEX_TABLEBYTES, 0));
    if (!shape || (isindexed(drivertype) && !table)) {
        MEM_free(shape);
        MEM_free(t);
        return nullptr;
    }
    int32_t g = group(width, height, drivertype, driverclut, (uint32_t)mips);
    // The low four bits of the mip word go to the top of the header field: 3 extra levels give
    // 0x30000000.
    uint32_t position = (uint32_t)(mips & 15) << MIP_SHIFT;
    SHAPE_setfields(shape, {TEXTURE_shapetype(drivertype), 0, width, height, 0, 0, position});
    t->shape = shape;
    t->pixels = SHAPE_pixels(shape);
    t->colourtable = table;
    t->group = g;
    t->flags = g_dtex.driver.flags & DRIVER_FLAG6 ? DTEX_DRIVERFLAG : 0;
    DtexGroup &group = g_dtex.groups[g];
    t->next = group.textures;
    group.textures = t;
    t->serial = group.count;
    group.count++;
    g_dtex.total++;
    return t;
}

intptr_t DTEX_talloc(int32_t width, int32_t height, int32_t type, int32_t cluttype, int32_t mips)
{
    if (g_dtex.enabled)
        return (intptr_t)DTEX_create(width, height, type, cluttype, mips, "BLINTH");
    return BLINTH_talloc(width, height, type, cluttype, mips);
}

void DTEX_update(DtexTexture *t, const void *pixels, const void *colourtable)
{
    if (!t)
        return;
    // group.bytes spans every mip level, so the caller's pixels must hold the whole chain and not
    // just the largest level.
    const DtexGroup &group = g_dtex.groups[t->group];
    if (pixels)
        DTEX_convert(t->requestedtype, t->requestedclut, group.type, group.cluttype, pixels, t->pixels, colourtable,
                     t->colourtable, group.bytes);
    if (colourtable && t->colourtable)
        t->flags |= DTEX_HASTABLE;
    // Without DTEX_UPLOADED the driver's copy counts as out of date; the handle itself is kept.
    t->flags = (t->flags & ~DTEX_UPLOADED) | DTEX_USED;
}

void DTEX_free(DtexTexture *t)
{
    if (!t)
        return;
    DtexGroup &group = g_dtex.groups[t->group];
    // Walking the links instead of the records lets the newest texture be removed without a case
    // of its own.
    for (DtexTexture **link = &group.textures; *link; link = &(*link)->next) {
        if (*link == t) {
            *link = t->next;
            break;
        }
    }
    group.count--;
    g_dtex.total--;
    // A texture holding a driver texture gives it back, or the resident list
    // and the driver would keep a texture nobody can reach.
    if (t->handle) {
        DTEX_unlink(t);
        BLINTH_tfree((int32_t)t->handle);
        t->handle = 0;
    }
    // The manager must not go on naming a record that is freed just below.
    if (g_dtex.current == (intptr_t)t) {
        g_dtex.current = 0;
        BLINTH_settexture(0);
    }
    MEM_free(t->colourtable);
    MEM_free(t->shape);
    MEM_free(t);
}

void DTEX_settypeparam(int32_t kind, int32_t value, int32_t width, int32_t height, int32_t type, int32_t cluttype,
                       int32_t mips)
{
    // Checked first because group() may take a slot or, with the table full, end the program.
    if (kind < 0 || kind > 2)
        return;
    DTEX_chooseformat(&type, &cluttype);
    g_dtex.groups[group(width, height, type & ~0xF00, cluttype & ~0xF00, (uint32_t)mips)].priority[kind] = value;
}

// out[4] is the format the pixels are really in and out[5] the one asked for; they differ when the
// format choice settled on another type. For null, out is left untouched.
int32_t DTEX_getinfo(const DtexTexture *t, intptr_t out[6])
{
    if (!t)
        return 0;
    out[0] = t->serial;
    out[1] = (intptr_t)t->shape;
    out[2] = (intptr_t)t->pixels;
    out[3] = t->flags & DTEX_HASTABLE ? (intptr_t)t->colourtable : 0;
    out[4] = g_dtex.groups[t->group].type;
    out[5] = t->requestedtype;
    return 1;
}

// Sets the same flags as DTEX_update but converts nothing, so pixels written straight through the
// texture's pointer count as not yet uploaded.
void DTEX_markused(DtexTexture *t)
{
    if (t)
        t->flags = (t->flags | DTEX_USED) & ~DTEX_UPLOADED;
}

DtexTexture *DTEX_current()
{
    // Values up to 16 are driver ids and must not be read as addresses.
    return g_dtex.current > DTEX_DRIVERIDS ? reinterpret_cast<DtexTexture *>(g_dtex.current) : nullptr;
}

int32_t DTEX_isresident(const DtexTexture *t)
{
    return t && g_dtex.loaded && t->handle ? 1 : 0;
}

void DTEX_setname(DtexTexture *t, const char *name)
{
    if (t)
        copyname(t->name, name);
}

// The result points into the record, so it lasts only until the texture is freed or the pool
// reset.
const char *DTEX_name(const DtexTexture *t)
{
    return t ? t->name : nullptr;
}

void DTEX_setuser(DtexTexture *t, uint32_t user)
{
    if (t)
        t->user = user;
}

uint32_t DTEX_user(const DtexTexture *t)
{
    return t ? t->user : 0;
}

void DTEX_setswapcallback(DtexSwapCallback callback)
{
    g_dtex.swap = callback;
}
