// The vertex pipeline: runs and copies, skinning, clip codes, lighting and
// the lit tables, prelighting, depth bias, the single-colour and motion
// kernels, and morphing.
#include "game/present/r3d/vertex.h"

#include "game/present/r3d/r3dcore.h"
#include "game/present/r3d/vertexkernel.h"
#include "tests/game/present/r3d/r3dframe.h"
#include "tools/zantdata/players/playermodels.h"
#include "tools/zantdata/players/skeleton.h"

#include <cmath>

namespace {

using R3dVertices = R3dFrame;

// A mesh of five source vertices on node 0: two drawn once, three drawn
// three times (each copy its own colour).
RavMesh runs()
{
    // The outputs come to 2 * 1 + 3 * 3 = 11. A colour holds the source vertex in bits 8-15 and
    // the copy in bits 0-7, so a test can tell from the colour alone which source and copy a
    // written vertex came from.
    RavMesh m;
    m.name = "runs";
    m.groups.resize(1);
    for (uint32_t v = 0; v < 5; v++) {
        m.vertices.push_back({{(float)v, 0, 0}, {0, 0, -1}, {{0, 1}}});
        for (uint32_t c = 0; c < (v < 2 ? 1u : 3u); c++)
            m.outputs.push_back({v, 0, 0, 0xFF000000u | (v << 8 | c), (uint8_t)c});
    }
    // One triangle is enough, as the tests read the written vertices and not what is drawn from
    // them.
    m.groups[0].indexes = {0, 1, 2};
    // More than one colour makes the kernel copy a colour for each output vertex. A count of 1
    // would choose the single-colour kernel tested further down.
    m.colours = 2;
    return m;
}

RenderMesh *meshOf(RenderInstance *i)
{
    // Takes for granted that the instance has a first level with at least one mesh.
    return i->lods[0].meshes[0];
}

// Visibility and node matrices as drawing makes them, then the transform.
uint8_t transform(RenderInstance *i, uint8_t incoming = 1, bool motion = false)
{
    // The order matters: the transform reads i->world, which the node matrices step fills for the
    // chosen level. The tests go through these calls directly, so no layer or frame is needed to
    // get vertices.
    r3d::instanceVisibility(i);
    r3d::nodeMatrices(i, i->lods[0]);
    return r3d::transformMesh(meshOf(i), i->world.data(), incoming, motion);
}

const std::vector<BlinthVertex> &vertices(RenderInstance *i)
{
    // A reference to the live buffer: another transform of the same mesh overwrites it, so a test
    // that compares before and after has to copy what it needs first.
    return meshOf(i)->buffer->buffer->vertices;
}

TEST_F(R3dVertices, ASubOfRunsTwoNoneAndThreeWritesElevenVertices)
{
    scene(1, 1, 0);
    RavFile rav = oneMeshFile(runs(), 3);
    ModelFile *file = open(rav);
    const uint8_t *program = file->meshes[0].program;
    // op 1, one group, one sub on node 0: total 5, runs 2, 0, 3.
    EXPECT_EQ(std::vector<uint8_t>(program, program + 9), (std::vector<uint8_t>{1, 1, 1, 0, 5, 2, 0, 3, 0}));
    RenderInstance *i = place(file, 0, 0, 10);
    R3D_finishLoading();
    transform(i);
    const std::vector<BlinthVertex> &v = vertices(i);
    // The buffer may be larger than the mesh needs, so only a lower bound is checked. The
    // assertion is fatal because the loop below indexes eleven vertices.
    ASSERT_GE(v.size(), 11u);
    const float x[11] = {0, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    const float sx = R3D_projection()->sx, cx = R3D_projection()->cx;
    for (int k = 0; k < 11; k++) {
        // The instance is 10 ahead, so a source at x lands at cx + x * sx / 10. The three copies
        // of a source share one position.
        EXPECT_FLOAT_EQ(v[k].x, cx + x[k] * sx / 10) << k;
        // Each copy its own colour: vertex in bits 8-15, copy in 0-7.
        uint32_t copy = k < 2 ? 0 : (uint32_t)(k - 2) % 3;
        // For k = 7 the copy is (7 - 2) % 3 = 2 and the source is 3, so the colour ends in 0x0302.
        EXPECT_EQ(v[k].colour, 0xFF000000u | (uint32_t)x[k] << 8 | copy) << k;
    }
}

// The middle ring of a bar blended half and half between its two bones
// sits at the element-wise blend of their matrices.
TEST_F(R3dVertices, TheMiddleRingOfABentBarIsAtTheBlendOfItsBones)
{
    scene();
    RavFile rav = oneMeshFile(RAVS_skinnedCylinder("bar", 0.5f, 4, 8, 2, 1, 2, 0));
    rav.models[0] = RAVS_bar("bar", 4);
    RenderInstance *i = place(open(rav), 0, -2, 20);
    // A quarter turn of the upper bone about z. The lower bone stays upright, so the two matrices
    // differ clearly and a wrong blend shows.
    R3D_setNodeRotation(i, 2, 0, 0, 3.14159265f / 2);
    transform(i);
    const Matrix34 &a = i->world[1], &b = i->world[2];
    Matrix34 blend;
    for (int j = 0; j < 12; j++)
        blend.m[j] = b.m[j] + 0.5f * (a.m[j] - b.m[j]);
    // Through the same projection as the kernel.
    const MeshRecordView &record = *meshOf(i)->record;
    const RenderProjection &p = *R3D_projection();
    const uint8_t *pos = record.sets[0].positions;
    const BlinthVertex *out = vertices(i).data();
    std::vector<uint32_t> copies; // per source vertex, in program order
    // The walk's second callback gets the number of copies per source and how many sources in a
    // row have it. Two sources drawn once and three drawn three times would come as (1, 2) and (3,
    // 3) and unfold to 1, 1, 3, 3, 3.
    r3d::walk(
        record, [](uint32_t, const uint8_t *, const uint8_t *) {},
        [&](uint32_t k, uint32_t length) { copies.insert(copies.end(), length, k); });
    // One entry for each source vertex, or the loop below would read past the end of copies.
    ASSERT_EQ(copies.size(), record.sets[0].vertexCount);
    int checked[3] = {0, 0, 0};
    // Three cursors move together: s by one source, pos by the 12 bytes of three floats, and o by
    // the number of copies, so out[o] is the first copy of source s. The step o += copies[s] has
    // to come before s++, or it would add the next source's count.
    for (uint32_t s = 0, o = 0; s < record.sets[0].vertexCount; o += copies[s], s++, pos += 12) {
        float q[3] = {r3d::f32(pos), r3d::f32(pos + 4), r3d::f32(pos + 8)};
        // The end rings lie at exactly y = 0 and y = 4 and follow one bone each. Any other height
        // is taken to be the blended ring.
        const Matrix34 &m = q[1] == 0 ? a : q[1] == 4 ? b : blend;
        float v[3];
        for (int j = 0; j < 3; j++)
            v[j] = q[0] * m.m[j] + q[1] * m.m[3 + j] + q[2] * m.m[6 + j] + m.m[9 + j];
        const BlinthVertex &got = out[o];
        EXPECT_NEAR(got.x, p.cx + v[0] * p.sx / v[2], 1e-3) << s;
        // Minus for y, because the view's y points up and the screen's points down.
        EXPECT_NEAR(got.y, p.cy - v[1] * p.sy / v[2], 1e-3) << s;
        EXPECT_NEAR(got.w, 1 / v[2], 1e-6) << s;
        checked[q[1] == 0 ? 0 : q[1] == 4 ? 2 : 1]++;
    }
    // Without this the test would also pass on a cylinder that had no blended vertices.
    EXPECT_GT(checked[1], 0);
    // The bend moved the top ring: bone 2 turned 90 degrees about the middle.
    EXPECT_NEAR(b.m[9], 2, 1e-4);
    // The matrix takes rest positions, so its translation is where the model's origin goes. From
    // the joint at height 2 the origin lies at (0, -2), which the quarter turn makes (2, 0). The
    // instance's y of -2 puts the joint itself at height 0, which leaves (2, 0).
    EXPECT_NEAR(b.m[10], 0, 1e-4);
}

TEST_F(R3dVertices, ClipCodesFollowTheScreenAndTheNearPlane)
{
    scene();
    RavMesh m = runs();
    // The first two sources have one output each, so cutting both lists to two keeps them matched.
    // The triangle then has to repeat vertex 1, as vertex 2 is gone.
    m.outputs.resize(2);
    m.vertices.resize(2);
    m.groups[0].indexes = {0, 1, 1};
    RenderInstance *i = place(open(oneMeshFile(m)), 0, 0, 10);
    struct Case {
        float x, y, z;
        uint8_t code;
    } cases[] = {
        {0, 0, 10, 0},      {-100, 0, 10, 0x10}, {100, 0, 10, 0x20}, {0, 100, 10, 0x04}, {0, -100, 10, 0x08},
        {0, 0, 0.0005f, 0x01}, {0, 0, 70000, 0x02},
        {0, 0, -10, 0x3D}, // behind the eye in the middle of the screen
    };
    // One bit for each plane: 0x01 near, 0x02 far, 0x04 above, 0x08 below, 0x10 left, 0x20 right.
    // A point behind the eye gets near and all four sides, 0x01 + 0x3C = 0x3D, so it is outside
    // even when its division by z would land on the screen.
    for (const Case &c : cases) {
        Matrix34 at = *R3D_identity();
        at.m[9] = c.x;
        at.m[10] = c.y;
        at.m[11] = c.z;
        // Vertex 0 is at the mesh's origin, so the node's translation is that vertex's own
        // position in the view. The matrix replaces the one the instance was placed with.
        R3D_setNodeMatrix(i, 0, &at);
        // Marks the visibility as not worked out. No frame passes between the cases, so a current
        // stamp would let the previous case's result stand.
        i->visStamp = R3D_NOSTAMP;
        transform(i);
        EXPECT_EQ(meshOf(i)->buffer->buffer->codes[0], c.code) << c.x << ", " << c.y << ", " << c.z;
    }
}

struct Lit {
    RenderInstance *instance;
    RenderLight *light;
};

// A file of one white material (scale 100, base 50, 60, 70) and one mesh
// whose normals face the three axes.
class R3dLighting : public R3dFrame {
protected:
    Lit litScene()
    {
        scene();
        RavMesh m;
        m.name = "lit";
        m.groups.resize(1);
        const std::array<float, 3> normals[3] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}};
        for (uint32_t v = 0; v < 3; v++) {
            // The normals face the camera, sideways and away. Against a light toward the camera
            // their products are 1, 0 and -1, which covers lit, the exact edge and unlit.
            m.vertices.push_back({{(float)v, 0, 0}, normals[v], {{0, 1}}});
            // One output for each source, so vertex v of the buffer is source v and its normal.
            m.outputs.push_back({v});
        }
        m.groups[0].indexes = {0, 1, 2};
        RavFile rav = oneMeshFile(m);
        rav.materials = {{{100, 100, 100}, 50, 60, 70, 0x80}};
        Lit l{place(open(rav), 0, 0, 10), R3D_createLight()};
        R3D_setLightDirection(l.light, 0, 0, -1); // toward the camera
        // The ambient light adds to the material's base: 50, 60, 70 become 55, 65, 75, the colour
        // of an unlit vertex.
        R3D_setLightAmbient(l.light, 5, 5, 5);
        // A light has no effect on an instance until it is added to it.
        R3D_addLight(l.light, l.instance);
        return l;
    }
};

