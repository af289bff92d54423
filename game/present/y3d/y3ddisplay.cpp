// The 3D object library's core: its open state, the display opening and
// closing, the viewport, the render-state setters and flag word, and the
// statistics table.
#include "game/present/y3d/y3d.h"

#include "engine/blinth/blinth.h"
#include "engine/clip/clip.h"
#include "engine/debug/print.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/gfx/window.h"
#include "engine/timer/timer.h"
#include "engine/win/graph.h"
#include "game/present/y3d/y3dcamera.h"
#include "game/present/y3d/y3derror.h"
#include "game/present/y3d/y3dobject.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// A monitor switching its physical mode needs this long before and after
// the switch; a window or desktop full screen needs nothing.
constexpr int32_t SETTLE_TICKS = 50;
// The clip planes in rhw: near at distance 1, far at 16000.
constexpr float VIEW_NEARRHW = 1.0f;
constexpr float VIEW_FARRHW = 0.0000625f;
constexpr uint32_t FLAGS_ADD = 0x80000000u, FLAGS_ALL = 0x40000000u, FLAGS_VALUE = 0x3FFFFFFFu;
// With bit 31 clear, the software word removes bits 1, 3, 4 and 5 and sends all four states as 0.
// The hardware word adds bits 3, 4 and 5 and sends those as 1; bit 1 is not in it, so state 9 is
// not sent.
constexpr uint32_t SOFTWARE_FLAGS = 0x4000003Au, HARDWARE_FLAGS = 0xC0000038u;
// Indexes into the word array of the machine profile.
constexpr int32_t PROFILE_SOFTWARE = 0, PROFILE_BOARD = 7;

// Flag bit -> driver state.
struct FlagState {
    uint32_t bit;
    int32_t state;
};
constexpr FlagState g_flagstates[] = {{0x02, 9}, {0x08, 7}, {0x10, 6}, {0x20, 5}};

// The extra name belongs to the entry that ends the table.
constexpr const char *g_counternames[Y3D_COUNTERS + 1] = {
    "Objects processed", "Elements processed", "Elements asleep", "Polygons processed", "Polygons culled",
    "End of list",
};

struct Y3dState {
    int open = 0;
    int displayopen = 0;
    // Cleared by the first display opening and not set again by closing, so later openings go
    // straight to the driver.
    int firstdisplay = 1;
    uint32_t renderflags = 0;
    Y3dStatistic stats[Y3D_COUNTERS + 1] = {};
    uint32_t cycles = 0;
    bool statsready = false;
};
Y3dState g_y3d;

bool software()
{
    return DISPLAY_machineprofile()->word[PROFILE_SOFTWARE] != 0;
}

// Counting may start before anyone has reset the table, so the first use fills in the names, ids
// and starting minimum.
void readystats()
{
    if (!g_y3d.statsready)
        Y3D_resetStatistics();
}

// The driver's mode closest to the request, else to 640 x 480.
int32_t pickmode(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t zbuffer)
{
    // Mode 0 means that no match was found.
    int32_t mode = DISPLAY_closestmode(width, height, depth, pages, zbuffer);
    return mode ? mode : DISPLAY_closestmode(640, 480, depth, pages, zbuffer);
}

// A refused mode falls back to 640 x 480; when that fails too the display
// globals stay as they were.
void setmodedirectly(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t zbuffer)
{
    int32_t mode = pickmode(width, height, depth, pages, zbuffer);
    bool set = BLINTH_setvideomode(mode, pages, zbuffer) != 0;
    // The first choice can be found in the list and still be refused by the driver, so 640 x 480
    // gets a try of its own.
    if (!set) {
        mode = DISPLAY_closestmode(640, 480, depth, pages, zbuffer);
        set = BLINTH_setvideomode(mode, pages, zbuffer) != 0;
    }
    if (!set || !BLINTH_about())
        return;
    WINDOW_display();
    // The size is read from the window after the switch, not taken from the request, so a fallback
    // records the size really in use.
    const Window *shown = WINDOW_current();
    DISPLAY_setcurrentmode(mode);
    DISPLAY_setsize(shown->width, shown->height, shown->bits);
    DISPLAY_setpages(pages);
    DISPLAY_setzbuffer(zbuffer);
    WINDOW_setnone();
}

} // namespace

