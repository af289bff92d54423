// Choosing the driver's video mode closest to a request.
#include "engine/gfx/display.h"

#include "engine/blinth/blinth.h"

namespace {

// Marks a refused mode. It lies far above real distances, such as 96 for a 32-bit mode against an
// 8-bit request.
constexpr int32_t NO_MODE = 10000;
constexpr int32_t INDEXED_BITS = 8;

} // namespace

int32_t DISPLAY_modedistance(const BlinthModeInfo *mode, int32_t width, int32_t height, int32_t depth,
                             int32_t pages, int32_t zcode)
{
    // The page limit depends on whether a z-buffer is wanted.
    int32_t limit = zcode ? mode->pagesz : mode->pagesnoz;
    if (mode->width != width || mode->height != height || mode->usable != 1 || limit < pages)
        return NO_MODE;
    // Too few bits cost double: for a 24-bit request, a 32-bit mode scores 8 and a 16-bit mode 16.
    int32_t d = mode->bits - depth >= 0 ? mode->bits - depth : 2 * (depth - mode->bits);
    if (mode->bits > INDEXED_BITS && depth <= INDEXED_BITS)
        return d * 4;
    if (mode->bits <= INDEXED_BITS && depth > INDEXED_BITS)
        return NO_MODE;
    return d;
}

// Ties keep the earlier mode; an exact match ends the search.
int32_t DISPLAY_closestmode(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t zcode)
{
    const BlinthDriverInfo *info = BLINTH_about();
    if (!info || !info->modes || info->modecount <= 0)
        return 0;
    int32_t best = NO_MODE, chosen = 0;
    // Entry 0 is skipped, which leaves 0 free to mean that nothing fits.
    for (int32_t i = 1; i <= info->modecount; i++) {
        int32_t d = DISPLAY_modedistance(&info->modes[i], width, height, depth, pages, zcode);
        // Starting from NO_MODE, the strict comparison also keeps refused modes from being chosen.
        if (d < best) {
            best = d;
            chosen = i;
            if (d == 0)
                break;
        }
    }
    return chosen;
}
