// The shape card, drawn with the engine's own surfaces and shape routines.
#include "tools/shapelab/shapecard.h"

#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "engine/pal/pal.h"
#include "engine/shape/convert.h"
#include "engine/shape/shapefile.h"
#include "engine/shape/shapetype.h"
#include "engine/shape/shpdir.h"
#include "tools/zantdata/fsh_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Builds a sample shape file in memory and draws shape files onto a card, three shapes across,
// each in four side-by-side cells. CARD_draw checks the bytes, makes a window of the wanted depth,
// sets up the global palette, then draws the shapes over a checkerboard and turns the window into
// a picture. The palette must be ready before the drawing starts, and it is shared engine state,
// so a finished card puts the earlier entries back. At 8 bits the display is switched as well and
// the 8-bit shapes are remapped first.
constexpr int32_t SIZE = 40;    // the built-in shapes
// A 40-pixel shape drawn 4 pixels in leaves 4 on the far side: 4 + 40 + 4 = 48.
constexpr int32_t CELL = 48;    // a drawing's room on the card
constexpr int32_t WAYS = 4;     // opaque, keyed, blended, converted
constexpr int32_t COLUMNS = 3;  // shapes side by side
constexpr int32_t CHECK = 8;
constexpr uint32_t LIGHT = 0xFF9A9A9A, DARK = 0xFF5A5A5A;

uint32_t premultiplied(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255);
}

bool inhole(int32_t x, int32_t y)
{
    int32_t dx = x - SIZE / 2, dy = y - SIZE / 2;
    return dx * dx + dy * dy < 36;
}

// Red across, green down, alpha rising along the diagonal, a clear hole.
std::vector<uint32_t> truecolour()
{
    std::vector<uint32_t> c((size_t)SIZE * SIZE);
    for (int32_t y = 0; y < SIZE; y++) {
        for (int32_t x = 0; x < SIZE; x++) {
            // Alpha runs from 48 at the top left to 48 + 78 * 207 / 78 = 255 at the bottom right,
            // where x + y is 78.
            uint32_t a = inhole(x, y) ? 0 : (uint32_t)std::min(255, 48 + (x + y) * 207 / (2 * SIZE - 2));
            c[(size_t)y * SIZE + x] = a ? premultiplied((uint32_t)x * 255 / (SIZE - 1), (uint32_t)y * 255 / (SIZE - 1),
                                                        160, a)
                                        : 0;
        }
    }
    return c;
}

// Bands of indexes; the hole is the key (0 for 4-bit, 255 for 8-bit).
std::vector<uint32_t> indexed(int32_t bits)
{
    std::vector<uint32_t> c((size_t)SIZE * SIZE);
    for (int32_t y = 0; y < SIZE; y++) {
        for (int32_t x = 0; x < SIZE; x++) {
            uint32_t band = (uint32_t)(x / 5 + y / 10 * 8);
            // The bands run from 0 to 31. The 4-bit form gives 1 to 15, which keeps 0 free for the
            // hole; the 8-bit form gives 0 to 15, within the 16 entries of hues(). Band 31 becomes
            // 2 or 15.
            uint32_t index = bits == 4 ? 1 + band % 15 : band % 16;
            c[(size_t)y * SIZE + x] = inhole(x, y) ? (bits == 4 ? 0 : 255) : index;
        }
    }
    return c;
}

// Sixteen colours round the hue circle, some half transparent.
std::vector<uint32_t> hues()
{
    std::vector<uint32_t> h(16);
    for (uint32_t i = 0; i < 16; i++) {
        uint32_t up = i * 255 / 15, down = 255 - up;
        uint32_t a = i % 4 == 3 ? 128 : 255;
        h[i] = a << 24 | (i < 8 ? down : up / 2) << 16 | up << 8 | (i % 2 ? 255 : 64);
    }
    return h;
}

FshShape named(const char *name, int32_t type, const std::vector<uint32_t> &colours)
{
    FshShape s;
    s.name = name;
    s.type = type;
    s.width = s.height = SIZE;
    s.centrex = s.centrey = SIZE / 2;
    s.pixels = FSHW_pixels(type, SIZE, SIZE, colours);
    return s;
}

