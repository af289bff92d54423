// Frame begin and end of the object library: the camera and lights made
// current for the frame's objects, the hidden page drawn and flipped.
#include "game/present/y3d/y3d.h"

#include "engine/blinth/blinth.h"
#include "game/present/y3d/y3dcamera.h"
#include "game/present/y3d/y3drender.h"

namespace {

int32_t g_frames = 0;

} // namespace

void Y3D_beginFrame()
{
    Y3D_forgetTexture();
    Y3D_applyCamera();
    Y3D_updateLights();
    BLINTH_window(2);
    const Y3dCamera *a = Y3D_activeCamera();
    Y3D_setProjectionCentre(a->viewX + a->halfWidth, a->viewY + a->halfHeight);
    g_frames++;
}

void Y3D_endFrame()
{
    BLINTH_flushwindow();
    BLINTH_pageflip();
    g_frames = 0;
    Y3D_endStatisticCycle();
}

int32_t Y3D_frameCount()
{
    return g_frames;
}
