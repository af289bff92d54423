// refz's rasteriser: Gouraud triangles, textured or not, with a 16-bit depth
// test, alpha test and vertex-alpha blending, into the selected page,
// clipped to the driver clip rectangle; lines and points with the same
// pixel rules.
//
// Positions are snapped to 1/256 pixel and a pixel's centre is its integer
// coordinate. A pixel is inside when every edge function is positive there,
// or zero on a top or left edge, so two triangles sharing an edge draw each
// of its pixels exactly once. Spans come from solving the three edge
// functions per row in exact integer arithmetic; colours step in 16.16 and
// depth in 16.16 units of 1/65535 along the span.
//
// Textures: the nearest texel of level 0, wrapping, times the vertex colour
// per channel. u x w, v x w and w are linear on the screen; their quotient
// is taken exactly every 8 pixels and at the span's end, and stepped in
// 16.16 texels between.
#include "drivers/refz/refz.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace refz {

namespace {

constexpr int SUBPIXEL_BITS = 8;
constexpr int64_t SUBPIXEL = 1 << SUBPIXEL_BITS;
// Positions beyond this many pixels from the origin are pulled in: the edge
// functions then stay well inside 64 bits.
constexpr float POSITION_LIMIT = 65536.0f;
constexpr double FIXED = 65536.0;

enum Blend { OPAQUE = 0, ALPHATEST = 1, BLENDED = 2 };

// What the states say for the next primitive.
struct Rules {
    Page *target = nullptr;
    uint16_t *depth = nullptr; // null: no depth test
    int32_t depthpitch = 0;    // in u16
    bool depthwrite = false;
    int blend = OPAQUE;
    uint32_t alpharef = 0;
    const Texture *texture = nullptr;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

bool rules(Rules *r)
{
    Driver &d = driver();
    if (d.selected != WINDOW_FRONT && d.selected != WINDOW_BACK)
        return false;
    r->target = page(d.selected);
    if (!r->target)
        return false;
    cliprect(*r->target, &r->left, &r->top, &r->right, &r->bottom);
    if (r->left >= r->right || r->top >= r->bottom)
        return false;
    if (d.hasdepth && d.states[BLINTH_STATE_DEPTH] == 1) {
        r->depth = reinterpret_cast<uint16_t *>(d.depth.pixels.data());
        r->depthpitch = d.depth.pitch / 2;
        r->depthwrite = (d.states[BLINTH_STATE_DEPTHWRITE] & 4) == 0;
    }
    intptr_t blend = d.states[BLINTH_STATE_BLEND];
    r->blend = blend == 1 ? ALPHATEST : blend == 2 ? BLENDED : OPAQUE;
    r->alpharef = (uint32_t)std::clamp<intptr_t>(d.states[BLINTH_STATE_ALPHAREF], 0, 256);
    r->texture = texture(d.states[BLINTH_STATE_TEXTURE]);
    return true;
}

// round(x / 255) for x in 0..65535.
inline uint32_t div255(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline uint32_t mix(uint32_t src, uint32_t dst, uint32_t alpha)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t s = (src >> shift) & 255, t = (dst >> shift) & 255;
        out |= div255(s * alpha + t * (255 - alpha)) << shift;
    }
    return out;
}

inline uint32_t depthvalue(int64_t fixed)
{
    return (uint32_t)std::clamp<int64_t>(fixed >> 16, 0, 0xFFFF);
}

// One pixel: depth test, alpha rule, write. argb carries the vertex alpha.
template <int BYTES, bool DEPTH, int BLEND>
inline void shade(uint8_t *pixel, uint16_t *depth, bool depthwrite, uint32_t alpharef, uint32_t argb, uint32_t z)
{
    if (DEPTH && z > *depth)
        return;
    uint32_t alpha = argb >> 24;
    if (BLEND == ALPHATEST && alpha < alpharef)
        return;
    int32_t format = BYTES == 2 ? FORMAT_565 : FORMAT_8888;
    if (BLEND == BLENDED && alpha != 255) {
        uint32_t under = BYTES == 2 ? unpackpixel(format, *reinterpret_cast<uint16_t *>(pixel))
                                    : *reinterpret_cast<uint32_t *>(pixel);
        argb = mix(argb, under, alpha);
    }
    if (BYTES == 2)
        *reinterpret_cast<uint16_t *>(pixel) = (uint16_t)packpixel(format, argb);
    else
        *reinterpret_cast<uint32_t *>(pixel) = packpixel(format, argb);
    if (DEPTH && depthwrite)
        *depth = (uint16_t)z;
}

// A linear attribute over the screen: value = at(x, y).
struct Plane {
    // Left unset until plane() fills them: a triangle's set-up would
    // otherwise clear twelve of them first.
    double base, dx, dy; // value at the first vertex and its slopes
    double x0, y0;
    double at(double x, double y) const { return base + dx * (x - x0) + dy * (y - y0); }
};

struct Interp {
    Plane channel[4]; // blue, green, red, alpha (byte order of ARGB)
    Plane depth;      // z x 65535
    Plane sw, tw, w;  // texel column x w, texel row x w, and w
};

struct Point {
    int64_t x, y; // 1/256 pixel
};

struct EdgeFn {
    int64_t a, b, c; // e(X, Y) = a X + b Y + c at subpixel positions
    int64_t bias;    // 0 on a top or left edge, else -1
};

EdgeFn edge(Point p, Point q)
{
    EdgeFn e;
    e.a = p.y - q.y;
    e.b = q.x - p.x;
    e.c = -(e.a * p.x + e.b * p.y);
    int64_t dy = q.y - p.y, dx = q.x - p.x;
    e.bias = (dy < 0 || (dy == 0 && dx > 0)) ? 0 : -1;
    return e;
}

int64_t floordiv(int64_t n, int64_t d) // d > 0
{
    // Most edges of a frame fit 32 bits, whose division is several times
    // quicker than the 64-bit one and gives the same quotient.
    if (n == (int32_t)n && d == (int32_t)d) {
        int32_t n32 = (int32_t)n, d32 = (int32_t)d, q = n32 / d32;
        return (n32 % d32 != 0 && n32 < 0) ? q - 1 : q;
    }
    int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

// One edge's bound on the pixels of each row, stepped row by row: the bound
// is floor(e(row) / d) for d = |a| x 256, kept as a quotient and remainder so
// that it stays exact without a division per row.
struct EdgeWalk {
    int kind = 0;      // +1: a left bound, -1: a right bound, 0: a horizontal edge
    int64_t d = 1;     // divisor
    int64_t q = 0, r = 0;
    int64_t qstep = 0, rstep = 0;
    int64_t e = 0, estep = 0; // horizontal edges: the value itself
};

EdgeWalk walk(const EdgeFn &f, int64_t y)
{
    EdgeWalk w;
    int64_t e = f.b * (y * SUBPIXEL) + f.c + f.bias, step = f.b * SUBPIXEL;
    if (f.a == 0) {
        w.e = e;
        w.estep = step;
        return w;
    }
    w.kind = f.a > 0 ? 1 : -1;
    w.d = (f.a > 0 ? f.a : -f.a) * SUBPIXEL;
    w.q = floordiv(e, w.d);
    w.r = e - w.q * w.d;
    w.qstep = floordiv(step, w.d);
    w.rstep = step - w.qstep * w.d;
    return w;
}

void advance(EdgeWalk &w)
{
    if (w.kind == 0) {
        w.e += w.estep;
        return;
    }
    w.q += w.qstep;
    w.r += w.rstep;
    // Without a branch: the carry is taken about as often as not.
    int64_t carry = w.r >= w.d ? 1 : 0;
    w.r -= carry * w.d;
    w.q += carry;
}

// Narrows [*xmin, *xmax] to the pixels of the walk's row the edge allows:
// a x 256 x X + e >= 0.
void narrow(const EdgeWalk &w, int64_t *xmin, int64_t *xmax)
{
    if (w.kind > 0)
        *xmin = std::max(*xmin, -w.q);
    else if (w.kind < 0)
        *xmax = std::min(*xmax, w.q);
    else if (w.e < 0)
        *xmax = *xmin - 1;
}

// Nearest integer, halves away from zero: one truncating conversion.
inline int64_t nearest(double v)
{
    return (int64_t)(v >= 0 ? v + 0.5 : v - 0.5);
}

// A float times 256 has at most 24 significant bits, so adding the half is
// exact and nearest() rounds as llround does, without the library call.
Point snap(const BlinthVertex &v)
{
    float x = std::clamp(v.x, -POSITION_LIMIT, POSITION_LIMIT);
    float y = std::clamp(v.y, -POSITION_LIMIT, POSITION_LIMIT);
    return {nearest((double)x * SUBPIXEL), nearest((double)y * SUBPIXEL)};
}

// The corners' differences, which every plane of a triangle shares.
struct Corners {
    double x0, y0, x10, x20, y10, y20, area;
};

Corners corners(const double px[3], const double py[3])
{
    Corners c{px[0], py[0], px[1] - px[0], px[2] - px[0], py[1] - py[0], py[2] - py[0], 0};
    c.area = c.x10 * c.y20 - c.x20 * c.y10;
    return c;
}

// A value the three corners share has slopes of zero without the divisions
// (most triangles are one colour): the quotients would be zeros too, whose
// sign no rounded result can show.
inline Plane plane(const Corners &c, const double value[3])
{
    Plane p;
    p.base = value[0];
    p.x0 = c.x0;
    p.y0 = c.y0;
    if (value[1] == value[0] && value[2] == value[0]) {
        p.dx = p.dy = 0;
        return p;
    }
    p.dx = ((value[1] - value[0]) * c.y20 - (value[2] - value[0]) * c.y10) / c.area;
    p.dy = ((value[2] - value[0]) * c.x10 - (value[1] - value[0]) * c.x20) / c.area;
    return p;
}

enum TexKind { NOTEXTURE = 0, WRAPPOWER2 = 1, WRAPANY = 2 };

// Texel positions are held within 2^40 texels, far inside 64-bit 16.16.
constexpr double TEXEL_LIMIT = 1099511627776.0 * FIXED;
constexpr double LEAST_W = 1e-30;

// The texel position (16.16) at the point: the planes' quotients.
inline void texelat(const Interp &in, double x, double y, int64_t *s, int64_t *t)
{
    double w = std::max(in.w.at(x, y), LEAST_W);
    *s = nearest(std::clamp(in.sw.at(x, y) / w * FIXED, -TEXEL_LIMIT, TEXEL_LIMIT));
    *t = nearest(std::clamp(in.tw.at(x, y) / w * FIXED, -TEXEL_LIMIT, TEXEL_LIMIT));
}

// What a span samples, copied out of the texture so that the pixel stores
// (which may alias anything) do not make the loop read it again.
struct Sampler {
    const uint32_t *texels;
    int64_t width, height, widthmask, heightmask;
    int32_t widthshift;
};

Sampler samplerof(const Texture &t)
{
    return {t.texels.data(), t.width, t.height, (int64_t)t.width - 1, (int64_t)t.height - 1, t.widthshift};
}

template <int TEX>
inline uint32_t texel(const Sampler &t, int64_t s, int64_t tt)
{
    int64_t col = s >> 16, row = tt >> 16;
    if constexpr (TEX == WRAPPOWER2) {
        col &= t.widthmask;
        row &= t.heightmask;
        return t.texels[(size_t)(row << t.widthshift | col)];
    } else {
        col %= t.width;
        row %= t.height;
        col += col < 0 ? t.width : 0;
        row += row < 0 ? t.height : 0;
        return t.texels[(size_t)(row * t.width + col)];
    }
}

// The Gouraud colour along a span: blue, green, red and alpha in 16.16,
// each rounded and held to 0..255, alone or times a texel channel by channel
// (a x b / 255, rounded). With SSE2 the four channels go in one register.
struct Gouraud {
#if defined(__SSE2__)
    __m128i c, dc;
    Gouraud(const int32_t start[4], const int32_t step[4])
        : c(_mm_setr_epi32(start[0], start[1], start[2], start[3])),
          dc(_mm_setr_epi32(step[0], step[1], step[2], step[3]))
    {
    }
    // The channels as bytes (saturating packs are the clamp).
    __m128i bytes() const
    {
        __m128i v = _mm_srai_epi32(_mm_add_epi32(c, _mm_set1_epi32(0x8000)), 16);
        v = _mm_packs_epi32(v, v);
        return _mm_packus_epi16(v, v);
    }
    uint32_t argb() const { return (uint32_t)_mm_cvtsi128_si32(bytes()); }
    uint32_t modulated(uint32_t tex) const
    {
        const __m128i zero = _mm_setzero_si128();
        __m128i colour = _mm_unpacklo_epi8(bytes(), zero);
        __m128i texel = _mm_unpacklo_epi8(_mm_cvtsi32_si128((int32_t)tex), zero);
        __m128i x = _mm_add_epi16(_mm_mullo_epi16(colour, texel), _mm_set1_epi16(128));
        x = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
        return (uint32_t)_mm_cvtsi128_si32(_mm_packus_epi16(x, x));
    }
    void advance() { c = _mm_add_epi32(c, dc); }
    // Four texels as they are, stored in one piece for the wide load after.
    static void unmodulated4(uint32_t t0, uint32_t t1, uint32_t t2, uint32_t t3, uint32_t out[4])
    {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out),
                         _mm_setr_epi32((int32_t)t0, (int32_t)t1, (int32_t)t2, (int32_t)t3));
    }
    // Every channel held at 255 along the whole span: a texel times it is the
    // texel itself (255 t / 255 rounds to t), so modulating can be left out.
    bool white() const
    {
        __m128i full = _mm_cmpeq_epi8(bytes(), _mm_set1_epi8(-1));
        __m128i still = _mm_cmpeq_epi32(dc, _mm_setzero_si128());
        return (_mm_movemask_epi8(full) & 15) == 15 && _mm_movemask_epi8(still) == 0xFFFF;
    }
    // modulated for the next four pixels at once, stepping past them: the
    // same lane arithmetic, two pixels to a register.
    // The texels come in as scalars and go into one register directly: four
    // small stores read back as one wide load would stall the forwarding.
    void modulated4(uint32_t t0, uint32_t t1, uint32_t t2, uint32_t t3, uint32_t out[4])
    {
        const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi32(0x8000);
        __m128i c1 = _mm_add_epi32(c, dc), c2 = _mm_add_epi32(c1, dc), c3 = _mm_add_epi32(c2, dc);
        __m128i w01 = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(c, round), 16),
                                      _mm_srai_epi32(_mm_add_epi32(c1, round), 16));
        __m128i w23 = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(c2, round), 16),
                                      _mm_srai_epi32(_mm_add_epi32(c3, round), 16));
        __m128i colours = _mm_packus_epi16(w01, w23);
        __m128i texels = _mm_setr_epi32((int32_t)t0, (int32_t)t1, (int32_t)t2, (int32_t)t3);
        auto product = [&](__m128i colour, __m128i texel) {
            __m128i x = _mm_add_epi16(_mm_mullo_epi16(colour, texel), _mm_set1_epi16(128));
            return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
        };
        __m128i low = product(_mm_unpacklo_epi8(colours, zero), _mm_unpacklo_epi8(texels, zero));
        __m128i high = product(_mm_unpackhi_epi8(colours, zero), _mm_unpackhi_epi8(texels, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(low, high));
        c = _mm_add_epi32(c3, dc);
    }
