// The polygon clippers: the fan over clip-buffer slots, each mode's colour
// rule at a cut, exact corners, affine and perspective texture coordinates,
// depth from rhw, the near-only mode, the 40-byte layout, and polygons that
// would outgrow the working lists.
#include "engine/clip/clipwork.h"

#include "engine/clip/clip.h"
#include "tests/engine/clip/cliprecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr float NEAR_RHW = 1.0f, FAR_RHW = 0.01f;

class ClipWork : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetclip();
        CLIP_setview(0, 0, 640, 480, NEAR_RHW, FAR_RHW);
        recordclipcalls();
    }
    void TearDown() override { resetclip(); }

    // The polygon through CLIP_polygon with the codes CLIP_outcode gives.
    static int32_t clip(std::vector<BlinthVertex> &v)
    {
        std::vector<const BlinthVertex *> p;
        std::vector<uint8_t> codes(v.size());
        uint32_t orcode = 0;
        for (size_t i = 0; i < v.size(); i++) {
            p.push_back(&v[i]);
            CLIP_outcode(&v[i], &codes[i]);
            orcode |= codes[i];
        }
        return CLIP_polygon(p.data(), codes.data(), orcode & CLIP_state()->acceptmask, (int32_t)v.size());
    }
    // The final polygon's vertices and codes, in order.
    static std::vector<BlinthVertex> polygon()
    {
        const ClipState *s = CLIP_state();
        const ClipList &l = s->lists[s->lastlist];
        std::vector<BlinthVertex> out;
        for (int32_t i = 0; i < l.n; i++)
            out.push_back(s->buffer32[l.slot[i]]);
        return out;
    }
    static std::vector<uint8_t> polygoncodes()
    {
        const ClipList &l = CLIP_state()->lists[CLIP_state()->lastlist];
        return std::vector<uint8_t>(l.code, l.code + l.n);
    }
};

TEST_F(ClipWork, ATriangleThroughTheNearPlaneIsAFanOfTwoOverClipSlots)
{
    CLIP_setmode(3);
    std::vector<BlinthVertex> v = {clipvertex(100, 100, 0, 2.0f), clipvertex(200, 100, 0.5f, 0.5f),
                                   clipvertex(100, 200, 0.5f, 0.5f)};
    EXPECT_EQ(clip(v), 0);
    ASSERT_EQ(clipcalls().size(), 1u);
    const ClipCall &fan = clipcalls()[0];
    EXPECT_EQ(fan.kind, "trimesh");
    EXPECT_EQ(fan.count, 2);
    EXPECT_EQ(fan.base, CLIP_state()->buffer32);
    // Slots 0..2 are the copies, 3 and 4 the cuts on (2, 0) and (0, 1).
    EXPECT_EQ(fan.indexes, (std::vector<uint32_t>{2, 3, 4, 2, 4, 1}));
    for (int k : {1, 2}) {
        EXPECT_EQ(fan.vertices[k].z, 0.0f);
        EXPECT_EQ(fan.vertices[k].w, NEAR_RHW);
    }
    EXPECT_EQ(polygoncodes(), (std::vector<uint8_t>{0, CLIP_NEAR, CLIP_NEAR, 0}));
}

struct ColourCase {
    int32_t mode;
    uint32_t first, second; // colours at the edge's ends
    uint32_t made;          // at the cut halfway
    uint32_t madesecond;    // its second colour word
};

