// Interim tile drawer until the driver textures exist: no tiles can be had,
// so shapes drawn onto a page that is not locked draw nothing.
#include "engine/gfx/chop.h"

ChopTextures *CHOP_create(int32_t, int32_t, int32_t, int32_t)
{
    return nullptr;
}

int32_t CHOP_draw(ChopTextures *, const ShapeHeader *, int32_t, int32_t, int32_t, int32_t)
{
    return 0;
}

int32_t CHOP_free(ChopTextures *chop)
{
    return chop ? 0 : 1;
}
