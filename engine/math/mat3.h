// 3x3 float matrices of the presentation side: nine floats, row-major
// (element [row][column] at 3 x row + column), applied to row vectors on the left.
// Angles are in revolutions.
#pragma once

// Rotations about the x, y and z axes by r revolutions.
void MAT3_rotx(float *out, float r);
void MAT3_roty(float *out, float r);
void MAT3_rotz(float *out, float r);

// Rotation about an axis (normalised here) by r revolutions; r = 0 or not a
// number gives the identity.
void MAT3_rotaxis(const float *axis, float r, float *out);

// out = a x b; out may be a or b.
void MAT3_mul(const float *a, const float *b, float *out);

// Row i of out = row i of m times factors[i]; out may be m.
void MAT3_scalerows(const float *m, const float *factors, float *out);

// out = the transpose of m; out may be m.
void MAT3_transpose(const float *m, float *out);
