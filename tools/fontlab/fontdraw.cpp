// fontlab's drawing: the font made over the data, the options applied as a
// caller of the font module would, the text drawn on a checkerboard and the
// surface taken as a picture.
#include "tools/fontlab/fontdraw.h"

#include "engine/blinth/blinth.h"
#include "engine/dtex/dtex.h"
#include "engine/font/font.h"
#include "engine/gfx/display.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "tools/blinthlab/labscenes.h"

#include <cstdlib>
#include <sstream>

namespace {

// Turns a set of options into a picture of text or its measurements. The software and textured
// paths each build a checkerboard, install their font driver, then share one routine that creates
// and configures the font and another that prints it or moves a mesh. The pixels are copied into
// the caller's picture before the font, surface and driver are put away. Driver, current window
// and palette are engine-wide state, so teardown order matters. Measuring reuses the same font
// preparation without a surface, and text decoding also serves the kerning parser.
constexpr int32_t SQUARE = 16;
constexpr uint32_t DARK = 0xFF283040u, LIGHT = 0xFF485468u;

// Any bytes decode: a byte that starts no valid sequence stands for itself.
std::vector<uint32_t> decode(const std::string &text)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const uint8_t c = (uint8_t)text[i];
        // The lead byte gives the number of continuation bytes, and the mask keeps its payload:
        // 0x1F, 0x0F or 0x07. For C3 A9, extra is 1, the lead gives 3, and 3 << 6 | 0x29 is 0xE9.
        int32_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        uint32_t code = extra ? c & (0x3F >> extra) : c;
        bool valid = extra > 0;
        for (int32_t k = 1; valid && k <= extra; k++)
            valid = i + k < text.size() && ((uint8_t)text[i + k] & 0xC0) == 0x80;
        // Only one byte is consumed here, so the bytes after a broken lead are each examined
        // afresh and none is lost.
        if (!valid) {
            out.push_back(c);
            i++;
            continue;
        }
        for (int32_t k = 1; k <= extra; k++)
            code = code << 6 | ((uint8_t)text[i + k] & 0x3F);
        out.push_back(code);
        i += 1 + (size_t)extra;
    }
    return out;
}

// The 8-bit surfaces' palette: a 6 x 6 x 6 colour cube and 40 greys.
void setcube()
{
    uint32_t colours[PAL_ENTRIES];
    // Red changes every 36 entries, green every 6, blue every entry, in steps of 51 so that level
    // 5 reaches 255. Entry 100 has levels 2, 4, 4, which makes 102, 204, 204.
    for (int32_t i = 0; i < 216; i++)
        colours[i] = 0xFF000000u | (uint32_t)(i / 36 * 51) << 16 | (uint32_t)(i / 6 % 6 * 51) << 8 |
                     (uint32_t)(i % 6 * 51);
    for (int32_t i = 216; i < PAL_ENTRIES; i++) {
        uint32_t g = (uint32_t)((i - 216) * 255 / 39);
        colours[i] = 0xFF000000u | g << 16 | g << 8 | g;
    }
    PAL_setentries32(0, PAL_ENTRIES, colours);
    PAL_rebuildinverse();
}

// What the options ask of the font: the kerning table lives as long as it.
struct Prepared {
    // There is no destructor: after prepare succeeds the caller must call FONT_free, while this
    // struct is still in scope because the font was given the kerning vector's memory.
    Font *font = nullptr;
    std::vector<FontKernPair> kerning;
    std::vector<uint16_t> codes;
    std::vector<uint8_t> narrow;
    // An empty narrow means a 16-bit font. For other encodings it holds at least the terminator,
    // so even an empty text picks the right array.
    const void *text() const { return narrow.empty() ? (const void *)codes.data() : (const void *)narrow.data(); }
};

