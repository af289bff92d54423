// INTERIM clip pipeline: keeps the view, vertex format and mode it is given;
// nothing is clipped or drawn through it yet.
#include "engine/clip/clip.h"

namespace {

ClipViewSettings g_clip;

} // namespace

void CLIP_setview(float x, float y, float width, float height, float zscale, float zmin)
{
    g_clip.x = x;
    g_clip.y = y;
    g_clip.width = width;
    g_clip.height = height;
    g_clip.zscale = zscale;
    g_clip.zmin = zmin;
}

void CLIP_setvertexformat(uint32_t format)
{
    g_clip.vertexformat = format;
}

void CLIP_setmode(int32_t mode)
{
    g_clip.mode = mode;
}

const ClipViewSettings *CLIP_viewsettings()
{
    return &g_clip;
}
