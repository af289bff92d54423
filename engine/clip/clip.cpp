// The clip pipeline's state and set-up, the outcodes, the clipper dispatch by
// mode and the submission functions.
#include "engine/clip/clip.h"

#include "engine/blinth/blinth.h"
#include "engine/clip/clipshared.h"
#include "engine/clip/clipwork.h"

#include <cstring>

namespace {

// Holds the clip view and the clipper settings in one global object and routes primitives by them.
// The outcode functions compare a vertex with the view, so the view must be set before codes are
// taken. Polygons that need cutting go to the worker of the current mode, and finished primitives
// leave through the submit functions, which use a replacement when one is set and the driver's
// entry otherwise.
struct Pipeline {
    ClipView view = {};
    ClipState state = {};
    // These are the two settings whose starting value is not zero: every outcode bit counts, and
    // index slots are 4 bytes. The rest starts as mode 0, layout 0 and no replacement functions.
    Pipeline()
    {
        state.acceptmask = 255;
        state.indexsize = 4;
    }
};
Pipeline g_clip;

// Floats are compared through their bit patterns as integers, which gives the same order as long
// as neither is negative; a set sign bit makes the integer negative.
constexpr int32_t FLOAT_ONE = 0x3F800000; // 1.0f

using Worker = int32_t (*)(const BlinthVertex *const[], const uint8_t[], uint32_t, int32_t);
// By mode; mode 1 has no clipper.
constexpr Worker WORKERS[8] = {CLIP_polyflat,  nullptr,         CLIP_polygrey,      CLIP_polygouraud,
                               CLIP_polyalpha, CLIP_polynear,   CLIP_polygreyalpha, CLIP_polyspecular};

} // namespace

ClipState &clip::state()
{
    return g_clip.state;
}

ClipView &clip::view()
{
    return g_clip.view;
}

// Both rhw values must be nonzero and different, as they are divided by and their distances
// subtracted. With nearRhw 0.5 and farRhw 0.1 the distances are 2 and 10, so depthScale becomes
// 1/8 = 0.125.
void CLIP_setview(float x, float y, float width, float height, float nearRhw, float farRhw)
{
    ClipView &v = g_clip.view;
    v.left = x;
    v.top = y;
    v.right = x + width;
    v.bottom = y + height;
    v.nearRhw = nearRhw;
    v.farRhw = farRhw;
    v.nearDistance = 1.0f / nearRhw;
    v.depthScale = 1.0f / (1.0f / farRhw - v.nearDistance);
    // Vertices the clippers make keep the second colour word of their slot.
    for (int32_t i = 0; i < CLIP_SLOTS; i++) {
        // Both layouts' buffers are cleared, since the layout can change without the view being
        // set again.
        g_clip.state.buffer32[i].second = 0;
        g_clip.state.buffer40[i].v.second = 0;
    }
}

// The mode is stored unchecked; CLIP_polygon refuses one it cannot serve. Mask and mode change
// together here: in mode 5 a code of 0x21 (near and right) masks down to 0x01.
int32_t CLIP_setmode(int32_t mode)
{
    int32_t old = g_clip.state.mode;
    g_clip.state.mode = mode;
    // Mode 5 clips at the near plane only and leaves the screen edges to the driver.
    g_clip.state.acceptmask = mode == 5 ? CLIP_NEAR : 255;
    return old;
}

uint32_t CLIP_setvertexformat(uint32_t format)
{
    uint32_t old = g_clip.state.vertexformat;
    g_clip.state.vertexformat = format;
    return old;
}

// The old size comes back even when the new one is refused, so the result does not tell whether
// the change was made. The driver is not informed here.
int32_t CLIP_setindexsize(int32_t size)
{
    int32_t old = g_clip.state.indexsize;
    if (size == 1 || size == 2 || size == 4 || size == 8)
        g_clip.state.indexsize = size;
    return old;
}

int32_t CLIP_setvertexlayout(int32_t layout)
{
    int32_t old = g_clip.state.layout;
    if (layout == 0 || layout == 1)
        g_clip.state.layout = layout;
    return old;
}

// The table is copied, so the caller's own may go away afterwards, but the functions it names must
// stay callable.
void CLIP_setsubmit(const ClipSubmit *table)
{
    g_clip.state.submit = table ? *table : ClipSubmit{};
}

const ClipView *CLIP_view()
{
    return &g_clip.view;
}

const ClipState *CLIP_state()
{
    return &g_clip.state;
}