int Y3D_open()
{
    if (g_y3d.open) {
        Y3D_error(Y3D_MODULE_HOUSEKEEPING, "Engine already opened");
        // Reached only when a replaced ending returns from Y3D_error; the state of the first
        // opening is kept.
        return 0;
    }
    g_y3d.open = 1;
    Y3D_setDefaultDriverInfo(Y3D_driverInfoRecord());
    Y3D_setFpuPrecision();
    Y3D_setLighting(1);
    return 1;
}

void Y3D_close()
{
    Y3D_setFpuPrecision();
    Y3D_reportLeaks();
    // Allows the library to be opened again. The display has its own mark and its own closing.
    g_y3d.open = 0;
}

int32_t Y3D_openDisplay(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t zbuffer,
                        int32_t fullscreen)
{
    DISPLAY_setfullscreen(fullscreen);
    if (GRAPH_switchesmode())
        TIMER_wait(SETTLE_TICKS);
    if (g_y3d.firstdisplay) {
        DISPLAY_setvideomode(width, height, depth, pages, zbuffer);
        g_y3d.firstdisplay = 0;
    } else {
        setmodedirectly(width, height, depth, pages, zbuffer);
    }
    if (GRAPH_switchesmode())
        TIMER_wait(SETTLE_TICKS);
    g_y3d.displayopen = 1;
    // Has to follow the mode change, because it works from the new display's size and page count.
    Y3D_clearPages();
    BLINTH_setstate(BLINTH_STATE_DEPTH, 1);
    BLINTH_setstate(BLINTH_STATE_CULL, 0);
    Y3D_setState46(1.2f);
    if (software()) {
        Y3D_setRenderFlags(SOFTWARE_FLAGS);
        BLINTH_setstate(BLINTH_STATE_BLEND, 0);
    } else {
        Y3D_setRenderFlags(HARDWARE_FLAGS);
        BLINTH_setstate(13, 1);
    }
    return 1;
}

void Y3D_closeDisplay()
{
    // Makes a second close, or one without an opening, do nothing.
    if (!g_y3d.displayopen)
        return;
    Y3D_printStatistics();
    Y3D_clearPages();
    g_y3d.displayopen = 0;
}

int32_t Y3D_isdisplayopen()
{
    return g_y3d.displayopen;
}

void Y3D_clearPages()
{
    Y3D_resetViewport();
    // Each flip brings another page into hiding, so one round per page clears them all. The
    // full-screen viewport stays in force afterwards.
    for (int32_t page = 0; page < DISPLAY_pages(); page++) {
        BLINTH_window(2);
        BLINTH_clearwindow();
        BLINTH_pageflip();
        BLINTH_sync(0);
    }
}

void Y3D_setViewport(float x, float y, float width, float height)
{
    float dw = (float)DISPLAY_width(), dh = (float)DISPLAY_height();
    // The corner is clamped before the size, which is then cut to what remains. On a 640-wide
    // display, x 600 with width 100 becomes width 40, and x 700 becomes x 639 with width 1.
    if (x >= dw)
        x = dw - 1;
    if (y >= dh)
        y = dh - 1;
    if (x + width >= dw)
        width = dw - x;
    if (y + height >= dh)
        height = dh - y;
    // Right and bottom are one past the last pixel, 640 for a full 640-wide view. The driver and
    // window clips get whole pixels, while the clip view keeps the fractions.
    int32_t left = (int32_t)x, top = (int32_t)y, right = (int32_t)(x + width), bottom = (int32_t)(y + height);
    BLINTH_clip(left, top, right, bottom);
    CLIP_setview(x, y, width, height, VIEW_NEARRHW, VIEW_FARRHW);
    if (software()) {
        CLIP_setvertexformat(0x10001);
        CLIP_setmode(0);
    } else {
        CLIP_setvertexformat(1);
        CLIP_setmode(3);
    }
    WINDOW_setclip(left, top, right, bottom);
}

void Y3D_resetViewport()
{
    Y3D_setViewport(0, 0, (float)DISPLAY_width(), (float)DISPLAY_height());
}

