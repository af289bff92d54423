// Fonts: text laid out from "FNTF" font data into glyph quads and handed to a
// font driver, which draws them as textured quads through the 3D driver or
// as pixels blended into the current drawing surface. A font is made in
// place over its data (which must outlive it); the font record adds what
// callers change at run time: colours, scale and shear, clip, tabs,
// kerning, offsets. Text is drawn at once (FONT_print) or laid out once into
// a mesh that is moved, recoloured and drawn each frame.
//
// Font data, little-endian, read in place:
//   +0 "FNTF"  +4 u32 total size  +8 u16 version (below 200: 11-byte glyphs)
//   +10 u16 glyph count  +12 u32 flags (bit 1 three colours, bit 2 four,
//   bits 16-17 encoding: 0 8-bit codes, 1 16-bit codes, 2 Shift-JIS)
//   +16 i8 x origin, +17 i8 y origin, +18 i8 ascent, +19 i8 descent
//   +20 u32 glyph table offset  +24 reserved  +28 u32 glyph sheet offset (a
//   shape block: 4 bits a pixel, types 122 and 1, or for the textured driver
//   32 bits, types 125 and 5; 4-bit rows hold the left pixel in the high nibble)
#pragma once

#include "drivers/blinthapi.h"
#include "engine/shape/shapeheader.h"

#include <cstdint>

constexpr int32_t FONT_HEADERSIZE = 32;
constexpr int32_t FONT_CURRENTVERSION = 200;
constexpr int32_t FONT_DEFAULTINDICES = 400;

// Header flag bits.
constexpr uint32_t FONT_THREECOLOURS = 0x2;
constexpr uint32_t FONT_FOURCOLOURS = 0x4;
constexpr int32_t FONT_ENCODINGSHIFT = 16;
constexpr uint32_t FONT_ENCODING16 = 1;
constexpr uint32_t FONT_ENCODINGSJIS = 2;

// Font record flag bits.
constexpr uint32_t FONT_FLAG0 = 0x1;      // stored and reported only
constexpr uint32_t FONT_CLIPPING = 0x2;
constexpr uint32_t FONT_KERNING = 0x4;
constexpr uint32_t FONT_NEEDUPDATE = 0x8; // the driver block is stale

// Attribute ids of FONT_setattr and its three sisters.
enum FontAttribute : int32_t {
    FONT_ATTR_RESET = 0,
    FONT_ATTR_SHEAR = 1,
    FONT_ATTR_XSCALE = 2,
    FONT_ATTR_YSCALE = 3,
    FONT_ATTR_SPACING = 4,
    FONT_ATTR_FLAG0 = 5,
    FONT_ATTR_CLIP = 6,
    FONT_ATTR_KERN = 7,
    FONT_ATTR_FOREGROUND = 8,
    FONT_ATTR_BACKGROUND = 9,
    FONT_ATTR_THIRD = 10,
    FONT_ATTR_FOURTH = 11,
    FONT_ATTR_CORNERS = 12,
    FONT_ATTR_TOPLEFT = 13,
    FONT_ATTR_TOPRIGHT = 14,
    FONT_ATTR_BOTTOMRIGHT = 15,
    FONT_ATTR_BOTTOMLEFT = 16,
    FONT_ATTR_COLOURCOUNT = 17,
    FONT_ATTR_UOFFSET = 18,
    FONT_ATTR_VOFFSET = 19,
    FONT_ATTR_XOFFSET = 20,
    FONT_ATTR_YOFFSET = 21,
    FONT_ATTR_Z = 22,
    FONT_ATTR_W = 23,
    FONT_ATTR_ENCODING = 24,
};

// One glyph of the sheet (the 12-byte record; older data's 11-byte records
// are widened into a table of these).
struct __attribute__((packed)) FontGlyph {
    uint16_t code;
    uint8_t width, height; // sheet pixels
    uint16_t x, y;         // left column and top row in the sheet
    int8_t advance;        // pen movement after the glyph
    int8_t xoffset;        // left edge from the pen
    int8_t yoffset;        // top edge from the line top
    uint8_t pad;
};
static_assert(sizeof(FontGlyph) == 12, "a glyph record is 12 bytes");

// A kerning pair as the caller supplies it; tables are kept sorted by right
// code, then left code.
struct FontKernPair {
    uint16_t left, right;
    int8_t adjust; // sheet pixels
    uint8_t unused[3];
};
static_assert(sizeof(FontKernPair) == 8, "a kerning record is 8 bytes");

