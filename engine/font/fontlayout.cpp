// Text into glyph quads: glyph and kerning look-up, the pen's walk over
// tabs and line feeds, scale and shear, the cut against the clip rectangle,
// the measure of a text and the 16 colours of the sheet's indexes.
#include "engine/font/fontstate.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Walks a zero-terminated text with a pen and writes four vertices for each glyph drawn, in the
// order top left, top right, bottom right, bottom left. Texture coordinates are left in sheet
// pixels. FONT_clipquads then works on those vertices and writes the indices of the quads to draw,
// while FONT_measure runs the same walk from 0, 0 into a shared scratch buffer and takes the
// extent. FONT_palette stands apart and mixes the font's colours into the sheet's 16 entries. The
// font itself is only read.
constexpr uint32_t SPACE = 32, LINEFEED = 10, TAB = 9;

const FontGlyph *search(const Font *font, uint32_t code)
{
    // Needs the glyphs sorted by rising code. The range is half open, so an empty table falls
    // straight through to null.
    int32_t low = 0, high = font->glyphcount;
    while (low < high) {
        int32_t middle = (low + high) / 2;
        const FontGlyph &g = font->glyphs[middle];
        if (g.code == code)
            return &g;
        if (code > g.code)
            low = middle + 1;
        else
            high = middle;
    }
    return nullptr;
}

bool is16bit(const Font *font)
{
    return (FONT_headerflags(font) >> FONT_ENCODINGSHIFT & 3) == FONT_ENCODING16;
}

uint32_t codeat(const void *text, bool wide, int32_t i)
{
    return wide ? static_cast<const uint16_t *>(text)[i] : static_cast<const uint8_t *>(text)[i];
}

void emit(const Font *font, const FontGlyph &g, float penx, float peny, BlinthVertex *q)
{
    const float xs = font->xscale, ys = font->yscale, sh = font->shear;
    const float a = (float)font->ascent * ys, y = (float)g.yoffset * ys, h = (float)g.height * ys;
    const float w = (float)g.width * xs, x = (float)g.xoffset * xs;
    const float d = a - y; // the glyph top above the baseline
    const float u0 = (float)g.x + font->uoffset, u1 = (float)(g.x + g.width) + font->uoffset;
    const float v0 = (float)g.y + font->voffset, v1 = (float)(g.y + g.height) + font->voffset;
    const float top = peny + y + font->yoffset, bottom = peny + y + h + font->yoffset;
    // Shear slides the top edge right by its height above the baseline and the bottom edge left by
    // its depth below it. At scale 1 with ascent 10, yoffset 1, height 8 and shear 0.25, d is 9:
    // the top moves 2.25 and the bottom, still 1 above the baseline, moves 0.25.
    const float left = penx + x + sh * d + font->xoffset;
    const float right = penx + x - sh * (h - d) + w + font->xoffset;
    q[0] = {left, top, font->z, font->w, font->corners[0], 0, u0, v0};
    q[1] = {left + w, top, font->z, font->w, font->corners[1], 0, u1, v0};
    q[2] = {right, bottom, font->z, font->w, font->corners[2], 0, u1, v1};
    q[3] = {right - w, bottom, font->z, font->w, font->corners[3], 0, u0, v1};
}

// One texture coordinate moved with its vertex from position p to edge e
// along the line to the neighbour at position n with coordinate t.
float along(float coordinate, float p, float e, float n, float t)
{
    // The test avoids a division by zero on an edge of no length. Moving p from -4 to 0 with the
    // neighbour at 12 covers 4 of 16, so a coordinate going from 0 to 8 becomes 2.
    return n != p ? coordinate + (t - coordinate) * (e - p) / (n - p) : coordinate;
}

// One coordinate p against [low, high]; its own edge of the quad faces the
// low side or the high one. Pulled in across its own side it takes the
// texture coordinate of that point of the edge towards the neighbour (np,
// nt); pushed back from the far side it only stops there.
void cut(float &p, float &tex, float low, float high, bool ownlow, float np, float nt)
{
    if (ownlow ? p < low : p > high) {
        const float edge = ownlow ? low : high;
        // The coordinate must be worked out before p is overwritten, since it depends on the old
        // position.
        tex = along(tex, p, edge, np, nt);
        p = edge;
    } else if (ownlow ? p > high : p < low) {
        p = ownlow ? high : low;
    }
}

