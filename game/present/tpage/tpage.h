// Texture pages: driver textures of a fixed size and type cut into named
// slots, described by ".tpl" texts. Shapes are drawn into their slots, the
// pages become dynamic textures, and model textures are bound to the slots
// of the same names. Slot numbers are indexes of the slot table in the order
// the descriptions gave them, carried as 16 bits with 0xFFFF for none.
#pragma once

#include "engine/shape/shapeheader.h"

#include <cstdint>

struct DtexTexture;
struct RenderInstance;
struct TextureBinding;

constexpr uint16_t TPAGE_NOSLOT = 0xFFFF;
constexpr int32_t TPAGE_NAMESIZE = 16;
// The largest page side a description may give.
constexpr int32_t TPAGE_MAXSIDE = 2048;

// Page flags.
constexpr uint32_t TPAGE_CHANGED = 0x1; // a slot was filled: create or upload needed
constexpr uint32_t TPAGE_HALF = 0x2;    // loaded at half size
// Slot flags.
constexpr uint32_t TPAGE_CLAIMED = 0x1;
constexpr uint32_t TPAGE_PENDING = 0x2; // to be drawn into its page

struct TexturePage {
    intptr_t texture; // the page's DtexTexture, 0 until created
    uint32_t flags;
    int32_t width, height;
    int32_t mipmaps;  // levels below the top
    int32_t type;     // TextureType
    char name[TPAGE_NAMESIZE];
};

struct TextureSlot {
    TexturePage *page;
    uint32_t zero;
    ShapeHeader *shape;        // drawn into the slot, or null
    ShapeHeader *paletteShape; // whose colour table the shape is drawn with, or null
    uint16_t destWidth, destHeight, destX, destY; // where the shape lands, from the slot's corner
    uint32_t flags;
    int32_t width, height;
    int32_t u, v;              // the slot's corner in its page
    char name[TPAGE_NAMESIZE]; // compared exactly
};

// Both tables are allocated once at these capacities and never move, so
// TPAGE_getSlot's addresses stay valid; also tells the texture manager how
// many textures of each kind to keep. PAL_reset's result.
int32_t TPAGE_init(int32_t pageCapacity, int32_t slotCapacity);
void TPAGE_shutdown();

// Appends the pages and slots of a ".tpl" text of size bytes (nothing past
// it is read); with half, every page and slot at half size. 1, or 0 when the
// text ends before its closing "}" or a table was full (what was read stays).
// A page whose width or height is outside 1..2048, or a slot under 1 x 1 or
// with its corner off its page, is left out with a line on "3d".
int32_t TPAGE_load(const char *text, uint32_t size, int32_t half);

uint16_t TPAGE_findSlot(const char *name);
// The (n + 1)-th slot of the name, or -1.
int32_t TPAGE_findSlotNth(const char *name, int32_t n);
// The first slot of the name not yet claimed, now claimed.
uint16_t TPAGE_claimSlot(const char *name);
void TPAGE_releaseSlot(int32_t slot);
// Assigns a shape (or its rectangle x, y, width, height; 0 width or height:
// the shape's) to a slot to be drawn at the next upload. Negative slots and
// shapes without width or height are refused.
void TPAGE_setSlotShape(int32_t slot, int32_t layer, ShapeHeader *shape, ShapeHeader *paletteShape, int32_t x,
                        int32_t y, int32_t width, int32_t height);
void TPAGE_markSlot(int32_t slot);
// One slot claimed per directory entry by the entry's name, given the
// entry's shape; 1 when every entry found a slot.
int32_t TPAGE_fillFromShapes(void *shapeFile);
// The dynamic texture of every changed page that has none.
void TPAGE_createPages();
// Draws the pending slots of every changed page into its texture.
void TPAGE_upload();
// Loads the driver's texture memory when a page was created since the last call.
void TPAGE_loadTextures();
// With fill: TPAGE_fillFromShapes and TPAGE_createPages. Then binds each
// directory entry's name to the slot of that name; the fill's result (1 without).
int32_t TPAGE_applyToModel(RenderInstance *instance, void *shapeFile, int32_t fill);
// Binds the slot's page and rectangle to the instance's textures whose names
// begin with name.
void TPAGE_bindToInstance(RenderInstance *instance, const char *name, int32_t slot);
// What TPAGE_bindToInstance binds for the slot: 0 outside the table.
int32_t TPAGE_slotBinding(int32_t slot, TextureBinding *binding);
// The slot's page texture made current: for 2-D drawing, and for 3-D
// overlays inside the render core's layer callbacks.
void TPAGE_bindSlot(int32_t slot);
void TPAGE_setSlotTexture(int32_t slot);
// The slot's record, null outside the table.
TextureSlot *TPAGE_getSlot(int32_t slot);
const TexturePage *TPAGE_getPage(int32_t page);
int32_t TPAGE_pageCount();
// The shape block the page's texture keeps its pixels in; null before the
// page has a texture.
ShapeHeader *TPAGE_pageShape(int32_t page);
int32_t TPAGE_slotCount();
// Recolours the shape's pixels or colour table by the texture tint, once.
void TPAGE_tintShape(ShapeHeader *shape);

// What the pages ask of the dynamic texture manager; tests record it.
struct TpageTextureServices {
    DtexTexture *(*create)(int32_t width, int32_t height, int32_t type, int32_t cluttype, int32_t mips,
                           const char *name);
    int32_t (*getinfo)(const DtexTexture *texture, intptr_t out[6]);
    void (*update)(DtexTexture *texture, const void *pixels, const void *colourtable);
    void (*markused)(DtexTexture *texture);
    int32_t (*loadvram)();
    void (*reset)();
    int32_t (*chooseformat)(int32_t *type, int32_t *cluttype);
    void (*settypeparam)(int32_t kind, int32_t value, int32_t width, int32_t height, int32_t type, int32_t cluttype,
                         int32_t mips);
};
// Null: the dynamic texture manager's own entries.
void TPAGE_setTextureServices(const TpageTextureServices *services);
