// Line clipping: the two ends moved onto the planes they are outside of,
// near and far in rhw, then the screen edges. Lines carry no texture
// coordinates and keep their ends' colours, so the ends are worked on as
// copies of their first 24 bytes (position, depth, rhw and both colour words).
#include "engine/clip/clip.h"

#include "engine/clip/clipshared.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr size_t LINE_BYTES = 24;

struct End {
    BlinthVertex v;
    uint8_t code;
};

End copyend(const BlinthVertex *from, uint8_t code)
{
    End e = {};
    std::memcpy(&e.v, from, LINE_BYTES);
    e.code = code;
    return e;
}

// a onto the rhw plane toward b; false when the line is then wholly outside an edge.
bool depthplane(End &a, const End &b, const ClipView &view, uint8_t bit)
{
    float plane = bit == CLIP_NEAR ? view.nearRhw : view.farRhw;
    float t = (a.v.w - plane) / (a.v.w - b.v.w);
    a.v.x -= (a.v.x - b.v.x) * t;
    a.v.y -= (a.v.y - b.v.y) * t;
    a.v.z = bit == CLIP_NEAR ? 0.0f : 1.0f;
    a.v.w = plane;
    a.code = (uint8_t)((a.code & (CLIP_NEAR | CLIP_FAR)) | clip::edgebitsf(view, a.v.x, a.v.y));
    return !(a.code & b.code);
}

bool sideedge(End &a, const End &b, const ClipView &view)
{
    float edge = a.code & CLIP_LEFT ? view.left : view.right;
    float t = (a.v.x - edge) / (a.v.x - b.v.x);
    a.v.y -= (a.v.y - b.v.y) * t;
    a.v.x = edge;
    uint8_t topbottom = a.v.y < view.top ? CLIP_TOP : a.v.y > view.bottom ? CLIP_BOTTOM : 0;
    a.code = (uint8_t)((a.code & ~(CLIP_TOP | CLIP_BOTTOM)) | topbottom);
    return !(a.code & b.code);
}

void topbottomedge(End &a, const End &b, const ClipView &view)
{
    float edge = a.code & CLIP_TOP ? view.top : view.bottom;
    float t = (a.v.y - edge) / (a.v.y - b.v.y);
    a.v.x -= (a.v.x - b.v.x) * t;
    a.v.y = edge;
}

} // namespace

int32_t CLIP_drawline(const BlinthVertex *a, const BlinthVertex *b, uint8_t codeA, uint8_t codeB)
{
    if (codeA & codeB)
        return -1;
    if (!(codeA | codeB))
        return CLIP_submitline(a, b);
    const ClipView &view = clip::view();
    End ea = copyend(a, codeA), eb = copyend(b, codeB);
    for (uint8_t bit : {CLIP_NEAR, CLIP_FAR}) {
        if ((ea.code & bit) && !depthplane(ea, eb, view, bit))
            return -1;
        if ((eb.code & bit) && !depthplane(eb, ea, view, bit))
            return -1;
    }
    constexpr uint8_t SIDES = CLIP_LEFT | CLIP_RIGHT, TOPBOTTOM = CLIP_TOP | CLIP_BOTTOM;
    if ((ea.code & SIDES) && !sideedge(ea, eb, view))
        return -1;
    if ((eb.code & SIDES) && !sideedge(eb, ea, view))
        return -1;
    if (ea.code & TOPBOTTOM)
        topbottomedge(ea, eb, view);
    if (eb.code & TOPBOTTOM)
        topbottomedge(eb, ea, view);
    return CLIP_submitline(&ea.v, &eb.v);
}