TEST_F(R3dLighting, NormalsTowardTheLightAreLitAndTheRestUnlit)
{
    Lit l = litScene();
    // The lighting uses the light's direction in view space. No frame is rendered here to bring it
    // up to date, so it is done by hand, and before the transform reads it.
    r3d::updateLightViews();
    transform(l.instance);
    const std::vector<BlinthVertex> &v = vertices(l.instance);
    EXPECT_EQ(v[0].colour, 0x80000000u | 155u << 16 | 165u << 8 | 175u); // d = 1: 100 + 55, 65, 75
    EXPECT_EQ(v[1].colour, 0x80000000u | 55u << 16 | 65u << 8 | 75u);    // d exactly 0: unlit
    EXPECT_EQ(v[2].colour, 0x80000000u | 55u << 16 | 65u << 8 | 75u);    // facing away
}

TEST_F(R3dLighting, TheGridShadesTheLitColoursTowardItsShadow)
{
    Lit l = litScene();
    const uint8_t cells[1] = {0};
    R3D_setLightGrid(l.light, 1, 1, cells);
    R3D_placeLightGrid(l.light, -100, -100, 200, 200);
    // The first three scale the light's colour in full shadow, and the last three take the place
    // of its ambient. In shadow red is therefore 100 * 0.5 = 50 for the scale and 50 + 20 = 70 for
    // the base, not 50 + 5 + 20.
    R3D_setLightGridColours(l.light, 0.5f, 0.25f, 0, 20, 30, 40);
    ModelBinding *b = l.instance->bindings[0];
    struct Case {
        uint8_t cell;
        float r, g, b;
        int32_t R, G, B;
    } cases[] = {{255, 100, 100, 100, 55, 65, 75}, {0, 50, 25, 0, 70, 90, 110}};
    uint32_t frame = R3D_frameCounter();
    for (const Case &c : cases) {
        // Set by hand in place of a grid lookup, so the result depends on this value alone: 255 is
        // full light, 0 full shadow.
        l.instance->gridCell = c.cell;
        // The table is made once a frame and stamped with the frame counter. The counter does not
        // move here, so without this the second case would still see the first one's colours.
        b->litStamp = R3D_NOSTAMP;
        r3d::updateLitTable(l.instance, b);
        const LitColour &lit = b->lit[0];
        EXPECT_FLOAT_EQ(lit.r, c.r);
        EXPECT_FLOAT_EQ(lit.g, c.g);
        EXPECT_FLOAT_EQ(lit.b, c.b);
        EXPECT_EQ(lit.R, c.R);
        EXPECT_EQ(lit.G, c.G);
        EXPECT_EQ(lit.B, c.B);
        EXPECT_EQ(lit.alpha, 0x80000000u);
        EXPECT_EQ(b->litStamp, frame);
    }
    // No grid at all: the light alone.
    R3D_enableLightGrid(l.light, 0);
    b->litStamp = R3D_NOSTAMP;
    // The instance's cell is still 0 from the last case, yet the base is back at 55: with the grid
    // parked, the cell is not looked at.
    r3d::updateLitTable(l.instance, b);
    EXPECT_EQ(b->lit[0].R, 55);
}

