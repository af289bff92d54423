// The side panels' back edge is the back's own column of points, so the
// cells the cloth sews there meet without a gap; the sewn cells of the first
// and last wide rows keep a vertex each, but no triangle draws them.
#include "tools/zantdata/scenery/nets.h"

#include "game/present/nets/netcloth.h"
#include "tools/zantdata/players/meshmaker.h"
#include "tools/zantdata/rav_shapes.h"

namespace {

// Inside the posts and under the bar, then the back's top edge and foot.
constexpr float kHalfWidth = 204, kHeight = 134, kFront = 2;
constexpr float kTopHeight = 118, kTopDepth = 60, kFootDepth = 110;
constexpr float kBarRadius = 1.5f;

using P = std::array<float, 3>;

P lerp(const P &a, const P &b, float t)
{
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

// Column c (0..8) of a wide row at x.
P wide(float x, int32_t c)
{
    P bar{x, kHeight, kFront}, top{x, kTopHeight, kTopDepth}, foot{x, 0, kFootDepth};
    return c <= 4 ? lerp(bar, top, (float)c / 4) : lerp(top, foot, (float)(c - 4) / 4);
}

// Side row s (0 on the ground .. 4 the roof's edge), column c (0..4).
P side(float x, int32_t s, int32_t c)
{
    P post{x, kHeight * (float)s / 4, kFront};
    return lerp(post, wide(x, 8 - s), (float)c / 4);
}

int32_t node(int32_t row, int32_t column)
{
    return CLOTH_gridIndex(row, column, CLOTH_NARROWROWS, CLOTH_NARROWWIDTH, CLOTH_ROWS, CLOTH_COLUMNS);
}

// The cell a triangle draws: the sewn cells of rows 4 and 16 are drawn by
// the side panels' back column.
int32_t drawn(int32_t row, int32_t column)
{
    const int32_t a = CLOTH_NARROWROWS, b = CLOTH_NARROWWIDTH, last = CLOTH_ROWS - a - 1;
    if (row == a && column >= b)
        return node(a - 1 - (column - b), b - 1);
    if (row == last && column >= b)
        return node(CLOTH_ROWS - a - b + column, b - 1);
    return node(row, column);
}

int32_t barTexture(float, bool, const void *)
{
    return 0;
}

} // namespace

std::vector<P> NETS_nodePositions()
{
    std::vector<P> out(CLOTH_NODES);
    const int32_t a = CLOTH_NARROWROWS, last = CLOTH_ROWS - 1;
    for (int32_t row = 0; row < CLOTH_ROWS; row++) {
        for (int32_t column = 0; column < CLOTH_COLUMNS; column++) {
            int32_t i = node(row, column);
            if (i < 0)
                continue;
            if (row < a)
                out[i] = side(-kHalfWidth, row, column);
            else if (row > last - a)
                out[i] = side(kHalfWidth, last - row, column);
            else
                out[i] = wide(-kHalfWidth + 2 * kHalfWidth * (float)(row - a) / (float)(last - 2 * a), column);
        }
    }
    return out;
}

RavFile NETS_model()
{
    RavFile f;
    f.textures = {"nett"};
    f.materials.push_back(RavMaterial{});
    std::vector<P> nodes = NETS_nodePositions();
    std::vector<uint32_t> vertexOf(CLOTH_NODES);
    RavMesh mesh;
    mesh.name = "net";
    mesh.normals = false;
    for (int32_t v = 0; v < CLOTH_NODES; v++) {
        int32_t n = CLOTH_vertexMap[v];
        vertexOf[n] = (uint32_t)v;
        mesh.vertices.push_back(RavVertex{nodes[n], {0, 1, 0}, {{0, 1.0f}}});
    }
    // One drawing per vertex, so the vertices stay in the map's order; u
    // runs with the column, v with the row.
    for (int32_t row = 0; row < CLOTH_ROWS; row++)
        for (int32_t column = 0; column < CLOTH_COLUMNS; column++)
            if (int32_t i = node(row, column); i >= 0)
                mesh.outputs.push_back(
                    RavOutput{vertexOf[i], (float)column / (CLOTH_COLUMNS - 1), (float)row / (CLOTH_ROWS - 1)});
    std::vector<uint32_t> outputOf(CLOTH_NODES);
    for (size_t o = 0; o < mesh.outputs.size(); o++)
        outputOf[CLOTH_vertexMap[mesh.outputs[o].vertex]] = (uint32_t)o;
    RavGroup group;
    group.texture = 0;
    for (int32_t row = 0; row + 1 < CLOTH_ROWS; row++) {
        for (int32_t column = 0; column + 1 < CLOTH_COLUMNS; column++) {
            int32_t q[4] = {drawn(row, column), drawn(row, column + 1), drawn(row + 1, column + 1),
                            drawn(row + 1, column)};
            if (q[0] < 0 || q[1] < 0 || q[2] < 0 || q[3] < 0)
                continue;
            for (int32_t k : {0, 1, 2, 0, 2, 3})
                group.indexes.push_back(outputOf[q[k]]);
        }
    }
    mesh.groups.push_back(group);
    f.meshes.push_back(mesh);
    f.models.push_back(RAVS_model("net"));
    return f;
}

RavFile NETS_bars()
{
    RavFile f;
    f.textures = {"sbar"};
    f.materials.push_back(RavMaterial{});
    MeshMaker m;
    m.name = "netp";
    auto flip = [](P p) { return P{p[0], p[1], -p[2]}; };
    auto tube = [&](P from, P to) {
        TubeShape t;
        t.a = flip(from), t.b = flip(to);
        t.ra = t.rb = kBarRadius;
        t.segments = 6, t.rings = 1, t.node = 0;
        PM_tube(&m, t, barTexture, nullptr);
    };
    for (float x : {-kHalfWidth, kHalfWidth}) {
        tube(wide(x, 0), wide(x, 4));
        tube(wide(x, 4), wide(x, 8));
    }
    tube(wide(-kHalfWidth, 4), wide(kHalfWidth, 4));
    f.meshes.push_back(PM_take(m));
    f.models.push_back(RAVS_model("netp"));
    return f;
}