#else
    static uint32_t clampchannel(int32_t fixed)
    {
        int32_t c = (fixed + 0x8000) >> 16;
        return (uint32_t)std::clamp(c, 0, 255);
    }
    int32_t c[4], dc[4];
    Gouraud(const int32_t start[4], const int32_t step[4])
    {
        for (int k = 0; k < 4; k++) {
            c[k] = start[k];
            dc[k] = step[k];
        }
    }
    uint32_t argb() const
    {
        return clampchannel(c[0]) | clampchannel(c[1]) << 8 | clampchannel(c[2]) << 16 | clampchannel(c[3]) << 24;
    }
    uint32_t modulated(uint32_t tex) const
    {
        uint32_t out = 0;
        for (int k = 0; k < 4; k++)
            out |= div255(((tex >> (8 * k)) & 255) * clampchannel(c[k])) << (8 * k);
        return out;
    }
    void advance()
    {
        for (int k = 0; k < 4; k++)
            c[k] = (int32_t)((uint32_t)c[k] + (uint32_t)dc[k]);
    }
    static void unmodulated4(uint32_t t0, uint32_t t1, uint32_t t2, uint32_t t3, uint32_t out[4])
    {
        out[0] = t0, out[1] = t1, out[2] = t2, out[3] = t3;
    }
    bool white() const
    {
        for (int k = 0; k < 4; k++)
            if (clampchannel(c[k]) != 255 || dc[k] != 0)
                return false;
        return true;
    }
    void modulated4(uint32_t t0, uint32_t t1, uint32_t t2, uint32_t t3, uint32_t out[4])
    {
        const uint32_t tex[4] = {t0, t1, t2, t3};
        for (int j = 0; j < 4; j++) {
            out[j] = modulated(tex[j]);
            advance();
        }
    }