TEST_F(R3dLighting, PrelightingBakesTheLightIntoTheBuffer)
{
    Lit l = litScene();
    RenderLight *bake = R3D_createLight();
    R3D_setLightDirection(bake, 1, 0, 0);
    // Half strength: a normal straight along the light adds 100 * 0.5 = 50 to each base colour, so
    // vertex 1 goes from 50, 60, 70 to 100, 110, 120.
    R3D_setLightColour(bake, 0.5f, 0.5f, 0.5f);
    R3D_setPrelight(bake, l.instance);
    // Writes the buffer's colours by itself, with no transform before it. The scene light's
    // ambient of 5 is missing from the results, so only the prelight's own light goes in.
    R3D_prelight(l.instance);
    const std::vector<BlinthVertex> &v = vertices(l.instance);
    EXPECT_EQ(v[0].colour, 0x80000000u | 50u << 16 | 60u << 8 | 70u);    // across the light: the base
    EXPECT_EQ(v[1].colour, 0x80000000u | 100u << 16 | 110u << 8 | 120u); // along it: half the scale more
    R3D_setOption(R3D_OPTION_NOLIGHTING, 1);
    // Checks the choice of work rather than pixels: with the option set, the light job must be
    // absent from the mask.
    EXPECT_EQ(r3d::transformJobs(meshOf(l.instance), 2, false) & R3D_JOB_LIGHT, 0u);
}