// The cut on the edge from the inside vertex (10, 0) to (-10, 50) lies halfway.
TEST_F(ClipWork, EachModeColoursTheCutByItsRule)
{
    const ColourCase cases[] = {
        {0, 0xFFFF0000u, 0xFF0000FFu, 0xFFFF0000u, 0},
        {2, 0x80FF0000u, 0x00AB12FFu, 0xFF7F7F7Fu, 0},
        {3, 0xFFFF0000u, 0xFF0000FFu, 0xFF80007Fu, 0},
        {4, 0xFFFF0000u, 0x000000FFu, 0x80FF0000u, 0},
        {6, 0xFF000000u, 0x000000FFu, 0x807F7F7Fu, 0},
        {7, 0xFFFF0000u, 0xFF0000FFu, 0xFF80007Fu, 0x33445566u},
    };
    for (const ColourCase &c : cases) {
        CLIP_setview(0, 0, 640, 480, NEAR_RHW, FAR_RHW);
        CLIP_setmode(c.mode);
        std::vector<BlinthVertex> v = {clipvertex(-10, 50, 0.5f, 0.5f, c.second), clipvertex(10, 100, 0.5f, 0.5f, ~0u),
                                       clipvertex(10, 0, 0.5f, 0.5f, c.first)};
        v[0].second = 0x55667788u;
        v[2].second = 0x11223344u;
        clipcalls().clear();
        ASSERT_EQ(clip(v), 0) << c.mode;
        ASSERT_EQ(clipcalls().size(), 1u);
        const ClipCall &fan = clipcalls()[0];
        ASSERT_EQ(fan.indexes[1], 3u);
        EXPECT_EQ(fan.vertices[1].x, 0.0f);
        EXPECT_EQ(fan.vertices[1].y, 25.0f);
        EXPECT_EQ(fan.vertices[1].colour, c.made) << "mode " << c.mode;
        EXPECT_EQ(fan.vertices[1].second, c.madesecond) << "mode " << c.mode;
    }
    // Mode 1 has no clipper, nor have modes above 7.
    for (int32_t mode : {1, 8, -1}) {
        CLIP_setmode(mode);
        std::vector<BlinthVertex> v = {clipvertex(-10, 50, 0.5f, 0.5f), clipvertex(10, 100, 0.5f, 0.5f),
                                       clipvertex(10, 0, 0.5f, 0.5f)};
        EXPECT_EQ(clip(v), -1) << mode;
    }
}

TEST_F(ClipWork, AQuadOverTheWholeViewportComesOutAsItsFourCorners)
{
    CLIP_setmode(3);
    std::vector<BlinthVertex> v = {clipvertex(-100, -100, 0.5f, 0.5f), clipvertex(740, -100, 0.5f, 0.5f),
                                   clipvertex(740, 580, 0.5f, 0.5f), clipvertex(-100, 580, 0.5f, 0.5f)};
    ASSERT_EQ(clip(v), 0);
    std::vector<BlinthVertex> got = polygon();
    ASSERT_EQ(got.size(), 4u);
    const float corners[4][2] = {{0, 0}, {640, 0}, {640, 480}, {0, 480}};
    int first = -1;
    for (int i = 0; i < 4; i++) {
        if (got[0].x == corners[i][0] && got[0].y == corners[i][1])
            first = i;
    }
    ASSERT_GE(first, 0);
    int turn = got[1].x == corners[(first + 1) % 4][0] && got[1].y == corners[(first + 1) % 4][1] ? 1 : 3;
    for (int i = 0; i < 4; i++) {
        const float *want = corners[(first + turn * i) % 4];
        EXPECT_EQ(got[i].x, want[0]) << i;
        EXPECT_EQ(got[i].y, want[1]) << i;
    }
    EXPECT_EQ(clipcalls()[0].count, 2);
}

struct FormatCase {
    uint32_t format;
    float madeu;  // at the cut halfway across the left edge
    float madez;
    float insidez; // the vertex (10, 0) after clipping
};

TEST_F(ClipWork, TextureCoordinatesAndDepthFollowTheVertexFormat)
{
    // rhw 0.5 and 0.25 at the edge's ends: halfway across the screen rhw is 0.375.
    const float dz = 1.0f / (1.0f / FAR_RHW - 1.0f / NEAR_RHW);
    const FormatCase cases[] = {
        {0, 0.25f / 0.375f, 0.2f, 0.1f},                                       // perspective, z interpolated
        {0x10000, 0.5f, 0.2f, 0.1f},                                           // affine
        {1, 0.25f / 0.375f, (1.0f / 0.375f - 1.0f) * dz, (2.0f - 1.0f) * dz},  // z from rhw
        {0x10001, 0.5f, (1.0f / 0.375f - 1.0f) * dz, (2.0f - 1.0f) * dz},
    };
    CLIP_setmode(0);
    for (const FormatCase &c : cases) {
        CLIP_setvertexformat(c.format);
        std::vector<BlinthVertex> v = {clipvertex(-10, 50, 0.3f, 0.25f, ~0u, 0, 0), clipvertex(10, 100, 0.1f, 0.5f),
                                       clipvertex(10, 0, 0.1f, 0.5f, ~0u, 1, 2)};
        clipcalls().clear();
        ASSERT_EQ(clip(v), 0);
        const std::vector<BlinthVertex> &out = clipcalls()[0].vertices;
        EXPECT_NEAR(out[1].u, c.madeu, 1e-6) << std::hex << c.format;
        EXPECT_NEAR(out[1].v, 2 * c.madeu, 1e-6) << std::hex << c.format;
        EXPECT_EQ(out[1].w, 0.375f);
        EXPECT_NEAR(out[1].z, c.madez, 1e-6) << std::hex << c.format;
        EXPECT_NEAR(out[0].z, c.insidez, 1e-6) << std::hex << c.format;
        EXPECT_NEAR(out[0].u, 1.0f, 1e-6) << "divided back";
    }
}