#endif
};

#if defined(__SSE2__)
// 5:6:5 words (one a 32-bit lane) from ARGB lanes, as packpixel makes them.
inline __m128i pack565(__m128i v)
{
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 8), _mm_set1_epi32(0xF800)),
                                     _mm_and_si128(_mm_srli_epi32(v, 5), _mm_set1_epi32(0x07E0))),
                        _mm_and_si128(_mm_srli_epi32(v, 3), _mm_set1_epi32(0x001F)));
}

// 5:6:5 lanes widened to RGB as unpackpixel widens them (alpha left 0).
inline __m128i unpack565(__m128i p)
{
    const __m128i five = _mm_set1_epi32(31), six = _mm_set1_epi32(63);
    __m128i r = _mm_and_si128(_mm_srli_epi32(p, 11), five), g = _mm_and_si128(_mm_srli_epi32(p, 5), six);
    __m128i b = _mm_and_si128(p, five);
    r = _mm_or_si128(_mm_slli_epi32(r, 3), _mm_srli_epi32(r, 2));
    g = _mm_or_si128(_mm_slli_epi32(g, 2), _mm_srli_epi32(g, 4));
    b = _mm_or_si128(_mm_slli_epi32(b, 3), _mm_srli_epi32(b, 2));
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi32(r, 16), _mm_slli_epi32(g, 8)), b);
}

