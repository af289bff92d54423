// Fuzz entry for font data: byte 0 is a text's length (up to 63 bytes), then
// the text, then a font image whose own size word (offset 4) is held to the
// bytes left, as a loader compares it with what it loaded. For an image
// FONT_create takes: the measure and a layout of the text, a mesh moved and
// drawn, and draws through the software driver into 16- and 8-bit surfaces
// and through the textured driver into the recording stub driver. Nothing
// may be read or written outside the image, the surfaces or the heap.
#include "engine/blinth/blinth.h"
#include "engine/debug/abort.h"
#include "engine/debug/print.h"
#include "engine/dtex/dtex.h"
#include "engine/dtex/dtexstate.h"
#include "engine/font/font.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/window.h"
#include "engine/mem/heap.h"
// The stub's helper also names refz, which this target never opens.
#ifndef ZANT_REFZ_PATH
#define ZANT_REFZ_PATH ""
#endif
#include "tests/support/refz_driver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Shift-JIS data aborts by design: the handler returns instead.
void quiet(const char *, ...)
{
}

HeldStub *g_stub = nullptr;
Window *g_deep = nullptr, *g_shallow = nullptr;

bool setUp()
{
    PRINT_init();
    PRINT_setchannel(PRINT_ALERT, 0);
    DBG_setabort(quiet);
    MEM_defaultflags = 0;
    if (MEM_init(64 << 20) <= 0)
        return false;
    g_stub = new HeldStub();
    StubControl *c = g_stub->control();
    if (!c)
        return false;
    for (int32_t type : {2, 3, 4, 6, 7})
        c->formats.typeflags[type] = BLINTH_FORMAT_NATIVE;
    c->formats.highesttype = 7;
    c->formats.clutflags[4] = BLINTH_FORMAT_NATIVE;
    c->formats.highestclut = 4;
    c->texturelimit = 1 << 20;
    if (g_stub->open() != 1)
        return false;
    DTEX_readdriver();
    uint32_t grey[PAL_ENTRIES];
    for (int32_t i = 0; i < PAL_ENTRIES; i++)
        grey[i] = 0xFF000000u | (uint32_t)i * 0x010101u;
    PAL_setentries32(0, PAL_ENTRIES, grey);
    PAL_rebuildinverse();
    g_deep = WINDOW_createin(64, 32, 16, 0);
    g_shallow = WINDOW_createin(64, 32, 8, 0);
    FONT_initindices(0);
    return g_deep && g_shallow;
}

void draw(Font *font, const void *text)
{
    WINDOW_set(g_deep);
    FONT_setdriver(&FONT_softdriver);
    FONT_print(font, 3, 4, text);
    FONT_setclip(font, 2, 2, 40, 20);
    FONT_print(font, -5, 10, text);
    FONT_setattr(font, FONT_ATTR_CLIP, 0);
    if (FontMesh *m = FONT_createmesh(font, 1, 1, text)) {
        FONT_movemesh(m, 50, 20);
        FONT_setmeshattr(m, FONT_ATTR_CORNERS, 0x80FF0000);
        FONT_drawmesh(m);
        FONT_freemesh(m);
    }
    WINDOW_set(g_shallow);
    FONT_setattr(font, FONT_ATTR_BACKGROUND, (int32_t)0x80102030);
    FONT_tupdate(font);
    FONT_print(font, 0, 0, text);
    FONT_release(font);
    WINDOW_setnone();

    FONT_setdriver(&FONT_dtexdriver);
    FONT_setattrf(font, FONT_ATTR_SHEAR, 0.5f);
    FONT_setattrf(font, FONT_ATTR_XSCALE, 1.5f);
    FONT_print(font, 10, 10, text);
    FONT_release(font);
    FONT_setdriver(&FONT_softdriver);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setUp();
    require(ready);
    if (size < 1)
        return 0;
    const size_t textbytes = std::min<size_t>(data[0] & 63, size - 1);
    // The text as both encodings read it: 8-bit codes and 16-bit pairs.
    std::vector<uint8_t> narrow(data + 1, data + 1 + textbytes);
    narrow.push_back(0);
    std::vector<uint16_t> wide;
    for (size_t i = 0; i + 1 < textbytes; i += 2)
        wide.push_back((uint16_t)(data[1 + i] | data[2 + i] << 8));
    wide.push_back(0);
    // The image in a block of exactly the size it claims (at least the
    // size word's own 8 bytes), so reading past it is a fault.
    const uint8_t *from = data + 1 + textbytes;
    const size_t imagebytes = size - 1 - textbytes;
    if (imagebytes < 8)
        return 0;
    const uint32_t claimed = (uint32_t)(from[4] | from[5] << 8 | from[6] << 16 | (uint32_t)from[7] << 24);
    if (claimed > imagebytes)
        return 0;
    const size_t kept = std::max<size_t>(claimed, 8);
    std::unique_ptr<uint8_t[]> image(new uint8_t[kept]);
    std::memcpy(image.get(), from, kept);

    Font *font = FONT_create(image.get());
    if (font) {
        const void *text = FONT_getattr(font, FONT_ATTR_ENCODING) == 1 ? (const void *)wide.data()
                                                                         : (const void *)narrow.data();
        float box[4];
        FONT_measure(font, text, &box[0], &box[1], &box[2], &box[3]);
        std::vector<BlinthVertex> vertices(4 * (size_t)FONT_length(font, text) + 4);
        require(FONT_layout(font, vertices.data(), 0, 0, text, nullptr, nullptr) <= 4 * FONT_length(font, text));
        draw(font, text);
        FONT_free(font);
    }
    DTEX_reset();
    DTEX_readdriver();
    require(MEM_checkall() == 1);
    return 0;
}
