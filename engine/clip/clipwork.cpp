// The polygon clippers: Sutherland-Hodgman against one plane per stage, each
// stage a routine of its own for its plane, its colour rule and the vertex
// layout, so no per-vertex test of the mode. Vertices are copied into the
// clip vertex buffer and made there; the caller's are only read. Texture
// coordinates are premultiplied by rhw once, interpolated linearly in screen
// space (exact under perspective, since u x rhw is affine in rhw along an
// edge) and divided again at the end.
#include "engine/clip/clipwork.h"

#include "engine/clip/clipshared.h"

#include <cstring>
#include <type_traits>

namespace {

enum class Rule { Flat, Grey, Gouraud, Alpha, GreyAlpha, Specular, None };
enum class Plane { Near, Far, Bottom, Top, Left, Right };

constexpr uint8_t planebit(Plane p)
{
    switch (p) {
    case Plane::Near: return CLIP_NEAR;
    case Plane::Far: return CLIP_FAR;
    case Plane::Bottom: return CLIP_BOTTOM;
    case Plane::Top: return CLIP_TOP;
    case Plane::Left: return CLIP_LEFT;
    case Plane::Right: return CLIP_RIGHT;
    }
    return 0;
}

inline BlinthVertex &head(BlinthVertex &v)
{
    return v;
}
inline const BlinthVertex &head(const BlinthVertex &v)
{
    return v;
}
inline BlinthVertex &head(ClipVertex40 &v)
{
    return v.v;
}
inline const BlinthVertex &head(const ClipVertex40 &v)
{
    return v.v;
}

template <typename V>
V *slots();
template <>
BlinthVertex *slots<BlinthVertex>()
{
    return clip::state().buffer32;
}
template <>
ClipVertex40 *slots<ClipVertex40>()
{
    return clip::state().buffer40;
}

inline float lerp(float a, float b, float t)
{
    return a - (a - b) * t;
}

// Every texture pair of the layout scaled by s.
template <typename V>
void scaleuv(V &slot, float s)
{
    head(slot).u *= s;
    head(slot).v *= s;
    if constexpr (std::is_same_v<V, ClipVertex40>) {
        slot.u2 *= s;
        slot.v2 *= s;
    }
}

template <typename V>
void lerpuv(V &out, const V &a, const V &b, float t)
{
    head(out).u = lerp(head(a).u, head(b).u, t);
    head(out).v = lerp(head(a).v, head(b).v, t);
    if constexpr (std::is_same_v<V, ClipVertex40>) {
        out.u2 = lerp(a.u2, b.u2, t);
        out.v2 = lerp(a.v2, b.v2, t);
    }
}

// One 8-bit channel: the difference an integer, the product a float,
// truncated toward zero.
inline uint32_t channel(uint32_t a, uint32_t b, int shift, float t)
{
    int32_t ca = (int32_t)(a >> shift & 255), cb = (int32_t)(b >> shift & 255);
    int32_t c = ca - (int32_t)((float)(ca - cb) * t);
    return (uint32_t)(c & 255) << shift;
}

inline uint32_t grey(uint32_t c)
{
    return c << 16 | c << 8 | c;
}

template <Rule R>
void colour(BlinthVertex &out, const BlinthVertex &a, const BlinthVertex &b, float t)
{
    if constexpr (R == Rule::Flat) {
        out.colour = a.colour;
    } else if constexpr (R == Rule::Grey) {
        out.colour = 0xFF000000u | grey(channel(a.colour, b.colour, 0, t));
    } else if constexpr (R == Rule::Gouraud) {
        out.colour = channel(a.colour, b.colour, 24, t) | channel(a.colour, b.colour, 16, t) |
                     channel(a.colour, b.colour, 8, t) | channel(a.colour, b.colour, 0, t);
    } else if constexpr (R == Rule::Alpha) {
        out.colour = channel(a.colour, b.colour, 24, t) | (a.colour & 0x00FFFFFFu);
    } else if constexpr (R == Rule::GreyAlpha) {
        out.colour = channel(a.colour, b.colour, 24, t) | grey(channel(a.colour, b.colour, 0, t));
    } else if constexpr (R == Rule::Specular) {
        out.colour = channel(a.colour, b.colour, 24, t) | channel(a.colour, b.colour, 16, t) |
                     channel(a.colour, b.colour, 8, t) | channel(a.colour, b.colour, 0, t);
        out.second = channel(a.second, b.second, 24, t) | channel(a.second, b.second, 16, t) |
                     channel(a.second, b.second, 8, t) | channel(a.second, b.second, 0, t);
    }
}

template <typename V>
struct Work {
    ClipState &state;
    V *buffer;
    int32_t next;      // the next free slot
    uint32_t zrule;    // the vertex format's low half
    bool clampnear;    // affine texture coordinates: t clamped to [0, 1] at the near plane
    const ClipView &view;
};

// Makes the vertex where edge a -> b crosses the plane; returns its code.
template <Plane P, Rule R, typename V>
uint8_t cut(V &out, const V &a, const V &b, uint8_t codeA, const Work<V> &w)
{
    const BlinthVertex &pa = head(a), &pb = head(b);
    BlinthVertex &o = head(out);
    const ClipView &view = w.view;
    if constexpr (P == Plane::Near || P == Plane::Far) {
        float plane = P == Plane::Near ? view.nearRhw : view.farRhw;
        float t = (pa.w - plane) / (pa.w - pb.w);
        float tc = t;
        if (P == Plane::Near && w.clampnear)
            tc = t < 0 ? 0 : t > 1 ? 1 : t;
        o.x = lerp(pa.x, pb.x, t);
        o.y = lerp(pa.y, pb.y, t);
        o.z = P == Plane::Near ? 0.0f : 1.0f;
        o.w = plane;
        lerpuv(out, a, b, tc);
        colour<R>(o, pa, pb, tc);
        // A far-plane vertex is marked near too; only the edge bits are read after these stages.
        return (uint8_t)(CLIP_NEAR | clip::edgebitsf(view, o.x, o.y));
    } else if constexpr (P == Plane::Bottom || P == Plane::Top) {
        float edge = P == Plane::Bottom ? view.bottom : view.top;
        float t = (pa.y - edge) / (pa.y - pb.y);
        o.x = lerp(pa.x, pb.x, t);
        o.y = edge;
        if (w.zrule == 0)
            o.z = lerp(pa.z, pb.z, t);
        o.w = lerp(pa.w, pb.w, t);
        lerpuv(out, a, b, t);
        colour<R>(o, pa, pb, t);
        constexpr uint8_t keep = P == Plane::Bottom ? 0xCB : 0xC7;
        return (uint8_t)((codeA & keep) | planebit(P) | clip::leftrightf(view, o.x));
    } else {
        float edge = P == Plane::Left ? view.left : view.right;
        float t = (pa.x - edge) / (pa.x - pb.x);
        o.x = edge;
        o.y = lerp(pa.y, pb.y, t);
        if (w.zrule == 0)
            o.z = lerp(pa.z, pb.z, t);
        o.w = lerp(pa.w, pb.w, t);
        lerpuv(out, a, b, t);
        colour<R>(o, pa, pb, t);
        constexpr uint8_t keep = P == Plane::Left ? 0xDF : 0xEF;
        return (uint8_t)((codeA & keep) | planebit(P));
    }
}

// One plane over the polygon's edges a -> b, from (last, first) on. A convex
// input gains at most one vertex per plane; a self-intersecting one can gain
// more, and is dropped once a list would outgrow CLIP_MAXPOINTS. false when
// dropped or fewer than three vertices remain.
template <Plane P, Rule R, typename V>
bool stage(Work<V> &w)
{
    constexpr uint8_t bit = planebit(P);
    const ClipList &in = w.state.lists[w.state.lastlist];
    ClipList &out = w.state.lists[w.state.lastlist ^ 1];
    w.state.lastlist ^= 1;
    out.n = 0;
    for (int32_t ib = 0, ia = in.n - 1; ib < in.n; ia = ib++) {
        uint8_t codeA = in.code[ia];
        if (!(codeA & bit)) {
            if (out.n == CLIP_MAXPOINTS)
                return false;
            out.slot[out.n] = in.slot[ia];
            out.code[out.n++] = codeA;
        }
        if ((codeA ^ in.code[ib]) & bit) {
            if (out.n == CLIP_MAXPOINTS || w.next == CLIP_SLOTS)
                return false;
            uint8_t made = (uint8_t)w.next++;
            out.code[out.n] = cut<P, R>(w.buffer[made], w.buffer[in.slot[ia]], w.buffer[in.slot[ib]], codeA, w);
            out.slot[out.n++] = made;
        }
    }
    return out.n >= 3;
}

inline const ClipList &current(const ClipState &s)
{
    return s.lists[s.lastlist];
}

inline uint8_t orcodes(const ClipList &p)
{
    uint8_t code = 0;
    for (int32_t i = 0; i < p.n; i++)
        code |= p.code[i];
    return code;
}

template <typename V>
void copyin(Work<V> &w, const BlinthVertex *const in[], const uint8_t codes[], int32_t n, bool premultiply)
{
    ClipList &p = w.state.lists[0];
    w.state.lastlist = 0;
    for (int32_t i = 0; i < n; i++) {
        std::memcpy(&w.buffer[i], in[i], sizeof(V));
        if (premultiply)
            scaleuv(w.buffer[i], head(w.buffer[i]).w);
        p.slot[i] = (uint8_t)i;
        p.code[i] = codes[i];
    }
    p.n = n;
}

// Back from rhw space: u, v divided by rhw again, z recomputed from rhw.
template <typename V>
void finish(const Work<V> &w, bool divideuv, bool depthfromrhw)
{
    const ClipList &p = current(w.state);
    for (int32_t i = 0; i < p.n; i++) {
        V &v = w.buffer[p.slot[i]];
        float r = 1.0f / head(v).w;
        if (divideuv)
            scaleuv(v, r);
        if (depthfromrhw)
            head(v).z = (r - w.view.nearDistance) * w.view.depthScale;
    }
}

// The polygon as a fan of triangles (P0, Pk, Pk+1) over slot numbers, in one mesh.
template <Rule R, typename V>
int32_t drawfan(const Work<V> &w)
{
    if constexpr (R == Rule::None) {
        return 3;
    } else {
        const ClipList &p = current(w.state);
        uint32_t fan[(CLIP_MAXPOINTS - 2) * 3];
        int32_t k = 0;
        for (int32_t i = 1; i + 1 < p.n; i++) {
            fan[k++] = p.slot[0];
            fan[k++] = p.slot[i];
            fan[k++] = p.slot[i + 1];
        }
        CLIP_submittrimesh(p.n - 2, reinterpret_cast<const BlinthVertex *>(w.buffer), fan);
        return 0;
    }
}

template <Rule R, typename V>
int32_t clippolygon(const BlinthVertex *const in[], const uint8_t codes[], uint32_t orCode, int32_t n)
{
    ClipState &s = clip::state();
    bool affine = s.vertexformat >> 16 == 1;
    Work<V> w = {s, slots<V>(), n, s.vertexformat & 0xFFFF, affine, clip::view()};
    copyin(w, in, codes, n, !affine);
    if ((orCode & CLIP_NEAR) && !stage<Plane::Near, R>(w))
        return -1;
    if ((orCode & CLIP_FAR) && !stage<Plane::Far, R>(w))
        return -1;
    uint8_t code = orcodes(current(s));
    if ((code & CLIP_BOTTOM) && !stage<Plane::Bottom, R>(w))
        return -1;
    if ((code & CLIP_TOP) && !stage<Plane::Top, R>(w))
        return -1;
    code = orcodes(current(s));
    if ((code & CLIP_LEFT) && !stage<Plane::Left, R>(w))
        return -1;
    if ((code & CLIP_RIGHT) && !stage<Plane::Right, R>(w))
        return -1;
    finish(w, !affine, w.zrule == 1);
    return drawfan<R>(w);
}

// Mode 5: the near plane alone, texture coordinates always premultiplied,
// colour copied, depth left as it is.
template <typename V>
int32_t clipnear(const BlinthVertex *const in[], const uint8_t codes[], uint32_t orCode, int32_t n)
{
    ClipState &s = clip::state();
    Work<V> w = {s, slots<V>(), n, 0, false, clip::view()};
    copyin(w, in, codes, n, true);
    if ((orCode & CLIP_NEAR) && !stage<Plane::Near, Rule::Flat>(w))
        return -1;
    const ClipList &left = current(s);
    uint8_t all = 0xFF;
    for (int32_t i = 0; i < left.n; i++)
        all &= left.code[i];
    if (all)
        return 0;
    finish(w, true, false);
    return drawfan<Rule::Flat>(w);
}

template <Rule R>
int32_t bylayout(const BlinthVertex *const in[], const uint8_t codes[], uint32_t orCode, int32_t n)
{
    if (n < 3 || n > 4)
        return -1;
    return clip::state().layout ? clippolygon<R, ClipVertex40>(in, codes, orCode, n)
                                : clippolygon<R, BlinthVertex>(in, codes, orCode, n);
}

} // namespace