bool prepare(const FontLabOptions &o, Prepared *p, std::string *error)
{
    const void *data = o.data.empty() ? (const void *)FONT_defaultdata(nullptr) : (const void *)o.data.data();
    // The size test comes first, so the length field is read only from data that has a full
    // header. Bytes 4 to 7 are little-endian: 00 10 00 00 means 4096, and data of 4096 bytes or
    // more passes.
    if (!o.data.empty() && (o.data.size() < (size_t)FONT_HEADERSIZE ||
                            (o.data[4] | o.data[5] << 8 | o.data[6] << 16 | (uint32_t)o.data[7] << 24) > o.data.size())) {
        *error = "the font data is shorter than its header says";
        return false;
    }
    p->font = FONT_create(data);
    if (!p->font) {
        *error = std::string("the font data is refused: ") + FONT_lasterror();
        return false;
    }
    Font *f = p->font;
    FONT_setattrf(f, FONT_ATTR_XSCALE, o.scalex);
    FONT_setattrf(f, FONT_ATTR_YSCALE, o.scaley);
    FONT_setattrf(f, FONT_ATTR_SHEAR, o.shear);
    if (o.clip)
        FONT_setclip(f, o.clipx, o.clipy, o.clipw, o.cliph);
    // A count of 0 sets nothing and leaves the font's own colours; the attributes are consecutive,
    // so colour i goes to FOREGROUND + i.
    for (int32_t i = 0; i < o.colourcount; i++)
        FONT_setattr(f, FONT_ATTR_FOREGROUND + i, (int32_t)o.colours[i]);
    if (o.corners)
        for (int32_t i = 0; i < 4; i++)
            FONT_setattr(f, FONT_ATTR_TOPLEFT + i, (int32_t)o.cornercolours[i]);
    if (!o.tabs.empty())
        FONT_settabs(f, (int32_t)o.tabs.size(), o.tabs.data());
    // The narrowing to int8_t keeps the adjustment intact for pairs from FONTLAB_parsekerning,
    // which admits only -128 to 127.
    for (const FontLabKern &k : o.kerning)
        p->kerning.push_back({(uint16_t)k.left, (uint16_t)k.right, (int8_t)k.adjust, {}});
    // The pointer is taken after the last push_back, since a growing vector would move its
    // storage. The size is passed in bytes, not pairs.
    if (!p->kerning.empty())
        FONT_setkerning(f, p->kerning.data(), (int32_t)(p->kerning.size() * sizeof(FontKernPair)));
    p->codes = FONTLAB_codes(o.text);
    // The encoding is known only once the font exists, so the codes are built wide first and cut
    // to bytes here, terminator included.
    if (FONT_getattr(f, FONT_ATTR_ENCODING) != (int32_t)FONT_ENCODING16)
        for (uint16_t c : p->codes)
            p->narrow.push_back((uint8_t)c);
    return true;
}

// The index buffer is made and freed with each drawing, so that it lives in
// the heap of the moment (the tests give each case a heap of its own).
void drawtext(const FontLabOptions &o, Prepared &p)
{
    FONT_initindices(0);
    if (!o.mesh) {
        FONT_print(p.font, FONTLAB_X, FONTLAB_Y, p.text());
    } else if (FontMesh *mesh = FONT_createmesh(p.font, FONTLAB_X, FONTLAB_Y, p.text())) {
        // The new position is absolute, not an offset: a meshdx of 10 moves the mesh to x = 18.
        FONT_movemesh(mesh, FONTLAB_X + o.meshdx, FONTLAB_Y + o.meshdy);
        FONT_drawmesh(mesh);
        FONT_freemesh(mesh);
    }
    FONT_freeindices();
}

