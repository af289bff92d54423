// The current drawing surface and the two driver page records; memory
// windows (a Window, its shape header and the pixels in one heap block); the
// clip rectangle and its float copies.
#include "engine/gfx/window.h"

#include "engine/blinth/blinth.h"
#include "engine/gfx/display.h"
#include "engine/mem/heap.h"
#include "engine/shape/shapetype.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t FALLBACK_SIZE = 8;
constexpr int32_t MAX_WIDTH = 16384;
constexpr int32_t MAX_HEIGHT = 8192;
constexpr int32_t DEFAULT_DEPTH = 16;
constexpr uint8_t NO_DRIVERWINDOW = 255;

// A page starts with no pixels and a 640 x 480 clip, which WINDOW_set replaces with the real size
// once the page is locked.
Window pagerecord(uint8_t id)
{
    Window w = {};
    w.driverwindow = id;
    w.clipright = 640;
    w.clipbottom = 480;
    return w;
}

// lock is non-null only while a driver page is held for the current record. The float clip is
// written by WINDOW_setclip alone, so making another window current leaves it as it was.
struct WindowModule {
    Window current = {};
    Window display = pagerecord(1);
    Window hidden = pagerecord(2);
    BlinthLockInfo *lock = nullptr;
    Window *fallback = nullptr;
    float clip[4] = {0, 0, 640, 480};
};
WindowModule g_win;


// Turns storage bits into the shift from pixels to bytes: 8 gives 0, 16 gives 1 and 32 gives 2.
// Since the logarithm is rounded down, 24 also gives 1.
uint8_t shiftof(int32_t storage)
{
    int32_t log = 0;
    while ((1 << (log + 1)) <= storage)
        log++;
    return (uint8_t)(log - 3);
}

// Empties the current record but for the display's two format bytes.
void clearcurrent()
{
    // This leaves the pixels null, which POLY_drawtextured takes as having no surface to draw on.
    g_win.current = {};
    g_win.current.type = g_win.display.type;
    g_win.current.bits = g_win.display.bits;
}

void storeclip(Window &w, int32_t l, int32_t t, int32_t r, int32_t b)
{
    w.clipleft = l;
    w.cliptop = t;
    w.clipright = r;
    w.clipbottom = b;
}

} // namespace

Window *WINDOW_current()
{
    return &g_win.current;
}

Window *WINDOW_displayrecord()
{
    return &g_win.display;
}

Window *WINDOW_hiddenrecord()
{
    return &g_win.hidden;
}

void WINDOW_release()
{
    if (!g_win.lock)
        return;
    BlinthLockInfo *lock = g_win.lock;
    // Cleared before the driver is called, so a nested release returns at once instead of
    // unlocking twice.
    g_win.lock = nullptr;
    BLINTH_unlockwindow(lock);
    // The current record is a copy, so the pixel pointer has to be cleared both there and in the
    // page's own record.
    if (g_win.current.driverwindow == 1)
        g_win.display.pixels = nullptr;
    else if (g_win.current.driverwindow == 2)
        g_win.hidden.pixels = nullptr;
    g_win.current.pixels = nullptr;
    BLINTH_window(0);
}

int32_t WINDOW_set(Window *record)
{
    // Releasing first means that at most one page is locked at a time, even when the same page is
    // set again.
    WINDOW_release();
    if (!record) {
        clearcurrent();
        return 1;
    }
    uint8_t id = record->driverwindow;
    if (id >= 1 && id < NO_DRIVERWINDOW) {
        // The lock call takes no id; it applies to the page selected here, so the order matters.
        BLINTH_window(id);
        BlinthLockInfo *lock = BLINTH_lockwindow();
        if (!lock) {
            if (!g_win.fallback)
                g_win.fallback = WINDOW_createin(FALLBACK_SIZE, FALLBACK_SIZE, 0, 0);
            // The fallback is a memory window, so drawing after a failed lock lands in its own
            // pixels and there is no lock to release later.
            if (g_win.fallback)
                g_win.current = *g_win.fallback;
            else
                clearcurrent();
            return 0;
        }
        g_win.lock = lock;
        record->tag = WINDOW_TAG;
        record->width = lock->width;
        record->height = lock->height;
        record->type = (uint8_t)TEXTURE_shapetype(lock->format);
        record->bits = (uint8_t)SHAPE_typebits(record->type);
        record->storagebits = (uint8_t)SHAPE_storagebits(record->type);
        record->shift = shiftof(record->storagebits);
        // Each lock resets the record's clip to the whole page, so a clip set on it earlier does
        // not survive.
        storeclip(*record, 0, 0, lock->width, lock->height);
        record->pitch = lock->pitch;
        record->shape = nullptr;
        record->pixels = static_cast<uint8_t *>(lock->pixels);
    }
    // The copy shares the pixels and shape header with the record, but later clip changes to one
    // do not reach the other.
    g_win.current = *record;
    return 1;
}

int32_t WINDOW_display()
{
    return WINDOW_set(&g_win.display);
}

int32_t WINDOW_hidden()
{
    return WINDOW_set(&g_win.hidden);
}

int32_t WINDOW_setnone()
{
    return WINDOW_set(nullptr);
}

