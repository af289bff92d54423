// Rectangle fills and outlines: through the shape mover with the fill
// kernel's row table (a shape header alone, its rows never read), or as a
// driver quad on a driver window that is not locked.
#include "engine/gfx/windowdraw.h"

#include "engine/blinth/blinth.h"
#include "engine/gfx/movdfl.h"
#include "engine/gfx/poly.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdriver.h"
#include "engine/mem/memvariants.h"
#include "engine/sys/sys.h"
#include "engine/sys/sysinfo.h"

#include <algorithm>

namespace {

// STATE_CODES and STATE_2D run in parallel, so a code and its 2-D value must keep the same index.
// Slot 4 holds code 10, whose value comes from the caller's blend, so the 0 in that slot of
// STATE_2D is not used.
constexpr int32_t STATE_CODES[7] = {40, 2, 1, 56, 10, 12, 6};
constexpr intptr_t STATE_2D[7] = {7, 0, 0, 0, 0, 0, 0};
constexpr int32_t BLEND_SLOT = 4;

enum Kernel : int32_t { KERNEL_UNDECIDED = -1, KERNEL_INT, KERNEL_MMX, KERNEL_SSE };

// The row routines have no argument for the fill value, so it travels through this shared record.
// It must be set before movdfl runs, and two fills cannot overlap.
struct Fill {
    uint32_t value = 0; // the fill value widened to 32 bits
    int32_t kernel = KERNEL_UNDECIDED;
};
Fill g_fill;

template <MemFillRoutine F, int Bytes>
void fillrow(void *d, const void *, int32_t n)
{
    // The fill routines count bytes, not pixels: 10 pixels of 2 bytes ask for 20.
    F(d, g_fill.value, n * Bytes);
}

// Three-byte pixels do not repeat on a 32-bit boundary, so they are written byte by byte, lowest
// byte first.
void fill24(void *dv, const void *, int32_t n)
{
    uint8_t *d = static_cast<uint8_t *>(dv);
    for (int32_t i = 0; i < n; i++, d += 3) {
        d[0] = (uint8_t)g_fill.value;
        d[1] = (uint8_t)(g_fill.value >> 8);
        d[2] = (uint8_t)(g_fill.value >> 16);
    }
}

template <MemFillRoutine F>
constexpr RowTable filltable()
{
    return {{fillrow<F, 1>, fillrow<F, 2>, fillrow<F, 2>, fill24, fillrow<F, 4>}, nullptr, 2, 0};
}
// Indexed by Kernel, so the order must stay int, mmx, sse.
constexpr RowTable g_filltables[3] = {filltable<MEM_fillint>(), filltable<MEM_fillmmx>(),
                                      filltable<MEM_fillsse>()};

int32_t kernel()
{
    // The processor is asked once, at the first software fill. KERNEL_UNDECIDED is -1 and must not
    // reach the table index, so callers go through this function.
    if (g_fill.kernel == KERNEL_UNDECIDED) {
        const CpuDescription *cpu = SYS_cpudescription();
        g_fill.kernel = cpu->sse ? KERNEL_SSE : cpu->mmx ? KERNEL_MMX : KERNEL_INT;
    }
    return g_fill.kernel;
}

// Repeats a pixel until it fills 32 bits: at 4 bits 0xA becomes 0xAA and then 0xAAAAAAAA, at 16
// bits 0x1234 becomes 0x12341234.
uint32_t widen(uint32_t value, int32_t storagebits)
{
    switch (storagebits) {
    case 4: return ((value & 15) | (value & 15) << 4) * 0x01010101u;
    case 8: return (value & 255) * 0x01010101u;
    case 16: return (value & 0xFFFF) * 0x00010001u;
    default: return value;
    }
}

} // namespace

bool WINDOW_isunlockeddriver(const Window *w)
{
    return w->driverwindow >= 1 && w->driverwindow < 255 && !w->pixels;
}

WindowDriverStates WINDOW_takestates(int32_t blend)
{
    WindowDriverStates s;
    // All seven are read before the first is changed, so the record holds the caller's own states.
    for (int i = 0; i < 7; i++)
        s.kept[i] = BLINTH_getstate(STATE_CODES[i]);
    for (int i = 0; i < 7; i++)
        BLINTH_setstate(STATE_CODES[i], i == BLEND_SLOT ? blend : STATE_2D[i]);
    return s;
}

void WINDOW_putstates(const WindowDriverStates &s)
{
    for (int i = 0; i < 7; i++)
        BLINTH_setstate(STATE_CODES[i], s.kept[i]);
}

void WINDOW_fillrect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t value)
{
    const Window *w = WINDOW_current();
    if (WINDOW_isunlockeddriver(w)) {
        WindowDriverStates kept = WINDOW_takestates(1);
        POLY_drawrect((float)x, (float)y, (float)width, (float)height, WINDOW_pixeltorgb(value));
        WINDOW_putstates(kept);
        return;
    }
    // Cut to the clip first, so the rectangle fits a shape header's fields.
    int32_t left = std::max(x, w->clipleft), top = std::max(y, w->cliptop);
    // The sum is made in 64 bits so that a large x plus width cannot overflow. With x = -10, width
    // 30 and a clip from 0, left is 0 and right is 20.
    int64_t right = std::min<int64_t>((int64_t)x + width, w->clipright);
    int64_t bottom = std::min<int64_t>((int64_t)y + height, w->clipbottom);
    if (right <= left || bottom <= top)
        return;
    g_fill.value = widen(value, w->storagebits);
    ShapeHeader header;
    SHAPE_setfields(&header, {w->type, 0, (int32_t)(right - left), (int32_t)(bottom - top), 0, 0, 0});
    int32_t k = kernel();
    movdfl(&header, left, top, &g_filltables[k]);
    // MMX code shares its registers with the x87 floating-point unit; emms gives them back before
    // later float work.
    if (k == KERNEL_MMX)
        SYS_emms();
}

void WINDOW_clear(uint32_t value)
{
    // Covers the clip rectangle, not the whole window when the clip is smaller.
    const Window *w = WINDOW_current();
    WINDOW_fillrect(w->clipleft, w->cliptop, w->clipright - w->clipleft, w->clipbottom - w->cliptop, value);
}

void WINDOW_drawrect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t value)
{
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    // Both corners are inclusive. From (2,3) to (5,6) the top and bottom rows are 4 wide, and the
    // sides cover only rows 4 and 5, so the corners are not drawn twice.
    WINDOW_fillrect(x0, y0, x1 - x0 + 1, 1, value);
    WINDOW_fillrect(x1, y0 + 1, 1, y1 - y0 - 1, value);
    WINDOW_fillrect(x0, y0 + 1, 1, y1 - y0 - 1, value);
    WINDOW_fillrect(x0, y1, x1 - x0 + 1, 1, value);
}
