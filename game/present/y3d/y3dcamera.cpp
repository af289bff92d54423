// The library's four cameras, the active camera that a frame projects with,
// and the point projection and visibility tests.
#include "game/present/y3d/y3dcamera.h"

#include "game/present/y3d/y3d.h"
#include "game/present/y3d/y3dobject.h"

#include <cmath>
#include <cstring>

namespace {

// Nearer than this counts as behind the eye.
constexpr float NEAREST = 1.0f / 65536;

// The struct is zeroed first, so position, angles, viewport corner and focalY start at 0. Both
// matrices start as the identity, which lets points be transformed before any camera has been
// applied.
Y3dCamera defaults()
{
    Y3dCamera c = {};
    c.nearDistance = 20.0f;
    c.farDistance = 60000.0f;
    c.halfWidth = 320.0f;
    c.halfHeight = 200.0f;
    c.focal = 0.25f;
    c.aspect = 1.0f;
    c.zOffset = 20.0f;
    c.used = 1;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(c.view, identity, sizeof identity);
    std::memcpy(c.inverse, identity, sizeof identity);
    return c;
}

// The setters write to cameras[current], while projection and visibility read only active. A
// changed setting therefore shows nothing until Y3D_applyCamera copies it over.
struct CameraState {
    Y3dCamera cameras[Y3D_CAMERAS] = {};
    // While this is -1 the setters do nothing.
    int32_t current = -1;
    Y3dCamera active = defaults();
    float cx = 320.0f, cy = 200.0f;
};
CameraState g_cam;

Y3dCamera *current()
{
    return g_cam.current < 0 ? nullptr : &g_cam.cameras[g_cam.current];
}

} // namespace

int32_t Y3D_selectCamera(int32_t n)
{
    if (n < 0 || n >= Y3D_CAMERAS)
        return 0;
    // A slot gets its defaults the first time it is selected; selecting it again keeps the
    // settings it had.
    if (!g_cam.cameras[n].used)
        g_cam.cameras[n] = defaults();
    g_cam.current = n;
    return 1;
}

Y3dCamera *Y3D_currentCamera()
{
    return current();
}

int32_t Y3D_currentCameraId()
{
    return g_cam.current;
}

void Y3D_setCameraPosition(float x, float y, float z)
{
    if (Y3dCamera *c = current())
        c->position[0] = x, c->position[1] = y, c->position[2] = z;
}

void Y3D_moveCamera(float dx, float dy, float dz)
{
    if (Y3dCamera *c = current())
        c->position[0] += dx, c->position[1] += dy, c->position[2] += dz;
}

void Y3D_setCameraAngles(float a0, float a1, float a2)
{
    if (Y3dCamera *c = current())
        c->angles[0] = a0, c->angles[1] = a1, c->angles[2] = a2;
}

void Y3D_turnCamera(float d0, float d1, float d2)
{
    if (Y3dCamera *c = current())
        c->angles[0] += d0, c->angles[1] += d1, c->angles[2] += d2;
}

void Y3D_setCameraFov(float angle)
{
    // The angle is in radians and spans from the view axis to the left or right edge, half the
    // full width of view. At pi/4 the factor is 1, so a point as far sideways as it is deep lands
    // exactly on the edge.
    if (Y3dCamera *c = current())
        c->focal = 1.0f / std::tan(angle);
}

void Y3D_setCameraAspect(float factor)
{
    if (Y3dCamera *c = current())
        c->aspect = factor;
}

void Y3D_setCameraViewport(float width, float height, float x, float y)
{
    if (Y3dCamera *c = current()) {
        // Halves are kept because the visibility tests measure from the centre: 640 x 400 is
        // stored as 320 and 200, and Y3D_applyViewport doubles them again.
        c->halfWidth = width / 2, c->halfHeight = height / 2;
        c->viewX = x, c->viewY = y;
    }
}