struct Layout {
    // Counts vertices, not glyphs.
    int32_t count = 0;
    float endx = 0, leastx = 0;
    bool control = false; // a code of 1 to 32 was met
};

Layout layout(const Font *font, BlinthVertex *vertices, float x, float y, const void *text)
{
    Layout out;
    // Lines after a line feed start at x rounded to a whole number, without the header's offset
    // that the first line gets.
    const float linestart = (float)std::lround(x);
    // Starts well to the right, so that the first control code near the start lowers it to the
    // pen's position.
    out.leastx = x + 1000;
    // The header bytes are signed: 0xFF moves the pen back by one unit before scaling.
    float penx = x + (float)(int8_t)font->header[16] * font->xscale;
    float peny = y + (float)(int8_t)font->header[17] * font->yscale;
    const FontGlyph *spaceglyph = font->glyphcount > 0 && font->glyphs[0].code == SPACE ? &font->glyphs[0]
                                                                                         : search(font, SPACE);
    const float spaceadvance = spaceglyph ? (float)spaceglyph->advance : 0.0f;
    const bool wide = is16bit(font);
    // With a visible background colour a space has something to show, so it is laid out as a
    // glyph; otherwise it only moves the pen.
    const bool drawspace = (font->colours[1] >> 24) != 0;
    const bool kerning = (font->flags & FONT_KERNING) && font->kerning && font->kerncount > 0;
    uint32_t previous = 0;
    for (int32_t i = 0;; i++) {
        uint32_t code = codeat(text, wide, i);
        if (code == 0)
            break;
        if (code > SPACE || (code == SPACE && drawspace)) {
            const FontGlyph *g = FONT_findglyph(font, code);
            if (!g) {
                // The replacement also becomes the code used for kerning and for previous. If
                // neither case has a glyph, the character is skipped and the pen stays put.
                code = FONT_othercase(code);
                g = code ? FONT_findglyph(font, code) : nullptr;
            }
            if (!g) {
                previous = code;
                continue;
            }
            // Kerning comes before emit because the pair's adjustment shifts this glyph, not the
            // next one.
            if (kerning)
                penx += (float)FONT_kerning(font, code, previous) * font->xscale;
            emit(font, *g, penx, peny, vertices + out.count);
            out.count += 4;
            penx += (float)g->advance * font->xscale;
            previous = code;
            continue;
        }
        out.control = true;
        // Taken before the pen moves, so the place where a space or tab begins is what counts.
        if (penx <= out.leastx)
            out.leastx = penx;
        if (code == LINEFEED) {
            penx = linestart;
            peny += (float)font->linespacing * font->yscale;
        } else if (code == TAB && font->tabs) {
            // Stops are compared with the pen as they are, neither scaled nor counted from x. With
            // stops at 40 and 80, a pen at 40 goes to 80, and a pen at 85 stays where it is.
            // Without a tab list a tab moves like a space.
            for (int32_t t = 0; t < font->tabcount; t++) {
                if ((float)font->tabs[t] > penx) {
                    penx = (float)font->tabs[t];
                    break;
                }
            }
        } else {
            penx += spaceadvance * font->xscale;
        }
        previous = code;
    }
    out.endx = penx;
    return out;
}

std::vector<BlinthVertex> &scratch(int32_t characters)
{
    // One buffer serves every call and never shrinks. The next call may overwrite its contents or
    // move its storage, so no pointer into it should be kept.
    static std::vector<BlinthVertex> vertices;
    if ((int32_t)vertices.size() < 4 * characters)
        vertices.resize(4 * (size_t)characters);
    return vertices;
}

} // namespace

const FontGlyph *FONT_findglyph(const Font *font, uint32_t code)
{
    // Where the glyphs run without gaps from code 32, this finds one without a search: 'A' is 65,
    // so index 33. The code stored there is checked, and a table with gaps falls back to search.
    uint32_t index = code - SPACE;
    if (code >= SPACE && index < (uint32_t)font->glyphcount && font->glyphs[index].code == code)
        return &font->glyphs[index];
    return search(font, code);
}

