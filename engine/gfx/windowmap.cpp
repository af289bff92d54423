// The surfaces' quad mappers over the software triangle and quad mappers.
// The triangles' texture corners sit one pixel in from the shape's edge, so
// the pixel-centre sampling never reads past it.
#include "engine/gfx/windowmap.h"

#include "engine/gfx/texmap.h"
#include "engine/gfx/window.h"
#include "engine/mem/heap.h"
#include "engine/shape/convert.h"
#include "engine/shape/shapetype.h"

namespace {

using TriMapper = void (*)(const ShapeHeader *, const PolyUV *, const PolyPoint *);

// Draws the quad as two triangles through the given mapper, first bringing the shape to the
// window's type if it differs. A null shape or a failed conversion draws nothing.
void astriangles(const ShapeHeader *shape, const PolyPoint corners[4], TriMapper mapper)
{
    const Window *w = WINDOW_current();
    if (!shape)
        return;
    // Stays null when the caller's shape is used directly, so the free at the end touches only a
    // converted copy.
    ShapeHeader *copy = nullptr;
    if (SHAPE_type(shape) != w->type) {
        copy = SHAPE_convert(shape, w->type);
        if (!copy)
            return;
        shape = copy;
    }
    // Texture corners are whole texels: a shape 64 wide gives r = 62, so u runs from 1 to 62.
    int32_t r = SHAPE_width(shape) - 2, b = SHAPE_height(shape) - 2;
    const PolyUV t[4] = {{1, 1}, {r, 1}, {r, b}, {1, b}};
    // Both triangles share the diagonal from corner 0 to corner 2 and keep the quad's winding.
    const PolyUV first[3] = {t[0], t[1], t[2]}, second[3] = {t[0], t[2], t[3]};
    const PolyPoint p1[3] = {corners[0], corners[1], corners[2]}, p2[3] = {corners[0], corners[2], corners[3]};
    mapper(shape, first, p1);
    mapper(shape, second, p2);
    if (copy)
        MEM_free(copy);
}

void picked(const ShapeHeader *shape, const PolyPoint *points, const int32_t indexes[4], TriMapper mapper)
{
    // The indexes are used unchecked and must lie within points.
    const PolyPoint corners[4] = {points[indexes[0]], points[indexes[1]], points[indexes[2]], points[indexes[3]]};
    astriangles(shape, corners, mapper);
}

} // namespace

void WINDOW_mapquad(const ShapeHeader *shape, const PolyPoint corners[4])
{
    astriangles(shape, corners, SHAPE_maptriint);
}

void WINDOW_mapquad2(const ShapeHeader *shape, const PolyPoint corners[4])
{
    astriangles(shape, corners, SHAPE_maptritransint);
}

void WINDOW_mapquadidx(const ShapeHeader *shape, const PolyPoint *points, const int32_t indexes[4])
{
    picked(shape, points, indexes, SHAPE_maptriint);
}

void WINDOW_mapquadidx2(const ShapeHeader *shape, const PolyPoint *points, const int32_t indexes[4])
{
    picked(shape, points, indexes, SHAPE_maptritransint);
}

// The shape goes to SHAPE_mapquad as it is, with no conversion to the window's type.
void WINDOW_scaleshape(const ShapeHeader *shape, const PolyPoint destination[4])
{
    if (!shape)
        return;
    // These corners are 16.16 fixed point, unlike the whole texels of the triangle mappers: a
    // width of 64 gives 63 << 16.
    int32_t r = (SHAPE_width(shape) - 1) << 16, b = (SHAPE_height(shape) - 1) << 16;
    const PolyUV t[4] = {{0, 0}, {r, 0}, {r, b}, {0, b}};
    SHAPE_mapquad(shape, t, destination);
}