bool drawsoft(const FontLabOptions &o, ImagePicture *out, std::string *error)
{
    if (o.bits != 8 && o.bits != 16 && o.bits != 32) {
        *error = "the software driver draws at 8, 16 or 32 bits";
        return false;
    }
    if (o.bits == 8)
        setcube();
    Window *w = WINDOW_createin(FONTLAB_WIDTH, FONTLAB_HEIGHT, o.bits, 0);
    if (!w) {
        *error = "no memory for the surface";
        return false;
    }
    WINDOW_set(w);
    // A square is light when exactly one of x and y has bit 16 set: (16, 0) is light, (0, 0) and
    // (16, 16) are dark.
    for (int32_t y = 0; y < FONTLAB_HEIGHT; y += SQUARE)
        for (int32_t x = 0; x < FONTLAB_WIDTH; x += SQUARE)
            WINDOW_fillrect(x, y, SQUARE, SQUARE, WINDOW_rgbtopixel((x ^ y) & SQUARE ? LIGHT : DARK));
    // The previous driver is kept and put back after the font is freed, so the font is created,
    // drawn and freed under one driver.
    const FontDriver *driver = FONT_setdriver(&FONT_softdriver);
    Prepared p;
    bool ok = prepare(o, &p, error);
    if (ok) {
        drawtext(o, p);
        const ImageFormat format = o.bits == 8 ? IMAGEIO_INDEX8 : o.bits == 16 ? IMAGEIO_RGB565 : IMAGEIO_ARGB8888;
        *out = IMAGEIO_picture({w->pixels, w->width, w->height, w->pitch, format, PAL_global()});
        // Alpha is forced to opaque, so the picture does not depend on what drawing left in the
        // surface's top byte.
        for (uint32_t &pixel : out->argb)
            pixel |= 0xFF000000u;
        FONT_free(p.font);
    }
    FONT_setdriver(driver);
    // The window stops being current before it is freed; otherwise the engine would keep pointing
    // at released memory.
    WINDOW_setnone();
    WINDOW_free(w);
    if (o.bits == 8)
        PAL_freeinversetable();
    return ok;
}

// At 8 bits the textured driver draws through softdrawz: the page holds
// indexes of the colour cube, which the driver shows through state 44, and
// the glyphs blend through the font's blend rows.
bool drawtextured(const FontLabOptions &o, ImagePicture *out, std::string *error)
{
    if (o.bits != 8 && o.bits != 16 && o.bits != 32) {
        *error = "the textured driver draws at 8, 16 or 32 bits";
        return false;
    }
    const bool eight = o.bits == 8;
    if (!LAB_open(o.bits, error, eight ? LAB_softdrawpath() : ""))
        return false;
    // Saved so that the 8-bit path, which changes the display size below, can restore it after
    // LAB_close.
    const int32_t width = DISPLAY_width(), height = DISPLAY_height(), bits = DISPLAY_bits();
    // Colours become indexes through the current window: a one-pixel 8-bit one.
    Window *indexes = eight ? WINDOW_createin(1, 1, 8, 0) : nullptr;
    if (eight) {
        if (!indexes) {
            LAB_close();
            *error = "no memory for the surface";
            return false;
        }
        setcube();
        DISPLAY_setsize(640, 480, 8);
        WINDOW_set(indexes);
        BLINTH_setstate(BLINTH_STATE_PALETTE, (intptr_t)PAL_global());
    }
    auto colour = [&](uint32_t argb) { return eight ? WINDOW_rgbtopixel(argb) : argb; };
    // The whole page is cleared to the dark colour, so the loop below needs quads for the light
    // squares only.
    LAB_clear(colour(DARK));
    BLINTH_settexture(0);
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
    BLINTH_setstate(BLINTH_STATE_DEPTH, 0);
    BLINTH_setstate(BLINTH_STATE_CULL, 0);
    for (int32_t y = 0; y < FONTLAB_HEIGHT; y += SQUARE)
        for (int32_t x = 0; x < FONTLAB_WIDTH; x += SQUARE) {
            if (!((x ^ y) & SQUARE))
                continue;
            const float l = (float)x, t = (float)y, r = l + SQUARE, b = t + SQUARE;
            // At 8 bits colour() returns a bare index with no alpha, so the top byte is filled in:
            // index 43 would become 0xFF00002B.
            const uint32_t light = 0xFF000000u | colour(LIGHT);
            BlinthVertex q[4] = {{l, t, 0, 1, light, 0, 0, 0},
                                 {r, t, 0, 1, light, 0, 0, 0},
                                 {r, b, 0, 1, light, 0, 0, 0},
                                 {l, b, 0, 1, light, 0, 0, 0}};
            BLINTH_drawquad(&q[0], &q[1], &q[2], &q[3]);
        }
    BLINTH_setstate(BLINTH_STATE_BLEND, 2);
    DTEX_reset();
    const FontDriver *driver = FONT_setdriver(&FONT_dtexdriver);
    Prepared p;
    bool ok = prepare(o, &p, error);
    if (ok) {
        // The order counts: the font's textures are updated, then loaded, and only then is the
        // text drawn with them.
        FONT_tupdate(p.font);
        DTEX_loadvram();
        drawtext(o, p);
        ImagePicture page = LAB_capture();
        out->width = FONTLAB_WIDTH;
        out->height = FONTLAB_HEIGHT;
        out->argb.assign((size_t)FONTLAB_WIDTH * FONTLAB_HEIGHT, 0);
        // The captured page has its own row width, so only its top left 320 x 128 is copied. With
        // a page 640 wide, row 1 is read from 640 and written at 320.
        for (int32_t y = 0; y < FONTLAB_HEIGHT; y++)
            for (int32_t x = 0; x < FONTLAB_WIDTH; x++)
                out->argb[(size_t)y * FONTLAB_WIDTH + x] = page.argb[(size_t)y * page.width + x] | 0xFF000000u;
        FONT_free(p.font);
    }
    FONT_setdriver(driver);
    DTEX_reset();
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
    LAB_close();
    if (eight) {
        WINDOW_setnone();
        WINDOW_free(indexes);
        DISPLAY_setsize(width, height, bits);
        PAL_freeinversetable();
    }
    return ok;
}

} // namespace

