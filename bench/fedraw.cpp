// The front end's 2D layer off screen: a full redraw of a busy 640 x 480
// 16-bit screen and its frame end (goal: 10 ms), the end of an unchanged
// frame that merges and copies the previous frame's zones (goal: 1 ms), and
// one 40-character text drawn with a cached font instance.
#include "bench/benchfont.h"
#include "bench/benchheap.h"
#include "engine/font/font.h"
#include "engine/gfx/display.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/fedrawstate.h"
#include "game/fe/draw/fontman.h"
#include "game/fe/draw/rounded.h"
#include "game/fe/res/tex.h"
#include "game/fe/zone/zone.h"
#include "tests/support/font_builder.h"
#include "tests/support/shape_builder.h"

#include <benchmark/benchmark.h>

namespace {

// A 640 x 480 display with the drawing layer, a font and one shape, set up for each benchmark. The
// member initialisers run before the constructor body, so the font and the shape are built before
// BENCH_heap(). The object also keeps alive what the layer was handed: FM_addFont() gets a pointer
// into font, and entry.shape comes from shape.
struct Screen640 {
    Window *display = nullptr;
    std::vector<uint8_t> font = BENCH_font();
    BuiltShape shape = makeshape(SHAPE_TYPE_565, 32, 24, std::vector<uint32_t>(32 * 24, 0xFF8040C0u));
    TextureEntry entry = {};

    Screen640()
    {
        BENCH_heap();
        DISPLAY_setsize(640, 480, 16);
        display = WINDOW_create(640, 480, 16, 0);
        *WINDOW_displayrecord() = *display;
        FM_init(5, 25, FM_PATHSOFT);
        FEDRAW_initTextState();
        FEDRAW_initBoxTables();
        FEDRAW_createSurface();
        FEDRAW_initZones();
        FEDRAW_layer().fonthandles[0] = FM_addFont(font.data());
        entry.shape = shape.get();
        entry.width = 32;
        entry.height = 24;
        // Two empty frames pass during set-up, so the first measured frame is not the layer's
        // first and follows one in which nothing was marked.
        FEDRAW_beginFrame();
        FEDRAW_endFrame();
        FEDRAW_beginFrame();
        FEDRAW_endFrame();
    }
    ~Screen640()
    {
        FEDRAW_freeZones();
        FEDRAW_destroySurface();
        // The fonts are released while the font bytes still exist, as members are destroyed after
        // this body.
        FEDRAW_freeFonts();
        *WINDOW_displayrecord() = Window{};
        // The display record was a copy of this window and has been cleared just before, so it no
        // longer describes the window when that is freed.
        WINDOW_free(display);
    }
    void drawBusy()
    {
        FEDRAW_beginFrame();
        for (int32_t i = 0; i < 30; i++) {
            // Thirty boxes in six columns and five rows. The last, i = 29, starts at 510, 370 and
            // ends at 600, 410, so none is cut by the screen edge. Since 6 divides by 3, a column
            // keeps one kind of box: one colour, four corner colours, or a top byte of 0x80
            // instead of 0xFF.
            const float x = (float)(i % 6 * 100 + 10), y = (float)(i / 6 * 90 + 10);
            if (i % 3 == 0)
                FEDRAW_fillBox(x, y, 90, 40, 0xFF204060u, 0xFF204060u, 0xFF204060u, 0xFF204060u);
            else if (i % 3 == 1)
                FEDRAW_fillBox(x, y, 90, 40, 0xFF204060u, 0xFF806040u, 0xFF402080u, 0xFF008000u);
            else
                FEDRAW_fillBox(x, y, 90, 40, 0x80FFFFFFu, 0x80FFFFFFu, 0x80FFFFFFu, 0x80FFFFFFu);
            // The extent is one less than the box size, as zones count their last pixel: a box of
            // width 90 at x = 10 covers 10 to 99.
            FEDRAW_markDirty(x, y, 89, 39);
        }
        for (int32_t i = 0; i < 20; i++) {
            const float x = (float)(i % 10 * 60 + 30), y = (float)(i / 10 * 200 + 60);
            FEDRAW_drawShape(&entry, x, y);
            // The position given to FEDRAW_drawShape() is taken as the middle, so the zone starts
            // half of 32 x 24 up and to the left. The first shape, at 30, 60, marks 14 to 45
            // across and 48 to 71 down.
            FEDRAW_markDirty(x - 16, y - 12, 31, 23);
        }
        FEDRAW_setTextColour(1);
        for (int32_t i = 0; i < 40; i++) {
            // Two columns of twenty lines, 22 pixels apart; the last line is at 328, 438. The zone
            // marked for a line is a fixed 160 x 14 and is not measured from the text.
            const float x = (float)(i % 2 * 320 + 8), y = (float)(i / 2 * 22 + 20);
            FEDRAW_drawText(u"A line of menu text", x, y);
            FEDRAW_markDirty(x, y, 160, 14);
        }
        FEDRAW_endFrame();
    }
};

void BM_BusyScreenFullRedraw(benchmark::State &state)
{
    Screen640 screen;
    for (auto _ : state)
        screen.drawBusy();
}
BENCHMARK(BM_BusyScreenFullRedraw)->Unit(benchmark::kMillisecond);

void BM_UnchangedFrameEnd(benchmark::State &state)
{
    Screen640 screen;
    // One busy frame leaves the zones to repeat. It marks 30 + 20 + 40 = 90 rectangles; the zones
    // counter reports how many remain in the list.
    screen.drawBusy();
    int32_t zones = 0;
    ZONE_previous(&zones);
    // Every frame repeats the previous frame's zones, as a screen that marks
    // the same objects again would; nothing new is drawn into them.
    std::vector<Zone> previous;
    const Zone *p = ZONE_previous(&zones);
    // The zones are copied, because the pointer leads into the zone code's own list and the loop
    // goes on to run frames and add zones.
    previous.assign(p, p + zones);
    for (auto _ : state) {
        FEDRAW_beginFrame();
        // Right and bottom are inclusive, so the size needs the + 1: a zone from 10 to 99 is 90
        // wide. Without it the zones would shrink by a pixel.
        for (const Zone &z : previous)
            ZONE_addRect(z.left, z.top, z.right - z.left + 1, z.bottom - z.top + 1);
        FEDRAW_endFrame();
    }
    state.counters["zones"] = (double)zones;
}
BENCHMARK(BM_UnchangedFrameEnd)->Unit(benchmark::kMicrosecond);

void BM_DrawTextCached(benchmark::State &state)
{
    Screen640 screen;
    // One frame spans the whole loop, so its start and end stay out of the time and only the text
    // calls are measured.
    FEDRAW_beginFrame();
    FEDRAW_setTextColour(1);
    FM_setFont(0);
    const char16_t *text = u"Forty characters of text in a menu line!";
    for (auto _ : state)
        FM_drawText(10, 10, text);
    FEDRAW_endFrame();
}
BENCHMARK(BM_DrawTextCached)->Unit(benchmark::kMicrosecond);

} // namespace
