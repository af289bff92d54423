// The clip pipeline: outcodes, trivial reject and accept, mesh batching and
// its flush rules, strips, index slots, quads, the submission overrides and
// lines. Call counts come from the recording stub driver, vertices from
// recorders installed as the submission functions.
#include "engine/clip/clip.h"

#include "engine/clip/clipwork.h"
#include "tests/engine/clip/cliprecorder.h"
#include "tests/support/env_value.h"
#include "tests/support/refz_driver.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Feeds hand-made vertices and outcodes to the clip pipeline and checks what it submits. Tests on
// the Clip fixture read the submissions from the shared list behind clipcalls(), which grows until
// it is cleared, so tests with several steps clear it in between. Tests on ClipDriver put the
// default submission back and compare the stub driver's text log instead, which also shows state
// changes and batch sizes. Both planes are given as rhw, the reciprocal of distance, so the near
// plane has the larger value: 1.0 is distance 1 and 0.01 is distance 100.
constexpr float NEAR_RHW = 1.0f, FAR_RHW = 0.01f;

// The pipeline's settings are global, so they are reset on both sides of a test. resetclip()
// leaves the view alone, which is why SetUp sets it each time; the recorders go in last because
// resetclip() removes them.
class Clip : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetclip();
        CLIP_setview(0, 0, 640, 480, NEAR_RHW, FAR_RHW);
        recordclipcalls();
    }
    void TearDown() override { resetclip(); }
};

// Inside the view, in front of the near plane.
BlinthVertex inside(float x, float y, uint32_t colour = 0xFFFFFFFFu)
{
    // Depth 0.5 and rhw 0.5 lie between the planes, so x and y alone decide whether such a vertex
    // is outside. They may well be off the view, as many callers pass negative ones.
    return clipvertex(x, y, 0.5f, 0.5f, colour);
}

uint8_t outcode(const BlinthVertex &v)
{
    // The odd starting value makes a call that writes no code fail the comparison, where a
    // starting 0 would pass for "inside".
    uint8_t code = 0xEE;
    CLIP_outcode(&v, &code);
    return code;
}

struct OutcodeCase {
    const char *what;
    BlinthVertex v;
    // The codes expected from CLIP_outcode, CLIP_outcode2d, CLIP_outcodez and CLIP_outcodenear, in
    // that order.
    uint8_t full, twod, z, nearonly;
};

TEST_F(Clip, OutcodesCompareTheFloatsBitPatterns)
{
    const float negzero = std::bit_cast<float>(0x80000000u);
    // The full code takes near and far from rhw, while the z and near-only codes take them from
    // depth: depth 1.5 with rhw 2.0 is near to the first and far to CLIP_outcodez. A depth bit
    // from CLIP_outcodez also replaces the edge bits, so x -5 at depth -0.25 gives CLIP_NEAR
    // alone. With a negative rhw the full code's edge tests turn round: a vertex inside gets all
    // four edge bits (0x3D), and one at x -5 lacks just the left one, 0x10 (0x2D).
    const OutcodeCase cases[] = {
        {"inside", clipvertex(320, 240, 0.5f, 0.5f), 0, 0, 0, 0},
        {"on the edges", clipvertex(640, 480, 0.5f, 0.5f), 0, 0, 0, 0},
        {"left and above", clipvertex(-1, -1, 0.5f, 0.5f), 0x14, 0x14, 0x14, 0},
        {"right and below", clipvertex(641, 481, 0.5f, 0.5f), 0x28, 0x28, 0x28, 0},
        {"-0.0 counts as below 0", clipvertex(negzero, negzero, 0.5f, 0.5f), 0x14, 0x14, 0x14, 0},
        {"nearer than the near plane", clipvertex(320, 240, 0.5f, 1.5f), CLIP_NEAR, 0, 0, 0},
        {"at the near plane", clipvertex(320, 240, 0.5f, 1.0f), 0, 0, 0, 0},
        {"beyond the far plane", clipvertex(320, 240, 1.0f, 0.005f), CLIP_FAR, 0, CLIP_FAR, 0},
        {"near wins over far", clipvertex(320, 240, 1.5f, 2.0f), CLIP_NEAR, 0, CLIP_FAR, 0},
        {"behind the eye: edges inverted", clipvertex(-5, 240, 0.5f, -2.0f), 0x2D, CLIP_LEFT, CLIP_LEFT, 0},
        {"behind the eye, inside", clipvertex(320, 240, 0.5f, -0.5f), 0x3D, 0, 0, 0},
        {"negative depth", clipvertex(-5, 240, -0.25f, 0.5f), CLIP_LEFT, CLIP_LEFT, CLIP_NEAR, CLIP_NEAR},
        {"depth -0.0", clipvertex(320, 240, negzero, 0.5f), 0, 0, CLIP_NEAR, CLIP_NEAR},
    };
    for (const OutcodeCase &c : cases) {
        uint8_t twod = 0xEE, z = 0xEE, nearonly = 0xEE;
        CLIP_outcode2d(&c.v, &twod);
        CLIP_outcodez(&c.v, &z);
        CLIP_outcodenear(&c.v, &nearonly);
        EXPECT_EQ(outcode(c.v), c.full) << c.what;
        EXPECT_EQ(twod, c.twod) << c.what;
        EXPECT_EQ(z, c.z) << c.what;
        EXPECT_EQ(nearonly, c.nearonly) << c.what;
    }
}

