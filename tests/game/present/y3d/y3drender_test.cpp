// Rendering Y3D objects into the stub driver: the winding test, box culling,
// lighting, and the software driver's depth-sorted faces with an attached
// object among them.
#include "tests/game/present/y3d/y3dkit.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t count(const std::string &log, const std::string &line)
{
    int32_t n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        n++;
    return n;
}

class Y3dRender : public Y3dTest {
protected:
    void frame()
    {
        Y3D_selectCamera(0);
        Y3D_setCameraViewport(640, 480, 0, 0);
        Y3D_beginFrame();
        cliprecord() = {};
        stub_.clearlog();
    }
};

// The square as built faces away from the default camera.
TEST_F(Y3dRender, SingleSidedFacesFacingAwayAreSkipped)
{
    struct Case {
        bool reversed, doubleSided, boxTest;
        size_t clipped;
        int32_t direct;
    } cases[] = {
        {false, false, false, 0, 0},
        {true, false, false, 6, 0},
        {false, true, false, 6, 0},
        {true, false, true, 0, 2}, // wholly inside: straight to the driver
    };
    intptr_t texture = 6;
    for (const Case &c : cases) {
        Y3dSource s = y3dsquare();
        if (c.reversed)
            for (Y3dSourceFace &f : s.elements[0].faces)
                std::swap(f.vertex[1], f.vertex[2]);
        s.elements[0].flags = (c.doubleSided ? Y3D_ELEMENT_DOUBLESIDED : 0) | (c.boxTest ? Y3D_ELEMENT_BOXTEST : 0);
        int32_t n = y3dload(Y3DW_write(s));
        Y3D_currentObject()->materials[0].texture = ++texture;
        frame();
        Y3D_renderObject(nullptr);
        EXPECT_EQ(cliprecord().tris.size(), c.clipped) << c.reversed << c.doubleSided << c.boxTest;
        EXPECT_EQ(count(stub_.log(), "drawtri\n"), c.direct) << c.reversed << c.doubleSided << c.boxTest;
        if (c.clipped || c.direct) {
            EXPECT_EQ(count(stub_.log(), "settexture " + std::to_string(texture) + "\n"), 1)
                << "one texture change for both faces";
        }
        Y3D_freeObject(n);
    }
}

TEST_F(Y3dRender, AnElementBehindTheCameraMarksAndDrawsNothing)
{
    Y3dSource s = y3dsquare();
    s.elements[0].flags = Y3D_ELEMENT_DOUBLESIDED | Y3D_ELEMENT_BOXTEST;
    ASSERT_GT(y3dload(Y3DW_write(s)), 0);
    Y3dObject *o = Y3D_currentObject();
    o->position[2] = -100;
    frame();
    Y3D_renderObject(nullptr);
    EXPECT_EQ(o->vertexMarks[0], 0u);
    EXPECT_TRUE(cliprecord().tris.empty());
    EXPECT_EQ(count(stub_.log(), "drawtri\n"), 0);
}

TEST_F(Y3dRender, LightingOffGivesTheLightColourPlusTheBase)
{
    Y3dSource s = y3dsquare();
    s.elements[0].flags = Y3D_ELEMENT_DOUBLESIDED;
    ASSERT_GT(y3dload(Y3DW_write(s)), 0);
    Y3dObject *o = Y3D_currentObject();
    o->flags = Y3D_OBJECT_LIT;
    Y3D_selectLight(0);
    Y3D_setLighting(0);
    frame();
    Y3D_renderObject(nullptr);
    EXPECT_EQ(o->target[1].colour, 0xFF000000u + (100u << 16 | 50u << 8 | 20u) + 0x00010203u);
    // Lit: the normal (0, 0, -1) in view space against the light's view
    // direction, times the level, plus the ambient, scales the light colour.
    Y3D_setLighting(1);
    Y3D_setLightLevels(0.8f, 0.3f); // level 0.4, ambient 0.7
    frame();
    Y3D_renderObject(nullptr);
    const Y3dLight *light = Y3D_currentLight();
    float intensity = -light->direction[2] * 0.4f + 0.7f;
    EXPECT_FLOAT_EQ(o->normals[0].intensity, intensity);
    uint32_t r = (uint32_t)std::lround(intensity * 100), g = (uint32_t)std::lround(intensity * 50),
             b = (uint32_t)std::lround(intensity * 20);
    EXPECT_EQ(o->target[1].colour, (0xFF000000u | r << 16 | g << 8 | b) + 0x00010203u);
}

