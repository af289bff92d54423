// The engine's view set-up: a field of view, a viewport and near and far
// distances turned into the projection constants XFORM_PROJECT reads, and
// one point projected or one screen point turned back into a direction.
// Angles are in revolutions; view space has x right, y up, z forward.
#pragma once

#include <cstdint>

struct ViewState {
    float nearz;      // distance of the near plane
    float depthscale; // 1 / (far - near)
    float scalex, scaley;
    float centrex, centrey;
    uint32_t changed; // set by every set-up; the SSE kernel clears it as it takes a copy
};

// Before any set-up: a 640 x 480 view with a 90 degree field, far at 25000.
ViewState *VIEW_state();

// fovx and fovy are half-angles, each held to 1..89 degrees; also sets the
// clip viewport (near and far as rhw).
void VIEW_set(int32_t x, int32_t y, int32_t w, int32_t h, float nearz, float farz, float fovx, float fovy);
// The vertical half-angle follows for square pixels.
void VIEW_setfov(int32_t x, int32_t y, int32_t w, int32_t h, float nearz, float farz, float fovx);
// Projects one point (three floats); each output pointer may be null.
void VIEW_projectpoint(const float *point, float *x, float *y, float *z, float *rhw, uint8_t *outcode);
// The view-space direction through screen point (sx, sy) at depth 1; out.
float *VIEW_unproject(float sx, float sy, float *out);
