// View slots, their camera positions and the projection, with the point
// transforms, ground picking and unprojection that use them.
#include "game/present/r3d/r3dcore.h"

#include <array>
#include <cmath>

namespace {

using Vec3 = std::array<float, 3>;

// Slots and cameras are parallel: entry i of cameras is the eye position worked out from slots[i],
// so both must keep the same length.
struct Views {
    std::vector<Matrix34> slots;
    std::vector<Vec3> cameras;
    RenderProjection projection = {};
    Views()
    {
        // With a numerator of 1, rhw is 1 / z until something else sets it.
        projection.numerator = 1.0f;
        setdepth(0.001f, 65535.0f);
    }
    void setdepth(float nearZ, float farZ)
    {
        projection.nearZ = nearZ;
        projection.farZ = farZ;
        // Stored as a reciprocal so that each vertex costs a multiply. farZ must differ from
        // nearZ, or the scale is not finite.
        projection.depthScale = 1.0f / (farZ - nearZ);
    }
};
Views g_views;

// Has static storage because R3D_cameraPosition hands out a pointer to it for a slot out of range.
const Vec3 ORIGIN = {0, 0, 0};

// p x R + t
Vec3 transform(const Matrix34 &m, const float *p)
{
    Vec3 out;
    for (int j = 0; j < 3; j++)
        out[j] = p[0] * m.m[j] + p[1] * m.m[3 + j] + p[2] * m.m[6 + j] + m.m[9 + j];
    return out;
}

// v x the transpose of the 3 x 3 part: row i dotted with v.
Vec3 untransform(const Matrix34 &m, const Vec3 &v)
{
    // For a pure rotation the transpose is the inverse, so this turns a view-space direction back
    // into world space. The translation is left to the caller.
    Vec3 out;
    for (int i = 0; i < 3; i++)
        out[i] = m.m[3 * i] * v[0] + m.m[3 * i + 1] * v[1] + m.m[3 * i + 2] * v[2];
    return out;
}

struct Projected {
    float x, y, depth, rhw;
};

// Takes a view-space point. Screen y grows downward, hence the minus. Depth is linear in z and is
// not divided by it: with near 1 and far 101, z = 51 gives 0.5. A point behind the eye comes out
// with a negative rhw.
Projected project(const Vec3 &v)
{
    const RenderProjection &p = g_views.projection;
    float rhw = p.numerator / v[2];
    return {p.cx + v[0] * p.sx * rhw, p.cy - v[1] * p.sy * rhw, (v[2] - p.nearZ) * p.depthScale, rhw};
}

} // namespace

void r3d::sizeViews(uint32_t count)
{
    // May reallocate, so pointers got earlier from R3D_viewMatrix or R3D_cameraPosition must not
    // be kept across this call.
    g_views.slots.assign(count, *R3D_identity());
    g_views.cameras.resize(count);
}

void r3d::setDepthRange(float nearZ, float farZ)
{
    g_views.setdepth(nearZ, farZ);
}

void R3D_setView(int32_t x, int32_t y, int32_t width, int32_t height, float halfFov, float aspect)
{
    RenderProjection &p = g_views.projection;
    float w = (float)width, h = (float)height;
    float sf = std::sin(halfFov), cf = std::cos(halfFov);
    // The vertical half angle: tan(a) = tan(halfFov) / aspect. With 45 degrees and an aspect of
    // 4/3, tan(a) is 0.75, so kx is 1 and ky 1.333.
    float a = std::atan2(sf, cf * aspect), sa = std::sin(a), ca = std::cos(a);
    float tf = std::tan(halfFov);
    p.width = w;
    p.height = h;
    // The middle of the pixel centres: x = 0 and width 640 give 319.5, halfway between pixels 0
    // and 639.
    p.cx = (float)(x + width / 2) - 0.5f;
    p.cy = (float)(y + height / 2) - 0.5f;
    p.kx = cf / sf;
    p.ky = ca / sa;
    // Width 640 at 45 degrees gives 319.5, so the view's edges land on x = 0 and x = 639.
    p.sx = (w - 1) * cf / (2 * sf);
    p.sy = (h - 1) * ca / (2 * sa);
    p.lodScale = 2 * tf;
    p.targetWidth = w;
    p.targetHeight = h;
    p.focal = w / (2 * tf);
    p.halfWidth = w / 2;
    p.halfHeight = h / 2;
    // Corrects for pixels that are not square; 640 x 480 with an aspect of 4/3 gives 1.
    p.ratio = (w / h) / aspect;
}

const RenderProjection *R3D_projection()
{
    return &g_views.projection;
}

