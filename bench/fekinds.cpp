// The tournament tree off screen at 16 bits: a bracket of 5 columns and 31
// cells (two team names and a score each) drawn whole with its frame end,
// and one frame of a glide (its tick, its redraw and the frame end).
#include "bench/benchfont.h"
#include "bench/benchheap.h"
#include "engine/font/font.h"
#include "engine/gfx/display.h"
#include "engine/gfx/window.h"
#include "engine/timer/timer.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/fedrawstate.h"
#include "game/fe/draw/fontman.h"
#include "game/fe/draw/rounded.h"
#include "game/fe/kinds/tree.h"
#include "game/fe/res/feres.h"

#include <benchmark/benchmark.h>

namespace {

constexpr uint8_t KIND_TREE = 17;

// No files: the tree draws boxes where its pictures would be.
int32_t noFile(const char *)
{
    return 0;
}

void *noLoad(const char *, int32_t)
{
    return nullptr;
}

// Owns the display, the font bytes and a filled tree for one benchmark. The tree is built once in
// the constructor; the benchmarks then only draw or move it, so building cells is not part of
// their times.
struct Bracket {
    Window *display = nullptr;
    std::vector<uint8_t> font = BENCH_font();
    FrontEndObject *tree = nullptr;

    Bracket()
    {
        BENCH_heap();
        DISPLAY_setsize(640, 480, 16);
        display = WINDOW_create(640, 480, 16, 0);
        *WINDOW_displayrecord() = *display;
        FERES_setExistsHook(noFile);
        FERES_setLoadHook(0, noLoad);
        FERES_setLoadHook(1, noLoad);
        FERES_init(0, "", "", "");
        FM_init(5, 25, FM_PATHSOFT);
        FEDRAW_initTextState();
        FEDRAW_initBoxTables();
        FEDRAW_createSurface();
        FEDRAW_initZones();
        FEDRAW_layer().fonthandles[0] = FM_addFont(font.data());
        FE_init(0);
        tree = FEOBJ_create(KIND_TREE, SCREEN_overlay());
        tree->width = 512;
        tree->height = 400;
        // The load message comes before the columns are added, because a load empties the tree and
        // would throw away cells made earlier.
        FEOBJ_send(tree, OMSG_LOAD, 0, 0);
        const int32_t scores[3] = {2, 1, 255};
        // The cell count halves with each column, 16, 8, 4, 2 and 1, which gives the 31 cells.
        for (int32_t column = 0, cells = 16; column < 5; column++, cells /= 2) {
            TreeColumn *c = WIDGET_treeNewGroup(tree);
            for (int32_t i = 0; i < cells; i++) {
                TreeCell *cell = WIDGET_treeNewCell(c);
                WIDGET_bracketSetText(cell, u"Dulvham Rangers", scores, 0);
                WIDGET_treeSetCellText(cell, u"Kasmere United", scores, 0);
                // With a count of 2, the third value of scores is left out of the scores in use.
                WIDGET_treeSetScoreCount(&cell->sides[0], 2);
                WIDGET_treeSetScoreCount(&cell->sides[1], 2);
            }
        }
        WIDGET_treeSetSize(tree, 5, 16);
    }
    ~Bracket()
    {
        // The front end is shut down while the drawing layer, the fonts and the resources still
        // exist, the reverse of the set-up order.
        FE_shutdown();
        FEDRAW_freeZones();
        FEDRAW_destroySurface();
        FEDRAW_freeFonts();
        FERES_shutdown();
        *WINDOW_displayrecord() = Window{};
        WINDOW_free(display);
    }
    void draw()
    {
        FEDRAW_beginFrame();
        FEOBJ_send(tree, OMSG_DRAW, 0, 1);
        // Marks the tree's whole rectangle whatever was drawn, so the frame end handles the full
        // 512 x 400 area. The extent is one less than the size, here 511 and 399, as zones include
        // their last pixel.
        FEDRAW_markDirty(tree->x, tree->y, tree->width - 1, tree->height - 1);
        FEDRAW_endFrame();
    }
};

void BM_TreeOf31CellsDrawnWhole(benchmark::State &state)
{
    Bracket bracket;
    for (auto _ : state)
        bracket.draw();
}
BENCHMARK(BM_TreeOf31CellsDrawnWhole)->Unit(benchmark::kMicrosecond);

void BM_TreeGlideFrame(benchmark::State &state)
{
    Bracket bracket;
    uint32_t direction = 0x10000000; // right, then back left at the end
    int32_t frames = 0;
    for (auto _ : state) {
        // Sends a new move on frame 0 and then on every twelfth frame. The initial direction is
        // therefore replaced before its first use.
        if (frames++ % 12 == 0) {
            float x, y;
            WIDGET_treeOffsets(bracket.tree, &x, &y);
            // The side is chosen from where the tree stands: offset 0 sends 0x10000000, and a
            // positive offset sends 0x20000000. This turns the tree back instead of pushing it on
            // towards the same end.
            direction = x > 0.0f ? 0x20000000 : 0x10000000;
            FEOBJ_send(bracket.tree, TREE_MOVE, 0, direction);
        }
        // Two simulated ticks a frame move the clock by a fixed amount, 24 ticks between moves, so
        // the glide's progress does not depend on how fast the loop runs.
        TIMER_simulatetick();
        TIMER_simulatetick();
        // The tick message carries the address of this local, which is valid for this pass only
        // and starts at 0 each time.
        uint32_t pointer = 0;
        FEOBJ_send(bracket.tree, OMSG_TICK, (intptr_t)&pointer, 3);
        bracket.draw();
    }
}
BENCHMARK(BM_TreeGlideFrame)->Unit(benchmark::kMicrosecond);

} // namespace
