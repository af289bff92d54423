// One frame of the render core with one instance: the model placed at the
// origin turned to a three-quarter view, a camera on -z far enough back for
// its box, depth-tested, back faces culled, drawn with private buffers and
// 32-bit index triples, as the match draws.
#include "tools/modellab/modelscene.h"

#include "engine/blinth/blinth.h"
#include "engine/dtex/dtex.h"
#include "engine/shape/convert.h"
#include "game/app/resmanifest.h"
#include "game/present/r3d/modelfile.h"
#include "game/present/r3d/r3dmodel.h"
#include "tools/blinthlab/labclip.h"
#include "tools/blinthlab/labscenes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float HALF_FOV = 0.5f, ASPECT = 4.0f / 3.0f, PI = 3.14159265358979323846f;
constexpr float YAW = 0.6f, PITCH = -0.45f; // the three-quarter view, from above
constexpr uint32_t BACKGROUND = 0xFF283040u;
// The texture every name is bound to: a checker of 8 x 8 texel cells.
constexpr int32_t CHECKER = 64, CELL = 8;
constexpr uint16_t CHECKER_LIGHT = 0xFFFF, CHECKER_DARK = 0x8AC6; // white and 5:6:5 brown (0x8C5A32)

// What the frame needs of the driver, sent directly too: the cache's idea
// of what a driver holds outlives the driver it was sent to.
const RenderStatePair DRIVER_STATES[] = {{BLINTH_STATE_DEPTH, 1},
                                         {BLINTH_STATE_DEPTHWRITE, 3},
                                         {BLINTH_STATE_CULL, 2},
                                         {BLINTH_STATE_BLEND, 0}};

struct Frame {
    float centre[3];
    float radius;
};

Frame framing(const ModelRecordView &model)
{
    float b[6];
    for (int j = 0; j < 6; j++)
        b[j] = r3d::f32(model.box + 4 * j);
    Frame f;
    float r2 = 0;
    for (int j = 0; j < 3; j++) {
        f.centre[j] = (b[j] + b[3 + j]) / 2;
        r2 += (b[3 + j] - b[j]) * (b[3 + j] - b[j]) / 4;
    }
    f.radius = std::max(std::sqrt(r2), 0.01f);
    return f;
}

void setScene(const Frame &f, float distance)
{
    R3D_setOption(R3D_OPTION_LAYERS, 1);
    R3D_setOption(R3D_OPTION_VIEWSLOTS, 1);
    R3D_setOption(R3D_OPTION_PRIVATEBUFFERS, 1);
    R3D_setOption(R3D_OPTION_INDEXMODE, 1);
    R3D_beginScene();
    RenderStateBlock *d = R3D_defaultStates();
    *d = RenderStateBlock{};
    for (const RenderStatePair &s : DRIVER_STATES) {
        BLINTH_setstate((int32_t)s.code, s.value);
        R3D_setState(d, s.code, s.value);
    }
    R3D_setState(d, R3D_CORE + R3D_STATE_CLIPMODE, 3);
    R3D_setStatef(d, R3D_CORE + R3D_STATE_NEARZ, std::max(distance - 2 * f.radius, distance / 100));
    R3D_setStatef(d, R3D_CORE + R3D_STATE_FARZ, distance + 2 * f.radius);
    R3D_setView(0, 0, 640, 480, HALF_FOV, ASPECT);
    Matrix34 camera = *R3D_identity();
    camera.m[11] = distance;
    R3D_setViewMatrix(0, &camera);
}

// The box's centre at the origin, then the turn.
Matrix34 placement(const Frame &f)
{
    Matrix34 m = *R3D_matrixFromAngles(PITCH, YAW, 0, 0, 0, 0);
    for (int j = 0; j < 3; j++)
        m.m[9 + j] = -(f.centre[0] * m.m[j] + f.centre[1] * m.m[3 + j] + f.centre[2] * m.m[6 + j]);
    return m;
}

// The checker as a texture of the texture manager, in system memory; null
// when its pool cannot be had.
DtexTexture *checker()
{
    std::vector<uint16_t> texels((size_t)CHECKER * CHECKER);
    for (int32_t y = 0; y < CHECKER; y++)
        for (int32_t x = 0; x < CHECKER; x++)
            texels[(size_t)y * CHECKER + x] = ((x / CELL) ^ (y / CELL)) & 1 ? CHECKER_DARK : CHECKER_LIGHT;
    DtexTexture *t = DTEX_create(CHECKER, CHECKER, TEXTURE_RGB_565, 0, 0, "checker");
    if (t)
        DTEX_update(t, texels.data(), nullptr);
    return t;
}

void pose(RenderInstance *instance, const ModelFile *file, const ModelLabView &view, DtexTexture *texture)
{
    if (view.light) {
        RenderLight *light = R3D_createLight();
        R3D_setLightDirection(light, 1.0f, 0.4f, -0.3f);
        R3D_setLightAmbient(light, 24, 24, 28);
        R3D_addLight(light, instance);
    }
    if (view.bendDegrees != 0)
        R3D_setNodeRotation(instance, file->models[0].nodeCount - 1, 0, 0, view.bendDegrees * PI / 180);
    if (view.morph >= 0) {
        RenderStateBlock *states = R3D_getInstanceStates(instance);
        R3D_setStatef(states, R3D_CORE + R3D_STATE_MORPHRATE, 1.0f);
        R3D_setStatef(states, R3D_CORE + R3D_STATE_MORPHPHASE, view.morph - 1);
    }
    if (view.textures) {
        view.textures(instance);
        return;
    }
    // The whole checker over every name.
    const TextureBinding whole = {(intptr_t)texture, 1, 1, 0, 0};
    R3D_bindTexture(instance, "", &whole);
}

} // namespace

bool MLAB_draw(const std::vector<uint8_t> &file, const ModelLabView &view, ImagePicture *out, std::string *error)
{
    std::vector<uint8_t> bytes = file;
    void *data = bytes.size() >= 8 ? RES_relocate(bytes.data(), (uint32_t)bytes.size()) : nullptr;
    ModelFile *model = data ? R3D_openModel(data, (uint32_t)bytes.size() - 4) : nullptr;
    if (!model || model->models.empty()) {
        *error = model ? "the file holds no model" : "not a model file (or a damaged one)";
        R3D_closeModel(model);
        return false;
    }
    if (!LAB_open(view.bits, error)) {
        R3D_closeModel(model);
        return false;
    }
    DTEX_reset();
    DtexTexture *texture = view.textures ? nullptr : checker();
    DTEX_loadvram();
    Frame f = framing(model->models[0]);
    setScene(f, f.radius / std::sin(HALF_FOV / ASPECT) * 1.15f);
    RenderInstance *instance = R3D_createInstance(model, "", 0, 0, 0, 0);
    R3D_addMeshes(model, "", instance, 0, 0);
    R3D_finishLoading();
    Matrix34 place = placement(f);
    R3D_setNodeMatrix(instance, 0, &place);
    pose(instance, model, view, texture);
    LAB_clear(BACKGROUND);
    R3D_setTime(0);
    R3D_renderFrame();
    *out = LAB_capture();
    R3D_endScene();
    R3D_closeModel(model);
    DTEX_reset();
    LAB_close();
    return true;
}
