// Interim cameras: while a match runs they keep the selected id and never
// move. The match presentation replaces them.
#include "game/present/cam.h"

namespace {

struct CamState {
    int running = 0;
    int32_t camera = 0;
};
CamState g_cam;

} // namespace

int CAM_getQuadrant()
{
    return 0;
}

int32_t CAM_getHeading()
{
    return 0;
}

int CAM_isrunning()
{
    return g_cam.running;
}

void CAM_init(const void *cameraData)
{
    (void)cameraData;
    g_cam.running = 1;
    g_cam.camera = 0;
}

int32_t CAM_select(int32_t id, int32_t force)
{
    (void)force;
    if (id < 0 || id >= 25 || id == g_cam.camera)
        return 0;
    g_cam.camera = id;
    return 1;
}

int32_t CAM_getCurrent()
{
    return g_cam.camera;
}

void CAM_update(int32_t step)
{
    (void)step;
}

void CAM_shutdown()
{
    g_cam.running = 0;
}