// Fills go to the current window, so WINDOW_set(w) must come first; w itself only gives the size
// here.
void checkerboard(Window *w)
{
    for (int32_t y = 0; y < w->height; y += CHECK) {
        for (int32_t x = 0; x < w->width; x += CHECK)
            WINDOW_fillrect(x, y, CHECK, CHECK, WINDOW_rgbtopixel((x / CHECK + y / CHECK) % 2 ? LIGHT : DARK));
    }
}

// Entries of a 16-level cube, for shapes without a table of their own.
void cubepalette()
{
    // The index is split into 3 bits of red, 3 of green and 2 of blue, so 255 gives 252, 252, 255.
    // This overwrites the engine's global palette, which CARD_draw copies beforehand.
    uint32_t *p = PAL_global();
    for (uint32_t i = 0; i < 256; i++)
        p[i] = 0xFF000000u | ((i >> 5) * 36) << 16 | ((i >> 2 & 7) * 36) << 8 | (i & 3) * 85;
}

void drawways(const ShapeHeader *shape, int32_t x, int32_t y)
{
    // The clip spans the shape's four cells, so an oversized shape may run into its own
    // neighbouring drawings but not into another shape's.
    WINDOW_setclip(x, y, x + WAYS * CELL, y + CELL);
    WINDOW_blitshape(shape, x + 4, y + 4);
    WINDOW_blitkeyed(shape, x + CELL + 4, y + 4);
    WINDOW_blendshape(shape, x + 2 * CELL + 4, y + 4);
    // The converted copy is owned here and must be freed. When the conversion fails, the fourth
    // cell stays bare checkerboard.
    if (ShapeHeader *argb = SHAPE_convert(shape, SHAPE_TYPE_8888)) {
        WINDOW_blitkeyed(argb, x + 3 * CELL + 4, y + 4);
        MEM_free(argb);
    }
}

// An 8-bit software display for the palette builder while the card is
// drawn, and the display as it was after.
struct EightBitDisplay {
    // Member initialisers run before the constructor's body, so these hold the display's state
    // from before the switch.
    int32_t software = DISPLAY_issoftware(), width = DISPLAY_width(), height = DISPLAY_height(),
            bits = DISPLAY_bits();
    EightBitDisplay()
    {
        DISPLAY_setsoftware(1);
        DISPLAY_setsize(640, 480, 8);
    }
    ~EightBitDisplay()
    {
        PAL_reset();
        DISPLAY_setsoftware(software);
        DISPLAY_setsize(width, height, bits);
    }
};

// The scene's palette built from the card: the checkerboard's two colours
// fixed, then the histograms of the 8-bit shapes and of every other shape's
// visible pixels; the 8-bit shapes are remapped to it.
bool buildpalette(void *file, int32_t count)
{
    if (!PAL_reset())
        return false;
    const uint32_t fixed[2] = {LIGHT, DARK};
    PAL_addcolours(2, fixed);
    for (int32_t n = 0; n < count; n++) {
        const auto *shape = static_cast<const ShapeHeader *>(SHPDIR_data(file, n));
        if (SHAPE_type(shape) == SHAPE_TYPE_8) {
            PAL_addshapecolours(shape, 1);
            continue;
        }
        ShapeHeader *argb = SHAPE_bits(shape) ? SHAPE_convert(shape, SHAPE_TYPE_8888) : nullptr;
        if (!argb)
            continue;
        const uint8_t *p = SHAPE_pixels(argb);
        for (int32_t i = 0, n2 = SHAPE_width(argb) * SHAPE_height(argb); i < n2; i++, p += 4) {
            // Clear pixels are left out so that they take no share of the palette. The bytes lie
            // blue, green, red, alpha.
            if (p[3])
                PAL_addhistogram(p[2], p[1], p[0], 1);
        }
        MEM_free(argb);
    }
    PAL_build();
    // A second pass, since remapping needs the finished palette and PAL_build needs the colours of
    // all the shapes first.
    for (int32_t n = 0; n < count; n++) {
        auto *shape = static_cast<ShapeHeader *>(SHPDIR_data(file, n));
        if (SHAPE_type(shape) == SHAPE_TYPE_8)
            PAL_remapshape(shape);
    }
    return true;
}

} // namespace