Window *WINDOW_createin(int32_t width, int32_t height, int32_t depth, int32_t heapflags)
{
    // These limits keep the block size within 32 bits: 16384 x 8192 pixels of 4 bytes are
    // 536870912 bytes, plus the two headers.
    if (width < 0 || width > MAX_WIDTH || height < 0 || height > MAX_HEIGHT)
        return nullptr;
    if (depth == 0)
        depth = DISPLAY_bits() ? DISPLAY_bits() : DEFAULT_DEPTH;
    int32_t type = SHAPE_typefordepth(depth);
    if (!type)
        return nullptr;
    int32_t bits = SHAPE_typebits(type);
    int32_t storage = SHAPE_storagebits(type);
    // Row bits are rounded up to whole bytes, then down to whole pixels. Five 4-bit pixels are 20
    // bits, rounded to 24, so 3 bytes; five 24-bit pixels take 15.
    int32_t pitch = (((storage * width + 7) & ~7) / storage * storage) / 8;
    char name[48];
    std::snprintf(name, sizeof name, "%dx%dx%d", (int)width, (int)height, (int)depth);
    // Window, shape header and pixels lie in that order in one block, so a single MEM_free gives
    // back all three.
    int32_t size = (int32_t)sizeof(Window) + (int32_t)sizeof(ShapeHeader) + pitch * height;
    auto *block = static_cast<uint8_t *>(MEM_reserve(name, size, heapflags));
    if (!block)
        return nullptr;
    auto *w = reinterpret_cast<Window *>(block);
    auto *shape = reinterpret_cast<ShapeHeader *>(block + sizeof(Window));
    std::memset(w, 0, sizeof *w);
    std::memset(shape, 0, sizeof *shape);
    SHAPE_setfields(shape, {type, 0, width, height, 0, 0, 0});
    w->tag = WINDOW_TAG;
    w->width = width;
    w->height = height;
    w->type = (uint8_t)type;
    w->bits = (uint8_t)bits;
    w->storagebits = (uint8_t)storage;
    w->shift = shiftof(storage);
    storeclip(*w, 0, 0, width, height);
    w->pitch = pitch;
    w->shape = shape;
    w->pixels = block + sizeof(Window) + sizeof(ShapeHeader);
    return w;
}

Window *WINDOW_create(int32_t width, int32_t height, int32_t depth, int32_t heapflags)
{
    return WINDOW_createin(width, height, depth, heapflags);
}

void WINDOW_free(Window *window)
{
    if (!window)
        return;
    // The current record is a copy with its own address, so the embedded shape header identifies
    // the window. It is dropped before the free, or the current pixels would point into released
    // memory.
    if (window->shape == g_win.current.shape)
        WINDOW_setnone();
    window->type = 0;
    window->bits = 0;
    window->tag = WINDOW_FREETAG;
    MEM_free(window);
}

void WINDOW_freefallback()
{
    // WINDOW_free accepts null, so this may be called when no fallback was made.
    WINDOW_free(g_win.fallback);
    g_win.fallback = nullptr;
}

void WINDOW_setclip(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Window &w = g_win.current;
    int32_t width = w.width, height = w.height;
    if (!width || !height) {
        width = DISPLAY_width();
        height = DISPLAY_height();
    }
    auto clamp = [](int32_t v, int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    // Only the current copy is clipped, not the record it came from. On a 640-wide window a right
    // edge of 700 becomes 640 and a left edge of -5 becomes 0.
    storeclip(w, clamp(left, width), clamp(top, height), clamp(right, width), clamp(bottom, height));
    g_win.clip[0] = (float)w.clipleft;
    g_win.clip[1] = (float)w.cliptop;
    g_win.clip[2] = (float)w.clipright;
    g_win.clip[3] = (float)w.clipbottom;
}

void WINDOW_resetclip()
{
    WINDOW_setclip(0, 0, g_win.current.width, g_win.current.height);
}

void WINDOW_setcliprect(Window *record, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    auto clamp = [](int32_t v, int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    storeclip(*record, clamp(left, record->width), clamp(top, record->height), clamp(right, record->width),
              clamp(bottom, record->height));
}

void WINDOW_save(Window buffer[2])
{
    buffer[0] = g_win.current;
    buffer[1] = g_win.display;
}

void WINDOW_restore(Window buffer[2])
{
    // Release comes first because it clears pixel pointers in the live records; done later, it
    // would alter what has just been restored.
    WINDOW_release();
    g_win.display = buffer[1];
    uint8_t id = buffer[0].driverwindow;
    // A page saved without pixels was not locked, so it is only selected. One saved with pixels is
    // locked afresh by WINDOW_set, which writes the new lock's details into buffer[0].
    if (id >= 1 && id < NO_DRIVERWINDOW && !buffer[0].pixels) {
        g_win.current = buffer[0];
        BLINTH_window(id);
        return;
    }
    WINDOW_set(&buffer[0]);
}

const float *WINDOW_clipfloats()
{
    // This is the live array, so its values change with the next WINDOW_setclip.
    return g_win.clip;
}

int32_t WINDOW_currentid()
{
    return g_win.current.driverwindow;
}
