// Interim 3D object library and cameras: the library only keeps its open
// state; the cameras keep the selected id while a match runs and never move.
// The match presentation replaces them.
#include "game/present/cam.h"
#include "game/present/y3d.h"

namespace {

struct Y3dState {
    int open = 0;
    int displayopen = 0;
    int camerarunning = 0;
    int32_t camera = 0;
};
Y3dState g_y3d;

} // namespace

int Y3D_open()
{
    if (g_y3d.open)
        return 0;
    g_y3d.open = 1;
    return 1;
}

void Y3D_closeDisplay()
{
    g_y3d.displayopen = 0;
}

void Y3D_close()
{
    g_y3d.open = 0;
}

int CAM_getQuadrant()
{
    return 0;
}

int CAM_isrunning()
{
    return g_y3d.camerarunning;
}

void CAM_init(const void *cameraData)
{
    (void)cameraData;
    g_y3d.camerarunning = 1;
    g_y3d.camera = 0;
}

int32_t CAM_select(int32_t id, int32_t force)
{
    (void)force;
    if (id < 0 || id >= 25 || id == g_y3d.camera)
        return 0;
    g_y3d.camera = id;
    return 1;
}

int32_t CAM_getCurrent()
{
    return g_y3d.camera;
}

void CAM_update(int32_t step)
{
    (void)step;
}

void CAM_shutdown()
{
    g_y3d.camerarunning = 0;
}
