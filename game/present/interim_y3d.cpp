// Interim 3D object library and cameras: the library only keeps its open
// state; no camera runs without a match.
#include "game/present/cam.h"
#include "game/present/y3d.h"

namespace {

struct Y3dState {
    int open = 0;
    int displayopen = 0;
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
    return 0;
}
