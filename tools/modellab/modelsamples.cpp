// The sample models: each a small file of the model writer's primitives
// showing one part of the pipeline (lighting, skinning, the depth-sorted
// list, morphing).
#include "tools/modellab/modelscene.h"

#include "game/present/r3d/r3d.h"
#include "tools/zantdata/rav_shapes.h"

#include <cmath>

namespace {

std::vector<uint8_t> written(const RavFile &file)
{
    std::vector<uint8_t> out;
    std::string error;
    RAVW_write(file, &out, &error);
    return out;
}

RavFile cube()
{
    RavFile f;
    f.textures = {"crate"};
    f.materials = {{{190, 150, 110}, 40, 30, 20, 255}};
    f.models = {RAVS_model("crate")};
    RavMesh box = RAVS_box("crate", {1, 1, 1}, 0);
    box.groups[0].texture = 0;
    f.meshes = {box};
    return f;
}

// A bar of two bones, its box wide enough for it bent either way.
RavFile bar()
{
    RavFile f;
    f.materials = {{{120, 170, 220}, 20, 30, 50, 255}};
    f.models = {RAVS_bar("bar", 4)};
    f.models[0].box = std::array<float, 6>{-2.4f, -0.4f, -0.4f, 2.4f, 4.0f, 0.4f};
    f.meshes = {RAVS_skinnedCylinder("bar", 0.4f, 4, 16, 8, 1, 2, 0)};
    return f;
}

// A bar-shaped quad facing -z at (x, y, z), turned from the grid's xz plane.
RavMesh upright(const std::string &name, uint32_t colour, float width, float height, std::array<float, 3> at)
{
    RavMesh quad = RAVS_grid(name, width, height, 1, 1, 0, 0);
    for (RavVertex &v : quad.vertices)
        v.position = {at[0] + v.position[0], at[1] + v.position[2], at[2]};
    // One colour for the whole mesh keeps its alpha in a private buffer.
    quad.outputs[0].colour = colour;
    quad.colours = 1;
    quad.normals = false;
    // Into the depth-sorted list, blended, both faces.
    quad.states = {{R3D_CORE + R3D_STATE_SORTED, 1}, {BLINTH_STATE_BLEND, 2}, {BLINTH_STATE_CULL, 0}};
    return quad;
}

// A red bar in front of a blue one, placed so that they cross on the
// screen in the lab's view; the red is listed first, so only the sort puts
// the blue behind it.
RavFile quads()
{
    RavFile f;
    f.models = {RAVS_model("quads")};
    f.meshes = {upright("red", 0x90FF3020u, 2.4f, 0.7f, {0.5f, 0.39f, -0.8f}),
                upright("blue", 0x902060FFu, 0.7f, 2.4f, {-0.5f, -0.39f, 0.8f})};
    return f;
}

// Stripes of two colours, darker toward the back, waving through three keys.
RavFile plane()
{
    RavFile f;
    f.models = {RAVS_model("plane")};
    RavMesh grid = RAVS_grid("plane", 6, 4, 12, 8, 0, 1);
    for (RavOutput &o : grid.outputs) {
        uint32_t shade = (uint32_t)(255 - 120 * o.v);
        uint32_t r = o.material ? shade / 4 : shade, g = o.material ? shade / 2 : shade * 3 / 4;
        o.colour = 0xFF000000u | r << 16 | g << 8 | (o.material ? shade : shade / 4);
    }
    grid.colours = 2;
    grid.normals = false;
    RAVS_addWaves(&grid, 3, 0.5f);
    f.meshes = {grid};
    return f;
}

} // namespace

std::vector<ModelLabSample> MLAB_samples()
{
    ModelLabView lit;
    lit.light = true;
    ModelLabView bent45 = lit, bent90 = lit, morphed;
    bent45.bendDegrees = 45;
    bent90.bendDegrees = 90;
    morphed.morph = 1.5f;
    return {{"cube", written(cube()), lit},
            {"bar45", written(bar()), bent45},
            {"bar90", written(bar()), bent90},
            {"quads", written(quads()), {}},
            {"plane", written(plane()), morphed}};
}