TEST_F(R3dVertices, ADepthBiasOf32768MovesEveryDepthByOne)
{
    scene();
    RenderInstance *i = place(open(squareFile()), 0, 0, 10);
    transform(i, 2);
    // A copy of the depths, since the second transform writes to the same buffer.
    std::vector<float> before;
    for (const BlinthVertex &v : vertices(i))
        before.push_back(v.z);
    RenderStateBlock bias;
    // A bias is counted in units of 1 / 32768 of the depth range, so this value shifts a depth by
    // exactly 1.
    R3D_setState(&bias, R3D_CORE + R3D_STATE_DEPTHBIAS, 32768);
    R3D_applyStates(&bias);
    transform(i, 2);
    // Applying a block exchanges its values with the cache's, so the second call puts the old bias
    // back. Calls have to come in pairs or the bias would leak into later tests.
    R3D_applyStates(&bias);
    for (size_t k = 0; k < before.size(); k++)
        EXPECT_FLOAT_EQ(vertices(i)[k].z, before[k] + 1.0f);
}

// The kernels the table leaves empty: one colour for all, and motion with
// copied colours.
TEST_F(R3dVertices, TheSingleColourAndMotionWithColoursAreWritten)
{
    scene(1, 1, 0);
    RavFile rav = squareFile(0x40302010u);
    // A count of 1 is what turns the colour-copying job into the single-colour one, as the job
    // mask below shows.
    rav.meshes[0].colours = 1;
    RenderInstance *single = place(open(rav), 0, 0, 10), *moving = place(open(squareFile(0x11223344u)), 0, 0, 10);
    R3D_finishLoading();
    EXPECT_EQ(r3d::transformJobs(meshOf(single), 2, false), (uint32_t)(R3D_JOB_SINGLE | R3D_JOB_UVS));
    transform(single, 2);
    for (uint32_t k = 0; k < 4; k++)
        EXPECT_EQ(vertices(single)[k].colour, 0x40302010u);

    EXPECT_EQ(r3d::transformJobs(meshOf(moving), 2, true), (uint32_t)(R3D_JOB_MOTION | R3D_JOB_COLOURS | R3D_JOB_UVS));
    RenderStateBlock strength;
    R3D_setStatef(&strength, R3D_CORE + R3D_STATE_TRAILSTRENGTH, 0.5f);
    R3D_applyStates(&strength);
    // A plain transform first: it leaves the old screen positions in the buffer, and the motion
    // kernel measures from them.
    transform(moving, 2);
    float x0 = vertices(moving)[0].x;
    Matrix34 at = *R3D_identity();
    // The new matrix replaces the placement at depth 10, so the depth has to be given again. Only
    // x changes, by 1.
    at.m[9] = 1;
    at.m[11] = 10;
    R3D_setNodeMatrix(moving, 0, &at);
    moving->visStamp = R3D_NOSTAMP;
    transform(moving, 2, true);
    R3D_applyStates(&strength);
    const VertexBuffer &b = *meshOf(moving)->buffer->buffer;
    // Old minus new, scaled by the trail strength. Moving one unit right at depth 10 shifts the
    // vertex by sx / 10 on screen, so the delta is -0.5 * sx / 10: it points back along the path.
    EXPECT_FLOAT_EQ(b.deltas[0], (x0 - b.vertices[0].x) * 0.5f);
    EXPECT_EQ(b.vertices[0].colour, 0xFF223344u); // copied, then made opaque
}