// mix() of two pixels' channels held as 16-bit words, by each pixel's alpha
// word broadcast; every sum stays below 65536, so the words never carry.
inline __m128i mix16(__m128i src, __m128i dst)
{
    __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
    __m128i x = _mm_add_epi16(_mm_mullo_epi16(src, alpha),
                              _mm_mullo_epi16(dst, _mm_sub_epi16(_mm_set1_epi16(255), alpha)));
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
#endif

// Four pixels of a 5:6:5 span, opaque or blended, with the depth test of
// each (z their depth values): the same bits as shade() pixel by pixel.
// Blending every pixel is exact, since mixing by an alpha of 255 gives the
// source, and a pixel that fails the depth test is written back unchanged.
template <bool DEPTH, int BLEND>
inline void shade565x4(uint8_t *pixel, uint16_t *depth, bool depthwrite, uint32_t alpharef, const uint32_t argb[4],
                       const uint32_t z[4])
{
#if defined(__SSE2__)
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(argb));
    __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(pixel));
    if constexpr (BLEND == BLENDED) {
        const __m128i zero = _mm_setzero_si128();
        __m128i under = unpack565(_mm_unpacklo_epi16(old, zero));
        __m128i low = mix16(_mm_unpacklo_epi8(v, zero), _mm_unpacklo_epi8(under, zero));
        __m128i high = mix16(_mm_unpackhi_epi8(v, zero), _mm_unpackhi_epi8(under, zero));
        v = _mm_packus_epi16(low, high);
    }
    __m128i p = pack565(v);
    // Sign-extended first, so the saturating pack keeps each low half as it is.
    p = _mm_srai_epi32(_mm_slli_epi32(p, 16), 16);
    p = _mm_packs_epi32(p, p);
    if constexpr (DEPTH) {
        __m128i zs = _mm_setr_epi16((int16_t)z[0], (int16_t)z[1], (int16_t)z[2], (int16_t)z[3], 0, 0, 0, 0);
        __m128i held = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(depth));
        // z <= held, unsigned: nothing left when z is taken from held.
        __m128i pass = _mm_cmpeq_epi16(_mm_subs_epu16(zs, held), _mm_setzero_si128());
        p = _mm_or_si128(_mm_and_si128(pass, p), _mm_andnot_si128(pass, old));
        if (depthwrite)
            _mm_storel_epi64(reinterpret_cast<__m128i *>(depth),
                             _mm_or_si128(_mm_and_si128(pass, zs), _mm_andnot_si128(pass, held)));
    }
    _mm_storel_epi64(reinterpret_cast<__m128i *>(pixel), p);