void CLIP_outcode(const BlinthVertex *vertex, uint8_t *code)
{
    const ClipView &v = g_clip.view;
    uint8_t c = clip::edgebits(v, vertex->x, vertex->y);
    int32_t rhw = clip::bits(vertex->w);
    // The sign bit of rhw marks a vertex behind the eye. The XOR flips all four edge bits and sets
    // near: edge code 0 becomes 0x3D, and left alone (0x10) becomes 0x2D.
    if (rhw < 0) {
        // Behind the eye the projection is mirrored: the edges swap sides.
        c ^= 0x3D;
    } else if (rhw > clip::bits(v.nearRhw)) {
        // A larger rhw is a shorter distance: with nearRhw 0.5, a vertex at rhw 1.0 is marked. One
        // exactly on the plane is not.
        c |= CLIP_NEAR;
    } else if (clip::bits(vertex->z) >= FLOAT_ONE) {
        // Far is judged by z reaching 1.0, not by the view's farRhw, and only for vertices that
        // are not near, so the two bits never appear together.
        c |= CLIP_FAR;
    }
    *code = c;
}

void CLIP_outcode2d(const BlinthVertex *vertex, uint8_t *code)
{
    *code = clip::edgebits(g_clip.view, vertex->x, vertex->y);
}

void CLIP_outcodez(const BlinthVertex *vertex, uint8_t *code)
{
    // Here near comes from the sign of z and rhw is not read. A negative z leaves the edge bits
    // out altogether, while z of exactly 1.0 already counts as far.
    int32_t z = clip::bits(vertex->z);
    if (z < 0) {
        *code = CLIP_NEAR;
        return;
    }
    *code = (uint8_t)(clip::edgebits(g_clip.view, vertex->x, vertex->y) | (z >= FLOAT_ONE ? CLIP_FAR : 0));
}

void CLIP_outcodenear(const BlinthVertex *vertex, uint8_t *code)
{
    *code = clip::bits(vertex->z) < 0 ? CLIP_NEAR : 0;
}

int32_t CLIP_polygon(const BlinthVertex *const vertices[], const uint8_t codes[], uint32_t orCode, int32_t n)
{
    int32_t mode = g_clip.state.mode;
    // The range test must come before the table lookup, because the mode setter accepts any
    // number. Mode 1 has an empty place in the table and also ends in -1.
    if (mode < 0 || mode > 7 || !WORKERS[mode] || n < 3 || n > 4)
        return -1;
    return WORKERS[mode](vertices, codes, orCode, n);
}

int32_t CLIP_submitquad(const BlinthVertex *a, const BlinthVertex *b, const BlinthVertex *c, const BlinthVertex *d)
{
    const ClipSubmit &s = g_clip.state.submit;
    return s.quad ? s.quad(a, b, c, d) : BLINTH_drawquad(a, b, c, d);
}

int32_t CLIP_submittri(const BlinthVertex *a, const BlinthVertex *b, const BlinthVertex *c)
{
    const ClipSubmit &s = g_clip.state.submit;
    return s.tri ? s.tri(a, b, c) : BLINTH_drawtri(a, b, c);
}

int32_t CLIP_submitline(const BlinthVertex *a, const BlinthVertex *b)
{
    const ClipSubmit &s = g_clip.state.submit;
    return s.line ? s.line(a, b) : BLINTH_drawline(a, b);
}

namespace {

// The batch list and the clippers' fans hold 32-bit vertex numbers.
int32_t drivermesh(BlinthMeshFn entry, int32_t count, const BlinthVertex *vertices, const void *indexes)
{
    // The width is 4 only for the duration of the call. With an index size of 2 the driver sees 4
    // while it draws and 2 afterwards; that value comes from the clip state, not from what the
    // driver had before.
    BLINTH_setstate(BLINTH_STATE_INDEXWIDTH, 4);
    int32_t result = entry(count, vertices, indexes);
    BLINTH_setstate(BLINTH_STATE_INDEXWIDTH, g_clip.state.indexsize);
    return result;
}

} // namespace

// A replacement is called without the index width being set, so it has to take the indexes as
// 32-bit numbers by itself.
int32_t CLIP_submitquadmesh(int32_t count, const BlinthVertex *vertices, const void *indexes)
{
    const ClipSubmit &s = g_clip.state.submit;
    return s.quadmesh ? s.quadmesh(count, vertices, indexes) : drivermesh(BLINTH_drawquadmesh, count, vertices, indexes);
}

// Each kind is decided separately: triangle meshes can still go to the driver while quad meshes
// are replaced.
int32_t CLIP_submittrimesh(int32_t count, const BlinthVertex *vertices, const void *indexes)
{
    const ClipSubmit &s = g_clip.state.submit;
    return s.trimesh ? s.trimesh(count, vertices, indexes) : drivermesh(BLINTH_drawtrimesh, count, vertices, indexes);
}
