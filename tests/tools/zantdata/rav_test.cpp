// The model writer and its primitives: each written and opened again gives
// back its counts, its box and a program that orders its vertices.
#include "tools/zantdata/rav_shapes.h"

#include "tests/game/present/r3d/r3dmodels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// The program read back: blocks' ops in order, each sub's node tuple,
// source and output vertices, and the most copies of a source vertex.
struct Program {
    std::vector<uint32_t> ops;
    std::vector<std::vector<uint8_t>> tuples;
    uint32_t sources = 0, outputs = 0, copies = 0, weights = 0;
};

Program readProgram(const MeshRecordView &mesh)
{
    Program p;
    const uint8_t *pc = mesh.program;
    for (uint32_t op; (op = *pc++) != 0;) {
        p.ops.push_back(op);
        uint32_t groups = *pc++;
        for (uint32_t g = 0; g < groups; g++) {
            uint32_t subs = *pc++;
            std::vector<uint8_t> tuple(pc, pc + op);
            pc += op;
            for (uint32_t s = 0; s < subs; s++) {
                p.tuples.push_back(tuple);
                p.weights += op - 1;
                uint32_t total = *pc++;
                for (uint32_t k = 1, sum = 0; sum < total; k++) {
                    uint32_t run = *pc++;
                    sum += run;
                    p.sources += run;
                    p.outputs += k * run;
                    if (run)
                        p.copies = std::max(p.copies, k);
                }
            }
        }
    }
    return p;
}

std::array<float, 6> boxOf(const uint8_t *box)
{
    std::array<float, 6> b;
    for (int j = 0; j < 6; j++)
        b[j] = r3d::f32(box + 4 * j);
    return b;
}

struct Primitive {
    const char *name;
    RavMesh mesh;
    uint32_t sources, outputs, indexes, copies;
    std::vector<uint32_t> ops;
    std::array<float, 6> box;
};

TEST(RavShapes, EachPrimitiveComesBackWithItsCountsBoxAndProgram)
{
    const float r = 2, h = 5;
    const Primitive primitives[] = {
        {"box", RAVS_box("box", {1, 2, 3}, 0), 24, 24, 36, 1, {1}, {-1, -2, -3, 1, 2, 3}},
        // Inner column edges carry both stripes' materials.
        {"grid", RAVS_grid("grid", 8, 4, 4, 2, 0, 1), 15, 24, 48, 2, {1}, {-4, 0, -2, 4, 0, 2}},
        // The seam doubles one vertex of each ring; the caps have their own.
        {"cylinder", RAVS_cylinder("cyl", r, h, 8, 2, 0), 42, 45, 144, 2, {1}, {-r, 0, -r, r, h, r}},
        // Each pole is drawn once per segment.
        {"sphere", RAVS_sphere("ball", r, 8, 4, 0), 26, 43, 144, 8, {1}, {-r, -r, -r, r, r, r}},
        {"strip", RAVS_strip("strip", 10, 1, 5, 0), 12, 12, 30, 1, {1}, {0, 0, -0.5f, 10, 0, 0.5f}},
        // The ends weigh one node each; the rings between blend both.
        {"skinned", RAVS_skinnedCylinder("bar", r, h, 8, 2, 1, 2, 0), 42, 45, 144, 2, {1, 2}, {-r, 0, -r, r, h, r}},
    };
    for (const Primitive &p : primitives) {
        RavFile file = oneMeshFile(p.mesh, 2);
        file.models[0] = RAVS_bar("model", h);
        ModelImage image(file);
        ASSERT_NE(image.file(), nullptr) << p.name << " " << image.error();
        const MeshRecordView &mesh = image.file()->meshes[0];
        EXPECT_STREQ(mesh.name, p.mesh.name.c_str());
        EXPECT_EQ(mesh.sets[0].vertexCount, p.sources) << p.name;
        EXPECT_EQ(mesh.sets[0].outputCount, p.outputs) << p.name;
        ASSERT_EQ(mesh.groups.size(), 1u);
        EXPECT_EQ(mesh.groups[0].indexCount, p.indexes) << p.name;
        std::array<float, 6> box = boxOf(mesh.box);
        for (int j = 0; j < 6; j++)
            EXPECT_NEAR(box[j], p.box[j], 1e-5) << p.name << " box " << j;
        Program program = readProgram(mesh);
        EXPECT_EQ(program.ops, p.ops) << p.name;
        EXPECT_EQ(program.sources, p.sources) << p.name;
        EXPECT_EQ(program.outputs, p.outputs) << p.name;
        EXPECT_EQ(program.copies, p.copies) << p.name;
        EXPECT_NE(mesh.materials, nullptr) << p.name;
        EXPECT_NE(mesh.sets[0].uvs, nullptr) << p.name;
    }
}

