// Interim cameras: no camera runs without a match.
#include "game/present/cam.h"

int CAM_getQuadrant()
{
    return 0;
}

int CAM_isrunning()
{
    return 0;
}