TEST_F(Clip, SetUpStoresTheViewAndIgnoresValuesItDoesNotKnow)
{
    // Right is 10 + 100 and bottom 20 + 50. The rhw values are distances 2 and 8, so the depth
    // scale is 1 / (8 - 2). Powers of two keep the distances exact, which lets the test compare
    // with plain equality.
    CLIP_setview(10, 20, 100, 50, 0.5f, 0.125f);
    const ClipView *view = CLIP_view();
    EXPECT_EQ(view->right, 110.0f);
    EXPECT_EQ(view->bottom, 70.0f);
    EXPECT_EQ(view->nearDistance, 2.0f);
    EXPECT_EQ(view->depthScale, 1.0f / 6.0f);

    // The setters for mode, index size and vertex format return the value they replace, so each
    // result here is the one set before it. The accept mask follows the mode: mode 5 keeps just
    // the near bit, mode 3 keeps them all.
    EXPECT_EQ(CLIP_setmode(5), 0);
    EXPECT_EQ(CLIP_state()->acceptmask, CLIP_NEAR);
    EXPECT_EQ(CLIP_setmode(3), 5);
    EXPECT_EQ(CLIP_state()->acceptmask, 255);
    // None of these is a usable slot size, so the 4 from resetclip() must survive them all.
    for (int32_t size : {0, 3, 16, -4})
        CLIP_setindexsize(size);
    EXPECT_EQ(CLIP_state()->indexsize, 4);
    EXPECT_EQ(CLIP_setindexsize(8), 4);
    EXPECT_EQ(CLIP_state()->indexsize, 8);
    CLIP_setvertexlayout(2);
    CLIP_setvertexlayout(-1);
    EXPECT_EQ(CLIP_state()->layout, 0);
    EXPECT_EQ(CLIP_setvertexformat(0x10001), 0u);
    EXPECT_EQ(CLIP_setvertexformat(1), 0x10001u);
}

// All three vertices left of the view: skipped by the mesh and by
// CLIP_drawtri3, but CLIP_drawtri hands it to the clipper (which copies it
// into the clip vertex buffer and then draws nothing).
TEST_F(Clip, ATriangleOutsideOneEdgeReachesTheClipperOnlyThroughDrawtri)
{
    // The first x is a marker: finding -31.25 in slot 0 of the clip buffer proves that the clipper
    // copied the triangle in.
    BlinthVertex v[3] = {inside(-31.25f, 10), inside(-20, 50), inside(-10, 20)};
    uint8_t codes[3] = {CLIP_LEFT, CLIP_LEFT, CLIP_LEFT};
    const uint32_t index[3] = {0, 1, 2};
    auto reached = [] { return CLIP_state()->buffer32[0].x == -31.25f; };

    // These two calls must come before CLIP_drawtri, because the marker stays in the buffer once
    // the clipper has written it.
    CLIP_drawtrimesh(1, v, index, codes);
    CLIP_drawtri3(&v[0], &v[1], &v[2]);
    EXPECT_FALSE(reached());
    const BlinthVertex *p[3] = {&v[0], &v[1], &v[2]};
    EXPECT_EQ(CLIP_drawtri(p, codes), -1);
    EXPECT_TRUE(reached());
    EXPECT_TRUE(clipcalls().empty());
}