// Vertices with the same weights share a sub: a skinned cylinder of two
// rings has the lower end on node 1, the middle blended, the upper on node 2.
TEST(RavShapes, SkinnedVerticesAreGroupedByNodesAndWeights)
{
    RavFile file = oneMeshFile(RAVS_skinnedCylinder("bar", 1, 4, 6, 2, 1, 2, 0));
    file.models[0] = RAVS_bar("model", 4);
    ModelImage image(file);
    ASSERT_NE(image.file(), nullptr);
    const MeshRecordView &mesh = image.file()->meshes[0];
    Program program = readProgram(mesh);
    EXPECT_EQ(program.tuples, (std::vector<std::vector<uint8_t>>{{1}, {2}, {1, 2}}));
    ASSERT_EQ(program.weights, 1u);
    EXPECT_FLOAT_EQ(r3d::f32(mesh.weights), 0.5f);
    EXPECT_EQ(mesh.nodesNeeded, 3u);
    ASSERT_EQ(mesh.nodeUseCount, 2u);
    EXPECT_EQ(r3d::u16(mesh.nodeUse), 1);
    EXPECT_EQ(r3d::u16(mesh.nodeUse + 2), 2);
}

// Counts past 255 start a new sub; triangles follow the vertices' new order.
TEST(RavShapes, LongRunsAreCutAndTrianglesRenumbered)
{
    RavMesh strip = RAVS_strip("long", 100, 1, 300, 0);
    RavFile file = oneMeshFile(strip);
    ModelImage image(file);
    ASSERT_NE(image.file(), nullptr);
    const MeshRecordView &mesh = image.file()->meshes[0];
    Program program = readProgram(mesh);
    EXPECT_EQ(program.sources, 602u);
    EXPECT_EQ(program.tuples.size(), 3u); // 255 + 255 + 92
    // Every triangle keeps its corners' positions.
    const ModelSetView &set = mesh.sets[0];
    std::map<uint32_t, std::array<float, 3>> drawn;
    const uint8_t *pos = set.positions;
    for (uint32_t v = 0; v < set.vertexCount; v++, pos += 12)
        drawn[v] = {r3d::f32(pos), r3d::f32(pos + 4), r3d::f32(pos + 8)};
    const std::vector<uint32_t> &before = strip.groups[0].indexes;
    for (size_t i = 0; i < before.size(); i++) {
        uint32_t now = r3d::u16(mesh.groups[0].indexes + 2 * i);
        EXPECT_EQ(drawn[now], strip.vertices[strip.outputs[before[i]].vertex].position) << i;
    }
}

TEST(RavWriter, RefusesWhatTheFileCannotHold)
{
    struct Case {
        const char *what;
        void (*spoil)(RavFile *);
        const char *reason;
    } cases[] = {
        {"no nodes", [](RavFile *f) { f->meshes[0].vertices[0].influences.clear(); }, "1 to 4 nodes"},
        {"five nodes",
         [](RavFile *f) { f->meshes[0].vertices[0].influences = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}; },
         "1 to 4 nodes"},
        {"a bad output", [](RavFile *f) { f->meshes[0].outputs[0].vertex = 1000; }, "names no source"},
        {"a bad index", [](RavFile *f) { f->meshes[0].groups[0].indexes[0] = 1000; }, "names no output"},
        {"a bad material", [](RavFile *f) { f->meshes[0].outputs[0].material = 9; }, "material"},
        {"half a triangle", [](RavFile *f) { f->meshes[0].groups[0].indexes.pop_back(); }, "whole triangles"},
        {"a short key", [](RavFile *f) { f->meshes[0].keys = {{{0, 0, 0}}}; }, "key set"},
    };
    for (const Case &c : cases) {
        RavFile file = oneMeshFile(RAVS_box("box", {1, 1, 1}, 0));
        c.spoil(&file);
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(RAVW_write(file, &out, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

} // namespace