void R3D_setViewMatrix(uint32_t slot, const Matrix34 *matrix)
{
    if (slot >= g_views.slots.size())
        return;
    g_views.slots[slot] = *matrix;
    // The camera is where the view's origin lands: -(r_i . t), for a rotation.
    const float *m = matrix->m;
    for (int i = 0; i < 3; i++)
        g_views.cameras[slot][i] = -(m[3 * i] * m[9] + m[3 * i + 1] * m[10] + m[3 * i + 2] * m[11]);
}

uint32_t R3D_viewSlotCount()
{
    return (uint32_t)g_views.slots.size();
}

const Matrix34 *R3D_viewMatrix(uint32_t slot)
{
    return slot < g_views.slots.size() ? &g_views.slots[slot] : R3D_identity();
}

const float *R3D_cameraPosition(uint32_t slot)
{
    return slot < g_views.cameras.size() ? g_views.cameras[slot].data() : ORIGIN.data();
}

// Each point is read whole before it is written, so in and out may be the same array.
void R3D_transformPoints(uint32_t slot, int32_t count, const float *in, float *out)
{
    const Matrix34 &m = *R3D_viewMatrix(slot);
    for (int32_t i = 0; i < count; i++) {
        Vec3 v = transform(m, in + 3 * i);
        for (int j = 0; j < 3; j++)
            out[3 * i + j] = v[j];
    }
}

void R3D_projectPoints(int32_t count, const float *in, float *out)
{
    for (int32_t i = 0; i < count; i++) {
        Projected p = project({in[3 * i], in[3 * i + 1], in[3 * i + 2]});
        out[3 * i] = p.x;
        out[3 * i + 1] = p.y;
        out[3 * i + 2] = p.depth;
    }
}

// Input points are 3 floats apart but output records 8 floats apart; the last four floats of each
// record are left alone.
void R3D_projectPointsRhw(int32_t count, const float *in, float *out)
{
    for (int32_t i = 0; i < count; i++) {
        Projected p = project({in[3 * i], in[3 * i + 1], in[3 * i + 2]});
        float *o = out + 8 * i;
        o[0] = p.x;
        o[1] = p.y;
        o[2] = p.depth;
        o[3] = p.rhw;
    }
}

void R3D_transformVertices(uint32_t slot, int32_t count, const float *in, BlinthVertex *out)
{
    const Matrix34 &m = *R3D_viewMatrix(slot);
    for (int32_t i = 0; i < count; i++) {
        Projected p = project(transform(m, in + 3 * i));
        out[i].x = p.x;
        out[i].y = p.y;
        out[i].z = p.depth;
        out[i].w = p.rhw;
    }
}

void R3D_transformProject(uint32_t slot, int32_t count, const float *in, float *out)
{
    const Matrix34 &m = *R3D_viewMatrix(slot);
    for (int32_t i = 0; i < count; i++) {
        Projected p = project(transform(m, in + 3 * i));
        out[3 * i] = p.x;
        out[3 * i + 1] = p.y;
        out[3 * i + 2] = p.depth;
    }
}

// Meets the ray through a screen point with the plane y = 0. On a return of 0 the outputs are not
// written.
int32_t R3D_pickGround(uint32_t slot, float screenX, float screenY, float *outX, float *outZ)
{
    const RenderProjection &p = g_views.projection;
    Vec3 view = {(screenX - p.halfWidth) / p.focal, -(screenY - p.halfHeight) / p.focal * p.ratio, 1.0f};
    Vec3 d = untransform(*R3D_viewMatrix(slot), view);
    const float *camera = R3D_cameraPosition(slot);
    // A ray that is level, points up or is no number never reaches the ground.
    if (!(d[1] < 0))
        return 0;
    // Solves camera y + t * d[1] = 0: a camera at height 10 with d[1] = -0.5 gives t = 20. A
    // camera on or below the plane gives no positive t and is refused.
    float t = -camera[1] / d[1];
    if (!(std::isfinite(t) && t > 0))
        return 0;
    *outX = camera[0] + t * d[0];
    *outZ = camera[2] + t * d[2];
    return 1;
}

// Depth here is the view-space z, not the scaled depth that project returns.
void R3D_unproject(uint32_t slot, float screenX, float screenY, float depth, float *outX, float *outY, float *outZ)
{
    const RenderProjection &p = g_views.projection;
    const Matrix34 &m = *R3D_viewMatrix(slot);
    // Undoes project for a numerator of 1, then takes off the translation, which must go before
    // the turn back because transform adds it last.
    Vec3 v = {(screenX - p.cx) * depth / p.sx - m.m[9], (p.cy - screenY) * depth / p.sy - m.m[10], depth - m.m[11]};
    Vec3 world = untransform(m, v);
    *outX = world[0];
    *outY = world[1];
    *outZ = world[2];
}
