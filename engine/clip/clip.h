// The 3D clip pipeline's view set-up as the 3D object library gives it: the
// viewport with its depth range, the vertex format and the clip mode.
#pragma once

#include <cstdint>

struct ClipViewSettings {
    float x, y, width, height;
    float zscale; // depth values of the view (1.0 and 1/16000 for the full screen)
    float zmin;
    uint32_t vertexformat;
    int32_t mode;
};

void CLIP_setview(float x, float y, float width, float height, float zscale, float zmin);
void CLIP_setvertexformat(uint32_t format);
void CLIP_setmode(int32_t mode);
// What the three setters last stored.
const ClipViewSettings *CLIP_viewsettings();
