// The library's 2D screen primitives: screen quads through the clip
// pipeline, plain, shaded by corner, showing a texture-page slot, and the
// one-pixel frame.
#include "game/present/y3d/y3d.h"

#include "drivers/blinthapi.h"
#include "engine/blinth/blinth.h"
#include "engine/clip/clip.h"
#include "engine/dtex/dtex.h"
#include "engine/gfx/display.h"
#include "engine/gfx/poly.h"
#include "engine/pal/pal.h"
#include "game/present/scene/sceneview.h"
#include "game/present/tpage/tpage.h"

namespace {

// On an 8-bit display a see-through colour is drawn in this index, which the
// driver's default remap turns into a blend with what lies below.
constexpr uint32_t TRANSLUCENT_INDEX = 254;
constexpr uint32_t TRANSLUCENT_ALPHA = 192;
constexpr uint32_t WHITE = 0xFFFFFFFFu;

bool eightbit()
{
    return DISPLAY_bits() == 8;
}

} // namespace

void Y3D_drawQuad(float x, float y, float z, float width, float height, intptr_t texture, const uint32_t colours[4],
                  const float uvs[8])
{
    (void)z;
    uint32_t colour[4] = {colours[0], colours[1], colours[2], colours[3]};
    bool remapped = false;
    if (eightbit() && !texture) {
        uint32_t index;
        if ((colours[0] >> 24) <= TRANSLUCENT_ALPHA) {
            index = TRANSLUCENT_INDEX;
            PAL_setremap(nullptr);
            remapped = true;
        } else {
            // The index keeps the colour's alpha: under the blend state the
            // driver would take a bare index (alpha 0) as fully see-through.
            index = PAL_nearest(colours[0]) | (colours[0] & 0xFF000000u);
        }
        colour[0] = colour[1] = colour[2] = colour[3] = index;
    }
    const float xs[4] = {x, x, x + width, x + width};
    const float ys[4] = {y, y + height, y + height, y};
    BlinthVertex corner[4];
    for (int i = 0; i < 4; i++)
        corner[i] = {xs[i], ys[i], 0.0f, 1.0f, colour[i], 0, uvs[2 * i], uvs[2 * i + 1]};
    DTEX_settexture(texture);
    BLINTH_setstate(BLINTH_STATE_BLEND, 2);
    BLINTH_setstate(BLINTH_STATE_CULL, 0);
    BLINTH_setstate(BLINTH_STATE_DEPTHWRITE, 7);
    CLIP_drawquad(&corner[0], &corner[1], &corner[2], &corner[3]);
    if (remapped)
        PAL_clearremap();
}

void Y3D_drawRect(float x, float y, float z, float width, float height, uint32_t colour)
{
    const uint32_t colours[4] = {colour, colour, colour, colour};
    const float uvs[8] = {};
    Y3D_drawQuad(x, y, z, width, height, 0, colours, uvs);
}

void Y3D_drawGradientRect(float x, float y, float z, float width, float height, const uint32_t colours[4])
{
    const float uvs[8] = {};
    Y3D_drawQuad(x, y, z, width, height, 0, colours, uvs);
}

void Y3D_drawShape(float x, float y, float z, float width, float height, int32_t slot, float u, float v, float uSize,
                   float vSize)
{
    const TextureSlot *record = TPAGE_getSlot(slot);
    if (!record || !record->page)
        return;
    const TexturePage &page = *record->page;
    float pw = (float)page.width, ph = (float)page.height;
    const SceneViewSettings *view = WORLD_viewSettings();
    float hx = view->pixelCentreX, hy = view->pixelCentreY;
    // Half a texel in from each edge where the driver samples texel centres.
    float left = (u + hx) / pw + (float)record->u / pw;
    float right = (uSize - 2 * hx) / pw + left;
    float top = (v + hy) / ph + (float)record->v / ph;
    float bottom = (vSize - 2 * hy) / ph + top;
    const uint32_t colours[4] = {WHITE, WHITE, WHITE, WHITE};
    const float uvs[8] = {left, top, left, bottom, right, bottom, right, top};
    Y3D_drawQuad(x, y, z, width, height, page.texture, colours, uvs);
}

void Y3D_drawFrame(float x, float y, float z, float width, float height, uint32_t colour)
{
    (void)z;
    DTEX_settexture(0);
    if (eightbit())
        colour = PAL_nearest(colour | 0xFF000000u);
    POLY_drawframe(x, y, x + width, y + height, colour);
}
