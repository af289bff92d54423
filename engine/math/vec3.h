// Float 3-vectors (three packed 32-bit floats) of the presentation side: array
// arithmetic, products, lengths, angles in revolutions and point transforms.
#pragma once

#include <cstdint>

// out[i] = vectors[i] + v, vectors[i] - v, vectors[i] x factor for i < n.
void VEC3_addN(int32_t n, const float *vectors, const float *v, float *out);
void VEC3_subN(int32_t n, const float *vectors, const float *v, float *out);
void VEC3_scaleN(int32_t n, const float *vectors, float factor, float *out);

float VEC3_dot(const float *a, const float *b);
// out[i] = vectors[i] . b for i < n.
void VEC3_dotN(int32_t n, const float *vectors, const float *b, float *out);

void VEC3_cross(const float *a, const float *b, float *out);
// The cross product normalised; the zero vector when a and b are parallel.
void VEC3_normalcross(const float *a, const float *b, float *out);

float VEC3_length(const float *v);
// The length of b - a.
float VEC3_distance(const float *a, const float *b);

// out = v / |v|; the zero vector stays the zero vector.
void VEC3_normalize(const float *v, float *out);
// out = v normalised, times length (the zero vector for a zero v).
void VEC3_setlength(const float *v, float length, float *out);

// The angle between a and b in revolutions, 0..0.5 (0.25 when either is zero).
float VEC3_angle(const float *a, const float *b);

// Transforms n points by the 3x3 matrix into packed 12-byte results; the
// transform's matrix and output stride are put back afterwards.
void VEC3_transform(int32_t n, const float *points, const float *matrix, float *out);
// The same through the matrix and then the second matrix (a translation of three
// floats), writing records stride bytes apart; all three settings are put back.
void VEC3_transform2(int32_t n, const float *points, const float *matrix, const float *second, void *out,
                     int32_t stride);
