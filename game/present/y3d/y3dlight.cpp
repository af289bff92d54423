// The library's 32 directional lights: created by their first selection,
// their directions turned into view space once a frame.
#include "game/present/y3d/y3dcamera.h"

#include <cmath>

namespace {

// Holds a fixed table of lights and the index of the selected one, which the setters act on; with
// none selected they do nothing. Y3D_selectLight must come first, since it both creates and
// selects. The setters store just angles and levels. Y3D_updateLights later turns the angles of
// the lights in use into unit directions for the active camera, so a changed angle shows in the
// direction after the next update.
constexpr float DEFAULT_LEVEL = 0.45f;
constexpr float DEFAULT_AMBIENT = 0.1f;
constexpr float INVSQRT3 = 0.57735026f;

struct LightState {
    Y3dLight lights[Y3D_LIGHTS] = {};
    // An index into lights, or -1 for no selection.
    int32_t current = -1;
    int32_t lighting = 1;
};
LightState g_lights;

Y3dLight *current()
{
    return g_lights.current < 0 ? nullptr : &g_lights.lights[g_lights.current];
}

} // namespace

int32_t Y3D_selectLight(int32_t n)
{
    // Deselecting counts as success; any other number outside the table returns 0 and leaves the
    // selection as it was.
    if (n == -1) {
        g_lights.current = -1;
        return 1;
    }
    if (n < 0 || n >= Y3D_LIGHTS)
        return 0;
    Y3dLight &light = g_lights.lights[n];
    if (!light.used) {
        light = {};
        light.angles[0] = 1.0f;
        light.level = DEFAULT_LEVEL;
        light.ambient = DEFAULT_AMBIENT;
        light.used = 1;
    }
    g_lights.current = n;
    return 1;
}

void Y3D_freeLight()
{
    // Clearing the slot also clears used, so selecting this number again starts from the defaults.
    if (Y3dLight *light = current())
        *light = {};
    g_lights.current = -1;
}

void Y3D_setLightAngles(float p, float q, float r)
{
    if (Y3dLight *light = current())
        light->angles[0] = p, light->angles[1] = q, light->angles[2] = r;
}

void Y3D_turnLight(float dp, float dq, float dr)
{
    if (Y3dLight *light = current())
        light->angles[0] += dp, light->angles[1] += dq, light->angles[2] += dr;
}

void Y3D_setLightLevels(float a, float b)
{
    if (Y3dLight *light = current()) {
        // With a = 0.8 and b = 0.1 the level becomes 0.4 and the ambient 0.5.
        light->level = a / 2;
        light->ambient = a / 2 + b;
    }
}

void Y3D_setLighting(int32_t on)
{
    g_lights.lighting = on ? 1 : 0;
}

int32_t Y3D_lighting()
{
    return g_lights.lighting;
}

Y3dLight *Y3D_currentLight()
{
    return current();
}

int32_t Y3D_currentLightId()
{
    return g_lights.current;
}

void Y3D_updateLights()
{
    // The view is read as it stands now, which is why Y3D_beginFrame applies the camera before
    // calling this.
    const float *view = Y3D_activeCamera()->view;
    const float k = INVSQRT3;
    for (Y3dLight &light : g_lights.lights) {
        if (!light.used)
            continue;
        float p = light.angles[0], q = light.angles[1], r = light.angles[2];
        // Three plane rotations in turn carry the vector (k, k, k), whose length is 1. With all
        // angles 0 the result is (k, k, k) again.
        float a = k * std::cos(p) - k * std::sin(p), b = k * std::sin(p) + k * std::cos(p);
        float c = k * std::cos(q) - b * std::sin(q), z = k * std::sin(q) + b * std::cos(q);
        float x = c * std::cos(r) - a * std::sin(r), y = a * std::cos(r) + c * std::sin(r);
        const float world[3] = {x, y, z};
        float d[3];
        Y3D_transformVector(world, view, d);
        float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // Brings the direction back to length 1 if the view matrix scales; a zero vector is kept,
        // as dividing by its length would give no number.
        if (length > 0)
            d[0] /= length, d[1] /= length, d[2] /= length;
        light.direction[0] = d[0], light.direction[1] = d[1], light.direction[2] = d[2];
    }
}
