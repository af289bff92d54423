// Float 3-vector primitives and the batch vertex transform: arrays of points
// through an optional matrix, translation and perspective projection into
// driver-ready screen vertices, with clip outcodes, view-space copies and
// replication behind it. The matrix formats run in a CPU-specific kernel
// (an SSE one where the processor has it) chosen per call.
#pragma once

#include <cstdint>

// Vertex-format flags of XFORM_vertices.
constexpr uint32_t XFORM_INDEXED = 0x1;     // the vertices the index list names
constexpr uint32_t XFORM_MATRIX = 0x2;      // multiply by the matrix of XFORM_setmatrix
constexpr uint32_t XFORM_TRANSLATE = 0x4;   // then add the vector of XFORM_setmatrix2
constexpr uint32_t XFORM_PROJECT = 0x8;     // to screen x, y, depth and rhw
constexpr uint32_t XFORM_VIEWCOPY = 0x10;   // with XFORM_PROJECT: keep the point before projection
constexpr uint32_t XFORM_OUTCODES = 0x10000;
constexpr uint32_t XFORM_REPLICATE = 0x20000;
constexpr uint32_t XFORM_FORCEX87 = 0x10000000; // the kernels' plain variant whatever the CPU

// A point is three consecutive floats. The routines that write a vector return
// the address just past the first operand, so a loop over packed vectors can
// chain on it; out may be either operand.
const float *XFORM_add3(const float *a, const float *b, float *out);
const float *XFORM_sub3(const float *a, const float *b, float *out);
const float *XFORM_cross3(const float *a, const float *b, float *out);
// p times the 3 x 3 matrix (row vectors), plus t for the second.
const float *XFORM_point3x3(const float *p, const float *m, float *out);
const float *XFORM_point3x3t(const float *p, const float *m, const float *t, float *out);
// m: a 4 x 4 matrix row by row; x row0 + y row1 + z row2 + row3, first three columns.
const float *XFORM_point4x4(const float *p, const float *m, float *out);
double XFORM_dot3(const float *a, const float *b);

// The settings, each owned by the caller; each setter returns the previous
// value. A null pointer or a zero stride makes the next transform work out
// its routine again.
// The matrix of XFORM_MATRIX: nine floats, rows applied to a row vector
// (x' = x m0 + y m3 + z m6, ...). Null turns the flag off. A matrix rewritten
// in place is set again before the next transform: the kernels keep a copy.
const float *XFORM_setmatrix(const float *matrix);
// The translation of XFORM_TRANSLATE: three floats added after the matrix.
const float *XFORM_setmatrix2(const float *translation);
// Bytes between input points (0: 12) and between output records (0: 32).
int32_t XFORM_setinstride(int32_t bytes);
int32_t XFORM_setoutstride(int32_t bytes);
// One byte per output vertex.
uint8_t *XFORM_setoutcodes(uint8_t *codes);
const uint32_t *XFORM_setindexlist(const uint32_t *indices);
// Packed 3-float records, one per vertex number.
float *XFORM_setviewoutput(float *points);
// How often each vertex is copied, where the copies go (at the output
// stride) and their outcodes.
const uint32_t *XFORM_setrepcounts(const uint32_t *counts);
void *XFORM_setrepoutput(void *records);
uint8_t *XFORM_setrepoutcodes(uint8_t *codes);

// Transforms count points (or the count indexes of the list) from in into
// the head of each output record: x, y, z, or with XFORM_PROJECT screen x, y,
// depth and rhw, the rest of the record left alone. Flags whose setting is
// missing are dropped. Returns the flags it applied, or 0 when count is
// below 1 or in or out is null (nothing is written). in may be out when the
// strides agree.
uint32_t XFORM_vertices(uint32_t flags, int32_t count, const void *in, void *out);