void Y3D_setCameraRange(float nearDistance, float farDistance)
{
    if (Y3dCamera *c = current())
        c->nearDistance = nearDistance, c->farDistance = farDistance;
}

void Y3D_setCameraZOffset(float offset)
{
    if (Y3dCamera *c = current())
        c->zOffset = offset;
}

void Y3D_applyCamera()
{
    // A frame begun before any camera was chosen looks through camera 0.
    if (!current())
        Y3D_selectCamera(0);
    Y3dCamera &a = g_cam.active;
    // Scaling is done on the copy, so the stored camera keeps its plain factor and applying it
    // every frame does not compound.
    a = *current();
    // This must come before focalY, which builds on the scaled value. Factor 1, half width 320 and
    // aspect 1.2 give 320 across and 384 down.
    a.focal = a.focal * a.halfWidth;
    a.focalY = a.focal * a.aspect;
    Y3D_viewMatrix(0, 0, 0, a.position[0], a.position[1], a.position[2], a.angles[0], a.angles[1], a.angles[2], a.view,
                   a.inverse);
    Y3D_applyViewport();
}

void Y3D_applyViewport()
{
    const Y3dCamera &a = g_cam.active;
    Y3D_setViewport(a.viewX, a.viewY, 2 * a.halfWidth, 2 * a.halfHeight);
}

const Y3dCamera *Y3D_activeCamera()
{
    return &g_cam.active;
}

// The centre is kept outside the camera, so applying or switching cameras leaves it alone.
void Y3D_setProjectionCentre(float cx, float cy)
{
    g_cam.cx = cx, g_cam.cy = cy;
}

void Y3D_projectionCentre(float *cx, float *cy)
{
    *cx = g_cam.cx, *cy = g_cam.cy;
}

void Y3D_viewPoint(const float *p, float *out)
{
    Y3D_transformPoint(p, g_cam.active.view, out);
}

void Y3D_viewPoints(const float *points, float *out, int32_t count)
{
    for (int32_t i = 0; i < count; i++)
        Y3D_viewPoint(points + 3 * i, out + 3 * i);
}

// Takes a point already in view space and does no depth test: zOffset + z must be above zero for a
// point in front of the eye. With focal 320, zOffset 20 and centre 320, x = 50 at z = 80 gives w =
// 0.01 and screen x = 480.
void Y3D_projectPoint(const float *p, float *out)
{
    const Y3dCamera &a = g_cam.active;
    float w = 1.0f / (a.zOffset + p[2]);
    // All inputs are read before out is written, so out may be the same array as p.
    float x = p[0], y = p[1];
    out[0] = a.focal * x * w + g_cam.cx;
    out[1] = a.focalY * y * w + g_cam.cy;
    out[2] = w;
}

void Y3D_projectPoints(const float *points, float *out, int32_t count)
{
    for (int32_t i = 0; i < count; i++)
        Y3D_projectPoint(points + 3 * i, out + 3 * i);
}

void Y3D_viewProjectPoint(const float *p, float *out)
{
    float v[3];
    Y3D_viewPoint(p, v);
    Y3D_projectPoint(v, out);
}

void Y3D_viewProjectPoints(const float *points, float *out, int32_t count)
{
    // The library has always left this one empty.
    (void)points, (void)out, (void)count;
}

// Undoes Y3D_viewProjectPoint, so screen[2] must be the non-zero w from the projection. Screen x
// 480 with w 0.01, focal 320 and centre 320 gives back x = 160 / 3.2 = 50.
void Y3D_unprojectPoint(const float *screen, float *out)
{
    const Y3dCamera &a = g_cam.active;
    float w = screen[2];
    const float v[3] = {(screen[0] - g_cam.cx) / (a.focal * w), (screen[1] - g_cam.cy) / (a.focalY * w),
                        1.0f / w - a.zOffset};
    Y3D_transformPoint(v, a.inverse, out);
}