class R3dMorph : public R3dFrame {
protected:
    // Sets whose every position is (k, k, k) for set k; set 0 at 10.
    RenderInstance *morphing(uint32_t sets)
    {
        scene();
        RavMesh m = runs();
        // The base set is put at 10, away from every key, so a result of 10 would mean that the
        // base was shown instead of a key.
        for (RavVertex &v : m.vertices)
            v.position = {10, 10, 10};
        for (uint32_t k = 1; k < sets; k++)
            m.keys.push_back(std::vector<std::array<float, 3>>(m.vertices.size(), {(float)k, (float)k, (float)k}));
        return place(open(oneMeshFile(m, 3)), 0, 0, 10);
    }
    float morphAt(RenderInstance *i, float time, float rate, float phase, bool bounce)
    {
        // Rate, phase and bounce are read from the state cache, so the block is applied around the
        // step and taken off again. The return value is the x of the first drawn vertex. As each
        // key k holds k everywhere, that number is the key position itself.
        RenderStateBlock b;
        R3D_setStatef(&b, R3D_CORE + R3D_STATE_MORPHRATE, rate);
        R3D_setStatef(&b, R3D_CORE + R3D_STATE_MORPHPHASE, phase);
        R3D_setState(&b, R3D_CORE + R3D_STATE_MORPHBOUNCE, bounce);
        R3D_setTime(time);
        R3D_applyStates(&b);
        r3d::morphStep(meshOf(i)->record);
        R3D_applyStates(&b);
        return meshOf(i)->record->drawn[0];
    }
};

