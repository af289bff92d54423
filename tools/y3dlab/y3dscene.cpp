// One frame of a Y3D object, and the 2D primitives' scene. The library's
// fatal errors end a tool's run anyway, but here a refused file is only an
// answer: the ending is replaced for the load, and the load's refusal
// jumps back out before the object is used.
#include "tools/y3dlab/y3dscene.h"

#include "engine/blinth/blinth.h"
#include "engine/dtex/dtex.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/mem/heap.h"
#include "engine/shape/convert.h"
#include "game/present/scene/worldparts.h"
#include "game/present/tpage/tpage.h"
#include "game/present/y3d/y3d.h"
#include "game/present/y3d/y3dcamera.h"
#include "game/present/y3d/y3derror.h"
#include "game/present/y3d/y3dobject.h"
#include "game/present/y3d/y3drender.h"
#include "tools/blinthlab/labscenes.h"
#include "tools/zantdata/y3d/y3d_writer.h"

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

constexpr float PI = 3.14159265358979323846f;
constexpr uint32_t BACKGROUND = 0xFF283040u;
// Framing of the bar: half a turn of field across and a three-quarter turn
// of the object, from a little above.
constexpr float FIELD = 0.7f;
constexpr float OBJECT_PITCH = 0.45f, OBJECT_YAW = 0.6f;
constexpr int32_t STRIPES = 64, STRIPE = 8;

std::jmp_buf g_refused;
void refuse(int32_t)
{
    std::longjmp(g_refused, 1);
}

// Stripes of two colours across u, as the bar's texture.
DtexTexture *stripes(const char *name)
{
    std::vector<uint16_t> texels((size_t)STRIPES * STRIPES);
    for (int32_t y = 0; y < STRIPES; y++)
        for (int32_t x = 0; x < STRIPES; x++)
            texels[(size_t)y * STRIPES + x] = ((x / STRIPE) & 1) ? 0xFFE0 : (y / STRIPE & 1 ? 0xFFFF : 0xEF7D);
    DtexTexture *t = DTEX_create(STRIPES, STRIPES, TEXTURE_RGB_565, 0, 0, name);
    if (t)
        DTEX_update(t, texels.data(), nullptr);
    return t;
}

void setdisplay(int32_t bits)
{
    DISPLAY_setsize(640, 480, bits);
    DISPLAY_setpages(2);
}

int32_t load(const std::vector<uint8_t> &file)
{
    Y3dEnd before = Y3D_setEnd(refuse);
    int32_t number = 0;
    if (!setjmp(g_refused))
        number = Y3D_loadObject(file.data(), (uint32_t)file.size(), nullptr);
    Y3D_setEnd(before);
    return number;
}

void camera(const Y3dLabView &view)
{
    Y3D_selectCamera(0);
    Y3D_setCameraViewport(640, 480, 0, 0);
    Y3D_setCameraFov(FIELD);
    Y3D_setCameraPosition(view.camera[0], view.camera[1], view.camera[2]);
    Y3D_setCameraAngles(view.camera[3], view.camera[4], view.camera[5]);
    Y3D_selectLight(0);
    Y3D_setLightAngles(view.light[0], view.light[1], view.light[2]);
    Y3D_setLightLevels(1.2f, 0.1f);
}

} // namespace

std::vector<uint8_t> Y3DLAB_bar(std::string *error)
{
    std::ifstream in(std::string(ZANT_ASSETS) + "/y3d/bar.txt");
    std::stringstream text;
    text << in.rdbuf();
    Y3dSource source;
    if (!in || !Y3DW_parse(text.str(), &source, error))
        return {};
    return Y3DW_write(source);
}

bool Y3DLAB_draw(const std::vector<uint8_t> &file, const Y3dLabView &view, ImagePicture *out, std::string *error)
{
    if (MEM_initdefault() <= 0) {
        *error = "no memory";
        return false;
    }
    if (!LAB_open(view.bits, error))
        return false;
    setdisplay(view.bits);
    DISPLAY_setsoftware(view.software ? 1 : 0);
    int32_t number = load(file);
    if (!number) {
        *error = "the file is not a Y3D object the library takes";
        LAB_close();
        return false;
    }
    DTEX_reset();
    DtexTexture *texture = stripes("y3dlab");
    DTEX_loadvram();
    Y3dObject *o = Y3D_currentObject();
    for (int32_t i = 0; i < o->materialCount; i++)
        if (o->materials[i].flags & Y3D_MATERIAL_TEXTURED)
            o->materials[i].texture = (intptr_t)texture;
    o->flags = view.software ? 0 : Y3D_OBJECT_LIT;
    o->sorted = 1;
    o->angles[0] = OBJECT_PITCH, o->angles[1] = OBJECT_YAW;
    if (o->boneCount > 1)
        Y3D_setBoneAngles(1, 0, 0, view.bendDegrees * PI / 180);
    camera(view);
    BLINTH_setstate(BLINTH_STATE_DEPTH, view.software ? 0 : 1);
    BLINTH_setstate(BLINTH_STATE_DEPTHWRITE, 3);
    BLINTH_setstate(BLINTH_STATE_CULL, 0);
    LAB_clear(BACKGROUND);
    Y3D_beginFrame();
    Y3D_renderObject(nullptr);
    *out = LAB_capture();
    Y3D_freeObject(number);
    DTEX_reset();
    DISPLAY_setsoftware(0);
    LAB_close();
    return true;
}

void Y3DLAB_draw2d(int32_t bits)
{
    if (MEM_initdefault() <= 0)
        return;
    setdisplay(bits);
    Y3D_resetViewport();
    // Plain and see-through rectangles, one overlapping the others.
    Y3D_drawRect(20, 20, 0, 180, 100, 0xFFC03030u);
    Y3D_drawRect(120, 60, 0, 180, 100, 0x8030C030u);
    // A gradient with its four corner colours.
    const uint32_t corners[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    Y3D_drawGradientRect(340, 20, 0, 280, 140, corners);
    // A slot of a texture page: the page's texture is a striped square and
    // the slot its right half; drawn whole and as a quarter of the slot.
    static const char PAGE[] = "TPAGE\n{\nNAME=lab\nWIDTH=64\nHEIGHT=64\nTYPE=RGB_565\nTSLOT\n{\nNAME=half\nWIDTH=32\n"
                               "HEIGHT=64\nUOFFSET=32\nVOFFSET=0\n}\n}\n}\n";
    TPAGE_shutdown();
    TPAGE_init(1, 1);
    TPAGE_load(PAGE, (uint32_t)std::strlen(PAGE), 0);
    DTEX_reset();
    DtexTexture *texture = stripes("y3d2d");
    DTEX_loadvram();
    if (TextureSlot *slot = TPAGE_getSlot(0)) {
        slot->page->texture = (intptr_t)texture;
        WORLD_view().pixelCentreX = WORLD_view().pixelCentreY = 0.5f;
        Y3D_drawShape(20, 200, 0, 128, 256, 0, 0, 0, 32, 64);
        Y3D_drawShape(180, 200, 0, 128, 128, 0, 16, 32, 16, 32);
    }
    // Frames: around the gradient and alone.
    Y3D_drawFrame(338, 18, 0, 284, 144, 0xFFFFFF00u);
    Y3D_drawFrame(360, 220, 0, 200, 120, 0xFF00FFFFu);
    TPAGE_shutdown();
}