TEST_F(Clip, ModeFiveLeavesTheEdgesToTheDriverAndClipsTheNearPlane)
{
    CLIP_setmode(5);
    // The middle vertex is beyond the right edge at 640, but mode 5's accept mask ignores edge
    // bits. The triangle goes out as a single primitive with the caller's own pointers, not
    // copies.
    BlinthVertex right[3] = {inside(600, 100), inside(700, 200), inside(600, 300)};
    CLIP_drawtri3(&right[0], &right[1], &right[2]);
    ASSERT_EQ(clipcalls().size(), 1u);
    EXPECT_EQ(clipcalls()[0].kind, "tri");
    EXPECT_EQ(clipcalls()[0].pointers[1], &right[1]);

    clipcalls().clear();
    // One vertex has rhw 2.0, nearer than the plane at 1.0. Cutting off that corner leaves four
    // vertices, submitted as a fan of two triangles.
    BlinthVertex nearer[3] = {inside(100, 100), clipvertex(200, 100, 0, 2.0f), inside(100, 200)};
    CLIP_drawtri3(&nearer[0], &nearer[1], &nearer[2]);
    ASSERT_EQ(clipcalls().size(), 1u);
    EXPECT_EQ(clipcalls()[0].kind, "trimesh");
    EXPECT_EQ(clipcalls()[0].count, 2);
}

// A mesh of accepted triangles: n triangles over vertices 0..2 each.
struct TriMesh {
    std::vector<BlinthVertex> vertices;
    std::vector<uint32_t> indexes;
    std::vector<uint8_t> codes;
    // Vertices and codes grow together, so the returned number is valid for both arrays.
    uint32_t add(BlinthVertex v, uint8_t code)
    {
        vertices.push_back(v);
        codes.push_back(code);
        return (uint32_t)vertices.size() - 1;
    }
    void triangles(int n, uint32_t a, uint32_t b, uint32_t c)
    {
        for (int i = 0; i < n; i++)
            indexes.insert(indexes.end(), {a, b, c});
    }
    int32_t count() const { return (int32_t)indexes.size() / 3; }
};

// The base SetUp installs the recorders, so the submission is set back to null afterwards to let
// draws reach the stub. The log is cleared once the driver is open, leaving just what the test
// draws. TearDown unloads the driver before it resets the pipeline.
class ClipDriver : public Clip {
protected:
    void SetUp() override
    {
        Clip::SetUp();
        CLIP_setsubmit(nullptr);
        ASSERT_EQ(stub_.open(), 1);
        stub_.clearlog();
    }
    void TearDown() override
    {
        BLINTH_setdriver(nullptr);
        Clip::TearDown();
    }
    // Declared before stub_, so it is constructed before the stub and destroyed after it.
    EnvValue drivername_{"BLINTH_DRIVERNAME", nullptr};
    HeldStub stub_;
};

// The log expected for one mesh: state 70 is set to 4 before the draw and to the caller's index
// size after it. For 10 triangles at size 2 the lines are "setstate 70 4", "drawtrimesh 10" and
// "setstate 70 2".
std::string meshcall(const char *entry, int n, int indexsize = 4)
{
    return "setstate 70 4\n" + std::string(entry) + " " + std::to_string(n) + "\nsetstate 70 " +
           std::to_string(indexsize) + "\n";
}