TEST_F(R3dMorph, TheKeyPositionFollowsTheTimeLoopingOrBackAndForth)
{
    RenderInstance *four = morphing(4);
    struct Case {
        float time, rate, phase;
        bool bounce;
        float key;
    } cases[] = {
        {2.5f, 1, 0, false, 1.5f}, // 2.5 mod 2 = 0.5, + 1
        {3.5f, 1, 0, true, 1.5f},  // 3.5 mod 4 = 3.5 >= 2: 4 - 3.5 = 0.5, + 1
        {1, 1, 0, false, 2},       // exactly a key: copied
        {-0.5f, 1, 0, false, 2.5f}, // floored: -0.5 mod 2 = 1.5
        {0, 2, 0.25f, true, 1.25f},
    };
    // Four sets give keys 1 to 3, a span of 2, and bouncing takes twice that. The position is time
    // * rate + phase, then wrapped: the last case is 0 * 2 + 0.25 = 0.25, plus 1. Were the phase
    // scaled by the rate as well, it would be 1.5.
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(morphAt(four, c.time, c.rate, c.phase, c.bounce), c.key) << c.time;
    // The file's own set 0 is not written.
    EXPECT_EQ(r3d::f32(meshOf(four)->record->sets[0].positions), 10.0f);
}

TEST_F(R3dMorph, TwoSetsShowTheirOneKey)
{
    RenderInstance *two = morphing(2);
    // With a single key the span is 0, and a remainder by 0 would be no number. The key has to be
    // shown at any time, looping or bouncing.
    EXPECT_FLOAT_EQ(morphAt(two, 7.3f, 1, 0, false), 1);
    EXPECT_FLOAT_EQ(morphAt(two, 7.3f, 1, 0, true), 1);
}

// The drawn positions are what a caller reads and moves, and what is drawn.
TEST_F(R3dMorph, TheGroupsVerticesAreTheDrawnPositions)
{
    scene();
    ModelFile *file = open(squareFile());
    RenderInstance *i = R3D_createInstance(file, "", 0, 0, 0, 0);
    MeshGroup *group = R3D_addMeshes(file, "", i, 0, 0);
    float *positions;
    const float *normals;
    // Hands out pointers into the mesh's drawn data and returns the vertex count, so writes
    // through positions change what the next transform reads.
    ASSERT_EQ(R3D_getGroupVertices(group, &positions, &normals), 4u);
    EXPECT_EQ(normals[2], -1.0f);
    for (int k = 0; k < 4; k++)
        positions[3 * k + 2] += 10;
    Matrix34 at = *R3D_identity();
    // The node sits at the eye, so the depth comes only from the 10 added to the positions: w = 1
    // / 10. Had the write gone to a copy, the depth would still be 0.
    R3D_setNodeMatrix(i, 0, &at);
    transform(i, 1);
    EXPECT_FLOAT_EQ(vertices(i)[0].w, 0.1f);
}

} // namespace

