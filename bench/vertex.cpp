// The vertex pipeline's cost: ns per vertex of a mesh transform (and light)
// for the kernels 0x00 (transform), 0x02 (+ clip codes), 0x06 (+ lighting)
// and 0x26 (+ u, v copied), with every vertex on one node, blended over
// two or over four; and the per-frame instance work of the match's people:
// visibility, level of detail and the world matrices of 38 nodes, for 25
// instances. No driver is needed: nothing is submitted.
#include "engine/clip/clip.h"
#include "game/app/resmanifest.h"
#include "game/present/r3d/instance.h"
#include "game/present/r3d/r3dcore.h"
#include "game/present/r3d/vertex.h"
#include "tools/zantdata/rav_shapes.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int32_t CELLS = 99; // 100 x 100 = 10,000 vertices
constexpr uint32_t NODES = 38, PEOPLE = 25;

struct Opened {
    std::vector<uint8_t> bytes;
    ModelFile *file = nullptr;
    explicit Opened(const RavFile &rav)
    {
        std::string error;
        RAVW_write(rav, &bytes, &error);
        void *data = RES_relocate(bytes.data(), (uint32_t)bytes.size());
        file = data ? R3D_openModel(data, (uint32_t)bytes.size() - 4) : nullptr;
    }
    ~Opened() { R3D_closeModel(file); }
};

// Weights in 16 steps, so subs hold many vertices.
RavFile gridFile(uint32_t blend)
{
    RavFile f;
    f.materials = {{{180, 150, 120}, 30, 20, 10, 255}};
    f.models = {RAVS_bar("grid", 4)};
    f.models[0].nodes.push_back({-1, RAV_IDENTITY, RAV_IDENTITY});
    RavMesh grid = RAVS_grid("grid", 8, 6, CELLS, CELLS, 0, 0);
    for (size_t v = 0; v < grid.vertices.size(); v++) {
        RavVertex &vertex = grid.vertices[v];
        vertex.position = {vertex.position[0], vertex.position[2], 0};
        vertex.normal = {0, 0, -1};
        float w = (float)(v % 16 + 1) / 17.0f;
        if (blend == 2)
            vertex.influences = {{1, w}, {2, 1 - w}};
        else if (blend == 4)
            vertex.influences = {{0, w}, {1, 1 - w}, {2, 0.5f}, {3, 0.25f}};
    }
    f.meshes = {grid};
    return f;
}

void scene(uint32_t privateBuffers)
{
    R3D_setOption(R3D_OPTION_LAYERS, 1);
    R3D_setOption(R3D_OPTION_VIEWSLOTS, 1);
    R3D_setOption(R3D_OPTION_PRIVATEBUFFERS, privateBuffers);
    R3D_beginScene();
    R3D_setView(0, 0, 640, 480, 0.5f, 4.0f / 3.0f);
    Matrix34 camera = *R3D_identity();
    camera.m[11] = 12;
    R3D_setViewMatrix(0, &camera);
    CLIP_setview(0, 0, 640, 480, 1000.0f, 1.0f / 65535.0f);
}

// Kernel by the first argument (0x00, 0x02, 0x06, 0x26), matrices blended by the second (1, 2, 4).
void BM_Transform(benchmark::State &state)
{
    uint32_t jobs = (uint32_t)state.range(0), blend = (uint32_t)state.range(1);
    bool lit = jobs & R3D_JOB_LIGHT, uvs = jobs & R3D_JOB_UVS;
    Opened model(gridFile(blend));
    scene(uvs ? 0 : 1);
    RenderInstance *instance = R3D_createInstance(model.file, "", 0, 0, 0, 0);
    R3D_addMeshes(model.file, "", instance, 0, 0);
    R3D_finishLoading();
    if (lit) {
        RenderLight *light = R3D_createLight();
        R3D_setLightDirection(light, 0.3f, 0.5f, -1);
        R3D_addLight(light, instance);
        r3d::updateLightViews();
    }
    R3D_setNodeRotation(instance, 2, 0, 0, 0.3f);
    r3d::instanceVisibility(instance);
    r3d::nodeMatrices(instance, instance->lods[0]);
    RenderMesh *mesh = instance->lods[0].meshes[0];
    uint8_t incoming = jobs & R3D_JOB_CLIP ? 1 : 2;
    if (r3d::transformJobs(mesh, incoming, false) != jobs) {
        state.SkipWithError("the mesh does not select the kernel");
        R3D_endScene();
        return;
    }
    uint32_t vertices = mesh->record->sets[0].vertexCount;
    for (auto _ : state) {
        // A new frame each time, so the lit table is made as it is every frame.
        mesh->binding->litStamp = R3D_NOSTAMP;
        benchmark::DoNotOptimize(r3d::transformMesh(mesh, instance->world.data(), incoming, false));
    }
    state.counters["per_vertex"] = benchmark::Counter((double)state.iterations() * vertices,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    R3D_endScene();
}
BENCHMARK(BM_Transform)
    ->ArgsProduct({{0x00, 0x02, 0x06, 0x26}, {1, 2, 4}})
    ->ArgNames({"jobs", "blend"})
    ->Unit(benchmark::kMicrosecond);

// A body of 38 nodes: a spine of 8 and five limbs of 6, every node used.
RavFile bodyFile()
{
    RavFile f;
    RavModel body = RAVS_model("body");
    for (uint32_t i = 1; i < NODES; i++) {
        RavNode n;
        n.parent = i < 8 || (i - 8) % 6 != 0 ? -1 : -(int32_t)(i - 4);
        n.rest[10] = 0.5f;
        n.offset[10] = -0.5f * (float)i;
        body.nodes.push_back(n);
    }
    f.models = {body};
    RavMesh m = RAVS_box("part", {0.2f, 0.2f, 0.2f}, 0);
    m.nodes.clear();
    for (uint16_t i = 0; i < NODES; i++)
        m.nodes.push_back(i);
    f.meshes = {m};
    f.materials = {RavMaterial{}};
    return f;
}

void BM_NodeMatricesAndLod(benchmark::State &state)
{
    Opened model(bodyFile());
    scene(1);
    std::vector<RenderInstance *> people;
    for (uint32_t p = 0; p < PEOPLE; p++) {
        RenderInstance *i = R3D_createInstanceLods(model.file, "", 0, 0, 4, 0, 0, 0);
        for (uint32_t slot = 0; slot < 4; slot++) {
            R3D_addMeshes(model.file, "", i, slot, 0);
            R3D_setLodRange(i, 0, slot, 100.0f * (float)slot - 10, 100.0f * (float)(slot + 1) + 10);
        }
        Matrix34 at = *R3D_matrixFromAngles(0, 0.1f * (float)p, 0, (float)p - 12, 0, 20 + (float)p);
        R3D_setNodeMatrix(i, 0, &at);
        for (uint32_t n = 1; n < NODES; n++)
            R3D_setNodeRotation(i, n, 0.01f * (float)n, 0.02f, 0.03f);
        people.push_back(i);
    }
    for (auto _ : state) {
        for (RenderInstance *i : people) {
            i->visStamp = R3D_NOSTAMP;
            if (r3d::instanceVisibility(i)) {
                i->lod = r3d::selectLod(i->lods, i->lod, i->midZ);
                r3d::nodeMatrices(i, i->lods[i->lod]);
            }
        }
        benchmark::DoNotOptimize(people.back()->world.back());
    }
    state.counters["per_instance"] = benchmark::Counter((double)state.iterations() * PEOPLE,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    R3D_endScene();
}
BENCHMARK(BM_NodeMatricesAndLod)->Unit(benchmark::kMicrosecond);

} // namespace
