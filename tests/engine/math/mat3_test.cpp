/*
 * Checks 3x3 matrices stored as nine floats, row after row. Results are compared with hand-worked
 * values or with another routine that must agree. A tolerance of 0 demands equal elements, used
 * where no rounding difference is acceptable, such as between in-place and separate output.
 */
#include "engine/math/mat3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

void expectMatrix(const float *m, const float *expected, float tolerance = 1e-6f)
{
    for (int e = 0; e < 9; e++)
        EXPECT_NEAR(m[e], expected[e], tolerance) << "element " << e;
}

const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

} // namespace

TEST(Mat3, AxisRotationsAtAQuarterTurn)
{
    float m[9];
    // The sine is 1 and the cosine 0 at 0.25 revolutions; the tolerance absorbs a cosine that is
    // not quite 0.
    MAT3_rotx(m, 0.25f);
    const float rx[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
    expectMatrix(m, rx);
    MAT3_roty(m, 0.25f);
    const float ry[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
    expectMatrix(m, ry);
    MAT3_rotz(m, 0.25f);
    const float rz[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    expectMatrix(m, rz);
}

TEST(Mat3, RotAxisWithoutAngleIsIdentity)
{
    // The axes are deliberately not unit length, and one is zero. No angle, or a NaN angle, must
    // give the identity without the axis mattering.
    const float axes[][3] = {{1, 0, 0}, {0, 3, 4}, {-2, 5, 1}, {0, 0, 0}};
    for (const auto &axis : axes) {
        float m[9];
        MAT3_rotaxis(axis, 0.0f, m);
        expectMatrix(m, kIdentity, 0);
        MAT3_rotaxis(axis, std::numeric_limits<float>::quiet_NaN(), m);
        expectMatrix(m, kIdentity, 0);
    }
}

TEST(Mat3, RotAxisAboutTheAxesMatchesTheAxisRotations)
{
    // Lengths 2, 0.5 and 7 show that only the axis direction counts, not its length.
    const float x[3] = {2, 0, 0}, y[3] = {0, 0.5f, 0}, z[3] = {0, 0, 7};
    for (float r = -0.5f; r <= 0.5f; r += 0.03125f) {
        float about[9], plain[9];
        MAT3_rotaxis(x, r, about);
        MAT3_rotx(plain, r);
        expectMatrix(about, plain);
        MAT3_rotaxis(y, r, about);
        MAT3_roty(plain, r);
        expectMatrix(about, plain);
        MAT3_rotaxis(z, r, about);
        MAT3_rotz(plain, r);
        expectMatrix(about, plain);
    }
}

TEST(Mat3, MulMayWriteOverAnInput)
{
    const float a[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
    const float b[9] = {-1, 0.5f, 2, 3, 1, 0, 0, -2, 4};
    float expected[9];
    MAT3_mul(a, b, expected);
    // Row by column: the first element is 1 * -1 + 2 * 3 + 3 * 0 = 5.
    const float product[9] = {5, -3.5f, 14, 11, -5, 32, 17, -8.5f, 54};
    expectMatrix(expected, product);

    // Output over the left input, the right input, and both at once. A product that stored
    // elements before reading all its inputs would differ here.
    float left[9], right[9], both[9];
    std::copy(a, a + 9, left);
    MAT3_mul(left, b, left);
    expectMatrix(left, expected, 0);
    std::copy(b, b + 9, right);
    MAT3_mul(a, right, right);
    expectMatrix(right, expected, 0);
    std::copy(a, a + 9, both);
    float square[9];
    MAT3_mul(a, a, square);
    MAT3_mul(both, both, both);
    expectMatrix(both, square, 0);
}

TEST(Mat3, ScaleRowsAndTranspose)
{
    const float m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const float factors[3] = {2, 0, -1};
    float out[9];
    MAT3_scalerows(m, factors, out);
    const float scaled[9] = {2, 4, 6, 0, 0, 0, -7, -8, -9};
    expectMatrix(out, scaled, 0);

    MAT3_transpose(m, out);
    const float transposed[9] = {1, 4, 7, 2, 5, 8, 3, 6, 9};
    expectMatrix(out, transposed, 0);
    std::copy(m, m + 9, out);
    // In place, each off-diagonal pair has to be swapped rather than copied one way.
    MAT3_transpose(out, out);
    expectMatrix(out, transposed, 0);
}