#else
    for (int j = 0; j < 4; j++)
        shade<2, DEPTH, BLEND>(pixel + 2 * j, DEPTH ? depth + j : nullptr, depthwrite, alpharef, argb[j], z[j]);
#endif
    (void)alpharef;
}

template <int BYTES, bool DEPTH, int BLEND, int TEX>
void fillspan(const Rules &r, const Interp &in, int32_t y, int32_t x0, int32_t x1)
{
    int32_t start[4], step[4];
    for (int k = 0; k < 4; k++) {
        start[k] = (int32_t)nearest(in.channel[k].at(x0, y) * FIXED);
        step[k] = (int32_t)nearest(in.channel[k].dx * FIXED);
    }
    Gouraud colour(start, step);
    int64_t z = nearest(in.depth.at(x0, y) * FIXED), dz = nearest(in.depth.dx * FIXED);
    uint8_t *pixel = r.target->pixels.data() + (size_t)y * r.target->pitch + (size_t)x0 * BYTES;
    uint16_t *depth = DEPTH ? r.depth + (size_t)y * r.depthpitch + x0 : nullptr;
    const bool depthwrite = r.depthwrite;
    const uint32_t alpharef = r.alpharef;
    // Inlined by force: called from two places, it is otherwise a call per pixel.
    auto one = [&](uint32_t tex) __attribute__((always_inline)) {
        uint32_t argb = TEX != NOTEXTURE ? colour.modulated(tex) : colour.argb();
        shade<BYTES, DEPTH, BLEND>(pixel, depth, depthwrite, alpharef, argb, DEPTH ? depthvalue(z) : 0);
        pixel += BYTES;
        if (DEPTH)
            depth++;
        colour.advance();
        z += dz;
    };
    if constexpr (TEX == NOTEXTURE) {
        for (int32_t x = x0; x <= x1; x++)
            one(0);
    } else {
        const Sampler t = samplerof(*r.texture);
        const bool white = colour.white();
        int32_t x = x0;
        int64_t s, tt;
        texelat(in, x, y, &s, &tt);
        for (;;) {
            if (x == x1) {
                one(texel<TEX>(t, s, tt));
                break;
            }
            int32_t xe = std::min(x + 8, x1), n = xe - x;
            int64_t se, te;
            texelat(in, xe, y, &se, &te);
            // A whole step of 8 divides by a constant (the same quotient).
            int64_t ds = n == 8 ? (se - s) / 8 : (se - s) / n, dt = n == 8 ? (te - tt) / 8 : (te - tt) / n;
            int32_t k = 0;
            for (; k + 4 <= n; k += 4) {
                uint32_t tex[4], argb[4];
                for (int j = 0; j < 4; j++) {
                    tex[j] = texel<TEX>(t, s, tt);
                    s += ds;
                    tt += dt;
                }
                if (white)
                    Gouraud::unmodulated4(tex[0], tex[1], tex[2], tex[3], argb);
                else
                    colour.modulated4(tex[0], tex[1], tex[2], tex[3], argb);
                if constexpr (BYTES == 2 && BLEND != ALPHATEST) {
                    uint32_t zs[4] = {};
                    if constexpr (DEPTH) {
                        for (int j = 0; j < 4; j++, z += dz)
                            zs[j] = depthvalue(z);
                    }
                    shade565x4<DEPTH, BLEND>(pixel, depth, depthwrite, alpharef, argb, zs);
                    pixel += 4 * BYTES;
                    if (DEPTH)
                        depth += 4;
                    continue;
                }
                for (int j = 0; j < 4; j++) {
                    shade<BYTES, DEPTH, BLEND>(pixel, depth, depthwrite, alpharef, argb[j], DEPTH ? depthvalue(z) : 0);
                    pixel += BYTES;
                    if (DEPTH)
                        depth++;
                    z += dz;
                }
            }
            for (; k < n; k++) {
                one(texel<TEX>(t, s, tt));
                s += ds;
                tt += dt;
            }
            x = xe;
            s = se;
            tt = te;
        }
    }
}