TEST_F(ClipDriver, AcceptedTrianglesAreBatchedUpTo2000Numbers)
{
    TriMesh m;
    uint32_t a = m.add(inside(10, 10), 0), b = m.add(inside(20, 10), 0), c = m.add(inside(10, 20), 0);
    m.triangles(700, a, b, c);
    CLIP_drawtrimesh(m.count(), m.vertices.data(), m.indexes.data(), m.codes.data());
    // A batch holds whole triangles: 2000 / 3 gives 666, which use 1998 numbers, and 700 - 666
    // leaves 34 for the second.
    EXPECT_EQ(stub_.log(), meshcall("drawtrimesh", 666) + meshcall("drawtrimesh", 34));

    // The index size is what state 70 goes back to.
    stub_.clearlog();
    // The first 30 indexes, ten triangles, are narrowed to 16 bits. The size set next must match
    // the element type, or the slots would be read at the wrong stride. The batch still goes out
    // with 32-bit numbers.
    std::vector<uint16_t> shortindexes(m.indexes.begin(), m.indexes.begin() + 30);
    CLIP_setindexsize(2);
    CLIP_drawtrimesh(10, m.vertices.data(), shortindexes.data(), m.codes.data());
    EXPECT_EQ(stub_.log(), meshcall("drawtrimesh", 10, 2));
}

TEST_F(ClipDriver, AClippedTriangleIsDrawnBeforeTheBatchWaitingForIt)
{
    TriMesh m;
    uint32_t a = m.add(inside(10, 10), 0), b = m.add(inside(20, 10), 0), c = m.add(inside(10, 20), 0);
    uint32_t out = m.add(inside(-10, 15), CLIP_LEFT);
    m.triangles(10, a, b, c);
    // The clipped triangle does not end the batch: the ten before it and the ten after it go out
    // together as one mesh of 20, so drawing order differs from index order.
    m.triangles(1, a, out, c);
    m.triangles(10, a, b, c);
    CLIP_drawtrimesh(m.count(), m.vertices.data(), m.indexes.data(), m.codes.data());
    // The clipped triangle becomes a quad: one mesh of two.
    EXPECT_EQ(stub_.log(), meshcall("drawtrimesh", 2) + meshcall("drawtrimesh", 20));

    // More than 200 waiting are flushed first.
    stub_.clearlog();
    // The copy keeps the vertices and codes, so the numbers in a, out and c stay valid for the new
    // index list.
    TriMesh many = m;
    many.indexes.clear();
    many.triangles(201, a, b, c);
    many.triangles(1, a, out, c);
    CLIP_drawtrimesh(many.count(), many.vertices.data(), many.indexes.data(), many.codes.data());
    EXPECT_EQ(stub_.log(), meshcall("drawtrimesh", 201) + meshcall("drawtrimesh", 2));
}

TEST_F(ClipDriver, QuadMeshesDrawWholeQuadsAtOnceAndBatchTheirHalves)
{
    TriMesh m;
    uint32_t q[4] = {m.add(inside(10, 10), 0), m.add(inside(50, 10), 0), m.add(inside(50, 50), 0),
                     m.add(inside(10, 50), 0)};
    uint32_t out = m.add(inside(-20, 30), CLIP_LEFT);
    // A whole quad, then one whose first half is accepted and whose second needs clipping.
    std::vector<uint32_t> index = {q[0], q[1], q[2], q[3], q[0], q[1], q[2], out};
    CLIP_drawquadmesh(2, m.vertices.data(), index.data(), m.codes.data());
    // The clipped half is a quad (two triangles), drawn before the waiting one.
    EXPECT_EQ(stub_.log(), std::string("drawquad 10,10 0,0 50,10 0,0 50,50 0,0 10,50 0,0 ffffffff\n") +
                               meshcall("drawtrimesh", 2) + meshcall("drawtrimesh", 1));

    stub_.clearlog();
    // Unlike CLIP_drawquadmesh, this entry does not split the second quad, so no accepted half is
    // left waiting and the batch holds whole quads.
    CLIP_drawquadmesh4(2, m.vertices.data(), index.data(), m.codes.data());
    // The accepted quad is batched; the other goes to the clipper whole (a pentagon, three triangles).
    EXPECT_EQ(stub_.log(), meshcall("drawtrimesh", 3) + meshcall("drawquadmesh", 1));
}