// A font driver: the seven entries in slot order.
struct FontDriver {
    void *(*create)(int32_t sheetwidth, int32_t sheetheight, int32_t sheettype);
    int32_t (*update)(void *block, const uint8_t *pixels, const uint32_t palette[16]);
    void (*free)(void *block);
    int32_t (*select)(void *block);
    // quads x 4 indices; the driver may change the vertices.
    int32_t (*draw)(int32_t quads, BlinthVertex *vertices, const uint32_t *indices);
    void *(*allocate)(int32_t bytes);
    void (*release)(void *memory);
};

struct Font {
    int32_t ascent;      // the cap height once created
    int32_t descent;
    int32_t linespacing; // pen drop at a line feed, pixels at scale 1
    int32_t lineheight;  // header ascent + descent
    int32_t glyphcount;
    const uint8_t *data;
    const uint8_t *header;
    const FontGlyph *glyphs; // into the data, or the widened copy
    const ShapeHeader *sheet;
    int32_t kerncount;
    const FontKernPair *kerning; // caller-owned
    int32_t tabcount;
    const int32_t *tabs;         // caller-owned, absolute x positions
    void *driverblock;           // made by FONT_tupdate
    uint32_t corners[4];         // vertex colours: top left, top right, bottom right, bottom left
    uint32_t colours[4];         // foreground, background, third, fourth
    float shear;
    float xscale, yscale;
    uint32_t flags;
    float clipleft, clipright, cliptop, clipbottom;
    float uoffset, voffset;
    float xoffset, yoffset;
    float z, w;
    const FontDriver *driver;    // the one that made the driver block
};

// Change flags of a mesh.
constexpr uint32_t FONT_MESHMOVED = 0x1;
constexpr uint32_t FONT_MESHCOLOURS = 0x2;
constexpr uint32_t FONT_MESHDEPTH = 0x4;

struct FontMesh {
    Font *font;
    int32_t vertexcount; // 4 per drawn glyph
    BlinthVertex *vertices;
    float layoutx, layouty; // where the vertices stand
    float endx;             // the pen after the text
    float leastx;           // the least pen x at a control code
    float requestx, requesty;
    float z, w;
    uint32_t corners[4];
    uint32_t changes;
};

// The two drivers. The module starts with the software one. The textured
// driver cuts the sheet into pages of dynamic textures drawn through the 3D
// driver; the software one copies glyphs pixel for pixel into the current
// drawing surface. Their entries, in slot order:
extern const FontDriver FONT_softdriver;
extern const FontDriver FONT_dtexdriver;
void *FONT_dtexcreate(int32_t width, int32_t height, int32_t type);
int32_t FONT_dtexupdate(void *block, const uint8_t *pixels, const uint32_t palette[16]);
void FONT_dtexfree(void *block);
int32_t FONT_dtexselect(void *block);
int32_t FONT_dtexdrawquadmesh(int32_t quads, BlinthVertex *vertices, const uint32_t *indices);
void *FONT_dtexfalloc(int32_t bytes); // named "FONT_dtexfalloc"
void FONT_dtexffree(void *memory);
void *FONT_softcreate(int32_t width, int32_t height, int32_t type);
int32_t FONT_softupdate(void *block, const uint8_t *pixels, const uint32_t palette[16]);
void FONT_softfree(void *block);
int32_t FONT_softselect(void *block);
int32_t FONT_drawtext(int32_t quads, BlinthVertex *vertices, const uint32_t *indices);
void *FONT_softfalloc(int32_t bytes); // named "SOFTFONT"
void FONT_softffree(void *memory);
// Selects the driver of later creations and allocations; returns the previous one.
const FontDriver *FONT_setdriver(const FontDriver *driver);
const FontDriver *FONT_getdriver();

// --- creation, lifetime and settings (fontcreate.cpp) ---------------------

// Null when the data is refused or the record cannot be had. The data is
// refused when its glyph table or glyph sheet lies outside the total size
// the header gives, its sheet is of no font type, or a glyph rectangle
// leaves the sheet; a caller that loaded the data checks that size against
// what it loaded. Shift-JIS data aborts.
Font *FONT_create(const void *data);
// Why FONT_create last refused data, for tools ("" after a success).
const char *FONT_lasterror();
void FONT_free(Font *font);
// Frees the driver block; the next draw makes one with the driver current then.
void FONT_release(Font *font);

