/*
 * Exercises the vector primitives and XFORM_vertices with small inputs whose results are exact in
 * float, so they compare with ==. XFORM_vertices works from a matrix, a translation and an output
 * stride that the setters store and that persist between calls. The flags passed in choose the
 * steps, and the result reports which of them were applied, with 0 meaning nothing was done. Since
 * that state outlives a test, the fixture restores it around each case.
 */
#include "engine/math/xform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Every case starts from the transform's defaults and leaves them behind.
class Xform : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // The setters keep the caller's pointer, so the reset in TearDown also drops pointers to
    // arrays local to the finished test body.
    static void reset()
    {
        XFORM_setmatrix(nullptr);
        XFORM_setmatrix2(nullptr);
        XFORM_setoutstride(0);
    }
};

} // namespace

TEST_F(Xform, VectorPrimitivesReturnThePointAfterTheFirst)
{
    const float a[6] = {1, 2, 3, 4, 5, 6};
    const float b[3] = {0.5f, -1, 2};
    float out[3];
    EXPECT_EQ(XFORM_add3(a, b, out), a + 3);
    EXPECT_EQ(out[0], 1.5f);
    EXPECT_EQ(out[1], 1.0f);
    EXPECT_EQ(out[2], 5.0f);
    EXPECT_EQ(XFORM_sub3(a + 3, b, out), a + 6);
    EXPECT_EQ(out[0], 3.5f);
    EXPECT_EQ(out[1], 6.0f);
    EXPECT_EQ(out[2], 4.0f);
    EXPECT_EQ(XFORM_cross3(a, a + 3, out), a + 3);
    EXPECT_EQ(out[0], -3.0f);
    EXPECT_EQ(out[1], 6.0f);
    EXPECT_EQ(out[2], -3.0f);
    EXPECT_EQ(XFORM_dot3(a, b), 0.5 - 2 + 6);
}

// The result must not depend on components already overwritten. If a[0] became -3 before a[1] was
// computed, a[1] would be 3*4 - (-3)*6 = 30 instead of 6.
TEST_F(Xform, VectorPrimitivesMayWriteOverAnOperand)
{
    float a[3] = {1, 2, 3};
    float b[3] = {4, 5, 6};
    XFORM_cross3(a, b, a);
    EXPECT_EQ(a[0], -3.0f);
    EXPECT_EQ(a[1], 6.0f);
    EXPECT_EQ(a[2], -3.0f);
    XFORM_sub3(a, b, b);
    EXPECT_EQ(b[0], -7.0f);
    EXPECT_EQ(b[1], 1.0f);
    EXPECT_EQ(b[2], -9.0f);
}

TEST_F(Xform, SettersReturnThePreviousValue)
{
    const float m[9] = {}, t[3] = {};
    EXPECT_EQ(XFORM_setmatrix(m), nullptr);
    EXPECT_EQ(XFORM_setmatrix(nullptr), m);
    EXPECT_EQ(XFORM_setmatrix2(t), nullptr);
    EXPECT_EQ(XFORM_setmatrix2(nullptr), t);
    // The 32 is the default that reset() selected by passing 0; the last call shows again that 0
    // reads back as 32.
    EXPECT_EQ(XFORM_setoutstride(40), 32);
    EXPECT_EQ(XFORM_setoutstride(0), 40);
    EXPECT_EQ(XFORM_setoutstride(12), 32);
}

TEST_F(Xform, MatrixThenTranslation)
{
    // Each group of three floats is multiplied by one input component: (1, 2, 3) gives 1*(0, 1, 0)
    // + 2*(-1, 0, 0) + 3*(0, 0, 2) = (-2, 1, 6), and the translation makes it (8, 21, 36).
    const float m[9] = {0, 1, 0, -1, 0, 0, 0, 0, 2}; // quarter turn about z, z doubled
    const float t[3] = {10, 20, 30};
    const float in[6] = {1, 2, 3, -4, 0, 0.5f};
    float out[6];
    XFORM_setmatrix(m);
    XFORM_setmatrix2(t);
    // Packs the points tightly; at the default stride the second would start at byte 32, past the
    // 24 bytes of out.
    XFORM_setoutstride(12);
    EXPECT_EQ(XFORM_vertices(XFORM_MATRIX | XFORM_TRANSLATE, 2, in, out), XFORM_MATRIX | XFORM_TRANSLATE);
    const float expected[6] = {8, 21, 36, 10, 16, 31};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(out[i], expected[i]) << i;

    EXPECT_EQ(XFORM_vertices(XFORM_MATRIX, 2, in, out), XFORM_MATRIX);
    const float rotated[6] = {-2, 1, 6, 0, -4, 1};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(out[i], rotated[i]) << i;
}

TEST_F(Xform, MissingMatrixDropsItsFlag)
{
    const float t[3] = {1, 1, 1};
    const float in[3] = {1, 2, 3};
    float out[3] = {7, 7, 7};
    XFORM_setoutstride(12);
    EXPECT_EQ(XFORM_vertices(XFORM_MATRIX, 1, in, out), 0u);
    EXPECT_EQ(out[0], 7.0f); // nothing left to do: nothing written
    XFORM_setmatrix2(t);
    EXPECT_EQ(XFORM_vertices(XFORM_MATRIX | XFORM_TRANSLATE, 1, in, out), XFORM_TRANSLATE);
    EXPECT_EQ(out[0], 2.0f);
    EXPECT_EQ(out[1], 3.0f);
    EXPECT_EQ(out[2], 4.0f);
}

TEST_F(Xform, OutputStrideLeavesTheRestOfEachRecord)
{
    const float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float in[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<unsigned char> out(3 * 40, 0xAB);
    XFORM_setmatrix(m);
    XFORM_setoutstride(40);
    EXPECT_EQ(XFORM_vertices(XFORM_MATRIX, 3, in, out.data()), XFORM_MATRIX);
    for (int k = 0; k < 3; k++) {
        float p[3];
        std::memcpy(p, out.data() + 40 * k, sizeof p);
        EXPECT_EQ(p[0], in[3 * k]);
        EXPECT_EQ(p[1], in[3 * k + 1]);
        EXPECT_EQ(p[2], in[3 * k + 2]);
        for (int b = 12; b < 40; b++)
            EXPECT_EQ(out[40 * k + b], 0xAB) << "record " << k << " byte " << b;
    }
}

TEST_F(Xform, BadCountOrPointerWritesNothing)
{
    const float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float in[3] = {1, 2, 3};
    float out[3] = {7, 7, 7};
    // With a matrix set, the zero results come from the count or pointer and not from a dropped
    // flag.
    XFORM_setmatrix(m);
    EXPECT_EQ(XFORM_vertices(XFORM_MATRIX, 0, in, out), 0u);
    EXPECT_EQ(XFORM_vertices(XFORM_MATRIX, -1, in, out), 0u);
    EXPECT_EQ(XFORM_vertices(XFORM_MATRIX, 1, nullptr, out), 0u);
    EXPECT_EQ(XFORM_vertices(XFORM_MATRIX, 1, in, nullptr), 0u);
    EXPECT_EQ(out[0], 7.0f);
}
