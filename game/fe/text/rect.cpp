// Rectangles and curves.
#include "game/fe/text/rect.h"

#include <algorithm>

// Tests rectangles and points with edges included, and evaluates one coordinate of a cubic curve
// per call. Both rectangle tests expect x0 <= x1 and y0 <= y1.
int32_t RECT_overlaps(const FeRect &a, const FeRect &b)
{
    return a.x0 <= b.x1 && a.x1 >= b.x0 && a.y0 <= b.y1 && a.y1 >= b.y0;
}

int32_t RECT_intersect(const FeRect &a, const FeRect &b, FeRect *out)
{
    // Touching edges pass: x ranges 0..10 and 10..20 give 10..10, a zero-width result with 1.
    if (!RECT_overlaps(a, b)) {
        *out = a;
        return 0;
    }
    *out = {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    return 1;
}

int32_t RECT_contains(const FePoint &topleft, const FePoint &bottomright, const FePoint &point)
{
    return topleft.x <= point.x && point.x <= bottomright.x && topleft.y <= point.y && point.y <= bottomright.y;
}

float BEZIER_cubic(float t, const float p[4])
{
    if (t == 0.0f)
        return p[0];
    if (t == 1.0f)
        return p[3];
    float u = 1.0f - t;
    // At t 0.5 the weights are 1/8, 3/8, 3/8 and 1/8.
    return p[0] * u * u * u + 3.0f * p[1] * t * u * u + 3.0f * p[2] * t * t * u + p[3] * t * t * t;
}
