// Gameplay geometry of the match: distances and headings on the pitch, points
// from headings, line intersections, interpolation, tangents, a quadratic
// solver, vector algebra, a line against a cylinder and a corner-arc stepper.
// All 16.16 fixed point in 1/16 foot; headings 1024 to the turn, 0 along +z
// and 256 along +x. No state; the same bits on every machine.
#pragma once

#include <cstdint>

// x, y, z; the ground plane is x/z, y is height.
struct GamePoint {
    int32_t x, y, z;
};

// {distance, dx, dz}: FX_deltaLength, FX_deltaOct.
struct GameDelta {
    int32_t distance, dx, dz;
};

// {distance, dx, dz, heading}: FX_deltaOctHeading, FX_deltaHeading,
// FX_polarToVector.
struct GameDeltaHeading {
    int32_t distance, dx, dz, heading;
};

// {length, dx, dy, dz}: FX_deltaLength3.
struct GameDelta3 {
    int32_t length, dx, dy, dz;
};

// The corner-arc recurrence, twelve words in this order.
struct ArcStepper {
    int32_t steps;
    int32_t shift;
    int32_t sineX, cosineX;
    int32_t sineZ, cosineZ;
    int32_t startX;
    int32_t spare;
    int32_t startZ;
    int32_t endX, endY, endZ;
};

// The product of two 16.16 values: the 64-bit product shifted right by 16,
// plus its bit 15. With the product q x 2^16 + r, bit 15 is r >= 2^15, which
// is the carry the half adds below the shift: one add and one shift (a
// product of two int32 values has room for the half).
// Inline: the match calls it in every inner loop.
inline int32_t FX_mul(int32_t a, int32_t b)
{
    int64_t p = (int64_t)a * b;
    return (int32_t)((p + 0x8000) >> 16);
}

// A heading reduced to one turn: FX_wrapHeading into -512..511, and
// FX_wrapHeadingUp into -511..512 for the callers that count a half turn as
// positive. Both keep only the low ten bits, so any int32 is taken.
inline int32_t FX_wrapHeading(int32_t heading)
{
    // -512..511 is the low ten bits read as a signed number.
    return (int32_t)((uint32_t)heading << 22) >> 22;
}
inline int32_t FX_wrapHeadingUp(int32_t heading)
{
    return (int32_t)(((uint32_t)heading + 511u) & 1023u) - 511;
}

// Distances and headings, dx = b.x - a.x, dz = b.z - a.z.
int32_t FX_deltaLength(const GamePoint *a, const GamePoint *b, GameDelta *out);
// |dx| + |dz| - (min >> 1): the cheap distance of the geometry and the player
// code. The nearest-player scans measure with FX_octDistanceNearest instead.
inline int32_t FX_octDistance(int32_t dx, int32_t dz)
{
    uint32_t ax = dx < 0 ? 0u - (uint32_t)dx : (uint32_t)dx, az = dz < 0 ? 0u - (uint32_t)dz : (uint32_t)dz;
    uint32_t small = ax < az ? ax : az;
    return (int32_t)(ax + az - (small >> 1));
}
// max + (min >> 1): the measure of the teams' nearest-player scans. It is one
// below FX_octDistance for an odd minimum; each caller keeps its own.
inline int32_t FX_octDistanceNearest(int32_t dx, int32_t dz)
{
    uint32_t ax = dx < 0 ? 0u - (uint32_t)dx : (uint32_t)dx, az = dz < 0 ? 0u - (uint32_t)dz : (uint32_t)dz;
    uint32_t small = ax < az ? ax : az, large = ax < az ? az : ax;
    return (int32_t)(large + (small >> 1));
}
int32_t FX_deltaOct(const GamePoint *a, const GamePoint *b, GameDelta *out);
int32_t FX_deltaOctHeading(const GamePoint *a, const GamePoint *b, GameDeltaHeading *out);
// Fills dx, dz and heading (not the distance); returns the heading.
int32_t FX_deltaHeading(const GamePoint *a, const GamePoint *b, GameDeltaHeading *out);
// The integer square root of the plain sum dx^2 + dy^2 + dz^2: integer
// coordinates only.
int32_t FX_deltaLength3(const GamePoint *a, const GamePoint *b, GameDelta3 *out);

