// The 24 span mappers. Each is a texel fetch (8-bit, 16-bit, or 8-bit
// through the 16-bit colour table) and a pixel rule; the 8-bit ones walk
// spans of 12 or more pixels by whole-step source addresses with the u and
// v fractions carrying, the same pixels as the plain walk. A span whose
// ends lie inside the texture reads no texel outside it; one that leaves it
// is walked with each coordinate held at the texture's edge.
#include "engine/gfx/linmap.h"

#include "engine/debug/abort.h"
#include "engine/gfx/blend.h"
#include "engine/gfx/poly.h"
#include "engine/gfx/spanout.h"
#include "engine/math/fix.h"
#include "engine/shape/convert.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char *SITE = "pc\\linmap16";
constexpr int32_t FASTSPAN = 12;
constexpr uint8_t TRANSPARENT8 = 255;
constexpr uint8_t SHADOW8 = 254;

LinmapState g_state;

inline uint16_t ld16(const uint8_t *p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline void st16(uint8_t *p, uint32_t v)
{
    uint16_t h = (uint16_t)v;
    std::memcpy(p, &h, 2);
}

// Pixel rules of the 8-bit surface: texel t onto pixel d.
struct Copy8 {
    static void put(uint8_t t, uint8_t *d) { *d = t; }
};
struct Keyed8 {
    static void put(uint8_t t, uint8_t *d)
    {
        if (t != TRANSPARENT8)
            *d = t;
    }
};
struct Shade8 {
    static void put(uint8_t t, uint8_t *d)
    {
        if (t == SHADOW8)
            *d = POLY_shade()[*d];
        else if (t != TRANSPARENT8)
            *d = t;
    }
};
struct Remap8 {
    static void put(uint8_t t, uint8_t *d) { *d = CONV_remaptable()[t]; }
};
struct RemapKeyed8 {
    static void put(uint8_t t, uint8_t *d) { Keyed8::put(CONV_remaptable()[t], d); }
};
struct RemapShade8 {
    static void put(uint8_t t, uint8_t *d) { Shade8::put(CONV_remaptable()[t], d); }
};
struct Tables8 {
    static void put(uint8_t t, uint8_t *d)
    {
        const uint8_t *const *list = SPAN_blendtables();
        const uint8_t *table = list ? list[t] : nullptr;
        *d = table ? table[*d] : t;
    }
};

// Texel address of (u, v), held inside the texture when Held.
template <bool Held>
inline int32_t texeloffset(int32_t u, int32_t v, int32_t bytes)
{
    const LinmapState &s = g_state;
    int32_t row = FIX_wrapadd(v, s.rowoffset) >> 16, col = u >> 16;
    if (Held) {
        row = std::clamp(row, 0, s.height - 1);
        col = std::clamp(col, 0, s.width - 1);
    }
    return s.rows[row] + col * bytes;
}

// 1 when the span's first and last texels are inside the texture: an affine
// walk between them then stays inside too.
bool inside(int32_t u, int32_t v, int32_t count)
{
    const LinmapState &s = g_state;
    auto in = [](int64_t c, int32_t size) { return c >= 0 && (c >> 16) < size; };
    int64_t u1 = (int64_t)u + (int64_t)s.du * (count - 1);
    int64_t v0 = (int64_t)v + s.rowoffset, v1 = v0 + (int64_t)s.dv * (count - 1);
    return in(u, s.width) && in(u1, s.width) && in(v0, s.height) && in(v1, s.height);
}

template <typename Rule, bool Held>
void plain8(int32_t u, int32_t v, uint8_t *d, int32_t count)
{
    const uint8_t *tex = g_state.texture;
    for (int32_t i = 0; i < count; i++, u = FIX_wrapadd(u, g_state.du), v = FIX_wrapadd(v, g_state.dv))
        Rule::put(tex[texeloffset<Held>(u, v, 1)], d + i);
}

// The carry walk: the address steps by whole u plus whole v rows, one more
// byte when the u fraction carries and one more row when the v fraction
// does; single pixels up to a 4-byte boundary, then fours, then the rest.
template <typename Rule>
void fast8(int32_t u, int32_t v, uint8_t *d, int32_t count)
{
    const LinmapState &s = g_state;
    int32_t vv = FIX_wrapadd(v, s.rowoffset);
    const uint8_t *p = s.texture + s.rows[vv >> 16] + (u >> 16);
    uint32_t uf = (uint32_t)u << 16, vf = (uint32_t)vv << 16;
    uint32_t duf = (uint32_t)s.du << 16, dvf = (uint32_t)s.dv << 16;
    intptr_t whole = (intptr_t)(s.du >> 16) + (intptr_t)(s.dv >> 16) * s.stride;
    auto next = [&]() {
        uint8_t t = *p;
        uint32_t u2 = uf + duf, v2 = vf + dvf;
        p += whole + (u2 < uf ? 1 : 0) + (v2 < vf ? s.stride : 0);
        uf = u2;
        vf = v2;
        return t;
    };
    int32_t i = 0;
    for (; i < count && ((uintptr_t)(d + i) & 3); i++)
        Rule::put(next(), d + i);
    for (; i + 4 <= count; i += 4) {
        uint8_t t[4] = {next(), next(), next(), next()};
        for (int32_t k = 0; k < 4; k++)
            Rule::put(t[k], d + i + k);
    }
    for (; i < count; i++)
        Rule::put(next(), d + i);
}

template <typename Rule>
void map8(int32_t u, int32_t v, uint8_t *d, int32_t count)
{
    if (count < 1)
        return;
    if (!inside(u, v, count))
        plain8<Rule, true>(u, v, d, count);
    else if (count >= FASTSPAN)
        fast8<Rule>(u, v, d, count);
    else
        plain8<Rule, false>(u, v, d, count);
}

// 16-bit surfaces: copy, or copy leaving texels of 0 out.
template <bool Keyed>
void map16(int32_t u, int32_t v, uint8_t *d, int32_t count)
{
    if (count < 1)
        return;
    const uint8_t *tex = g_state.texture;
    bool held = !inside(u, v, count);
    for (int32_t i = 0; i < count; i++, d += 2, u = FIX_wrapadd(u, g_state.du), v = FIX_wrapadd(v, g_state.dv)) {
        uint16_t t = ld16(tex + (held ? texeloffset<true>(u, v, 2) : texeloffset<false>(u, v, 2)));
        if (!Keyed || t)
            st16(d, t);
    }
}

inline uint32_t widen565(uint32_t c)
{
    if (c == 0)
        return 0;
    return 0xFF000000u | (c >> 11 & 31) << 19 | (c >> 5 & 63) << 10 | (c & 31) << 3;
}

// Mode 3 on 16 bits: the four texels around (u, v), B and D one column
// right and C and D one row down, held at the texture's last column and row.
void bilinear16(int32_t u, int32_t v, uint8_t *d, int32_t count)
{
    const LinmapState &s = g_state;
    for (int32_t i = 0; i < count; i++, d += 2, u = FIX_wrapadd(u, s.du), v = FIX_wrapadd(v, s.dv)) {
        int32_t row = std::clamp(FIX_wrapadd(v, s.rowoffset) >> 16, 0, s.height - 1), col = std::clamp(u >> 16, 0, s.width - 1);
        int32_t row1 = std::min(row + 1, s.height - 1), col1 = std::min(col + 1, s.width - 1);
        const uint8_t *t = s.texture;
        uint32_t a = widen565(ld16(t + s.rows[row] + col * 2)), b = widen565(ld16(t + s.rows[row] + col1 * 2));
        uint32_t c = widen565(ld16(t + s.rows[row1] + col * 2)), e = widen565(ld16(t + s.rows[row1] + col1 * 2));
        POLY_blend565(d, BLEND_mix(BLEND_index(u, FIX_wrapadd(v, s.rowoffset)), a, b, c, e));
    }
}

// 8-bit textures through the colour table: every entry, or those whose
// alpha byte has its top bit set.
template <bool Keyed>
void map8on16(int32_t u, int32_t v, uint8_t *d, int32_t count)
{
    const uint8_t *tex = g_state.texture;
    const uint32_t *clut = g_state.clut16;
    bool held = !inside(u, v, count);
    for (int32_t i = 0; i < count; i++, d += 2, u = FIX_wrapadd(u, g_state.du), v = FIX_wrapadd(v, g_state.dv)) {
        uint32_t e = clut[tex[held ? texeloffset<true>(u, v, 1) : texeloffset<false>(u, v, 1)]];
        if (!Keyed || (e & 0x80000000u))
            st16(d, e);
    }
}

template <bool Keyed>
void checked8on16(int32_t u, int32_t v, uint8_t *d, int32_t count)
{
    if (count < 1 || count > LINMAP_MAXSPAN) {
        if (count != 0)
            DBG_fail(SITE, __LINE__, "linmapuv8_16 - BAD PARMS (%lx %lx %lx %d)\n", (unsigned long)(uint32_t)u,
                     (unsigned long)(uint32_t)v, (unsigned long)(uintptr_t)d, count);
        return;
    }
    map8on16<Keyed>(u, v, d, count);
}

void bilinear16checked(int32_t u, int32_t v, uint8_t *d, int32_t count)
{
    if (count >= 1)
        bilinear16(u, v, d, count);
}

constexpr SpanMapper MAPPERS[LINMAP_MAPPERS] = {
    map8<Copy8>, map8<Keyed8>, map8<Shade8>, map8<Keyed8>,
    map8<Remap8>, map8<RemapKeyed8>, map8<RemapShade8>, map8<Tables8>,
    map16<false>, map16<true>, map16<true>, bilinear16checked,
    map16<false>, map16<true>, map16<true>, map16<true>,
    linmapuv8_16, linmapuv8_16t, linmapuv8_16t, linmapuv8_16t,
    linmapuv8_16, linmapuv8_16t, linmapuv8_16t, linmapuv8_16t,
};

} // namespace

LinmapState *LINMAP_state()
{
    return &g_state;
}

SpanMapper LINMAP_mapper(int32_t index)
{
    return index >= 0 && index < LINMAP_MAPPERS ? MAPPERS[index] : nullptr;
}

void linmapuv8_16(int32_t u, int32_t v, uint8_t *destination, int32_t count)
{
    checked8on16<false>(u, v, destination, count);
}

void linmapuv8_16t(int32_t u, int32_t v, uint8_t *destination, int32_t count)
{
    checked8on16<true>(u, v, destination, count);
}
