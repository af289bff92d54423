// Float 3-vector primitives and the batch vertex transform that the float maths
// runs points through. This is the plain routine; the graphics stage adds
// projection, outcodes and CPU-specific kernels behind the same entry points.
#pragma once

#include <cstdint>

// Vertex-format flags of XFORM_vertices.
constexpr uint32_t XFORM_MATRIX = 0x2;    // multiply by the matrix of XFORM_setmatrix
constexpr uint32_t XFORM_TRANSLATE = 0x4; // then add the vector of XFORM_setmatrix2

// A point is three consecutive floats. The routines that write a vector return
// the address just past the first operand, so a loop over packed vectors can
// chain on it; out may be either operand.
const float *XFORM_add3(const float *a, const float *b, float *out);
const float *XFORM_sub3(const float *a, const float *b, float *out);
const float *XFORM_cross3(const float *a, const float *b, float *out);
double XFORM_dot3(const float *a, const float *b);

// The matrix of XFORM_MATRIX: nine floats, rows applied to a row vector
// (x' = x m0 + y m3 + z m6, ...). Null turns the flag off. Returns the previous one.
const float *XFORM_setmatrix(const float *matrix);

// The second matrix, applied by XFORM_TRANSLATE after the first: a translation of
// three floats. Null turns the flag off. Returns the previous one.
const float *XFORM_setmatrix2(const float *translation);

// Bytes between output records (0 restores the default of 32). Returns the previous stride.
int32_t XFORM_setoutstride(int32_t bytes);

// Transforms count packed points (12 bytes apart) from in and writes each result's
// x, y, z at the head of its output record, leaving the rest of the record alone.
// Flags whose matrix is not set, and flags this routine does not serve, are
// dropped; with none left nothing is written. Returns the flags it applied, or 0
// when count is below 1 or in or out is null (nothing is written). in may be out
// when the output stride is 12.
uint32_t XFORM_vertices(uint32_t flags, int32_t count, const void *in, void *out);
