// The textured font driver: the glyph sheet cut into bands of square dynamic
// textures, each quad drawn through the 3D driver from the page its glyph
// lies on, all quads of one page in one mesh call. Pages are made again
// when the dynamic textures were reset under them.
#include "engine/blinth/blinth.h"
#include "engine/debug/abort.h"
#include "engine/font/fontdriver.h"
#include "engine/gfx/display.h"
#include "engine/mem/heap.h"
#include "engine/shape/convert.h"
#include "engine/shape/shapetype.h"

#include <algorithm>
#include <cstring>

namespace {

// Holds a glyph sheet in textures and draws text quads from them. FONT_dtexcreate sizes the pages
// and makes empty textures, FONT_dtexupdate fills them from the sheet and palette, and
// FONT_dtexselect sets the block that FONT_dtexdrawquadmesh draws with. Each block remembers the
// reset count its textures were made under; update and select compare it and make new textures if
// it has moved on. On displays of 8 bits or fewer, update also builds a blend table, which the
// draw call hands to the 3D driver for the length of the call.
constexpr const char *SITE = "cmn\\fontdtex";
constexpr const char *BLOCKNAME = "FONT_dtexfalloc";
constexpr int32_t FIRSTPAGESIZE = 32;
constexpr int32_t CLUTTYPE_ARGB = 4;
constexpr int32_t STATE_REMAPMODE = 306;
constexpr int32_t STATE_REMAPTABLE = 303;
constexpr intptr_t REMAP_FONT = 4;

DtexFontBlock *g_current = nullptr;

// An 8-bit display draws through the driver's palette remap; 0 is no display yet.
bool fewbits()
{
    const int32_t bits = DISPLAY_bits();
    return bits > 0 && bits <= 8;
}

void maketextures(DtexFontBlock *b)
{
    // Old texture pointers are overwritten without being freed, so this suits a new block or one
    // whose textures went in a reset. No pixels are loaded here; that is left to FONT_dtexupdate.
    for (int32_t p = 0; p < b->pagecount; p++)
        b->textures[p] = DTEX_create(b->pagesize, b->pagesize, b->texturetype, CLUTTYPE_ARGB, 0, "FONT");
    b->generation = DTEX_resetcount();
}

void restoreifreset(DtexFontBlock *b)
{
    if (b->generation != DTEX_resetcount())
        FONT_dtexrestore(b);
}

void scale(BlinthVertex &v, float page, float firstrow, float rows)
{
    // Turns sheet pixels into fractions of a page, in place, so a vertex must pass through here
    // once per draw. With a page of 128 starting at row 128, v 141 becomes 13 / 128, about 0.102.
    v.u /= page;
    v.v = (v.v - firstrow) / rows;
}

void drawpage(const DtexFontBlock *b, int32_t page, int32_t quads, const BlinthVertex *vertices,
              const uint32_t *indices)
{
    if (!b->textures[page] || quads <= 0)
        return;
    DTEX_settexture((intptr_t)b->textures[page]);
    // The indices are 32-bit, so the width is set to 4 bytes for this call and the caller's
    // setting is put back after it.
    intptr_t width = BLINTH_getstate(BLINTH_STATE_INDEXWIDTH);
    BLINTH_setstate(BLINTH_STATE_INDEXWIDTH, 4);
    BLINTH_drawquadmesh(quads, vertices, indices);
    BLINTH_setstate(BLINTH_STATE_INDEXWIDTH, width);
}

} // namespace

void FONT_dtexpages(DtexFontBlock *b, int32_t width, int32_t height)
{
    // The page side is the first power of two from 32 up that covers the width, so a page never
    // splits a row. A sheet of 100 x 300 gets side 128 and three pages, from rows 0, 128 and 256;
    // the last reaches past the sheet, and FONT_dtexupdate pads it.
    int32_t s = FIRSTPAGESIZE;
    while (s < width)
        s *= 2;
    b->pagesize = s;
    b->pagecount = 0;
    // A taller sheet keeps only its first ten bands; the glyphs below them
    // find no page and are not drawn.
    while (b->pagecount < FONT_MAXPAGES && b->pagecount * s < height) {
        b->pages[b->pagecount] = {b->pagecount * s, s};
        b->pagecount++;
    }
}

int32_t FONT_dtexfindpage(const DtexFontBlock *b, float v)
{
    // The bands are half open: with side 128, row 128 belongs to page 1 and not to page 0.
    for (int32_t p = 0; p < b->pagecount; p++)
        if ((float)b->pages[p].firstrow <= v && v < (float)(b->pages[p].firstrow + b->pages[p].rows))
            return p;
    return -1;
}

void *FONT_dtexfalloc(int32_t bytes)
{
    return MEM_alloc(BLOCKNAME, bytes, MEM_defaultflags);
}