TEST_F(ClipDriver, ReplacementsGetTheSameArgumentsAndNothingElse)
{
    recordclipcalls();
    // Entries left null go to the driver, even though a full set of recorders was installed just
    // before. The mesh must therefore reach the recorder and the quad the stub. The log has no
    // state 70 lines either, so those belong to the default mesh submission and a replacement does
    // not get them.
    ClipSubmit partial = {};
    partial.trimesh = cliprecord::trimesh;
    CLIP_setsubmit(&partial);
    TriMesh m;
    uint32_t q[4] = {m.add(inside(10, 10), 0), m.add(inside(50, 10), 0), m.add(inside(50, 50), 0),
                     m.add(inside(10, 50), 0)};
    std::vector<uint32_t> index = {q[0], q[1], q[2], q[2], q[3], q[0]};
    CLIP_drawtrimesh(2, m.vertices.data(), index.data(), m.codes.data());
    CLIP_drawquad(&m.vertices[0], &m.vertices[1], &m.vertices[2], &m.vertices[3]);
    EXPECT_EQ(stub_.log(), "drawquad 10,10 0,0 50,10 0,0 50,50 0,0 10,50 0,0 ffffffff\n");
    ASSERT_EQ(clipcalls().size(), 1u);
    EXPECT_EQ(clipcalls()[0].base, m.vertices.data());
    EXPECT_EQ(clipcalls()[0].indexes, index);
}

TEST_F(Clip, StripsKeepOneWinding)
{
    BlinthVertex v[5] = {inside(0, 0), inside(10, 0), inside(0, 10), inside(10, 10), inside(0, 20)};
    uint8_t codes[5] = {};
    const uint32_t index[5] = {0, 1, 2, 3, 4};
    CLIP_drawtristrip(0, v, index, codes);
    CLIP_drawtristrip(-3, v, index, codes);
    EXPECT_TRUE(clipcalls().empty());
    // The count is of triangles, not indexes: two triangles use the first four entries.
    CLIP_drawtristrip(2, v, index, codes);
    ASSERT_EQ(clipcalls().size(), 2u);
    EXPECT_EQ(clipcalls()[0].pointers, (std::vector<const BlinthVertex *>{&v[0], &v[1], &v[2]}));
    // The second triangle is taken backwards. In the order 1, 2, 3 it would turn the opposite way
    // from 0, 1, 2; as 3, 2, 1 both turn the same way.
    EXPECT_EQ(clipcalls()[1].pointers, (std::vector<const BlinthVertex *>{&v[3], &v[2], &v[1]}));
}

struct SlotCase {
    int32_t size;
    std::vector<uint8_t> slot; // one slot's bytes, little-endian
    uint32_t vertex;
};