void Y3D_setState24(int32_t value)
{
    BLINTH_setstate(24, value);
}

void Y3D_setState40(int32_t on)
{
    // Y3D_drawQuad also sets this state to 7, so code that relies on 3 must set it again after 2D
    // drawing.
    BLINTH_setstate(BLINTH_STATE_DEPTHWRITE, on ? 3 : 7);
}

void Y3D_setState46(float value)
{
    if (DISPLAY_machineprofile()->word[PROFILE_BOARD] == 1)
        BLINTH_setstate(46, (intptr_t)std::bit_cast<uint32_t>(value));
}

void Y3D_setRenderFlags(uint32_t value)
{
    // The old word is kept to find what changed. From 0x38, a value of 0x10 leaves 0x28; only bit
    // 4 differs, so only state 6 is sent, as 0.
    uint32_t before = g_y3d.renderflags;
    if (value & FLAGS_ADD)
        g_y3d.renderflags |= value & FLAGS_VALUE;
    else
        g_y3d.renderflags &= ~value;
    // Sending everything matters after a display opening, when the driver's states need not match
    // the remembered word.
    uint32_t send = (value & FLAGS_ALL) ? value : (before ^ g_y3d.renderflags);
    for (const FlagState &each : g_flagstates) {
        if (send & each.bit)
            BLINTH_setstate(each.state, (g_y3d.renderflags & each.bit) ? 1 : 0);
    }
}

uint32_t Y3D_getRenderFlags()
{
    return g_y3d.renderflags;
}

void Y3D_count(int32_t id)
{
    readystats();
    // Ids outside the table are ignored.
    if (id >= 0 && id < Y3D_COUNTERS)
        g_y3d.stats[id].current++;
}

void Y3D_endStatisticCycle()
{
    readystats();
    for (int32_t i = 0; i < Y3D_COUNTERS; i++) {
        Y3dStatistic &s = g_y3d.stats[i];
        // The cycle's count must go into the maximum, minimum and total before it is cleared for
        // the next cycle.
        s.maximum = std::max(s.maximum, s.current);
        s.minimum = std::min(s.minimum, s.current);
        s.total += s.current;
        s.current = 0;
    }
    g_y3d.cycles++;
}

void Y3D_resetStatistics()
{
    for (int32_t i = 0; i <= Y3D_COUNTERS; i++) {
        Y3dStatistic &s = g_y3d.stats[i];
        s = {};
        s.id = i;
        s.minimum = 0xFFFFFFFFu;
        // The entry was just zeroed and the last byte is never written, so the name always ends in
        // a zero.
        std::strncpy(s.name, g_counternames[i], sizeof s.name - 1);
    }
    g_y3d.stats[Y3D_COUNTERS].minimum = 0;
    // The number starts at 1 for the cycle in progress, so finished cycles are this less one.
    g_y3d.cycles = 1;
    g_y3d.statsready = true;
}

void Y3D_printStatistics()
{
    // Closes the running cycle so that its counts are included. This changes the table: a cycle
    // with nothing counted pulls the minimums down to 0.
    Y3D_endStatisticCycle();
    // Averages run over finished cycles. After three frames this call closes a fourth, cycles
    // stands at 5 and the divisor is 4.
    uint32_t divisor = g_y3d.cycles > 1 ? g_y3d.cycles - 1 : 1;
    for (const Y3dStatistic &s : g_y3d.stats) {
        if (s.id == Y3D_COUNTERS)
            break;
        PRINT_printf(PRINT_3D, "%d : %s   total %d average %d min %d max %d\n", (int)s.id, s.name, (int)s.total,
                     (int)(s.total / divisor), (int)(s.minimum == 0xFFFFFFFFu ? 0 : s.minimum), (int)s.maximum);
    }
    PRINT_printf(PRINT_3D, " there were %d statistic cycles\n", (int)g_y3d.cycles);
}

const Y3dStatistic *Y3D_statistics()
{
    // This is the live table, not a copy, so later counting shows through the pointer.
    return g_y3d.stats;
}

uint32_t Y3D_statisticCycles()
{
    return g_y3d.cycles;
}