TEST(Y3dSort, KeysGoUpAsUnsignedWords)
{
    std::vector<uint32_t> keys = {5, 0xFFFFFFFDu, 0x7FFFFFFF, 0, 0xFFFFFFFDu, 0x80000000u, 17, 4, 4, 1};
    std::vector<uint32_t> expected = keys;
    std::sort(expected.begin(), expected.end());
    Y3D_sortKeys(keys.data(), (int32_t)keys.size());
    EXPECT_EQ(keys, expected);
}

// Two single faces at view depths 200 and 250 and an attached object at 225:
// far face, attached object, near face. A degenerate face is still drawn.
TEST_F(Y3dRender, TheSortedPathDrawsFarToNearWithTheAttachedObjectBetween)
{
    Y3dSource s = y3dsquare();
    s.elements[0].flags = 0;
    for (Y3dSourceVertex &v : s.vertices)
        v.position1[2] = v.position1[0] < 0 ? 50.0f : 0.0f;
    // Both faces turned to the camera: face 0's first corner at depth 250,
    // face 1's at 200. A third face collapsed to a line, at 200.
    s.elements[0].faces[0] = {{0, 2, 1}, {0, 0, 0}, {0, 0, 0}, 0};
    s.elements[0].faces[1] = {{2, 0, 3}, {0, 0, 0}, {0, 0, 0}, 0};
    s.elements[0].faces.push_back({{1, 1, 2}, {0, 0, 0}, {0, 0, 0}, 0});
    int32_t main = y3dload(Y3DW_write(s));
    Y3dSource other = y3dsquare();
    other.elements[0].flags = Y3D_ELEMENT_DOUBLESIDED;
    int32_t attached = y3dload(Y3DW_write(other));
    Y3D_object(attached)->position[0] = 200;
    DISPLAY_setsoftware(1);
    Y3D_object(attached)->position[2] = 225;
    Y3D_selectObject(main);
    Y3dObject *o = Y3D_currentObject();
    o->position[2] = 200;
    static const float AT[3] = {0, 0, 225};
    o->attachedPosition = AT;
    o->attachedObject = attached;
    frame();
    Y3D_renderObject(nullptr);
    const std::vector<BlinthVertex> &t = cliprecord().tris;
    ASSERT_EQ(t.size(), 3u * 5) << "three faces and the attached object's two";
    auto depth = [&](size_t tri) { return 1 / t[3 * tri].w; };
    EXPECT_NEAR(depth(0), 250, 0.01) << "the far face first";
    EXPECT_NEAR(depth(1), 225, 0.01) << "then the attached object";
    EXPECT_NEAR(t[3 * 1].x, 320 - 80.0f / 225 * 190, 0.01);
    EXPECT_NEAR(depth(2), 225, 0.01);
    EXPECT_NEAR(depth(3), 200, 0.01);
    EXPECT_NEAR(depth(4), 200, 0.01);
    EXPECT_EQ(o->attachedPosition, nullptr);
    EXPECT_EQ(Y3D_currentObjectId(), main);
    // With the hardware path the degenerate face is skipped.
    DISPLAY_setsoftware(0);
    frame();
    Y3D_renderObject(nullptr);
    EXPECT_EQ(cliprecord().tris.size(), 3u * 2);
}

} // namespace