TEST_F(Clip, AnIndexSlotNamesTheVertexOfItsLow16Bits)
{
    const SlotCase cases[] = {
        {1, {0xC8}, 200},
        {2, {0x70, 0x11}, 4464},
        {4, {0x70, 0x11, 0x01, 0x00}, 4464}, // 70000
        {8, {0x70, 0x11, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, 4464},
    };
    // The array has to reach past 4464, the largest number the cases resolve to. 70000 is 0x11170,
    // whose low 16 bits are 0x1170, or 4464; using the whole number would read far beyond the 5000
    // entries.
    std::vector<BlinthVertex> vertices(5000, inside(5, 5));
    std::vector<uint8_t> codes(5000, 0);
    for (const SlotCase &c : cases) {
        std::vector<uint8_t> slots;
        // The slot is repeated three times without padding to make one triangle, so a wrong stride
        // would give different numbers in the second and third corners.
        for (int i = 0; i < 3; i++)
            slots.insert(slots.end(), c.slot.begin(), c.slot.end());
        CLIP_setindexsize(c.size);
        clipcalls().clear();
        CLIP_drawtrimesh(1, vertices.data(), slots.data(), codes.data());
        CLIP_drawtris(1, vertices.data(), slots.data(), codes.data());
        ASSERT_EQ(clipcalls().size(), 2u) << c.size;
        EXPECT_EQ(clipcalls()[0].indexes, (std::vector<uint32_t>{c.vertex, c.vertex, c.vertex})) << c.size;
        EXPECT_EQ(clipcalls()[1].pointers[0], &vertices[c.vertex]) << c.size;
    }
}

TEST_F(Clip, TheLayoutSetsTheMeshStrideButNotTheOneByOneEntries)
{
    CLIP_setvertexlayout(1);
    std::vector<ClipVertex40> v(4);
    for (int i = 0; i < 4; i++)
        v[i].v = inside(10.0f * (float)i, 10);
    // The codes are passed in, not computed, so zeros have the triangle accepted whatever its
    // coordinates are. That matters for CLIP_drawtris, which reads these 40-byte vertices at the
    // wrong spacing.
    uint8_t codes[4] = {};
    const uint32_t index[3] = {1, 2, 3};
    CLIP_drawtrimesh(1, v.data(), index, codes);
    CLIP_drawtris(1, v.data(), index, codes);
    ASSERT_EQ(clipcalls().size(), 2u);
    EXPECT_EQ(clipcalls()[0].base, &v[0].v);
    // The one-by-one entry still steps by the 32-byte BlinthVertex under layout 1: index 1 gives
    // the address 32 bytes into the array, not v[1] at 40 bytes.
    EXPECT_EQ(clipcalls()[1].pointers[0], reinterpret_cast<const BlinthVertex *>(v.data()) + 1);
}

TEST_F(Clip, QuadsSplitIntoTwoTrianglesWhenTheyNeedClipping)
{
    BlinthVertex a = inside(10, 10), b = inside(50, 10), c = inside(50, 50), d = inside(10, 50), out = inside(-20, 30);
    CLIP_drawquad(&a, &b, &c, &d);
    ASSERT_EQ(clipcalls().size(), 1u);
    EXPECT_EQ(clipcalls()[0].kind, "quad");

    // (a, b, c) accepted as a triangle, (a, c, out) clipped.
    clipcalls().clear();
    CLIP_drawquad(&a, &b, &c, &out);
    ASSERT_EQ(clipcalls().size(), 2u);
    EXPECT_EQ(clipcalls()[0].pointers, (std::vector<const BlinthVertex *>{&a, &b, &c}));
    EXPECT_EQ(clipcalls()[1].kind, "trimesh");

    // All four outside one edge: nothing.
    clipcalls().clear();
    BlinthVertex l[4] = {inside(-40, 10), inside(-10, 10), inside(-10, 40), inside(-40, 40)};
    EXPECT_EQ(CLIP_drawquad(&l[0], &l[1], &l[2], &l[3]), -1);
    EXPECT_TRUE(clipcalls().empty());

    // CLIP_drawquadv rewrites entries 1 and 2 for the second triangle.
    const BlinthVertex *v[4] = {&a, &b, &c, &out};
    uint8_t codes[4] = {0, 0, 0, CLIP_LEFT};
    CLIP_drawquadv(v, codes);
    // The caller's arrays end up as a, c, out, out, and the codes move with the pointers. Code
    // that needs the original quad after the call must keep its own copy.
    EXPECT_EQ(v[1], &c);
    EXPECT_EQ(v[2], &out);
    EXPECT_EQ(codes[2], CLIP_LEFT);
}

TEST_F(Clip, TestingAQuadMeshDrawsNothingAndSaysWhetherItWould)
{
    TriMesh m;
    uint32_t q[4] = {m.add(inside(10, 10), 0), m.add(inside(50, 10), 0), m.add(inside(50, 50), 0),
                     m.add(inside(10, 50), 0)};
    uint32_t out = m.add(inside(-20, 30), CLIP_LEFT);
    uint32_t l[3] = {m.add(inside(-40, 10), CLIP_LEFT), m.add(inside(-40, 40), CLIP_LEFT),
                     m.add(inside(-30, 60), CLIP_LEFT | CLIP_BOTTOM)};
    // Off the top-left corner, yet no bit common to all three.
    uint32_t corner[3] = {m.add(inside(-10, 5), CLIP_LEFT), m.add(inside(5, -10), CLIP_TOP),
                          m.add(inside(-10, -10), CLIP_LEFT | CLIP_TOP)};
    // The results are not a plain yes or no: a quad with one accepted and one clipped half gives
    // 3, so callers should test for nonzero.
    struct Case {
        const char *what;
        std::vector<uint32_t> index;
        uint32_t result;
    } cases[] = {
        {"a whole quad", {q[0], q[1], q[2], q[3]}, 1},
        {"all outside", {l[0], l[1], l[2], l[0]}, 0},
        {"an accepted half waits in the batch, the other survives clipping", {q[0], q[1], q[2], out}, 3},
        {"a half clipped away adds nothing", {corner[0], corner[1], corner[2], corner[2]}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CLIP_testquadmesh(1, m.vertices.data(), c.index.data(), m.codes.data()), c.result) << c.what;
    EXPECT_TRUE(clipcalls().empty());
}

struct LineCase {
    const char *what;
    BlinthVertex a, b;
    // The ends expected after clipping. Both left zeroed mean that no line is drawn.
    BlinthVertex wanta, wantb;
};

TEST_F(Clip, LinesAreClippedAtTheirEnds)
{
    // To the near plane, rhw goes from 0.5 to 1.5 and reaches 1.0 halfway, at (150, 200). To the
    // far plane it goes from 0.02 to 0.005 and reaches 0.01 after two thirds, at x = 100 + 200 * 2
    // / 3. The line through both edges meets the view just at (0, 0) and is still submitted, with
    // both ends there. The last one runs along x + y = -5 and misses the corner.
    const LineCase cases[] = {
        {"to beyond the near plane", clipvertex(100, 100, 0.5f, 0.5f), clipvertex(200, 300, 0, 1.5f),
         clipvertex(100, 100, 0.5f, 0.5f), clipvertex(150, 200, 0, NEAR_RHW)},
        {"to beyond the far plane", clipvertex(100, 100, 0.5f, 0.02f), clipvertex(300, 100, 1.5f, 0.005f),
         clipvertex(100, 100, 0.5f, 0.02f), clipvertex(233.33333f, 100, 1.0f, FAR_RHW)},
        {"through the left and top edges", inside(-100, 100), inside(100, -100), inside(0, 0), inside(0, 0)},
        {"across the view", inside(-320, 240), inside(960, 240), inside(0, 240), inside(640, 240)},
        {"past the corner", inside(-10, 5), inside(5, -10), {}, {}},
    };
    for (const LineCase &c : cases) {
        clipcalls().clear();
        // The result is nonzero even for the line that misses the view, so it does not tell
        // whether anything was drawn.
        EXPECT_NE(CLIP_drawline(&c.a, &c.b, outcode(c.a), outcode(c.b)), 0) << c.what;
        // Every real vertex here has a nonzero rhw, so w 0 can serve as the mark for an empty
        // expectation.
        if (c.wanta.w == 0) {
            EXPECT_TRUE(clipcalls().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(clipcalls().size(), 1u) << c.what;
        const std::vector<BlinthVertex> &got = clipcalls()[0].vertices;
        for (int end = 0; end < 2; end++) {
            const BlinthVertex &want = end ? c.wantb : c.wanta;
            EXPECT_NEAR(got[end].x, want.x, 1e-3) << c.what << " end " << end;
            EXPECT_NEAR(got[end].y, want.y, 1e-3) << c.what << " end " << end;
            // Depth and rhw are compared exactly, since a cut takes the plane's own values: the
            // near cut has depth 0, where interpolation would give 0.25.
            EXPECT_EQ(got[end].z, want.z) << c.what << " end " << end;
            EXPECT_EQ(got[end].w, want.w) << c.what << " end " << end;
        }
    }
    // Inside: the caller's vertices as they are; sharing an outside: nothing.
    BlinthVertex a = inside(1, 1), b = inside(2, 2), l = inside(-1, 1), m = inside(-2, 5);
    clipcalls().clear();
    CLIP_drawline(&a, &b, 0, 0);
    CLIP_drawline(&l, &m, CLIP_LEFT, CLIP_LEFT);
    ASSERT_EQ(clipcalls().size(), 1u);
    EXPECT_EQ(clipcalls()[0].pointers[0], &a);
}

} // namespace
