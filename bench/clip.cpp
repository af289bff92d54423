// The clip pipeline's cost per triangle: a mesh of 10,000 accepted
// triangles (batched into driver meshes) and one of 1,000 triangles each cut
// by the near plane (every one through the clipper), into the stub driver,
// which draws nothing.
#include "engine/blinth/blinth.h"
#include "engine/clip/clip.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

struct Mesh {
    std::vector<BlinthVertex> vertices;
    std::vector<uint32_t> indexes;
    std::vector<uint8_t> codes;
};

// A grid of small triangles; with nearcut, every third vertex lies nearer
// than the near plane, so each triangle straddles it.
Mesh grid(int triangles, bool nearcut)
{
    Mesh m;
    for (int i = 0; i < triangles; i++) {
        float x = (float)(i % 100) * 6 + 10, y = (float)(i / 100 % 70) * 6 + 10;
        uint32_t base = (uint32_t)m.vertices.size();
        m.vertices.push_back({x, y, 0.5f, 0.5f, 0xFFFF0000u, 0, 0, 0});
        m.vertices.push_back({x + 5, y, 0.5f, 0.5f, 0xFF00FF00u, 0, 1, 0});
        m.vertices.push_back({x, y + 5, 0.5f, nearcut ? 2.0f : 0.5f, 0xFF0000FFu, 0, 0, 1});
        m.indexes.insert(m.indexes.end(), {base, base + 1, base + 2});
    }
    m.codes.resize(m.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); i++)
        CLIP_outcode(&m.vertices[i], &m.codes[i]);
    return m;
}

void BM_ClipTrimesh(benchmark::State &state)
{
    if (!BLINTH_setdriver(("!" + std::string(ZANT_STUB_DIR) + "/stub_full.so").c_str())) {
        state.SkipWithError("no stub driver");
        return;
    }
    CLIP_setview(0, 0, 640, 480, 1.0f, 0.0000625f);
    CLIP_setmode(3);
    CLIP_setvertexformat(1);
    bool nearcut = state.range(0) != 0;
    int triangles = nearcut ? 1000 : 10000;
    Mesh m = grid(triangles, nearcut);
    for (auto _ : state)
        CLIP_drawtrimesh(triangles, m.vertices.data(), m.indexes.data(), m.codes.data());
    state.SetItemsProcessed(state.iterations() * triangles);
    state.counters["per_triangle"] = benchmark::Counter((double)state.iterations() * triangles,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    CLIP_setmode(0);
    CLIP_setvertexformat(0);
    BLINTH_setdriver(nullptr);
}
BENCHMARK(BM_ClipTrimesh)->ArgName("nearcut")->Arg(0)->Arg(1);

} // namespace
