// The current drawing surface: the Window record, the three fixed records
// (current, display page, hidden page), making a window current (a driver
// page is locked for it), memory windows and the clip rectangle.
#pragma once

#include <cstdint>

struct ShapeHeader;

constexpr uint32_t WINDOW_TAG = 0x57494E44;     // 'WIND'
constexpr uint32_t WINDOW_FREETAG = 0x57494E6B; // 'WINk', a freed memory window

struct Window {
    uint32_t tag;
    int32_t width;
    int32_t height;
    uint8_t type;         // shape type code of the pixels
    uint8_t bits;         // 4, 8, 15, 16, 24 or 32
    uint8_t storagebits;  // bits in memory (15 becomes 16)
    uint8_t shift;        // floor(log2(storage bits)) - 3
    uint8_t driverwindow; // 0 memory; 1 display page; 2 hidden page; 255 none
    int32_t clipleft;
    int32_t cliptop;
    int32_t clipright;    // exclusive
    int32_t clipbottom;   // exclusive
    int32_t pitch;
    ShapeHeader *shape;   // embedded header of a memory window, else null
    uint8_t *pixels;      // null for a driver window that is not locked
};

// The current record (a copy of the window made current) and the two fixed
// records of the display pages.
Window *WINDOW_current();
Window *WINDOW_displayrecord();
Window *WINDOW_hiddenrecord();

// Makes the record current (a driver page is selected and locked to fill
// it); null leaves none. 1, or 0 when the page could not be locked (the
// 8 x 8 fallback window is current then).
int32_t WINDOW_set(Window *record);
int32_t WINDOW_display();
int32_t WINDOW_hidden();
int32_t WINDOW_setnone();
// Unlocks the driver page WINDOW_set locked, if any, and selects no page.
void WINDOW_release();
// Gives back the fallback window, made in the default heap at the first
// page that could not be locked and kept after; the next such page makes
// it again. For an owner about to drop that heap whole.
void WINDOW_freefallback();

// A memory window of width 0..16384 and height 0..8192 at a depth (0: the
// display's), its pixels uncleared; null when refused or out of memory.
Window *WINDOW_createin(int32_t width, int32_t height, int32_t depth, int32_t heapflags);
Window *WINDOW_create(int32_t width, int32_t height, int32_t depth, int32_t heapflags);
void WINDOW_free(Window *window);

// Clip of the current window, each edge clamped to its size (the display's
// when it has none); left > right is kept as given.
void WINDOW_setclip(int32_t left, int32_t top, int32_t right, int32_t bottom);
// The clip of the whole current window.
void WINDOW_resetclip();
// Clip of the record alone, each edge clamped to the record's own size.
void WINDOW_setcliprect(Window *record, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The float copies of the clip (left, top, right, bottom) the polygon
// clipper and the 2-D primitives read (0, 0, 640, 480 until first set).
const float *WINDOW_clipfloats();

// The current record, then the display record, into buffer; and both put
// back, an unlocked driver window reselected through the driver, any other
// made current again.
void WINDOW_save(Window buffer[2]);
void WINDOW_restore(Window buffer[2]);

// The driver window id of the current record.
int32_t WINDOW_currentid();

// The driver's window selection hooked so the current record follows it.
void WINDOW_hookdriver();
void WINDOW_unhookdriver();
int32_t WINDOW_driverwindow(int32_t id);