TEST_F(ClipWork, AFarPlaneVertexIsMarkedNear)
{
    CLIP_setmode(3);
    std::vector<BlinthVertex> v = {clipvertex(100, 100, 1.5f, 0.005f), clipvertex(200, 100, 0.5f, 0.02f),
                                   clipvertex(100, 200, 0.5f, 0.02f)};
    ASSERT_EQ(clip(v), 0);
    EXPECT_EQ(polygoncodes(), (std::vector<uint8_t>{0, CLIP_NEAR, CLIP_NEAR, 0}));
    for (int k : {1, 2}) {
        EXPECT_EQ(polygon()[k].z, 1.0f);
        EXPECT_EQ(polygon()[k].w, FAR_RHW);
    }
}

TEST_F(ClipWork, ModeFiveClipsTheNearPlaneAloneAndDropsWhatLiesOffOneEdge)
{
    CLIP_setmode(5);
    CLIP_setvertexformat(0x10001);
    // Off the right edge once the near part is gone: nothing drawn, result 0.
    std::vector<BlinthVertex> off = {clipvertex(700, 100, 0, 2.0f), clipvertex(800, 100, 0.5f, 0.5f),
                                     clipvertex(750, 200, 0.5f, 0.5f)};
    EXPECT_EQ(clip(off), 0);
    EXPECT_TRUE(clipcalls().empty());

    // Perspective texture coordinates whatever the format; depth left alone.
    std::vector<BlinthVertex> v = {clipvertex(100, 100, 0.7f, 0.5f, ~0u, 1, 0), clipvertex(900, 100, 0.3f, 1.5f),
                                   clipvertex(100, 300, 0.7f, 0.5f, ~0u, 1, 0)};
    ASSERT_EQ(clip(v), 0);
    ASSERT_EQ(clipcalls().size(), 1u);
    const std::vector<BlinthVertex> &out = clipcalls()[0].vertices;
    // Cuts on (0, 1) and (1, 2); on the first t = 0.5, and u x rhw from 0.5 to 0 gives 0.25 at rhw 1.
    EXPECT_EQ(clipcalls()[0].indexes, (std::vector<uint32_t>{2, 0, 3, 2, 3, 4}));
    EXPECT_EQ(out[2].x, 500.0f);
    EXPECT_NEAR(out[2].u, 0.25f, 1e-6);
    EXPECT_EQ(out[2].z, 0.0f);
    EXPECT_EQ(out[0].z, 0.7f);
    EXPECT_EQ(out[1].x, 100.0f);
}

TEST_F(ClipWork, TheFortyByteLayoutCarriesTheSecondTexturePair)
{
    CLIP_setvertexlayout(1);
    for (int32_t mode : {3, 5}) {
        CLIP_setmode(mode);
        // Through the near plane: t = 0.5 on both cut edges, rhw 1 there.
        ClipVertex40 v[3] = {{clipvertex(100, 100, 0, 1.5f), 4, 6}, {clipvertex(300, 100, 0.5f, 0.5f), 0, 2},
                             {clipvertex(100, 300, 0.5f, 0.5f), 0, 2}};
        const BlinthVertex *p[3] = {&v[0].v, &v[1].v, &v[2].v};
        uint8_t codes[3] = {CLIP_NEAR, 0, 0};
        clipcalls().clear();
        ASSERT_EQ(CLIP_polygon(p, codes, CLIP_NEAR, 3), 0) << mode;
        const ClipState *s = CLIP_state();
        EXPECT_EQ(clipcalls()[0].base, &s->buffer40[0].v);
        // Slot 3 on (2, 0): u2 x rhw from 0 to 6 halfway is 3, at rhw 1.
        const ClipVertex40 &made = s->buffer40[3];
        EXPECT_EQ(made.v.x, 100.0f);
        EXPECT_EQ(made.v.y, 200.0f);
        EXPECT_NEAR(made.u2, 3.0f, 1e-6) << mode;
        EXPECT_NEAR(made.v2, 5.0f, 1e-6) << mode;
        EXPECT_NEAR(s->buffer40[1].u2, 0.0f, 1e-6);
        EXPECT_NEAR(s->buffer40[1].v2, 2.0f, 1e-6) << "divided back";
    }
}

