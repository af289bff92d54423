// The page and slot tables, slot lookups and claims, and shapes assigned to
// slots.
#include "game/present/tpage/tpage.h"
#include "game/present/tpage/tpagestate.h"

#include "engine/debug/print.h"
#include "engine/dtex/dtex.h"
#include "engine/mem/heap.h"
#include "engine/pal/pal.h"
#include "engine/shape/shpdir.h"
#include "game/present/r3d/r3d.h"

#include <cstring>

namespace {

// Keeps the page and slot tables, and hands out slots by name or number. Each slot points into the
// page table, so both tables live and die together between TPAGE_init and TPAGE_shutdown. Giving a
// slot a shape draws nothing: it marks the slot pending and its page changed, and the later create
// and upload passes act on those flags.
TpageState g_tpage;

// Bits 28-31 of a shape's position word: its mip levels below the top.
int32_t shapemips(const ShapeHeader *shape)
{
    return (int32_t)(SHAPE_position(shape) >> 28);
}

bool named(const TextureSlot &slot, const char *name)
{
    // Names read from a description hold at most 15 characters and a terminator, so a longer name
    // matches none of them.
    return std::strncmp(slot.name, name, TPAGE_NAMESIZE) == 0;
}

void freetables()
{
    MEM_free(g_tpage.pages);
    MEM_free(g_tpage.slots);
    g_tpage.pages = nullptr;
    g_tpage.slots = nullptr;
    g_tpage.pageCount = g_tpage.pageCapacity = 0;
    g_tpage.slotCount = g_tpage.slotCapacity = 0;
}

// The kept capacity stays 0 for an empty request or a failed allocation, so a later load finds the
// table full instead of writing through null.
template <typename Record>
Record *table(const char *name, int32_t capacity, int32_t *kept)
{
    *kept = 0;
    if (capacity <= 0)
        return nullptr;
    auto *records = static_cast<Record *>(MEM_alloc(name, (int32_t)(capacity * sizeof(Record)), MEM_defaultflags));
    if (!records) {
        PRINT_printf(PRINT_3D, "TPAGE_init - no memory for %d records of %s\n", (int)capacity, name);
        return nullptr;
    }
    std::memset(static_cast<void *>(records), 0, capacity * sizeof(Record));
    *kept = capacity;
    return records;
}

} // namespace

TpageState &TPAGE_state()
{
    // An empty create entry means no services were chosen yet, so the defaults are filled in on
    // first use.
    if (!g_tpage.services.create)
        g_tpage.services = TPAGE_dtexServices();
    return g_tpage;
}

void TPAGE_setTextureServices(const TpageTextureServices *services)
{
    g_tpage.services = services ? *services : TPAGE_dtexServices();
}

TextureSlot *TPAGE_slotAt(int32_t slot)
{
    return slot >= 0 && slot < g_tpage.slotCount ? &g_tpage.slots[slot] : nullptr;
}

int32_t TPAGE_init(int32_t pageCapacity, int32_t slotCapacity)
{
    TPAGE_state();
    // A second call drops the earlier tables, so slot and page addresses taken before it are dead.
    freetables();
    TPAGE_setMemoryParams();
    g_tpage.pages = table<TexturePage>("TMPages", pageCapacity, &g_tpage.pageCapacity);
    g_tpage.slots = table<TextureSlot>("TMSlots", slotCapacity, &g_tpage.slotCapacity);
    g_tpage.created = 0;
    return PAL_reset();
}

void TPAGE_shutdown()
{
    TpageState &state = TPAGE_state();
    state.services.reset();
    freetables();
    PAL_freeinverse();
    TPAGE_clearMemoryParams();
    state.created = 0;
}

uint16_t TPAGE_findSlot(const char *name)
{
    for (int32_t i = 0; i < g_tpage.slotCount; i++)
        if (named(g_tpage.slots[i], name))
            return (uint16_t)i;
    return TPAGE_NOSLOT;
}

int32_t TPAGE_findSlotNth(const char *name, int32_t n)
{
    // The count drops only on a name match: with matches at slots 3 and 7, n = 1 gives 7. A
    // negative n gives -1.
    for (int32_t i = 0; i < g_tpage.slotCount; i++)
        if (named(g_tpage.slots[i], name) && n-- == 0)
            return i;
    return -1;
}

uint16_t TPAGE_claimSlot(const char *name)
{
    for (int32_t i = 0; i < g_tpage.slotCount; i++) {
        TextureSlot &slot = g_tpage.slots[i];
        // Skipping claimed slots lets several slots share a name: successive claims take them in
        // table order until none is left.
        if (!(slot.flags & TPAGE_CLAIMED) && named(slot, name)) {
            slot.flags |= TPAGE_CLAIMED;
            return (uint16_t)i;
        }
    }
    return TPAGE_NOSLOT;
}