std::vector<uint8_t> CARD_builtin()
{
    std::vector<FshShape> shapes;
    const std::vector<uint32_t> colours = truecolour();
    const struct {
        const char *name;
        int32_t type;
    } formats[] = {{"1555", 126}, {"565 ", 120}, {"888 ", 127}, {"8888", 125}, {"4444", 109}, {"b555", 66}};
    for (const auto &f : formats)
        shapes.push_back(named(f.name, f.type, colours));
    shapes.push_back(named("ix4 ", 122, indexed(4)));
    shapes.back().blocks.push_back(FSHW_clut(42, hues()));
    // This one carries no colour table, unlike the 8-bit shapes of the loop below, and so relies
    // on the global palette.
    shapes.push_back(named("ix8 ", 123, indexed(8)));
    for (int32_t table : {34, 35, 36, 41, 42, 44, 45, 46}) {
        char name[5];
        std::snprintf(name, sizeof name, "t%d ", (int)table);
        shapes.push_back(named(name, 123, indexed(8)));
        shapes.back().blocks.push_back(FSHW_clut(table, hues()));
    }
    shapes.push_back(named("pk16", 120, colours));
    shapes.back().packed = true;
    std::vector<uint8_t> file;
    std::string error;
    FSHW_write("SHPI", "CARD", shapes, &file, &error);
    return file;
}

bool CARD_draw(const std::vector<uint8_t> &bytes, int32_t bits, ImagePicture *out, std::string *error)
{
    if (bytes.size() < 4 || (std::memcmp(bytes.data(), "SHPI", 4) && std::memcmp(bytes.data(), "SHPS", 4))) {
        *error = "not a shape file (no SHPI or SHPS signature)";
        return false;
    }
    // The size is tested before the cast, since a larger one would not fit the int32_t passed to
    // SHAPE_checkfile.
    if (bytes.size() > (size_t)INT32_MAX || !SHAPE_checkfile(bytes.data(), (int32_t)bytes.size())) {
        *error = "damaged shape file";
        return false;
    }
    // The 8-bit card remaps the file's 8-bit shapes: a copy of its own.
    std::vector<uint8_t> copy = bytes;
    void *file = copy.data();
    int32_t count = SHPDIR_count(file);
    // Rounds up, so 4 shapes take (4 + 2) / 3 = 2 rows, and a file without shapes still gets one
    // row.
    int32_t rows = std::max(1, (count + COLUMNS - 1) / COLUMNS);
    int64_t width = (int64_t)COLUMNS * WAYS * CELL, height = (int64_t)rows * CELL;
    int32_t depth = bits == 8 ? 8 : bits == 16 ? 565 : 8888;
    // The limit on the height allows 170 rows (8160 pixels) and refuses 171 (8208), which also
    // keeps the cast to int32_t in range.
    Window *w = height <= 8192 ? WINDOW_createin((int32_t)width, (int32_t)height, depth, 0) : nullptr;
    if (!w) {
        *error = "no room for a card of " + std::to_string(count) + " shapes";
        return false;
    }
    uint32_t kept[256];
    std::memcpy(kept, PAL_global(), sizeof kept);
    std::unique_ptr<EightBitDisplay> eight;
    if (bits == 8) {
        eight = std::make_unique<EightBitDisplay>();
        if (!buildpalette(file, count)) {
            WINDOW_free(w);
            *error = "no memory for the palette builder";
            return false;
        }
    } else {
        cubepalette();
    }
    WINDOW_set(w);
    checkerboard(w);
    for (int32_t n = 0; n < count; n++) {
        const ShapeHeader *shape = static_cast<const ShapeHeader *>(SHPDIR_data(file, n));
        // Shape 4 lands in column 1, row 1, at x 192, y 48. A shape without pixels leaves its
        // place empty, so the others do not move up.
        if (SHAPE_bits(shape))
            drawways(shape, n % COLUMNS * WAYS * CELL, n / COLUMNS * CELL);
    }
    WINDOW_setnone();
    ImageFormat format = bits == 8 ? IMAGEIO_INDEX8 : bits == 16 ? IMAGEIO_RGB565 : IMAGEIO_ARGB8888;
    // The picture must be made before the palette is put back below, as 8-bit pixels need the
    // entries they were drawn with.
    ImagePixels px = {w->pixels, w->width, w->height, w->pitch, format, PAL_global()};
    *out = IMAGEIO_picture(px);
    // A screen shows no alpha: neither does the card.
    for (uint32_t &c : out->argb)
        c |= 0xFF000000u;
    WINDOW_free(w);
    // This goes first because the destructor calls PAL_reset; the copy that follows must have the
    // last word on the global palette.
    eight.reset();
    std::memcpy(PAL_global(), kept, sizeof kept);
    return true;
}
