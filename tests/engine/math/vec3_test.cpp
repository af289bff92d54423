/*
 * Covers vector arithmetic on packed arrays of three floats, lengths and angles, and the
 * transforms built on the shared XFORM settings. Zero vectors and rounding just past a cosine of 1
 * get their own cases, since a plain division or arc cosine would yield NaN there. The transform
 * tests also watch the global settings, because a helper that left its own matrix or stride behind
 * would change later XFORM calls.
 */
#include "engine/math/vec3.h"

#include "engine/math/xform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

TEST(Vec3, ArrayArithmetic)
{
    // These inputs and their results are exact in binary, so plain equality holds.
    const float vectors[6] = {1, 2, 3, -1, 0, 4};
    const float v[3] = {0.5f, 1, -2};
    float out[6];
    VEC3_addN(2, vectors, v, out);
    const float sums[6] = {1.5f, 3, 1, -0.5f, 1, 2};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(out[i], sums[i]) << i;
    VEC3_subN(2, vectors, v, out);
    const float differences[6] = {0.5f, 1, 5, -1.5f, -1, 6};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(out[i], differences[i]) << i;
    VEC3_scaleN(2, vectors, -2, out);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(out[i], -2 * vectors[i]) << i;
    float dots[2];
    VEC3_dotN(2, vectors, v, dots);
    EXPECT_EQ(dots[0], -3.5f);
    EXPECT_EQ(dots[1], -8.5f);
    EXPECT_EQ(VEC3_dot(vectors, v), -3.5f);
}

TEST(Vec3, LengthsAndDirections)
{
    const float v[3] = {3, 0, 4};
    const float w[3] = {0, 1, 0};
    float out[3];
    EXPECT_FLOAT_EQ(VEC3_length(v), 5);
    EXPECT_FLOAT_EQ(VEC3_distance(w, v), std::sqrt(26.0f));
    VEC3_normalize(v, out);
    EXPECT_FLOAT_EQ(out[0], 0.6f);
    EXPECT_FLOAT_EQ(out[1], 0);
    EXPECT_FLOAT_EQ(out[2], 0.8f);
    VEC3_setlength(v, 10, out);
    EXPECT_FLOAT_EQ(out[0], 6);
    EXPECT_FLOAT_EQ(out[2], 8);
    VEC3_cross(v, w, out);
    EXPECT_EQ(out[0], -4);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 3);
    // The cross product (-4, 0, 3) has length 5, hence -0.8 and 0.6.
    VEC3_normalcross(v, w, out);
    EXPECT_FLOAT_EQ(out[0], -0.8f);
    EXPECT_FLOAT_EQ(out[2], 0.6f);
}

TEST(Vec3, ZeroVectorHasNoDirection)
{
    const float zero[3] = {0, 0, 0};
    const float v[3] = {1, 2, 3}, twice[3] = {2, 4, 6};
    // Starting from 9 shows that the zeros were written and not merely left there.
    float out[3] = {9, 9, 9};
    VEC3_normalize(zero, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);
    out[0] = 9;
    VEC3_setlength(zero, 5, out);
    EXPECT_EQ(out[0], 0);
    out[0] = 9;
    VEC3_normalcross(v, twice, out); // parallel: the cross product is zero
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);
    // A zero vector counts as perpendicular to the other, a quarter turn, as a cosine of 0 would
    // give.
    EXPECT_FLOAT_EQ(VEC3_angle(zero, v), 0.25f);
}

TEST(Vec3, AngleInRevolutions)
{
    const float x[3] = {1, 0, 0}, y[3] = {0, 2, 0}, minusX[3] = {-3, 0, 0}, diagonal[3] = {1, 1, 0};
    EXPECT_FLOAT_EQ(VEC3_angle(x, y), 0.25f);
    EXPECT_FLOAT_EQ(VEC3_angle(x, minusX), 0.5f);
    EXPECT_FLOAT_EQ(VEC3_angle(x, diagonal), 0.125f);
}

TEST(Vec3, AngleOfAVectorWithItselfIsZeroNotNaN)
{
    // Normalised in float, some vectors dot with themselves to a hair above 1
    // (their angle is then exactly 0); the others to a hair below, a tiny angle.
    int pastOne = 0;
    for (int i = 1; i <= 200; i++) {
        const float v[3] = {0.1f * i, 1.0f / i, 3.0f + i}, minus[3] = {-v[0], -v[1], -v[2]};
        float n[3];
        VEC3_normalize(v, n);
        // Summed in double, so that an excess over 1 too small for a float is still seen.
        double d = (double)n[0] * n[0] + (double)n[1] * n[1] + (double)n[2] * n[2];
        float same = VEC3_angle(v, v), opposite = VEC3_angle(v, minus);
        if (d > 1.0) {
            pastOne++;
            EXPECT_EQ(same, 0.0f) << i;
            EXPECT_EQ(opposite, 0.5f) << i;
        }
        // Near 1 the arc cosine magnifies rounding: a cosine short by 1.2e-7 is an angle of about
        // 4.9e-4 radians, or 7.8e-5 revolutions.
        EXPECT_NEAR(same, 0.0f, 2e-4f) << i;
        EXPECT_NEAR(opposite, 0.5f, 2e-4f) << i;
    }
    // Without at least one such vector the exact checks above would never have run.
    EXPECT_GT(pastOne, 0);
}

TEST(Vec3, TransformRestoresTheTransformSettings)
{
    const float mine[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float turn[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    const float points[6] = {1, 0, 0, 0, 2, 5};
    float out[6];
    XFORM_setmatrix(mine);
    // A stride of 40 would spread the two results apart; the helper must still write them 12 bytes
    // apart and then put 40 back.
    XFORM_setoutstride(40);
    VEC3_transform(2, points, turn, out);
    const float expected[6] = {0, 1, 0, -2, 0, 5};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(out[i], expected[i]) << i;
    // The setters return the previous value, so these calls check the restored settings and also
    // detach the local array before it goes out of scope.
    EXPECT_EQ(XFORM_setmatrix(nullptr), mine);
    EXPECT_EQ(XFORM_setoutstride(0), 40);
}

TEST(Vec3, Transform2AddsTheSecondMatrixAtTheGivenStride)
{
    const float turn[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    const float shift[3] = {10, 20, 30};
    const float points[6] = {1, 0, 0, 0, 2, 5};
    unsigned char out[32];
    std::memset(out, 0xCD, sizeof out);
    VEC3_transform2(2, points, turn, shift, out, 16);
    // The first point turns to (0, 1, 0) and the second to (-2, 0, 5) before the shift is added.
    const float expected[6] = {10, 21, 30, 8, 20, 35};
    for (int k = 0; k < 2; k++) {
        float p[3];
        std::memcpy(p, out + 16 * k, sizeof p);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(p[i], expected[3 * k + i]) << k << " " << i;
        // The last four bytes of each 16-byte record belong to the caller and keep their fill.
        for (int b = 12; b < 16; b++)
            EXPECT_EQ(out[16 * k + b], 0xCD);
    }
    EXPECT_EQ(XFORM_setmatrix(nullptr), nullptr);
    EXPECT_EQ(XFORM_setmatrix2(nullptr), nullptr);
    // A stride set to 0 reads back as 32, the default record size.
    EXPECT_EQ(XFORM_setoutstride(0), 32);
}
