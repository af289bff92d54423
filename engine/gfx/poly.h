// 2-D polygon clipping and pixel operations: clipping integer polygons (and
// their 16.16 texture coordinates) against the current window's clip, the
// winding test, the polygon fillers' shared tables, alpha blending of one
// pixel, the clipped plot, read and write of one pixel of the current
// window, the 4-bit blit through a blend table, the 8-bit shade table, and
// rectangles, frames, points and lines drawn as driver primitives clipped
// against the float copy of the clip rectangle, carrying the 2-D depth and
// a texture coordinate range.
#pragma once

#include <cstdint>

struct PolyPoint {
    int32_t x, y;
};
struct PolyUV {
    int32_t u, v; // 16.16
};

// Points a polygon may have after clipping: the clippers' buffers.
constexpr int32_t POLY_MAXPOINTS = 64;

// Sutherland-Hodgman against one edge of the current window's clip (left
// and top inclusive, right and bottom exclusive): the new count, the
// clipper's own buffer put in place of the caller's pointer. A polygon that
// would grow past POLY_MAXPOINTS comes out with 0 points.
int32_t POLY_clipleft(int32_t count, PolyPoint **points);
int32_t POLY_clipright(int32_t count, PolyPoint **points);
int32_t POLY_cliptop(int32_t count, PolyPoint **points);
int32_t POLY_clipbottom(int32_t count, PolyPoint **points);
int32_t POLY_clipleftuv(int32_t count, PolyPoint **points, PolyUV **uvs);
int32_t POLY_cliprightuv(int32_t count, PolyPoint **points, PolyUV **uvs);
int32_t POLY_cliptopuv(int32_t count, PolyPoint **points, PolyUV **uvs);
int32_t POLY_clipbottomuv(int32_t count, PolyPoint **points, PolyUV **uvs);
// The crossing of inside-other with the vertical line at x (clipx) or the
// horizontal line at y (clipy), written to out: 1, or 0 when it is the
// inside point itself. The uv forms carry the texture coordinates along.
int32_t POLY_clipx(const PolyPoint *inside, const PolyPoint *other, PolyPoint *out, int32_t x);
int32_t POLY_clipy(const PolyPoint *inside, const PolyPoint *other, PolyPoint *out, int32_t y);
int32_t POLY_clipxuv(const PolyPoint *inside, const PolyUV *insideuv, const PolyPoint *other,
                     const PolyUV *otheruv, PolyPoint *out, PolyUV *outuv, int32_t x);
int32_t POLY_clipyuv(const PolyPoint *inside, const PolyUV *insideuv, const PolyPoint *other,
                     const PolyUV *otheruv, PolyPoint *out, PolyUV *outuv, int32_t y);

// (c.y - b.y)(a.x - b.x) - (a.y - b.y)(c.x - b.x) in 32 bits: its sign is
// the turning sense, 0 for collinear points.
int32_t POLY_winding(const PolyPoint *a, const PolyPoint *b, const PolyPoint *c);
// Whole pixels from the floor of 16.16 b to 16.16 a.
int32_t POLY_fixdelta(int32_t a, int32_t b);

// One side of a polygon as the fillers step it: x at its top row and its
// step per row in 16.16, the top row and the rows it covers.
struct PolyEdge {
    int32_t x, xstep;
    int32_t top, rows;
    int32_t topindex; // the point at its upper end
};

// The fillers' shared tables, built once: the row-offset tables of texture
// strides 1, 2, 4 .. 128 bytes (entry v = v x stride, 4 x stride + 2 rows),
// the edge array and the reciprocals (entry 0 1.0, entry n 1 / n to 1024).
void POLY_init();
void POLY_initrecip();
const float *POLY_recip();
const int32_t *POLY_rowtable(int32_t stride);
PolyEdge *POLY_edges();
// The nearest integer; the floating-point state needs no keeping here.
int32_t POLY_rint(float x);
void POLY_savefpu();
void POLY_restorefpu();

// The 256-byte shade table of 8-bit mode: palette index to a darker one.
void POLY_setshadetable(const uint8_t *table);
void POLY_getshadetable(uint8_t *table);
void POLY_setshadeentries(int32_t first, int32_t count, const uint8_t *entries);
const uint8_t *POLY_shade();

// The depth and reciprocal depth written into every 2-D vertex (0 and 1.0
// until set).
void POLY_set2ddepth(float depth);
float POLY_2ddepth();
float POLY_2drhw();
// The texture coordinates a rectangle spans (0..1 both ways until set).
void POLY_setuvrange(float leftu, float rightu, float topv, float bottomv);

// Blend into the 16-bit pixel at pixel and return the next pixel's address.
// POLY_blend16's value: alpha in the top byte and a premultiplied 5:6:5 colour
// in the low half; the others take a premultiplied ARGB colour. Alpha below
// 0x10 leaves the pixel, 0xFC or more replaces it.
uint8_t *POLY_blend16(uint8_t *pixel, uint32_t value);
uint8_t *POLY_blend565(uint8_t *pixel, uint32_t argb);
uint8_t *POLY_blend555(uint8_t *pixel, uint32_t argb);

// A premultiplied ARGB colour blended into the current window's pixel,
// inside the clip only. Bit 0 of the alpha-mode word (0 until set) mixes
// by both alphas; otherwise the source goes over the pixel. The setter
// returns the word it replaced.
void POLY_plotalpha(int32_t x, int32_t y, uint32_t argb);
void POLY_plotalpha2(int32_t x, int32_t y, uint32_t argb);
uint32_t POLY_setalphamode(uint32_t mode);
uint32_t POLY_alphamode();
// One pixel of the current window by its depth (4, 8, 15, 16, 24, 32):
// read (0 outside the clip; a driver page without pixels is locked for
// it), and written (inside the clip; on a driver page without pixels, a
// one-pixel rectangle with no texture and no blending).
uint32_t WINDOW_readpixel(int32_t x, int32_t y);
uint32_t WINDOW_readpixel2(int32_t x, int32_t y);
void WINDOW_writepixel(int32_t x, int32_t y, uint32_t value);
void WINDOW_writepixel2(int32_t x, int32_t y, uint32_t value);
// Two 4-bit indexes per source byte, the left pixel in the high nibble:
// each destination byte d becomes table[index x 256 + d]. width source bytes
// per row; the skips are bytes beyond each row.
void POLY_blit4table(const uint8_t *table, const uint8_t *source, uint8_t *destination, int32_t width,
                     int32_t height, int32_t sourceskip, int32_t destinationskip);

// One driver quad from (x, y) to (x + width, y + height), clipped; nothing
// for a width or height of 0 or less (or not a number).
void POLY_drawrect(float x, float y, float width, float height, uint32_t argb);
// The outline with corners (x0, y0) and (x1, y1) as four rectangles.
void POLY_drawframe(float x0, float y0, float x1, float y1, uint32_t argb);
void POLY_drawpoint(float x, float y, uint32_t argb);
// A driver line from (x0, y0) to (x1, y1), clipped, the texture range
// following the clipped ends; nothing for a segment of no length.
void POLY_drawline(float x0, float y0, float x1, float y1, uint32_t argb);