uint32_t FONT_othercase(uint32_t code)
{
    // Upper and lower case lie 32 apart in Latin-1. 0xD7 and 0xF7 are the multiplication and
    // division signs and are left out, as are 0xDF and 0xFF, which have no partner at that
    // distance.
    if ((code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xD6) || (code >= 0xD8 && code <= 0xDE))
        return code + 32;
    if ((code >= 'a' && code <= 'z') || (code >= 0xE0 && code <= 0xF6) || (code >= 0xF8 && code <= 0xFE))
        return code - 32;
    return 0;
}

int32_t FONT_kerning(const Font *font, uint32_t code, uint32_t previous)
{
    FontKernPair key = {(uint16_t)previous, (uint16_t)code, 0, {}};
    // The pairs must be sorted in the order FONT_kerncompare defines. An unlisted pair gives 0,
    // and the result is unscaled.
    int32_t low = 0, high = font->kerncount;
    while (low < high) {
        int32_t middle = (low + high) / 2;
        int c = FONT_kerncompare(&key, &font->kerning[middle]);
        if (c == 0)
            return font->kerning[middle].adjust;
        if (c > 0)
            low = middle + 1;
        else
            high = middle;
    }
    return 0;
}

int32_t FONT_layout(const Font *font, BlinthVertex *vertices, float x, float y, const void *text, float *endx,
                    float *leastx)
{
    // The caller must provide four vertices for each character; FONT_length gives a sufficient
    // count, since a character yields one quad at most.
    Layout out = layout(font, vertices, x, y, text);
    if (endx)
        *endx = out.endx;
    if (leastx)
        *leastx = out.leastx;
    return out.count;
}

int32_t FONT_length(const Font *font, const void *text)
{
    const bool wide = is16bit(font);
    int32_t n = 0;
    while (codeat(text, wide, n))
        n++;
    return n;
}

int32_t FONT_clipquads(const Font *font, BlinthVertex *vertices, uint32_t *indices, int32_t vertexcount)
{
    const bool clipping = (font->flags & FONT_CLIPPING) != 0;
    const float l = font->clipleft, r = font->clipright, t = font->cliptop, b = font->clipbottom;
    int32_t n = 0;
    for (int32_t q = 0; q + 4 <= vertexcount; q += 4) {
        BlinthVertex *v = vertices + q;
        // Top and bottom edges are level, so one corner tells the height of each; shear can part
        // the x of the corners, so all four are tested.
        bool inside = !clipping || (v[0].x >= l && v[3].x >= l && v[1].x <= r && v[2].x <= r && v[1].y >= t &&
                                    v[3].y <= b);
        if (!inside) {
            // A quad that merely touches the rectangle is dropped. Asking for both right corners
            // beyond the left edge, and the reverse, keeps each cut between a corner and its
            // neighbour.
            bool overlaps = v[1].x > l && v[2].x > l && v[0].x < r && v[3].x < r && v[1].y < b && v[3].y > t;
            if (!overlaps)
                continue;
            FONT_clipquad(font, v);
        }
        // Dropped quads stay in the vertex array and just get no indices: with the middle one of
        // three outside, the list is 0 to 3 and 8 to 11, and 8 is returned.
        for (int32_t k = 0; k < 4; k++)
            indices[n++] = (uint32_t)(q + k);
    }
    return n;
}

void FONT_clipquad(const Font *font, BlinthVertex *q)
{
    const float l = font->clipleft, r = font->clipright, t = font->cliptop, b = font->clipbottom;
    BlinthVertex &tl = q[0], &tr = q[1], &br = q[2], &bl = q[3];
    // In this order, each cut seeing the ones before it.
    cut(tl.x, tl.u, l, r, true, tr.x, tr.u);
    // With a clip from 0 to 10 and a top edge from x -4 to 12 with u 0 to 16, the left corner ends
    // at x 0, u 4. The right corner, measured against that new left one, ends at x 10, u 14.
    cut(tl.y, tl.v, t, b, true, bl.y, bl.v);
    cut(tr.x, tr.u, l, r, false, tl.x, tl.u);
    cut(tr.y, tr.v, t, b, true, br.y, br.v);
    cut(br.x, br.u, l, r, false, bl.x, bl.u);
    cut(br.y, br.v, t, b, false, tr.y, tr.v);
    cut(bl.x, bl.u, l, r, true, br.x, br.u);
    cut(bl.y, bl.v, t, b, false, tl.y, tl.v);
}

