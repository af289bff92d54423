// INTERIM scaled shape drawing for the page uploads: the engine has no
// scaled shape drawer yet, so a shape of the window's own pixel type is
// sampled to the nearest pixel (other types are left out). The engine's
// scaled drawer replaces this once it exists.
#include "game/present/tpage/tpagestate.h"

#include "engine/gfx/window.h"
#include "engine/shape/shapetype.h"

#include <algorithm>
#include <cstring>

void TPAGE_drawscaled(const ShapeHeader *shape, int32_t x, int32_t y, int32_t width, int32_t height)
{
    const Window *w = WINDOW_current();
    if (!shape || !w || !w->pixels || width <= 0 || height <= 0 || SHAPE_type(shape) != w->type)
        return;
    int32_t sw = SHAPE_width(shape), sh = SHAPE_height(shape);
    int32_t bytes = SHAPE_storagebits(w->type) / 8;
    if (sw <= 0 || sh <= 0 || bytes <= 0)
        return;
    int32_t stride = SHAPE_stride(shape);
    const uint8_t *source = SHAPE_pixels(shape);
    int32_t top = std::max(y, w->cliptop), bottom = std::min(y + height, w->clipbottom);
    int32_t left = std::max(x, w->clipleft), right = std::min(x + width, w->clipright);
    for (int32_t row = top; row < bottom; row++) {
        const uint8_t *line = source + (int64_t)(row - y) * sh / height * stride;
        uint8_t *out = w->pixels + (int64_t)row * w->pitch;
        for (int32_t column = left; column < right; column++)
            std::memcpy(out + column * bytes, line + (int64_t)(column - x) * sw / width * bytes, (size_t)bytes);
    }
}
