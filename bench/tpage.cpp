// Texture pages and the scene's frame: a 256 x 256 5:6:5 page of 16 slots
// drawn from shapes twice their size (goal: 2 ms on one core), the tint of
// a 256 x 256 5:6:5 shape (goal: 2 ms), and WORLD_render of the empty match
// scene at 640 x 480 16-bit through refz without a window (goal: 1 ms).
#include "engine/gfx/display.h"
#include "engine/mem/heap.h"
#include "engine/shape/shapetype.h"
#include "engine/shape/shpdir.h"
#include "game/app/resmanifest.h"
#include "game/match/event.h"
#include "game/present/scene/renderparams.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/tpage/tpage.h"
#include "game/present/world.h"
#include "tools/blinthlab/labscenes.h"
#include "tools/zantdata/fsh_writer.h"
#include "tools/zantdata/tpl_writer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Builds a SHPI file in memory with count square 5:6:5 shapes named s0, s1 and so on, all with the
// same pixels. BM_PageUploadHalfScaled names its slots by the same pattern, so the two must change
// together.
std::vector<uint8_t> shapefile(int32_t side, int32_t count)
{
    std::vector<FshShape> shapes;
    for (int32_t n = 0; n < count; n++) {
        std::vector<uint32_t> argb;
        // The product wraps at 32 bits and the shift leaves 24 of them, so the colour never
        // touches the opaque alpha byte: i = 1 gives 0x9E3779B1, then 0x9E3779, and the pixel
        // 0xFF9E3779.
        for (int32_t i = 0; i < side * side; i++)
            argb.push_back(0xFF000000u | (uint32_t)(i * 2654435761u >> 8));
        FshShape s;
        s.name = "s" + std::to_string(n);
        s.type = SHAPE_TYPE_565;
        s.width = s.height = side;
        s.pixels = FSHW_pixels(s.type, side, side, argb);
        shapes.push_back(s);
    }
    std::vector<uint8_t> file;
    std::string error;
    FSHW_write("SHPI", "BNCH", shapes, &file, &error);
    return file;
}

void BM_PageUploadHalfScaled(benchmark::State &state)
{
    std::string error;
    MEM_init(16 << 20);
    if (!LAB_open(16, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    DISPLAY_setsize(640, 480, 16);
    std::vector<TplSlotSize> sizes;
    // Sixteen slots of 64 x 64 come to 65,536 pixels, exactly the area of one 256 x 256 page.
    for (int32_t n = 0; n < 16; n++)
        sizes.push_back({"s" + std::to_string(n), 64, 64});
    std::vector<TplPage> pages;
    std::string layout;
    TPLW_pack(sizes, {256, 256, 0, "RGB_565", "b"}, &pages, &error);
    TPLW_text(pages, &layout, &error);
    std::vector<uint8_t> file = shapefile(128, 16);
    TPAGE_init(1, 16);
    TPAGE_load(layout.data(), (uint32_t)layout.size(), 0);
    TPAGE_fillFromShapes(file.data());
    TPAGE_createPages();
    if (!TPAGE_pageShape(0)) {
        state.SkipWithError("no page texture");
        return;
    }
    for (auto _ : state) {
        // Every slot is marked again in each pass, so each upload is asked for the whole page; the
        // marking is timed too.
        for (int32_t s = 0; s < 16; s++)
            TPAGE_markSlot(s);
        TPAGE_upload();
    }
    TPAGE_shutdown();
    LAB_close();
    MEM_shutdown();
}
BENCHMARK(BM_PageUploadHalfScaled)->Unit(benchmark::kMillisecond);

void BM_TintShape565(benchmark::State &state)
{
    std::vector<uint8_t> file = shapefile(256, 1);
    auto *shape = static_cast<ShapeHeader *>(SHPDIR_data(file.data(), 0));
    WORLD_sceneDescription()->seasonStage = 4;
    WORLD_initTextureTint();
    for (auto _ : state) {
        // Each pass hands over the shape without its remapped mark, whatever the pass before left
        // there. The other fields are written back as read, and this small step is part of the
        // measured time.
        ShapeFields f = SHAPE_fields(shape);
        f.position &= ~SHAPE_REMAPPEDFLAG;
        SHAPE_setfields(shape, f);
        TPAGE_tintShape(shape);
    }
    // The scene description is shared by the whole process, so the stage goes back to 0 and the
    // tint is set up again for the benchmarks that follow.
    WORLD_sceneDescription()->seasonStage = 0;
    WORLD_initTextureTint();
}
BENCHMARK(BM_TintShape565)->Unit(benchmark::kMillisecond);

void BM_RenderEmptyScene(benchmark::State &state)
{
    std::string error;
    MEM_init(16 << 20);
    if (!LAB_open(16, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    DISPLAY_setsize(640, 480, 16);
    RES_init();
    EVENT_reset();
    WORLD_sceneDescription()->fieldOfView = 0.8f;
    WORLD_setDetailLevel(100);
    WORLD_load();
    WORLD_create();
    WORLD_openView();
    for (auto _ : state)
        WORLD_render();
    // Teardown runs in the reverse order of the setup: world, resources, driver, and the heap
    // last.
    WORLD_destroy();
    RES_unloadall();
    LAB_close();
    MEM_shutdown();
}
BENCHMARK(BM_RenderEmptyScene)->Unit(benchmark::kMillisecond);

} // namespace
