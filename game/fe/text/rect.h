// Rectangle tests (both edges belong to a rectangle), an integer power and
// a cubic Bezier value.
#pragma once

#include <cstdint>

struct FeRect {
    float x0, y0, x1, y1; // left, top, right, bottom
};

struct FePoint {
    float x, y;
};

int32_t RECT_overlaps(const FeRect &a, const FeRect &b);
// The overlap of a and b and 1; a itself and 0 when they do not overlap.
int32_t RECT_intersect(const FeRect &a, const FeRect &b, FeRect *out);
int32_t RECT_contains(const FePoint &topleft, const FePoint &bottomright, const FePoint &point);
// p0(1-t)^3 + 3p1 t(1-t)^2 + 3p2 t^2(1-t) + p3 t^3; exactly p0 at t 0 and p3
// at t 1.
float BEZIER_cubic(float t, const float p[4]);