TEST_F(ClipWork, TheTestClipperDrawsNothing)
{
    std::vector<BlinthVertex> v = {clipvertex(-10, 50, 0.5f, 0.5f), clipvertex(10, 100, 0.5f, 0.5f),
                                   clipvertex(10, 0, 0.5f, 0.5f)};
    const BlinthVertex *p[3] = {&v[0], &v[1], &v[2]};
    uint8_t codes[3] = {CLIP_LEFT, 0, 0};
    EXPECT_EQ(CLIP_polytest(p, codes, CLIP_LEFT, 3), 3);
    uint8_t corner[3] = {CLIP_LEFT, CLIP_LEFT | CLIP_TOP, CLIP_TOP};
    std::vector<BlinthVertex> gone = {clipvertex(-10, 5, 0.5f, 0.5f), clipvertex(-10, -10, 0.5f, 0.5f),
                                      clipvertex(5, -10, 0.5f, 0.5f)};
    const BlinthVertex *q[3] = {&gone[0], &gone[1], &gone[2]};
    EXPECT_EQ(CLIP_polytest(q, corner, CLIP_LEFT | CLIP_TOP, 3), -1);
    EXPECT_TRUE(clipcalls().empty());
}

// rhw affine over the screen, as for a plane seen in perspective: the near
// and far planes are two parallel lines across it.
BlinthVertex planar(float x, float y)
{
    const float nearRhw = 1.0f, farRhw = 0.1f;
    float s = 2 * x - y; // near at s = 1080, far at s = -300
    float rhw = farRhw + (s + 300) * ((nearRhw - farRhw) / 1380);
    float z = (1 / rhw - 1 / nearRhw) / (1 / farRhw - 1 / nearRhw);
    return clipvertex(x, y, z, rhw, 0xFF808080u);
}

TEST_F(ClipWork, AConvexQuadThroughAllSixPlanesBecomesTenVertices)
{
    CLIP_setview(0, 0, 640, 480, 1.0f, 0.1f);
    CLIP_setmode(3);
    // A diamond beyond every edge, cut by near at its right corner and far at its left.
    std::vector<BlinthVertex> v = {planar(720, 240), planar(320, 640), planar(-80, 240), planar(320, -160)};
    std::vector<uint8_t> codes(4);
    for (int i = 0; i < 4; i++)
        CLIP_outcode(&v[i], &codes[i]);
    EXPECT_EQ(codes, (std::vector<uint8_t>{CLIP_NEAR | CLIP_RIGHT, CLIP_BOTTOM, CLIP_FAR | CLIP_LEFT, CLIP_TOP}));
    ASSERT_EQ(clip(v), 0);
    EXPECT_EQ(polygon().size(), 10u);
    ASSERT_EQ(clipcalls().size(), 1u);
    EXPECT_EQ(clipcalls()[0].count, 8);
}

// Corners of a bow-tie alternate sides of each plane, so every plane adds
// more than one vertex: the polygon is dropped once a list would outgrow
// its ten entries, and nothing is written past one (the sanitizer build
// watches the lists).
TEST_F(ClipWork, ASelfIntersectingQuadThatOutgrowsTheListsIsDropped)
{
    for (int32_t mode : {0, 2, 3, 4, 6, 7}) {
        CLIP_setmode(mode);
        // 4 vertices, then 5 after the bottom, 7 after the top, 9 after the left edge and 11 after the right.
        std::vector<BlinthVertex> bowtie = {clipvertex(-300, -200, 0.5f, 0.5f), clipvertex(740, 100, 0.5f, 0.5f),
                                            clipvertex(-300, -60, 0.5f, 0.5f), clipvertex(740, 540, 0.5f, 0.5f)};
        EXPECT_EQ(clip(bowtie), -1) << mode;
        EXPECT_TRUE(clipcalls().empty());
        const ClipState *s = CLIP_state();
        EXPECT_LE(s->lists[0].n, CLIP_MAXPOINTS);
        EXPECT_LE(s->lists[1].n, CLIP_MAXPOINTS);
    }
    // One plane crossed: the bow-tie gains two vertices and is drawn.
    CLIP_setmode(3);
    std::vector<BlinthVertex> one = {clipvertex(-100, 100, 0.5f, 0.5f), clipvertex(300, 300, 0.5f, 0.5f),
                                     clipvertex(-100, 300, 0.5f, 0.5f), clipvertex(300, 100, 0.5f, 0.5f)};
    EXPECT_EQ(clip(one), 0);
    EXPECT_EQ(polygon().size(), 6u);
}

} // namespace
