// The list box on the 640 x 480 16-bit front-end surface: a 200-row,
// 4-column table whose shown rows its fill callback sets, drawn whole with
// its frame end (goal: 2 ms), and one row of scrolling with its redraw
// (goal: 1 ms).
#include "bench/benchheap.h"
#include "engine/font/font.h"
#include "engine/gfx/display.h"
#include "engine/gfx/window.h"
#include "game/fe/core/feobj.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/fedrawstate.h"
#include "game/fe/draw/fontman.h"
#include "game/fe/draw/rounded.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/zone/zone.h"
#include "tests/support/font_builder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <new>
#include <vector>

namespace {

// Times a list box in two ways: a full refill, where the shown rows are asked of fillRow again,
// and a scroll by one row. ListScreen brings up the heap, display, font manager and draw layer in
// that order, then builds the list object by hand in a byte buffer. Both benchmarks go through its
// draw(), which opens a frame, marks the list dirty, sends it the draw message and closes the
// frame. The destructor unloads the list first, while the draw layer it was loaded under still
// exists.
constexpr int16_t ROWS = 200;
constexpr int16_t SHOWN = 20;

// Gives the 95 codes from 32 to 126 identical glyph numbers, so the choice of letters does not
// change the drawing work. The range covers every character fillRow writes.
std::vector<uint8_t> benchFont()
{
    TestFont f;
    f.flags = FONT_ENCODING16 << FONT_ENCODINGSHIFT;
    f.sheetwidth = 8;
    f.sheetheight = 12;
    for (uint16_t c = 32; c < 127; c++)
        f.glyphs.push_back({c, 7, 12, 0, 0, 8, 0, 0});
    return testfontimage(f);
}

void fillRow(FrontEndObject *list, int32_t item)
{
    // Item 199 gives the longest text, 46 characters. snprintf stops at 63 in any case, so the
    // zeroed row below always keeps a terminator.
    char text[64];
    std::snprintf(text, sizeof text, "%d;Player number %d;{c2}FC Somewhere;%d pts", item + 1, item, 3 * item);
    char16_t row[64] = {};
    for (int32_t i = 0; text[i]; i++)
        row[i] = (char16_t)text[i];
    FEOBJ_send(list, LIST_SETROW, (intptr_t)row, item);
}

struct ListScreen {
    Window *display = nullptr;
    std::vector<uint8_t> font = benchFont();
    // One block holds the object and, directly behind it, its list box part, which makeList
    // reaches as list + 1. It is declared before list because members are initialised in
    // declaration order.
    std::vector<uint8_t> storage = std::vector<uint8_t>(sizeof(FrontEndObject) + sizeof(ListBoxPart));
    FrontEndObject *list = reinterpret_cast<FrontEndObject *>(storage.data());

    ListScreen()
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
        FEDRAW_beginFrame();
        FEDRAW_endFrame();
        makeList();
    }
    ~ListScreen()
    {
        FEOBJ_send(list, OMSG_UNLOAD, 0, 0);
        FEDRAW_freeZones();
        FEDRAW_destroySurface();
        FEDRAW_freeFonts();
        *WINDOW_displayrecord() = Window{};
        // Freed last, once the display record that held a copy of this window has been blanked.
        WINDOW_free(display);
    }
    void makeList()
    {
        *list = FrontEndObject{};
        list->kind = KIND_LISTBOX;
        list->flags = FEOBJ_ACTIVE | FEOBJ_DIRTY;
        list->handler = list->kindHandler = LISTBOX_handler;
        list->kindPart = list + 1;
        list->kindSize = sizeof(ListBoxPart);
        list->x = 20;
        list->y = 40;
        list->width = 600;
        list->height = 20 * SHOWN;
        list->opacity = 1.0f;
        auto *l = new (list->kindPart) ListBoxPart{};
        l->perRow = 1;
        l->rows = ROWS;
        l->visiblePerRow = 1;
        l->visibleRows = SHOWN;
        l->rowHeight = 20;
        l->itemWidth = 600;
        l->charsPerItem = 64;
        l->style = HIGHLIGHT_BOX | HIGHLIGHT_ALWAYS;
        l->box[2] = 600;
        l->box[3] = 20;
        l->boxColours[0] = l->boxColours[1] = l->boxColours[2] = l->boxColours[3] = 0xFF204060u;
        // The column widths 40 + 260 + 200 + 100 add up to the item width of 600, and the four
        // fields match the semicolon-separated parts of fillRow's text.
        const char16_t format[] = u"w40ar{%s}w260{%s}w200{%s}w100ar{%s}";
        for (size_t i = 0; format[i]; i++)
            l->format[i] = format[i];
        FEOBJ_send(list, OMSG_LOAD, 0, 0);
        FEOBJ_send(list, LIST_SETFILL, (intptr_t)fillRow, 0);
        FEOBJ_send(list, LIST_SETCOUNT, 0, ROWS);
    }
    void draw()
    {
        FEDRAW_beginFrame();
        FEOBJ_markDirty(list);
        FEOBJ_send(list, OMSG_DRAW, 0, 0);
        FEDRAW_markDirty(list->x, list->y, list->width, list->height);
        FEDRAW_endFrame();
    }
};

void BM_ListFilledAndDrawn(benchmark::State &state)
{
    ListScreen screen;
    ListBoxPart *l = LISTBOX_part(screen.list);
    for (auto _ : state) {
        // Every shown row is asked of the callback again.
        l->flags |= LIST_SCROLLED;
        screen.draw();
    }
}
BENCHMARK(BM_ListFilledAndDrawn)->Unit(benchmark::kMillisecond);

void BM_ListScrollOneRow(benchmark::State &state)
{
    ListScreen screen;
    // An untimed draw, so that the first timed scroll starts from a list already on the surface.
    screen.draw();
    int32_t message = LIST_SCROLLDOWN;
    for (auto _ : state) {
        ListBoxPart *l = LISTBOX_part(screen.list);
        // The lowest position is (200 - 20) * 20 = 3600. Reaching it turns the scrolling upwards
        // and reaching 0 turns it down again; in between, message keeps its direction.
        if (l->offsetY >= (float)(ROWS - SHOWN) * l->rowHeight)
            message = LIST_SCROLLUP;
        else if (l->offsetY <= 0)
            message = LIST_SCROLLDOWN;
        FEOBJ_send(screen.list, message, 0, 0);
        screen.draw();
    }
}
BENCHMARK(BM_ListScrollOneRow)->Unit(benchmark::kMillisecond);

} // namespace
