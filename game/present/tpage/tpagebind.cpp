// Model textures bound to texture-page slots: the page's texture and the
// slot's rectangle in it, half a texel inside the slot's edges when the slot
// is narrower than its page, so a neighbour slot never bleeds in.
#include "game/present/tpage/tpage.h"
#include "game/present/tpage/tpagestate.h"

#include "engine/shape/shpdir.h"
#include "game/present/r3d/r3dmodel.h"

#include <algorithm>

namespace {

// Scale and offset of one axis: the slot's size limited by the page's edge.
void axis(int32_t size, int32_t corner, int32_t pagesize, float *scale, float *offset)
{
    int32_t kept = std::min(size, pagesize - corner);
    float page = (float)pagesize;
    if (kept != pagesize) {
        *scale = (float)(kept - 1) / page;
        *offset = ((float)corner + 0.5f) / page;
    } else {
        *scale = (float)kept / page;
        *offset = (float)corner / page;
    }
}

} // namespace

void TPAGE_entryName(const void *file, int32_t n, char out[5])
{
    uint32_t word = 0;
    SHPDIR_name(file, n, &word);
    for (int i = 0; i < 4; i++)
        out[i] = (char)(word >> (8 * i) & 0xFF);
    out[4] = 0;
    for (int i = 3; i >= 0 && (out[i] == ' ' || out[i] == 0); i--)
        out[i] = 0;
}

int32_t TPAGE_slotBinding(int32_t slot, TextureBinding *binding)
{
    const TextureSlot *record = TPAGE_slotAt(slot);
    if (!record)
        return 0;
    const TexturePage &page = *record->page;
    *binding = TextureBinding{page.texture, 0.0f, 0.0f, 0.0f, 0.0f};
    axis(record->width, record->u, page.width, &binding->su, &binding->ou);
    axis(record->height, record->v, page.height, &binding->sv, &binding->ov);
    return 1;
}

void TPAGE_bindToInstance(RenderInstance *instance, const char *name, int32_t slot)
{
    TextureBinding binding;
    if (instance && TPAGE_slotBinding(slot, &binding))
        R3D_bindTexture(instance, name, &binding);
}

int32_t TPAGE_applyToModel(RenderInstance *instance, void *shapeFile, int32_t fill)
{
    int32_t result = 1;
    if (fill) {
        result = TPAGE_fillFromShapes(shapeFile);
        TPAGE_createPages();
    }
    int32_t count = shapeFile ? SHPDIR_count(shapeFile) : 0;
    for (int32_t n = 0; n < count; n++) {
        char name[5];
        TPAGE_entryName(shapeFile, n, name);
        uint16_t slot = TPAGE_findSlot(name);
        if (slot != TPAGE_NOSLOT)
            TPAGE_bindToInstance(instance, name, slot);
    }
    return result;
}