using SpanFn = void (*)(const Rules &, const Interp &, int32_t, int32_t, int32_t);

// 8-bit pages hold palette indexes. A pixel's index is its texel's (an
// 8-bit texture's own byte) or the vertex colour's low byte. Remap mode 1
// passes texel indexes through the per-texture table of state 301; mode 2
// darkens the pixel through state 302's table instead of writing, for the
// shadow index 254 and for translucent draws. In mode 4 state 303 holds the
// font's 16 blend rows (pointers): a glyph texel's entry picks the row and
// the index already on the page the column, so the glyph's edges blend with
// what lies under them. Without mode 2 a translucent pixel is written when
// it is at least half opaque. The alpha test and blending read the texel's
// table alpha times the vertex alpha.
struct IndexRules {
    intptr_t mode;
    const uint8_t *pertexture, *remap;
    const uint8_t *const *font;
};

constexpr uint32_t FONT_ROWS = 16;

constexpr uint32_t SHADOW_INDEX = 254;

IndexRules indexrules()
{
    const intptr_t *st = driver().states;
    return {st[BLINTH_STATE_REMAPMODE], reinterpret_cast<const uint8_t *>(st[301]),
            reinterpret_cast<const uint8_t *>(st[BLINTH_STATE_REMAPTABLE]),
            reinterpret_cast<const uint8_t *const *>(st[303])};
}

inline void indexshade(const Rules &r, const IndexRules &ir, uint8_t *pixel, uint16_t *depth, uint32_t z,
                       uint32_t index, uint32_t alpha, bool textured)
{
    if (depth && z > *depth)
        return;
    if (r.blend == ALPHATEST && alpha < r.alpharef)
        return;
    bool translucent = r.blend == BLENDED && alpha < 255;
    if (textured && ir.mode == 4 && ir.font) {
        // The blend row does the translucency; an entry past the font's 16 draws nothing.
        const uint8_t *row = index < FONT_ROWS ? ir.font[index] : nullptr;
        if (!row)
            return;
        *pixel = row[*pixel];
        if (depth && r.depthwrite)
            *depth = (uint16_t)z;
        return;
    }
    if (textured && ir.mode == 1 && ir.pertexture)
        index = ir.pertexture[index];
    if (ir.mode == 2 && ir.remap && (index == SHADOW_INDEX || translucent))
        *pixel = ir.remap[*pixel];
    else if (!translucent || alpha >= 128)
        *pixel = (uint8_t)index;
    else
        return;
    if (depth && r.depthwrite)
        *depth = (uint16_t)z;
}

uint32_t channelat(const Plane &p, double x, double y)
{
    return (uint32_t)std::clamp<int64_t>(nearest(p.at(x, y)), 0, 255);
}

void indexspan(const Rules &r, const Interp &in, int32_t y, int32_t x0, int32_t x1)
{
    const IndexRules ir = indexrules();
    const Texture *t = r.texture;
    uint8_t *pixel = r.target->pixels.data() + (size_t)y * r.target->pitch + (size_t)x0;
    uint16_t *depth = r.depth ? r.depth + (size_t)y * r.depthpitch + x0 : nullptr;
    for (int32_t x = x0; x <= x1; x++, pixel++, depth += depth ? 1 : 0) {
        uint32_t index = channelat(in.channel[0], x, y), alpha = channelat(in.channel[3], x, y);
        if (t) {
            int64_t s, tt;
            texelat(in, x, y, &s, &tt);
            int64_t col = (s >> 16) % t->width, row = (tt >> 16) % t->height;
            col += col < 0 ? t->width : 0;
            row += row < 0 ? t->height : 0;
            size_t at = (size_t)(row * t->width + col);
            uint32_t texel = t->texels[at];
            if (t->type == FORMAT_INDEX8)
                index = t->raw[at];
            alpha = div255((texel >> 24) * alpha);
        }
        uint32_t z = depth ? depthvalue(nearest(in.depth.at(x, y) * FIXED)) : 0;
        indexshade(r, ir, pixel, depth, z, index, alpha, t != nullptr && t->type == FORMAT_INDEX8);
    }
}

