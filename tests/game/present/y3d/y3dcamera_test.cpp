// The library's matrices, skeleton, lights, cameras and visibility tests.
#include "tests/game/present/y3d/y3dkit.h"

#include <cmath>

namespace {

// A quarter turn in radians. Rotating by it moves one axis onto another, so the expected points
// below are whole numbers, and only float rounding is left for the tolerance to absorb.
constexpr float HALFPI = 1.57079632679f;
const float IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Both lists must hold three values, because they are read through begin() with no check of their
// size.
void expectpoint(const float *m, std::initializer_list<float> p, std::initializer_list<float> expected, const char *what)
{
    const float *in = p.begin();
    float out[3];
    Y3D_transformPoint(in, m, out);
    for (int j = 0; j < 3; j++)
        EXPECT_NEAR(out[j], expected.begin()[j], 1e-4f) << what << " axis " << j;
}

TEST(Y3dMatrix, AnglesOfZeroAreTheTranslation)
{
    float m[16];
    Y3D_matrixFromAngles(1, 2, 3, 0, 0, 0, m);
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(m[i], expected[i]) << i;
}

TEST(Y3dMatrix, TheViewOfNoAnglesTurnsXAndY)
{
    float view[16], inverse[16];
    // With everything zero the view is still not the identity: x and y both change sign, a half
    // turn about z. That is why the visibility tests place things on negative x to have them on
    // the right.
    Y3D_viewMatrix(0, 0, 0, 0, 0, 0, 0, 0, 0, view, inverse);
    const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    float out[3];
    Y3D_transformVector(x, view, out);
    EXPECT_FLOAT_EQ(out[0], -1);
    Y3D_transformVector(y, view, out);
    EXPECT_FLOAT_EQ(out[1], -1);
    // Away from the origin the inverse takes a view point back.
    Y3D_viewMatrix(0, 0, 0, 5, 6, 7, 0.3f, 0.7f, 0, view, inverse);
    // The point goes through the view and then through the inverse written by the same call. With
    // both a place and angles set, a wrong translation in the inverse would show as well as a
    // wrong rotation.
    float p[3] = {1, 2, 3}, v[3], back[3];
    Y3D_transformPoint(p, view, v);
    Y3D_transformPoint(v, inverse, back);
    for (int j = 0; j < 3; j++)
        EXPECT_NEAR(back[j], p[j], 1e-4f);
}

TEST(Y3dMatrix, ProductsApplyTheSecondFirstUnlessItsLastElementIsZero)
{
    // The expected point comes from two single transforms, B and then A, so the check is on the
    // order of the product and not on figures worked out by hand.
    float a[16], b[16], ab[16];
    Y3D_matrixFromAngles(1, 2, 3, 0, 0, HALFPI, a);
    Y3D_matrixFromAngles(10, 0, 0, HALFPI, 0, 0, b);
    Y3D_mulMatrix(a, b, ab);
    float p[3] = {0, 1, 0}, viaB[3], viaBoth[3];
    Y3D_transformPoint(p, b, viaB);
    Y3D_transformPoint(viaB, a, viaBoth);
    expectpoint(ab, {0, 1, 0}, {viaBoth[0], viaBoth[1], viaBoth[2]}, "B then A");
    // With m15 = 0, B is only a translation, taken through A.
    float t[16] = {};
    t[12] = 1, t[13] = 0, t[14] = 0;
    // The result is written over the second factor, so the product must not read an element of it
    // that it has already replaced. The point (1, 0, 0) turns to (0, 1, 0) under A, and A's own
    // (1, 2, 3) makes it (1, 3, 3).
    Y3D_mulMatrix(a, t, t);
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(t[i], a[i]) << i;
    EXPECT_NEAR(t[12], 1, 1e-5f);
    EXPECT_NEAR(t[13], 3, 1e-5f);
    EXPECT_NEAR(t[14], 3, 1e-5f);
    // The result ends in 1 although B ended in 0, so a further product takes it as a full matrix.
    EXPECT_EQ(t[15], 1.0f);
}

TEST_F(Y3dTest, TheSkeletonPlacesRootsAndChildren)
{
    Y3dSource s = y3dsquare();
    s.bones.resize(2);
    s.bones[0].position[0] = 1;
    s.bones[0].angles[2] = HALFPI;
    s.bones[1].parent = 0;
    s.bones[1].position[1] = 2;
    ASSERT_GT(y3dload(Y3DW_write(s)), 0);
    Y3dObject *o = Y3D_currentObject();
    Y3D_updateSkeleton(o, IDENTITY);
    // The root turns (1, 0, 0) to (0, 1, 0) and adds its own x of 1, giving (1, 1, 0); the
    // object's default place adds 100 to z.
    expectpoint(o->bones[0].result, {1, 0, 0}, {1, 1, 100}, "root from its angles");
    // The child's offset (0, 2, 0) is turned by the root to (-2, 0, 0), and the root's x of 1
    // makes that -1.
    expectpoint(o->bones[1].result, {0, 0, 0}, {-1, 0, 100}, "child through its parent");
    float given[16];
    Y3D_matrixFromAngles(5, 0, 0, 0, 0, 0, given);
    Y3D_setBoneMatrix(0, given);
    // The object's own quarter turn takes the given (5, 0, 0) to (0, 0, -5), and its place at z
    // 100 gives 95.
    o->angles[1] = HALFPI;
    Y3D_updateSkeleton(o, IDENTITY);
    expectpoint(o->bones[0].result, {0, 0, 0}, {0, 0, 95}, "given root, then the object's place");
    // The given matrix survives the update.
    Y3D_updateSkeleton(o, IDENTITY);
    expectpoint(o->bones[0].result, {0, 0, 0}, {0, 0, 95}, "updated twice");
    // Bone 2 is the first index past the two bones.
    EXPECT_EQ(y3dfatal([] { Y3D_setBoneAngles(2, 0, 0, 0); }),
              "Y3D - Object motion module\nERROR - the requested bone doesn't exist\n");
}

struct SphereCase {
    const char *what;
    float x, z, radius;
    // 1 when wholly in view, 0 when across an edge, -1 when wholly outside.
    int32_t state;
    bool positive;
};

TEST_F(Y3dTest, SpheresAreInFrontBehindOrAcrossAnEdge)
{
    Y3D_selectCamera(0);
    Y3D_setCameraViewport(640, 400, 0, 0);
    Y3D_beginFrame();
    // The default camera turns x: a sphere on -x lies on the right.
    const SphereCase cases[] = {
        {"in front", 0, 100, 10, 1, true},
        {"behind", 0, -100, 10, -1, false},
        {"across the right edge", -480, 100, 50, 0, true},
        {"beyond the right edge", -1000, 100, 50, -1, false},
    };
    for (const SphereCase &c : cases) {
        const float centre[3] = {c.x, 0, c.z};
        float projected[3] = {};
        // No answer uses 9, so a state left unwritten fails the comparison.
        int32_t state = 9;
        float size = Y3D_sphereVisibility(c.radius, centre, projected, &state);
        EXPECT_EQ(state, c.state) << c.what;
        EXPECT_EQ(size > 0, c.positive) << c.what << " " << size;
    }
    const float behind[3] = {0, 0, -100};
    // The projected point and the state may both be null when just the size is wanted.
    EXPECT_EQ(Y3D_sphereVisibility(10, behind, nullptr, nullptr), -1.0f);
}

TEST_F(Y3dTest, BoxesAreInsideOutsideOrAcross)
{
    ASSERT_GT(y3dload(Y3DW_write(y3dsquare())), 0);
    Y3dObject *o = Y3D_currentObject();
    Y3D_selectCamera(0);
    Y3D_setCameraViewport(640, 400, 0, 0);
    Y3D_beginFrame();
    // The view goes in where the skeleton test passes the identity, so the bone matrices lead
    // straight to view space. This must come before the visibility calls.
    Y3D_updateSkeleton(o, Y3D_activeCamera()->view);
    struct Case {
        const char *what;
        float box[6];
        int32_t visibility;
    } cases[] = {
        {"small in front", {-1, 1, -1, 1, -1, 1}, 1},
        {"right of the screen", {-900, -800, -1, 1, -1, 1}, -1},
        {"around the camera", {-50, 50, -50, 50, -200, 50}, 0},
        {"behind", {-1, 1, -1, 1, -300, -250}, -1},
    };
    Y3dElement &e = o->elements[0];
    // Boxes are in the bone's space, and the object stands at z 100. The box from z -200 to 50
    // therefore spans -100 to 150, on both sides of the camera, while the one from -300 to -250
    // ends up wholly behind it.
    for (const Case &c : cases) {
        std::copy(c.box, c.box + 6, e.box);
        e.visibility = 7;
        Y3D_elementVisibility(o, &e);
        EXPECT_EQ(e.visibility, c.visibility) << c.what;
    }
}

TEST(Y3dLights, LevelsAndRefusedNumbers)
{
    ASSERT_EQ(Y3D_selectLight(3), 1);
    Y3dLight *light = Y3D_currentLight();
    EXPECT_EQ(light->level, 0.45f);
    EXPECT_EQ(light->ambient, 0.1f);
    EXPECT_EQ(light->angles[0], 1.0f);
    // The levels are not stored as given: 0.9 and 0.1 come out as 0.45 and 0.55. The level equals
    // its default here, so it is the ambient value that shows the call took effect.
    Y3D_setLightLevels(0.9f, 0.1f);
    EXPECT_FLOAT_EQ(light->level, 0.45f);
    EXPECT_FLOAT_EQ(light->ambient, 0.55f);
    // A refused number leaves the earlier selection in place.
    for (int32_t n : {32, 100, -2}) {
        EXPECT_EQ(Y3D_selectLight(n), 0) << n;
        EXPECT_EQ(Y3D_currentLightId(), 3) << n;
    }
    Y3D_freeLight();
    EXPECT_EQ(Y3D_currentLightId(), -1);
    ASSERT_EQ(Y3D_selectCamera(2), 1);
    for (int32_t n : {4, 31, -1}) {
        EXPECT_EQ(Y3D_selectCamera(n), 0) << n;
        EXPECT_EQ(Y3D_currentCameraId(), 2) << n;
    }
    // The selected camera is library state that outlives a test, so it is put back to 0.
    Y3D_selectCamera(0);
}

} // namespace
