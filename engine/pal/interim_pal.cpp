// INTERIM 8-bit palette builder: no 8-bit software display mode exists yet,
// and outside it the builder is never built, so it keeps no colours, has no
// remap tables and uploads nothing.
#include "engine/pal/pal.h"

int32_t PAL_reset()
{
    return 1;
}

void PAL_addshapecolours(const ShapeHeader *shape, int32_t weight)
{
    (void)shape;
    (void)weight;
}

void PAL_build() {}
void PAL_upload() {}

const uint8_t *PAL_shaperemaptable(const ShapeHeader *shape)
{
    (void)shape;
    return nullptr;
}

uint32_t PAL_nearest(uint32_t argb)
{
    (void)argb;
    return 0;
}

void PAL_freeinverse() {}

void PAL_getpalette(uint32_t out[256])
{
    (void)out;
}

void PAL_buildfadetable(float scale, float cap, uint8_t out[256])
{
    (void)scale;
    (void)cap;
    (void)out;
}

void PAL_setremap(const uint8_t *table)
{
    (void)table;
}

void PAL_clearremap() {}