template <int BYTES, bool DEPTH, int TEX>
SpanFn pickblend(int blend)
{
    switch (blend) {
    case ALPHATEST:
        return fillspan<BYTES, DEPTH, ALPHATEST, TEX>;
    case BLENDED:
        return fillspan<BYTES, DEPTH, BLENDED, TEX>;
    default:
        return fillspan<BYTES, DEPTH, OPAQUE, TEX>;
    }
}

template <int BYTES, bool DEPTH>
SpanFn picktexture(int blend, int tex)
{
    switch (tex) {
    case WRAPPOWER2:
        return pickblend<BYTES, DEPTH, WRAPPOWER2>(blend);
    case WRAPANY:
        return pickblend<BYTES, DEPTH, WRAPANY>(blend);
    default:
        return pickblend<BYTES, DEPTH, NOTEXTURE>(blend);
    }
}

SpanFn pickspan(const Rules &r)
{
    if (r.target->bytes == 1)
        return indexspan;
    bool depth = r.depth != nullptr;
    int tex = !r.texture ? NOTEXTURE
              : r.texture->widthshift >= 0 && r.texture->heightshift >= 0 ? WRAPPOWER2
                                                                            : WRAPANY;
    if (r.target->bytes == 2)
        return depth ? picktexture<2, true>(r.blend, tex) : picktexture<2, false>(r.blend, tex);
    return depth ? picktexture<4, true>(r.blend, tex) : picktexture<4, false>(r.blend, tex);
}

double channelof(const BlinthVertex &v, int k)
{
    return (double)((v.colour >> (8 * k)) & 255);
}

double depthof(const BlinthVertex &v)
{
    return (double)std::clamp(v.z, 0.0f, 1.0f) * 65535.0;
}

bool finite(const BlinthVertex &v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Back faces under state 2: kept when (x2 - x0)(y0 - y1) < (y2 - y0)(x0 - x1).
bool culled(const BlinthVertex &a, const BlinthVertex &b, const BlinthVertex &c)
{
    if (driver().states[BLINTH_STATE_CULL] == 0)
        return false;
    return !((c.x - a.x) * (a.y - b.y) < (c.y - a.y) * (a.x - b.x));
}

// The texture's planes; a vertex without a positive, finite w makes the
// whole triangle affine (w = 1). false for coordinates that are not numbers.
bool textureplanes(const Texture &t, const BlinthVertex *const v[3], const Corners &c, Interp *in)
{
    bool perspective = true;
    for (int i = 0; i < 3; i++) {
        if (!std::isfinite(v[i]->u) || !std::isfinite(v[i]->v))
            return false;
        perspective = perspective && std::isfinite(v[i]->w) && v[i]->w > 0;
    }
    double sw[3], tw[3], w[3];
    for (int i = 0; i < 3; i++) {
        w[i] = perspective ? v[i]->w : 1.0;
        sw[i] = (double)v[i]->u * t.width * w[i];
        tw[i] = (double)v[i]->v * t.height * w[i];
    }
    in->sw = plane(c, sw);
    in->tw = plane(c, tw);
    in->w = plane(c, w);
    return true;
}

// Every plane of the triangle; false when its texture coordinates are not numbers.
bool setup(const Rules &r, const BlinthVertex *const v[3], const Point p[3], Interp *in)
{
    double px[3], py[3], value[3];
    for (int i = 0; i < 3; i++) {
        px[i] = (double)p[i].x / SUBPIXEL;
        py[i] = (double)p[i].y / SUBPIXEL;
    }
    const Corners c = corners(px, py);
    for (int k = 0; k < 4; k++) {
        for (int i = 0; i < 3; i++)
            value[i] = channelof(*v[i], k);
        in->channel[k] = plane(c, value);
    }
    for (int i = 0; i < 3; i++)
        value[i] = depthof(*v[i]);
    in->depth = plane(c, value);
    return !r.texture || textureplanes(*r.texture, v, c, in);
}

} // namespace

