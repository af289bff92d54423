// The 3D object library through refz at 640 x 480 16-bit without a window:
// Y3D_drawRect and Y3D_drawShape per call (the radar draws 26 a frame), and
// one lit render of the bar object of assets/y3d/bar.txt. Reports only.
#include "engine/dtex/dtex.h"
#include "engine/gfx/display.h"
#include "engine/mem/heap.h"
#include "engine/shape/convert.h"
#include "game/present/tpage/tpage.h"
#include "game/present/y3d/y3d.h"
#include "game/present/y3d/y3dcamera.h"
#include "game/present/y3d/y3dobject.h"
#include "game/present/y3d/y3drender.h"
#include "tools/blinthlab/labscenes.h"
#include "tools/zantdata/y3d/y3d_writer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Brings up the heap, the driver and a cleared 640 x 480 16-bit display for each benchmark here.
// On false the error is already recorded in state, so callers return at once without calling stop.
bool start(benchmark::State &state)
{
    std::string error;
    MEM_init(16 << 20);
    if (!LAB_open(16, &error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    DISPLAY_setsize(640, 480, 16);
    DISPLAY_setpages(2);
    Y3D_resetViewport();
    LAB_clear(0xFF000000u);
    return true;
}

// Undoes start in reverse, the heap last. Callers release their own pages, textures and objects
// before this.
void stop()
{
    LAB_close();
    MEM_shutdown();
}

void BM_Y3dDrawRect(benchmark::State &state)
{
    if (!start(state))
        return;
    // The colour's alpha is 0xC0, 192 of 255, so the rectangle is not opaque.
    for (auto _ : state)
        Y3D_drawRect(100, 100, 0, 24, 16, 0xC0FF8000u);
    stop();
}
BENCHMARK(BM_Y3dDrawRect);

void BM_Y3dDrawShape(benchmark::State &state)
{
    if (!start(state))
        return;
    static const char PAGE[] = "TPAGE\n{\nNAME=p\nWIDTH=64\nHEIGHT=64\nTYPE=RGB_565\nTSLOT\n{\nNAME=s\nWIDTH=16\n"
                               "HEIGHT=16\nUOFFSET=16\nVOFFSET=16\n}\n}\n}\n";
    TPAGE_init(1, 1);
    TPAGE_load(PAGE, (uint32_t)std::strlen(PAGE), 0);
    DTEX_reset();
    // 0xF81F is 5:6:5 with red 31, green 0 and blue 31, a plain magenta over the whole page.
    std::vector<uint16_t> texels(64 * 64, 0xF81F);
    DtexTexture *texture = DTEX_create(64, 64, TEXTURE_RGB_565, 0, 0, "bench");
    DTEX_update(texture, texels.data(), nullptr);
    DTEX_loadvram();
    // TPAGE_load was given only the layout text, so the page gets its texture by hand here, after
    // it is filled and loaded and before the first draw.
    TPAGE_getSlot(0)->page->texture = (intptr_t)texture;
    for (auto _ : state)
        Y3D_drawShape(100, 100, 0, 16, 16, 0, 0, 0, 16, 16);
    TPAGE_shutdown();
    DTEX_reset();
    stop();
}
BENCHMARK(BM_Y3dDrawShape);

void BM_Y3dRenderBar(benchmark::State &state)
{
    if (!start(state))
        return;
    std::ifstream in(std::string(ZANT_ASSETS_DIR) + "/y3d/bar.txt");
    std::stringstream text;
    text << in.rdbuf();
    Y3dSource source;
    std::string error;
    // The text is turned into the binary object form in memory. By now start has succeeded, so a
    // parse error must go through stop before returning.
    if (!Y3DW_parse(text.str(), &source, &error)) {
        state.SkipWithError(error.c_str());
        stop();
        return;
    }
    std::vector<uint8_t> file = Y3DW_write(source);
    int32_t number = Y3D_loadObject(file.data(), (uint32_t)file.size(), nullptr);
    Y3dObject *o = Y3D_object(number);
    // This replaces the whole flag word, so lit is the only flag left set.
    o->flags = Y3D_OBJECT_LIT;
    o->angles[0] = 0.45f, o->angles[1] = 0.6f;
    Y3D_setBoneAngles(1, 0, 0, 0.785f);
    Y3D_selectCamera(0);
    Y3D_setCameraViewport(640, 480, 0, 0);
    Y3D_setCameraFov(0.7f);
    Y3D_selectLight(0);
    // Camera, light and frame are set up once outside the loop, so only Y3D_renderObject is timed
    // and all passes draw within the same frame.
    Y3D_beginFrame();
    for (auto _ : state)
        Y3D_renderObject(nullptr);
    Y3D_freeObject(number);
    stop();
}
BENCHMARK(BM_Y3dRenderBar);

} // namespace