// Points from headings; y is not written.
void FX_offsetPolar(const GamePoint *p, int32_t distance, int32_t heading, GamePoint *out);
void FX_offsetPolarAlt(const GamePoint *p, int32_t distance, int32_t heading, GamePoint *out);
void FX_offsetPolarBack(const GamePoint *p, int32_t distance, int32_t heading, GamePoint *out);
void FX_polarDelta(int32_t distance, int32_t heading, GamePoint *out);
void FX_polarToVector(int32_t distance, int32_t heading, GameDeltaHeading *out);

// The meeting point of the line through p along (dxp, dzp) with the line
// through q along (dxq, dzq); 0 for parallel lines or a parameter that would
// reach 16384, else 1 with out.y = 0.
int32_t FX_intersectLines(const GamePoint *p, int32_t dxp, int32_t dzp, const GamePoint *q, int32_t dxq,
                          int32_t dzq, GamePoint *out);
// The same on integer coordinates and directions, quotients rounded to
// nearest; 0 only for parallel lines.
int32_t FX_intersectLinesInt(const GamePoint *p, const GamePoint *q, int32_t dxp, int32_t dzp, int32_t dxq,
                             int32_t dzq, GamePoint *out);
// y0 + (y1 - y0) / (x1 - x0) x (x - x0).
int32_t FX_interpolate(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t x);
// The two points where lines from target touch the circle; y = 0.
void FX_tangentPoints(const GamePoint *centre, int32_t radius, const GamePoint *target, GamePoint *out1,
                      GamePoint *out2);
// Roots of a t^2 + b t + c = 0; returns how many (0, 1 or 2).
int32_t FX_solveQuadratic(int32_t a, int32_t b, int32_t c, int32_t *out1, int32_t *out2);

// Vectors of three 16.16 components.
void FX_cross(const GamePoint *a, const GamePoint *b, GamePoint *out);
int32_t FX_dot(const GamePoint *a, const GamePoint *b);
int32_t FX_length3(const GamePoint *v);
// Returns out.z. A zero vector gives a zero vector.
int32_t FX_normalize(const GamePoint *v, GamePoint *out);
// The line P + t D against the infinite cylinder of radius r around Q + s E
// (D and E unit vectors): 1 when the line comes within r of the axis, with
// the entry and exit parameters and the normal at the entry.
int32_t FX_lineCylinder(const GamePoint *P, const GamePoint *D, const GamePoint *Q, const GamePoint *E,
                        int32_t r, int32_t *t1, int32_t *t2, GamePoint *normal);
// The unit normal at the point X of the cylinder's surface; returns out.z.
int32_t FX_cylinderNormal(const GamePoint *Q, const GamePoint *E, int32_t r, const GamePoint *X, GamePoint *out);

// Corner arcs: the quarter ellipse that leaves A heading for C and arrives at
// B (integer points), with 2^k steps per radian.
void FX_arcInit(const GamePoint *A, const GamePoint *B, const GamePoint *C, ArcStepper *stepper, int32_t k);
// The half-step correction of the sine terms, run by FX_arcInit.
void FX_arcPhase(ArcStepper *stepper);
// While steps remain: the next point (the first is A), returning the steps
// left at the call plus one; afterwards B, returning 0.
int32_t FX_arcNext(ArcStepper *stepper, GamePoint *out);
// The arc's length from A to B by its steps, the stepper left as it was.
// With either out argument: the length so far and the point at the step
// proportioned by the reference point's and B's distances to the centre.
int32_t FX_arcLength(const ArcStepper *stepper, const GamePoint *reference, int32_t *partial, GamePoint *point);