void FONT_dtexffree(void *memory)
{
    if (memory)
        MEM_free(memory);
}

void *FONT_dtexcreate(int32_t width, int32_t height, int32_t type)
{
    DtexFontBlock *b = static_cast<DtexFontBlock *>(FONT_dtexfalloc(sizeof(DtexFontBlock)));
    if (!b)
        return nullptr;
    // The zeros matter later: a null blendtable means none has been built, and a null texture
    // makes update and draw pass over its page.
    std::memset(b, 0, sizeof *b);
    b->width = width;
    b->height = height;
    FONT_dtexpages(b, width, height);
    if (type == 1 || type == SHAPE_TYPE_4) {
        b->texturetype = TEXTURE_INDEX_4;
        b->bits = 4;
    } else if (type == 5 || type == SHAPE_TYPE_8888) {
        b->texturetype = TEXTURE_ARGB_8888;
        b->bits = 32;
    } else {
        DBG_fail(SITE, __LINE__, "FONT - Invalid shape type, font data not supported by DTEX font driver\n");
        b->texturetype = 0;
        b->bits = 8;
    }
    maketextures(b);
    return b;
}

void FONT_dtexrestore(DtexFontBlock *b)
{
    maketextures(b);
}

void FONT_dtexswapnibbles(uint8_t *destination, const uint8_t *source, int32_t pixels)
{
    // The count rounds up, so 5 pixels take 3 bytes. The byte 0x12 becomes 0x21, as the texture
    // wants the two pixels of a byte in the other order from the sheet.
    for (int32_t i = 0; i < (pixels + 1) / 2; i++)
        destination[i] = (uint8_t)(source[i] << 4 | source[i] >> 4);
}

// Both drivers blend alike over the global palette.
void FONT_dtexpremultiply(const uint32_t in[16], uint32_t out[16])
{
    FONT_premultiplypalette(in, out);
}

void FONT_dtexblendtable(uint8_t *table, const uint32_t premultiplied[16])
{
    FONT_buildblendtable(table, premultiplied);
}

int32_t FONT_dtexupdate(void *handle, const uint8_t *pixels, const uint32_t palette[16])
{
    DtexFontBlock *b = static_cast<DtexFontBlock *>(handle);
    // Must come first, so that the upload below goes to textures that still exist.
    restoreifreset(b);
    const int32_t s = b->pagesize;
    const int32_t pagestride = s * b->bits / 8;
    const int32_t sheetstride = b->bits == 4 ? (b->width + 1) / 2 : b->width * b->bits / 8;
    // The textures' colour tables are read whole: the 16 colours, then nothing.
    uint32_t table[256] = {};
    std::memcpy(table, palette, 16 * sizeof *table);
    for (int32_t p = 0; p < b->pagecount; p++) {
        if (!b->textures[p])
            continue;
        uint8_t *buffer = static_cast<uint8_t *>(FONT_dtexfalloc(pagestride * s));
        if (!buffer)
            return 0;
        // Columns right of the sheet and rows below it are never copied, so they must be cleared
        // to index 0 here.
        std::memset(buffer, 0, (size_t)pagestride * s);
        // For a sheet of 300 rows and side 128, the third page copies 300 - 256 = 44 rows.
        const int32_t rows = std::min(s, b->height - b->pages[p].firstrow);
        for (int32_t r = 0; r < rows; r++) {
            const uint8_t *from = pixels + (intptr_t)(b->pages[p].firstrow + r) * sheetstride;
            uint8_t *to = buffer + (intptr_t)r * pagestride;
            if (b->bits == 4)
                FONT_dtexswapnibbles(to, from, std::min(b->width, s));
            else
                std::memcpy(to, from, (size_t)std::min(sheetstride, pagestride));
        }
        DTEX_update(b->textures[p], buffer, table);
        FONT_dtexffree(buffer);
    }
    if (fewbits()) {
        intptr_t mode = BLINTH_getstate(STATE_REMAPMODE);
        BLINTH_setstate(STATE_REMAPMODE, REMAP_FONT);
        // The mode is read back to see whether the driver took it; if not, no table is built.
        if (BLINTH_getstate(STATE_REMAPMODE) == REMAP_FONT) {
            if (!b->blendtable) {
                // One allocation holds 4096 bytes of table and then the row pointers, so a single
                // free releases both. It is kept for later updates, which only refill it. If it
                // fails, the text is drawn without the remap.
                b->blendtable = static_cast<uint8_t *>(
                    FONT_dtexfalloc(FONT_BLENDTABLESIZE + 16 * (int32_t)sizeof(const uint8_t *)));
                if (b->blendtable)
                    b->rows = reinterpret_cast<const uint8_t **>(b->blendtable + FONT_BLENDTABLESIZE);
            }
            if (b->blendtable) {
                uint32_t premultiplied[16];
                FONT_dtexpremultiply(palette, premultiplied);
                FONT_dtexblendtable(b->blendtable, premultiplied);
                for (int32_t c = 0; c < 16; c++)
                    b->rows[c] = b->blendtable + 256 * c;
            }
        }
        BLINTH_setstate(STATE_REMAPMODE, mode);
    }
    return 1;
}