void drawtriangle(const BlinthVertex &a, const BlinthVertex &b, const BlinthVertex &c)
{
    Rules r;
    if (!finite(a) || !finite(b) || !finite(c) || culled(a, b, c) || !rules(&r))
        return;
    const BlinthVertex *v[3] = {&a, &b, &c};
    Point p[3] = {snap(a), snap(b), snap(c)};
    int64_t area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
    if (area == 0)
        return;
    if (area < 0) {
        std::swap(p[1], p[2]);
        std::swap(v[1], v[2]);
    }
    EdgeFn e[3] = {edge(p[0], p[1]), edge(p[1], p[2]), edge(p[2], p[0])};
    int64_t ymin = std::min({p[0].y, p[1].y, p[2].y}), ymax = std::max({p[0].y, p[1].y, p[2].y});
    int64_t xmin = std::min({p[0].x, p[1].x, p[2].x}), xmax = std::max({p[0].x, p[1].x, p[2].x});
    int64_t top = std::max<int64_t>(r.top, -floordiv(-ymin, SUBPIXEL));
    int64_t bottom = std::min<int64_t>(r.bottom - 1, floordiv(ymax, SUBPIXEL));
    int64_t left = std::max<int64_t>(r.left, -floordiv(-xmin, SUBPIXEL));
    int64_t right = std::min<int64_t>(r.right - 1, floordiv(xmax, SUBPIXEL));
    if (top > bottom || left > right)
        return;
    // The planes are made at the first row with pixels: many small or
    // clipped triangles have none.
    SpanFn span = nullptr;
    Interp in;
    EdgeWalk w[3] = {walk(e[0], top), walk(e[1], top), walk(e[2], top)};
    for (int64_t y = top; y <= bottom; y++) {
        int64_t x0 = left, x1 = right;
        for (EdgeWalk &each : w) {
            narrow(each, &x0, &x1);
            advance(each);
        }
        if (x0 > x1)
            continue;
        if (!span) {
            if (!setup(r, v, p, &in))
                return;
            span = pickspan(r);
        }
        span(r, in, (int32_t)y, (int32_t)x0, (int32_t)x1);
    }
}

namespace {

// One pixel of a line or point with the runtime states.
void plot(const Rules &r, int32_t x, int32_t y, uint32_t argb, uint32_t z)
{
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom)
        return;
    uint8_t *pixel = r.target->pixels.data() + (size_t)y * r.target->pitch + (size_t)x * r.target->bytes;
    uint16_t *depth = r.depth ? r.depth + (size_t)y * r.depthpitch + x : nullptr;
    if (r.target->bytes == 1) {
        indexshade(r, indexrules(), pixel, depth, z, argb & 255, argb >> 24, false);
        return;
    }
    bool two = r.target->bytes == 2;
    switch (r.blend * 4 + (depth ? 2 : 0) + (two ? 1 : 0)) {
#define REFZ_PLOT(blend, d, bytes)                                                                           \
    case blend * 4 + (d ? 2 : 0) + (bytes == 2 ? 1 : 0):                                                     \
        shade<bytes, d, blend>(pixel, depth, r.depthwrite, r.alpharef, argb, z);                            \
        break;
        REFZ_PLOT(OPAQUE, false, 4)
        REFZ_PLOT(OPAQUE, false, 2)
        REFZ_PLOT(OPAQUE, true, 4)
        REFZ_PLOT(OPAQUE, true, 2)
        REFZ_PLOT(ALPHATEST, false, 4)
        REFZ_PLOT(ALPHATEST, false, 2)
        REFZ_PLOT(ALPHATEST, true, 4)
        REFZ_PLOT(ALPHATEST, true, 2)
        REFZ_PLOT(BLENDED, false, 4)
        REFZ_PLOT(BLENDED, false, 2)
        REFZ_PLOT(BLENDED, true, 4)
        REFZ_PLOT(BLENDED, true, 2)
#undef REFZ_PLOT
    default:
        break;
    }
}

uint32_t lerpcolour(uint32_t a, uint32_t b, double t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        double ca = (a >> shift) & 255, cb = (b >> shift) & 255;
        out |= (uint32_t)std::lround(ca + (cb - ca) * t) << shift;
    }
    return out;
}

int32_t pixelof(float coordinate)
{
    return (int32_t)std::floor(std::clamp(coordinate, -POSITION_LIMIT, POSITION_LIMIT) + 0.5f);
}

} // namespace

// Steps along the longer axis from the first end; the last pixel is left to
// the next line of a strip, so joints are drawn once.
void drawline(const BlinthVertex &a, const BlinthVertex &b)
{
    Rules r;
    if (!finite(a) || !finite(b) || !rules(&r))
        return;
    double dx = (double)b.x - a.x, dy = (double)b.y - a.y;
    int32_t steps = (int32_t)std::lround(std::min(std::max(std::fabs(dx), std::fabs(dy)), 2.0 * POSITION_LIMIT));
    for (int32_t i = 0; i < steps; i++) {
        double t = (double)i / steps;
        int32_t x = (int32_t)std::floor(a.x + dx * t + 0.5), y = (int32_t)std::floor(a.y + dy * t + 0.5);
        double z = depthof(a) + (depthof(b) - depthof(a)) * t;
        plot(r, x, y, lerpcolour(a.colour, b.colour, t), (uint32_t)z);
    }
}

void drawpoint(const BlinthVertex &a)
{
    Rules r;
    if (!finite(a) || !rules(&r))
        return;
    plot(r, pixelof(a.x), pixelof(a.y), a.colour, (uint32_t)depthof(a));
}

} // namespace refz
