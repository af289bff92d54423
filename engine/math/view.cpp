// The view set-up: projection constants from a field of view and a
// viewport, the clip viewport set to match, and single points through the
// transform.
#include "engine/math/view.h"

#include "engine/clip/clip.h"
#include "engine/math/fmath.h"
#include "engine/math/xform.h"

namespace {

// A 640 x 480 view with a 90 degree horizontal field and far at 25000.
ViewState g_view = {1.0001f, 0.00004f, 319.5f, 319.5f, 319.5f, 239.5f, 1};

constexpr float LEASTFOV = 0.0027777778f; // 1 degree
constexpr float MOSTFOV = 0.24722222f;    // 89 degrees

float holdfov(float fov)
{
    // Keeps the scales finite and above zero for ordinary viewports: at 0 the sine they divide by
    // vanishes, and at a quarter turn the cosine does.
    return fov < LEASTFOV ? LEASTFOV : fov > MOSTFOV ? MOSTFOV : fov;
}

} // namespace

ViewState *VIEW_state()
{
    return &g_view;
}

void VIEW_set(int32_t x, int32_t y, int32_t w, int32_t h, float nearz, float farz, float fovx, float fovy)
{
    fovx = holdfov(fovx);
    fovy = holdfov(fovy);
    // The clipper receives the sizes as passed, before zeros are raised to 1. As reciprocals, the
    // near limit is the larger number.
    CLIP_setview((float)x, (float)y, (float)w, (float)h, 1.0f / nearz, 1.0f / farz);
    // With 0 the scale below would use w - 1 = -1 and mirror the picture.
    if (w == 0)
        w = 1;
    if (h == 0)
        h = 1;
    // The half pixel puts the centre between the middle pixels: x = 0, w = 640 gives 319.5,
    // between columns 319 and 320.
    g_view.centrex = (float)(x + (w >> 1)) - 0.5f;
    g_view.centrey = (float)(y + (h >> 1)) - 0.5f;
    float sx, cx, sy, cy;
    MATH_sincosrev(fovx, &sx, &cx);
    MATH_sincosrev(fovy, &sy, &cy);
    // Half the pixel span times the cotangent of the half-angle. For w = 640 and fovx = 0.125 this
    // is 319.5, so a point with x = z lands on column 319.5 + 319.5 = 639.
    g_view.scalex = (float)(w - 1) * cx / (2 * sx);
    g_view.scaley = (float)(h - 1) * cy / (2 * sy);
    g_view.nearz = nearz;
    g_view.depthscale = 1.0f / (farz - nearz);
    g_view.changed = 1;
}

void VIEW_setfov(int32_t x, int32_t y, int32_t w, int32_t h, float nearz, float farz, float fovx)
{
    float s, c;
    MATH_sincosrev(fovx, &s, &c);
    // Solves tan(fovy) = tan(fovx) * h / w: 640 x 480 at 45 degrees gives atan(0.75), about 36.9
    // degrees. VIEW_set then limits both angles.
    VIEW_set(x, y, w, h, nearz, farz, fovx, MATH_atan2rev((float)h * s, (float)w * c));
}

void VIEW_projectpoint(const float *point, float *x, float *y, float *z, float *rhw, uint8_t *outcode)
{
    // A whole zeroed record, since the transform fills just the first four floats and the outcode
    // pass reads the record as a vertex.
    float out[8] = {};
    uint32_t flags = XFORM_PROJECT;
    uint8_t *previous = nullptr;
    if (outcode) {
        previous = XFORM_setoutcodes(outcode);
        flags |= XFORM_OUTCODES;
    }
    // Neither matrix nor translation is requested, so point must already be in view space.
    XFORM_vertices(flags, 1, point, out);
    if (outcode)
        XFORM_setoutcodes(previous);
    if (x)
        *x = out[0];
    if (y)
        *y = out[1];
    if (z)
        *z = out[2];
    if (rhw)
        *rhw = out[3];
}

float *VIEW_unproject(float sx, float sy, float *out)
{
    // Inverts the projection at depth 1, where rhw is 1: with the initial view, sx = 639 gives
    // 1.0. The y line swaps its operands because screen y runs down.
    out[0] = (sx - g_view.centrex) / g_view.scalex;
    out[1] = (g_view.centrey - sy) / g_view.scaley;
    out[2] = 1.0f;
    return out;
}