// The builder's player parts at every level, hung on its body with the
// chest, left elbow and both knees bent: every output vertex lands where the
// builder's own weights and nodes put it.
TEST_F(R3dVertices, ABentPlayerDrawsEachVertexWhereItsBonesPutIt)
{
    PlayerSkeleton s;
    std::string error;
    ASSERT_TRUE(PSKEL_loadDefault(&s, &error)) << error;
    scene();
    RavFile body = PLAYERS_body(s, 0);
    std::vector<RavFile> parts;
    // Four parts for each of the four levels. All of them are collected before any address is
    // taken, because sources below points into these files and a growing vector would move them.
    for (int32_t d = 0; d < 4; d++) {
        parts.push_back(PLAYERS_body(s, d));
        parts.push_back(PLAYERS_arms(s, d));
        parts.push_back(PLAYERS_head(s, d, 1));
        parts.push_back(PLAYERS_hair(s, d, 0));
    }
    ModelFile *file = open(body);
    ASSERT_NE(file, nullptr);
    RenderInstance *i = place(file, 0, -50, 300);
    // The body's own meshes come first and added ones follow in the order they are added, so mesh
    // first + k belongs to sources[k]. The assertion further down checks the count this pairing
    // rests on.
    size_t first = i->lods[0].meshes.size();
    std::vector<const RavMesh *> sources;
    for (const RavFile &part : parts) {
        ModelFile *f = open(part);
        ASSERT_NE(f, nullptr);
        R3D_addMeshes(f, "", i, 0, 0);
        for (const RavMesh &m : part.meshes)
            sources.push_back(&m);
    }
    ASSERT_EQ(i->lods[0].meshes.size(), first + sources.size());
    R3D_finishLoading();
    // Sixteen floats for each of the nodes 1 to 37. Node 0 is left out, so node n starts at 16 *
    // (n - 1).
    std::vector<float> locals(37 * 16);
    for (int32_t n = 1; n < PSKEL_NODES; n++)
        std::copy(s.local[(size_t)n].begin(), s.local[(size_t)n].end(), locals.begin() + 16 * (n - 1));
    // 45 degrees about each bent bone's own z axis.
    const float q[4] = {0, 0, 0.38268343f, 0.92387953f}, none[3] = {0, 0, 0};
    // The quaternion holds the sine and cosine of half the angle, 22.5 degrees, with the axis
    // along z.
    for (int32_t node : {2, 7, 14, 18}) {
        float *m = locals.data() + 16 * (node - 1);
        PskelMatrix rest;
        std::copy(m, m + 16, rest.begin());
        PskelMatrix turned = rest;
        // The joint's offset is taken out before the product and put back after it, so the bone
        // turns about its own joint and the joint stays where its parent holds it.
        turned[12] = turned[13] = turned[14] = 0;
        turned = PSKEL_product(PSKEL_boneMatrix(q, none), turned);
        turned[12] = rest[12], turned[13] = rest[13], turned[14] = rest[14];
        std::copy(turned.begin(), turned.end(), m);
    }
    R3D_setNodeMatrices(i, 1, 37, locals.data());
    // Works out the node matrices once for the instance. The added meshes are then transformed one
    // by one in the loop, all from these same matrices.
    transform(i);
    const Matrix34 *world = i->world.data();
    const RenderProjection &p = *R3D_projection();
    for (size_t k = 0; k < sources.size(); k++) {
        RenderMesh *mesh = i->lods[0].meshes[first + k];
        r3d::transformMesh(mesh, world, 1, false);
        const MeshRecordView &record = *mesh->record;
        const uint8_t *pos = record.sets[0].positions;
        const BlinthVertex *out = mesh->buffer->buffer->vertices.data();
        std::vector<uint32_t> copies;
        r3d::walk(
            record, [](uint32_t, const uint8_t *, const uint8_t *) {},
            [&](uint32_t c, uint32_t length) { copies.insert(copies.end(), length, c); });
        int32_t off = 0;
        for (uint32_t sv = 0, o = 0; sv < record.sets[0].vertexCount; o += copies[sv], sv++, pos += 12) {
            float v[3] = {r3d::f32(pos), r3d::f32(pos + 4), r3d::f32(pos + 8)};
            const RavVertex *source = nullptr;
            // The record keeps no link to the builder's vertex, so it is found by its exact
            // position. If several share a position the last one is used, which is right only
            // while they have the same influences.
            for (const RavVertex &c : sources[k]->vertices)
                if (c.position[0] == v[0] && c.position[1] == v[1] && c.position[2] == v[2])
                    source = &c;
            ASSERT_NE(source, nullptr);
            float e[3] = {0, 0, 0}, sum = 0;
            for (const RavInfluence &inf : source->influences)
                sum += inf.weight;
            // Each bone moves the rest position by its own matrix, and the results are averaged.
            // Dividing by the sum means the builder's weights need not add up to 1.
            for (const RavInfluence &inf : source->influences) {
                const Matrix34 &m = world[inf.node];
                for (int j = 0; j < 3; j++)
                    e[j] += inf.weight / sum * (v[0] * m.m[j] + v[1] * m.m[3 + j] + v[2] * m.m[6 + j] + m.m[9 + j]);
            }
            float x = p.cx + e[0] * p.sx / e[2], y = p.cy - e[1] * p.sy / e[2];
            // A twentieth of a pixel leaves room for rounding in the stored weights and the
            // blended matrices. Misses are counted, so a bad mesh gives one failure with its name
            // rather than one for each vertex.
            if (std::fabs(out[o].x - x) > 0.05f || std::fabs(out[o].y - y) > 0.05f)
                off++;
        }
        EXPECT_EQ(off, 0) << k << " " << sources[k]->name;
    }
}