void FONT_measure(const Font *font, const void *text, float *x, float *y, float *width, float *height)
{
    int32_t characters = FONT_length(font, text);
    std::vector<BlinthVertex> &vertices = scratch(characters);
    Layout out = layout(font, vertices.data(), 0, 0, text);
    // Out-of-range starting values mark a bound that nothing touched; each is turned into 0 below.
    // An empty text thus measures 0 throughout, and one of spaces alone, if they are not drawn,
    // has a width but height 0.
    const float start = 10000, end = -10000;
    float minx = start, miny = start, maxx = end, maxy = end;
    for (int32_t i = 0; i < out.count; i++) {
        minx = std::min(minx, vertices[i].x);
        maxx = std::max(maxx, vertices[i].x);
        miny = std::min(miny, vertices[i].y);
        maxy = std::max(maxy, vertices[i].y);
    }
    // The pen's reach counts too: trailing spaces and tabs widen the text.
    // Without a glyph or a control code the pen never moved.
    if (out.count > 0 || out.control) {
        maxx = std::max(maxx, out.endx);
        minx = std::min(minx, out.leastx);
    }
    if (minx == start)
        minx = 0;
    if (miny == start)
        miny = 0;
    if (maxx == end)
        maxx = 0;
    if (maxy == end)
        maxy = 0;
    if (x)
        *x = minx;
    if (y)
        *y = miny;
    if (width)
        *width = maxx - minx;
    if (height)
        *height = maxy - miny;
}

uint32_t FONT_mixcolour(uint32_t p, int32_t pweight, uint32_t q, int32_t qweight)
{
    uint32_t out = 0;
    for (int32_t shift = 0; shift < 32; shift += 8) {
        // Alpha is mixed like the other channels, and the division drops the fraction: 255 and 0
        // at weights 3 and 1 give 765 / 4 = 191. The weights must not add up to 0.
        int32_t c = ((int32_t)(p >> shift & 255) * pweight + (int32_t)(q >> shift & 255) * qweight) /
                    (pweight + qweight);
        out |= (uint32_t)std::clamp(c, 0, 255) << shift;
    }
    return out;
}

void FONT_palette(const Font *font, uint32_t palette[16])
{
    const uint32_t f = font->colours[0], b = font->colours[1], t = font->colours[2], u = font->colours[3];
    const bool clear = (b >> 24) == 0;
    const uint32_t flags = FONT_headerflags(font);
    // Tested first, so it wins if both colour flags are set.
    if (flags & FONT_THREECOLOURS) {
        const uint32_t back = clear ? 0 : b;
        palette[0] = back;
        palette[1] = t;
        // Entries 2 to 4 fade from t towards the background, 5 to 8 rise from it towards f, and 10
        // to 13 go from f back to t. The pure colours sit at 0, 1 and 9, so these ramps leave out
        // their end points.
        for (int32_t i = 0; i < 3; i++)
            palette[2 + i] = FONT_mixcolour(t, 3 - i, back, 1 + i);
        for (int32_t i = 0; i < 4; i++)
            palette[5 + i] = FONT_mixcolour(back, 4 - i, f, 1 + i);
        palette[9] = f;
        for (int32_t i = 0; i < 4; i++)
            palette[10 + i] = FONT_mixcolour(f, 4 - i, t, 1 + i);
        palette[14] = palette[15] = 0;
    } else if (flags & FONT_FOURCOLOURS) {
        const uint32_t back = clear ? (u & 0x00FFFFFFu) : b;
        // The two ramps meet at entry 8, which is u itself: the first stops at seven eighths of
        // it, and the second divides by 7 so that entry 15 is exactly f.
        for (int32_t i = 0; i < 8; i++)
            palette[i] = FONT_mixcolour(back, 8 - i, u, i);
        for (int32_t j = 0; j < 8; j++)
            palette[8 + j] = FONT_mixcolour(u, 7 - j, f, j);
    } else {
        // A clear background borrows the red, green and blue of f, so only alpha varies along the
        // ramp and the edges do not darken. For opaque white, entry 5 has alpha 255 * 5 / 15 = 85
        // and stays white.
        const uint32_t back = clear ? (f & 0x00FFFFFFu) : b;
        for (int32_t i = 0; i < 16; i++)
            palette[i] = FONT_mixcolour(f, i, back, 15 - i);
    }
}
