// The players' shadows with the software driver. The shadow copies in
// layer 8 come in the shadow index 254; around the layer the driver darkens
// what lies under that index through a fade table of the built palette, so
// a shadow lets the grass show through instead of being a black cut-out.
// With blob shadows on, the layer also gets a textured quad on the ground
// under each person in view.
#include "game/present/players/pmodelshadow.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/scene/sceneview.h"
#include "game/present/world.h"

#include "engine/clip/clip.h"
#include "engine/gfx/display.h"
#include "engine/pal/pal.h"
#include "game/present/r3d/r3d.h"
#include "game/present/tpage/tpage.h"

#include <cstring>

namespace {

constexpr uint32_t kLayer = 8;
constexpr int32_t kRain = 2;
constexpr float kHalf = 25.0f;
constexpr uint32_t kShadowIndex = 0xFF000000u | PAL_SHADOW;

struct BlobShadows {
    int32_t slot = -1;
    float uv[4][2] = {};
    uint8_t remap[256] = {};
    bool remapBuilt = false;
};
BlobShadows g_shadows;

void drawBlobShadows(uint32_t layer)
{
    (void)layer;
    if (g_shadows.remapBuilt)
        PAL_setremap(g_shadows.remap);
    if (!WORLD_detail(DETAIL_SIMPLESHADOWS) || g_shadows.slot < 0)
        return;
    TPAGE_setSlotTexture(g_shadows.slot);
    const MatchSceneDescription &d = *WORLD_sceneDescription();
    for (int32_t i = 0; i < d.personCount && i < SCENE_PERSONS; i++) {
        const ScenePerson &p = d.persons[i];
        if (!p.drawn)
            continue;
        float x = p.position[0], z = p.position[2];
        const float corners[4][3] = {
            {x - kHalf, 0, z - kHalf}, {x - kHalf, 0, z + kHalf}, {x + kHalf, 0, z + kHalf}, {x + kHalf, 0, z - kHalf}};
        BlinthVertex v[4];
        R3D_transformVertices(0, 4, &corners[0][0], v);
        for (int32_t k = 0; k < 4; k++) {
            v[k].colour = kShadowIndex;
            v[k].u = g_shadows.uv[k][0];
            v[k].v = g_shadows.uv[k][1];
        }
        CLIP_drawquad(&v[0], &v[1], &v[2], &v[3]);
    }
}

// The slot inset by one texel on each side, corners in drawing order.
void blobUVs(int32_t x, int32_t y, int32_t width, int32_t height, int32_t pageWidth, int32_t pageHeight, float uv[4][2])
{
    float u0 = (float)(x + 1) / (float)pageWidth, u1 = (float)(x + width - 1) / (float)pageWidth;
    float v0 = (float)(y + 1) / (float)pageHeight, v1 = (float)(y + height - 1) / (float)pageHeight;
    const float corners[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    std::memcpy(uv, corners, sizeof corners);
}

void endBlobShadows(uint32_t layer)
{
    (void)layer;
    PAL_clearremap();
}

} // namespace

void PMODEL_loadBlobShadows()
{
    g_shadows.slot = -1;
    uint16_t slot = TPAGE_findSlot("pblb");
    const TextureSlot *t = slot != 0xFFFF ? TPAGE_getSlot(slot) : nullptr;
    if (t && t->page && t->page->width > 0 && t->page->height > 0) {
        g_shadows.slot = slot;
        blobUVs(t->u, t->v, t->width, t->height, t->page->width, t->page->height, g_shadows.uv);
    }
    R3D_getLayer(kLayer)->preDraw = drawBlobShadows;
    R3D_getLayer(kLayer)->postDraw = endBlobShadows;
}

void PMODEL_initShadowRemap()
{
    g_shadows.remapBuilt = false;
    if (DISPLAY_bits() != 8)
        return;
    for (int32_t i = 0; i < 256; i++)
        g_shadows.remap[i] = (uint8_t)i;
    float cap = WORLD_sceneDescription()->weather == kRain ? 0.3f : 0.4f;
    PAL_buildfadetable(0.5f, cap, g_shadows.remap);
    g_shadows.remapBuilt = true;
}