std::vector<uint16_t> FONTLAB_codes(const std::string &text)
{
    std::vector<uint16_t> out;
    std::vector<uint32_t> codes = decode(text);
    for (size_t i = 0; i < codes.size(); i++) {
        uint32_t c = codes[i];
        // A backslash before any other character, or at the end, stays as it is. Two backslashes
        // and an n give 92 and 10, because the first is not followed by n or t.
        if (c == '\\' && i + 1 < codes.size() && (codes[i + 1] == 'n' || codes[i + 1] == 't')) {
            c = codes[++i] == 'n' ? 10 : 9;
        }
        out.push_back((uint16_t)c);
    }
    out.push_back(0);
    return out;
}

bool FONTLAB_draw(const FontLabOptions &options, ImagePicture *out, std::string *error)
{
    return options.textured ? drawtextured(options, out, error) : drawsoft(options, out, error);
}

bool FONTLAB_measure(const FontLabOptions &options, float result[4], std::string *error)
{
    // No driver is installed here, so the measuring runs under whichever one is current. On
    // failure result is left untouched.
    Prepared p;
    if (!prepare(options, &p, error))
        return false;
    FONT_measure(p.font, p.text(), &result[0], &result[1], &result[2], &result[3]);
    FONT_free(p.font);
    return true;
}

bool FONTLAB_parsekerning(const std::string &text, std::vector<FontLabKern> *out, std::string *error)
{
    std::istringstream lines(text);
    std::string line;
    int32_t number = 0;
    auto code = [](const std::string &word, uint32_t *c) {
        std::vector<uint32_t> codes = decode(word);
        // A single character always stands for itself, even a digit: "7" is code 55, while "07" is
        // read as decimal code 7.
        if (codes.size() == 1) {
            *c = codes[0];
            return true;
        }
        char *end = nullptr;
        unsigned long value = std::strtoul(word.c_str(), &end, 10);
        *c = (uint32_t)value;
        // The whole word must be digits that strtoul consumes and the value must fit 16 bits, the
        // width of a kerning pair's codes.
        return !word.empty() && *end == 0 && value <= 0xFFFF;
    };
    while (std::getline(lines, line)) {
        // Blank lines are counted before being skipped, so the number in an error matches the line
        // in the file.
        number++;
        std::istringstream words(line);
        std::string l, r;
        int32_t adjust;
        if (!(words >> l))
            continue;
        FontLabKern k;
        // The tests run left to right, so the codes are converted only when all three words were
        // read. "65 V -12" gives 65, 86 and -12.
        if (!(words >> r >> adjust) || !code(l, &k.left) || !code(r, &k.right) || adjust < -128 || adjust > 127) {
            *error = "kerning line " + std::to_string(number) + " is not \"LEFT RIGHT ADJUST\"";
            return false;
        }
        k.adjust = adjust;
        // Pairs are appended to what *out already holds, so several files add up; those read
        // before a bad line remain there.
        out->push_back(k);
    }
    return true;
}
