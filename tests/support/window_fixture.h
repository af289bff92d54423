// Test helpers for drawing tests: a fixture whose memory windows are made
// current and freed with the test (heap 0 as HeapZeroTest makes it), and the
// record of a driver page that is not locked made the current window.
#pragma once

#include "engine/gfx/window.h"
#include "engine/shape/shapetype.h"
#include "tests/support/heap_zero.h"
#include "tests/support/window_pixels.h"

#include <vector>

class MemoryWindowTest : public HeapZeroTest {
protected:
    void TearDown() override
    {
        WINDOW_setnone();
        for (Window *w : made_)
            WINDOW_free(w);
        HeapZeroTest::TearDown();
    }
    // A window of the size and depth, every pixel the fill, made current.
    Window *make(int32_t w, int32_t h, int32_t depth, uint32_t fill = 0)
    {
        Window *win = WINDOW_createin(w, h, depth, 0);
        EXPECT_NE(win, nullptr) << depth;
        if (win) {
            made_.push_back(win);
            fillwindow(win, fill);
            WINDOW_set(win);
        }
        return win;
    }
    std::vector<Window *> made_;
};

// A 640 x 480 5:6:5 page of the driver without pixels as the current window
// (nothing is locked or selected for it).
inline void setunlockedpage(uint8_t id = 2)
{
    Window page = {};
    page.tag = WINDOW_TAG;
    page.width = 640;
    page.height = 480;
    page.type = SHAPE_TYPE_565;
    page.bits = page.storagebits = 16;
    page.driverwindow = id;
    page.clipright = 640;
    page.clipbottom = 480;
    *WINDOW_current() = page;
    WINDOW_setclip(0, 0, 640, 480);
}