// Without a current object, out is left untouched.
void Y3D_viewObjectPosition(float *out)
{
    if (Y3dObject *object = Y3D_currentObject())
        Y3D_viewPoint(object->position, out);
}

float Y3D_scaleAtDistance(float d)
{
    // Pixels per unit at distance d: focal 320 at 160 gives 2. Distances below 1 count as 1, which
    // also keeps zero out of the division.
    return g_cam.active.focal / (d < 1.0f ? 1.0f : d);
}

// Returns the sphere's projected height in pixels, negated when it lies wholly past a viewport
// edge, or -1 when its centre is behind the eye; in that last case projected is not written.
float Y3D_sphereVisibility(float radius, const float *centre, float *projected, int32_t *state)
{
    const Y3dCamera &a = g_cam.active;
    float v[3];
    Y3D_viewPoint(centre, v);
    float size = -1.0f;
    bool inside = false;
    if (v[2] + a.zOffset >= NEAREST) {
        float w = 1.0f / (v[2] + a.zOffset);
        if (projected) {
            projected[0] = a.focal * v[0] * w + g_cam.cx;
            projected[1] = a.focalY * v[1] * w + g_cam.cy;
            projected[2] = w;
        }
        // These edges are relative to the projection centre, hence the comparison with plus and
        // minus half the viewport. Radius 10 at depth 100 with focalY 320 gives a size of 64.
        float left = (v[0] - radius) * a.focal * w, right = (v[0] + radius) * a.focal * w;
        float top = (v[1] - radius) * a.focalY * w, bottom = (v[1] + radius) * a.focalY * w;
        size = bottom - top;
        float hw = a.halfWidth, hh = a.halfHeight;
        bool beyond = left > hw || right < -hw || top > hh || bottom < -hh;
        if (w > 0 && size > 0 && beyond)
            size = -size;
        inside = right < hw && left > -hw && bottom < hh && top > -hh;
    }
    // 1 is wholly inside, 0 crosses an edge, -1 is not visible; a size of exactly 0 also gives -1.
    if (state)
        *state = size > 0 ? (inside ? 1 : 0) : -1;
    return size;
}

void Y3D_elementVisibility(Y3dObject *object, Y3dElement *element)
{
    const Y3dCamera &a = g_cam.active;
    const float *m = object->bones[element->bone].result;
    const float *b = element->box;
    const float corners[8][3] = {{b[0], b[2], b[5]}, {b[1], b[2], b[5]}, {b[1], b[3], b[5]}, {b[0], b[3], b[5]},
                                 {b[0], b[2], b[4]}, {b[1], b[2], b[4]}, {b[1], b[3], b[4]}, {b[0], b[3], b[4]}};
    // Each corner gets one bit per viewport edge it lies beyond. A corner behind the eye keeps all
    // four bits, so it never rules out a side the other corners share.
    uint32_t all = 0xF, any = 0;
    bool in = false, out = false;
    for (const auto &corner : corners) {
        float v[3];
        Y3D_transformPoint(corner, m, v);
        uint32_t code = 15;
        if (v[2] > NEAREST) {
            float sx = a.focal * v[0] / v[2], sy = a.focalY * v[1] / v[2];
            code = (sx > a.halfWidth ? 1u : 0u) | (sx < -a.halfWidth ? 2u : 0u) | (sy < -a.halfHeight ? 4u : 0u) |
                   (sy > a.halfHeight ? 8u : 0u);
        }
        (code ? out : in) = true;
        // Corners on both sides mean the box is partly visible, and the rest need no test.
        if (in && out) {
            element->visibility = 0;
            return;
        }
        all &= code;
        any |= code;
    }
    // Here the corners are all inside or all outside. Outside codes 1 and 9 share bit 1, so the
    // box is beyond that edge (-1); codes 1 and 2 share none, so the box may span the view and
    // counts as partly visible (0).
    element->visibility = any == 0 ? 1 : (all == 0 ? 0 : -1);
}