int32_t FONT_dtexselect(void *handle)
{
    DtexFontBlock *b = static_cast<DtexFontBlock *>(handle);
    restoreifreset(b);
    g_current = b;
    return 1;
}

void FONT_dtexfree(void *handle)
{
    DtexFontBlock *b = static_cast<DtexFontBlock *>(handle);
    if (!b)
        return;
    // A later draw call then finds no block and returns, instead of reading freed memory.
    if (g_current == b)
        g_current = nullptr;
    // After a reset the textures went with the pool.
    if (b->generation == DTEX_resetcount())
        for (int32_t p = 0; p < b->pagecount; p++)
            DTEX_free(b->textures[p]);
    FONT_dtexffree(b->blendtable);
    FONT_dtexffree(b);
}

int32_t FONT_dtexdrawquadmesh(int32_t quads, BlinthVertex *vertices, const uint32_t *indices)
{
    const DtexFontBlock *b = g_current;
    if (!b || quads <= 0)
        return 1;
    const float s = (float)b->pagesize;
    int32_t *pages = nullptr;
    uint32_t *list = nullptr;
    if (b->pagecount >= 2) {
        // Five integers a quad: one for its page, then four for its indices in list. Three quads
        // take 12 bytes of pages and 48 of list.
        pages = static_cast<int32_t *>(FONT_dtexfalloc(quads * 5 * (int32_t)sizeof(int32_t)));
        if (!pages) {
            DBG_fail(SITE, __LINE__, "FONT_dtexdrawquadmesh - Unable to allocate temp draw data\n");
            return 0;
        }
        list = reinterpret_cast<uint32_t *>(pages + quads);
        // All pages are looked up before any quad is scaled, while v still counts sheet rows. The
        // first corner decides for the whole quad.
        for (int32_t q = 0; q < quads; q++)
            pages[q] = FONT_dtexfindpage(b, vertices[indices[4 * q]].v);
    }
    intptr_t mode = 0, table = 0;
    // The table exists only if an update ran while the display had 8 bits or fewer.
    const bool remap = fewbits() && b->blendtable;
    if (remap) {
        mode = BLINTH_getstate(STATE_REMAPMODE);
        table = BLINTH_getstate(STATE_REMAPTABLE);
        BLINTH_setstate(STATE_REMAPMODE, REMAP_FONT);
        BLINTH_setstate(STATE_REMAPTABLE, (intptr_t)b->rows);
    }
    if (!pages) {
        // A null pages means there is at most one page, so no sorting is needed. With no page at
        // all, textures[0] is null and drawpage returns at once.
        for (int32_t i = 0; i < 4 * quads; i++)
            scale(vertices[indices[i]], s, 0, s);
        drawpage(b, 0, quads, vertices, indices);
    } else {
        // Page by page in the order the text first reaches them.
        const int32_t done = -2;
        // With pages 0, 1, 0 the first pass gathers quads 0 and 2 and marks them done, the second
        // draws quad 1, and the third finds its quad done. Quads without a page hold -1 and done
        // is -2, so the one test for a negative page skips both.
        for (int32_t first = 0; first < quads; first++) {
            const int32_t page = pages[first];
            if (page < 0)
                continue;
            int32_t n = 0;
            for (int32_t q = first; q < quads; q++) {
                if (pages[q] != page)
                    continue;
                for (int32_t k = 0; k < 4; k++)
                    list[4 * n + k] = indices[4 * q + k];
                n++;
                pages[q] = done;
            }
            const float firstrow = (float)b->pages[page].firstrow, rows = (float)b->pages[page].rows;
            for (int32_t i = 0; i < 4 * n; i++)
                scale(vertices[list[i]], s, firstrow, rows);
            drawpage(b, page, n, vertices, list);
        }
    }
    if (remap) {
        BLINTH_setstate(STATE_REMAPMODE, mode);
        BLINTH_setstate(STATE_REMAPTABLE, table);
    }
    // This releases list as well, which lies in the same allocation; on the single-page path it is
    // null and nothing happens.
    FONT_dtexffree(pages);
    return 1;
}

// The initialisers go by position, so their order must match the members of FontDriver.
const FontDriver FONT_dtexdriver = {FONT_dtexcreate,       FONT_dtexupdate, FONT_dtexfree,  FONT_dtexselect,
                                    FONT_dtexdrawquadmesh, FONT_dtexfalloc, FONT_dtexffree};