int32_t CLIP_polyflat(const BlinthVertex *const vertices[], const uint8_t codes[], uint32_t orCode, int32_t n)
{
    return bylayout<Rule::Flat>(vertices, codes, orCode, n);
}

int32_t CLIP_polygrey(const BlinthVertex *const vertices[], const uint8_t codes[], uint32_t orCode, int32_t n)
{
    return bylayout<Rule::Grey>(vertices, codes, orCode, n);
}

int32_t CLIP_polygouraud(const BlinthVertex *const vertices[], const uint8_t codes[], uint32_t orCode, int32_t n)
{
    return bylayout<Rule::Gouraud>(vertices, codes, orCode, n);
}

int32_t CLIP_polyalpha(const BlinthVertex *const vertices[], const uint8_t codes[], uint32_t orCode, int32_t n)
{
    return bylayout<Rule::Alpha>(vertices, codes, orCode, n);
}

int32_t CLIP_polygreyalpha(const BlinthVertex *const vertices[], const uint8_t codes[], uint32_t orCode, int32_t n)
{
    return bylayout<Rule::GreyAlpha>(vertices, codes, orCode, n);
}

int32_t CLIP_polyspecular(const BlinthVertex *const vertices[], const uint8_t codes[], uint32_t orCode, int32_t n)
{
    return bylayout<Rule::Specular>(vertices, codes, orCode, n);
}

int32_t CLIP_polytest(const BlinthVertex *const vertices[], const uint8_t codes[], uint32_t orCode, int32_t n)
{
    return bylayout<Rule::None>(vertices, codes, orCode, n);
}

int32_t CLIP_polynear(const BlinthVertex *const vertices[], const uint8_t codes[], uint32_t orCode, int32_t n)
{
    if (n < 3 || n > 4)
        return -1;
    return clip::state().layout ? clipnear<ClipVertex40>(vertices, codes, orCode, n)
                                : clipnear<BlinthVertex>(vertices, codes, orCode, n);
}