// The built-in 8 x 8 font of codes 32 to 142, made once; its data image.
void FONT_createdefault();
void FONT_freedefault();
Font *FONT_default();
const uint8_t *FONT_defaultdata(int32_t *size);

// The setters return what the getter of the id read before.
int32_t FONT_setattr(Font *font, int32_t id, int32_t value);
float FONT_setattrf(Font *font, int32_t id, float value);
int32_t FONT_getattr(const Font *font, int32_t id);
float FONT_getattrf(const Font *font, int32_t id);
void FONT_settabs(Font *font, int32_t count, const int32_t *positions);
void FONT_gettabs(const Font *font, int32_t *count, const int32_t **positions);
// size in bytes (8 a record); sorts the table in place unless in order and
// switches kerning on.
void FONT_setkerning(Font *font, FontKernPair *table, int32_t size);
void FONT_getkerning(const Font *font, const FontKernPair **table, int32_t *size);
int FONT_kerncompare(const void *a, const void *b);
int32_t FONT_issorted(const FontKernPair *table, int32_t count);
// Stores the rectangle and switches clipping on.
void FONT_setclip(Font *font, float x, float y, float width, float height);
void FONT_getclip(const Font *font, float *x, float *y, float *width, float *height);

// --- layout (fontlayout.cpp) -----------------------------------------------

const FontGlyph *FONT_findglyph(const Font *font, uint32_t code);
// The code of the other case, 0 when it has none.
uint32_t FONT_othercase(uint32_t code);
int32_t FONT_kerning(const Font *font, uint32_t code, uint32_t previous);
// Lays the text out at (x, y) into vertices (4 a character at most): the
// vertex count. endx, leastx may be null.
int32_t FONT_layout(const Font *font, BlinthVertex *vertices, float x, float y, const void *text, float *endx,
                    float *leastx);
// Characters before the terminating 0, in the font's encoding.
int32_t FONT_length(const Font *font, const void *text);
// Indices of the quads inside the clip (cut where they cross it): the count.
int32_t FONT_clipquads(const Font *font, BlinthVertex *vertices, uint32_t *indices, int32_t vertexcount);
void FONT_clipquad(const Font *font, BlinthVertex *quad);
// Least x and y of the glyphs, width and height; any pointer may be null.
void FONT_measure(const Font *font, const void *text, float *x, float *y, float *width, float *height);
// The 16 colours the sheet's indexes select, from the font's four colours.
void FONT_palette(const Font *font, uint32_t palette[16]);
uint32_t FONT_mixcolour(uint32_t p, int32_t pweight, uint32_t q, int32_t qweight);

// --- the driver block, the index buffer and drawing (fontsubmit.cpp) --------

// Makes the driver block when absent and loads the sheet and the palette of
// the font's colours into it: the driver's result, 0 on failure (the next
// draw tries again). An 8-bit drawing surface must be current for a font
// the software driver draws into one.
int32_t FONT_tupdate(Font *font);
// The module's shared index buffer (4 a glyph): made with the capacity (0:
// 400), grown to the larger of the need and twice its size, freed.
void FONT_initindices(int32_t capacity);
int32_t FONT_growindices(int32_t need);
void FONT_freeindices();
int32_t FONT_indexcapacity();
uint32_t *FONT_indices();

void FONT_print(Font *font, float x, float y, const void *text);
// Formats into 512 bytes: a longer result is cut to 511 characters.
void FONT_printf(Font *font, float x, float y, const char *format, ...) __attribute__((format(printf, 4, 5)));
void FONT_submit(Font *font, int32_t indexcount, BlinthVertex *vertices, const uint32_t *indices);
FontMesh *FONT_createmesh(Font *font, float x, float y, const void *text);
void FONT_movemesh(FontMesh *mesh, float x, float y);
void FONT_setmeshattr(FontMesh *mesh, int32_t id, uint32_t value);
uint32_t FONT_getmeshattr(const FontMesh *mesh, int32_t id);
void FONT_setmeshattrf(FontMesh *mesh, int32_t id, float value);
float FONT_getmeshattrf(const FontMesh *mesh, int32_t id);
void FONT_drawmesh(FontMesh *mesh);
void FONT_freemesh(FontMesh *mesh);
// Between the two, draws with one driver block skip the driver's select.
void FONT_beginbatch();
void FONT_endbatch();