void TPAGE_releaseSlot(int32_t slot)
{
    if (TextureSlot *record = TPAGE_slotAt(slot))
        record->flags &= ~TPAGE_CLAIMED;
}

void TPAGE_setSlotShape(int32_t slot, int32_t layer, ShapeHeader *shape, ShapeHeader *paletteShape, int32_t x,
                        int32_t y, int32_t width, int32_t height)
{
    (void)layer;
    TextureSlot *record = TPAGE_slotAt(slot);
    if (!record)
        return;
    // Checked before the record is touched, so a refused shape leaves the slot's earlier
    // assignment in place.
    int32_t shapewidth = shape ? SHAPE_width(shape) : 0, shapeheight = shape ? SHAPE_height(shape) : 0;
    if (shape && (shapewidth <= 0 || shapeheight <= 0)) {
        // Its destination would divide by its size.
        PRINT_printf(PRINT_3D, "TPAGE_setSlotShape - shape of %d x %d not given to slot %s\n", (int)shapewidth,
                     (int)shapeheight, record->name);
        return;
    }
    record->shape = shape;
    record->paletteShape = paletteShape;
    // Also set for a null shape, which leaves the old destination rectangle as it was.
    record->flags |= TPAGE_PENDING;
    record->page->flags |= TPAGE_CHANGED;
    if (!shape)
        return;
    if (width == 0)
        width = shapewidth;
    if (height == 0)
        height = shapeheight;
    // Scales the rectangle from shape pixels to slot pixels, at full size first and then halved
    // for a half-size page. A slot stored 64 wide on such a page counts as 128; x 8 and width 16
    // of a 32-wide shape give 32 and 64, stored as 16 and 32.
    int32_t k = record->page->flags & TPAGE_HALF ? 1 : 0;
    int32_t fullwidth = record->width << k, fullheight = record->height << k;
    int32_t dx = x * fullwidth / shapewidth, dy = y * fullheight / shapeheight;
    int32_t dw = width * fullwidth / shapewidth, dh = height * fullheight / shapeheight;
    record->destX = (uint16_t)(dx >> k);
    record->destY = (uint16_t)(dy >> k);
    record->destWidth = (uint16_t)(dw >> k);
    record->destHeight = (uint16_t)(dh >> k);
    // A shape without extra levels leaves the page's count alone; otherwise the last shape
    // assigned decides for the whole page.
    if (int32_t mips = shapemips(shape))
        record->page->mipmaps = mips;
    PAL_addshapecolours(shape, 1);
}

void TPAGE_markSlot(int32_t slot)
{
    if (TextureSlot *record = TPAGE_slotAt(slot)) {
        record->flags |= TPAGE_PENDING;
        record->page->flags |= TPAGE_CHANGED;
    }
}

int32_t TPAGE_fillFromShapes(void *shapeFile)
{
    // A missing slot lowers the result but does not stop the rest. Claims persist, so filling
    // again needs released slots or further ones of the same names.
    int32_t all = 1;
    int32_t count = shapeFile ? SHPDIR_count(shapeFile) : 0;
    for (int32_t n = 0; n < count; n++) {
        char name[5];
        TPAGE_entryName(shapeFile, n, name);
        uint16_t slot = TPAGE_claimSlot(name);
        if (slot == TPAGE_NOSLOT) {
            all = 0;
            continue;
        }
        TPAGE_setSlotShape(slot, 0, static_cast<ShapeHeader *>(SHPDIR_data(shapeFile, n)), nullptr, 0, 0, 0, 0);
    }
    return all;
}

void TPAGE_bindSlot(int32_t slot)
{
    if (TextureSlot *record = TPAGE_slotAt(slot))
        DTEX_settexture(record->page->texture);
}

void TPAGE_setSlotTexture(int32_t slot)
{
    if (TextureSlot *record = TPAGE_slotAt(slot))
        R3D_setTexture(record->page->texture);
}

TextureSlot *TPAGE_getSlot(int32_t slot)
{
    return TPAGE_slotAt(slot);
}

const TexturePage *TPAGE_getPage(int32_t page)
{
    return page >= 0 && page < g_tpage.pageCount ? &g_tpage.pages[page] : nullptr;
}

int32_t TPAGE_pageCount()
{
    return g_tpage.pageCount;
}

int32_t TPAGE_slotCount()
{
    return g_tpage.slotCount;
}
