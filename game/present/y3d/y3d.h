// The 3D object library as the program uses it: opened once after the
// install folder is known, its display opened and closed by every display
// switch, the full-screen viewport, the render flags and the statistics.
#pragma once

#include <cstdint>

// 1 when opened; a second call is refused (0).
int Y3D_open();
void Y3D_close();

// Sets the video mode (the first time through the engine's display, later
// through the driver, falling back to 640 x 480), clears every page and sets
// the library's render states. Returns 1.
int32_t Y3D_openDisplay(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t zbuffer,
                        int32_t fullscreen);
// When the display is open: prints the statistics, clears every page.
void Y3D_closeDisplay();
int32_t Y3D_isdisplayopen();
// Once per display page: the hidden page cleared and flipped.
void Y3D_clearPages();

// The viewport, clamped to the display: driver clip, clip view and surface clip.
void Y3D_setViewport(float x, float y, float width, float height);
void Y3D_resetViewport();

void Y3D_setState24(int32_t value);
void Y3D_setState40(int32_t on);
// Sent only to a 3dfx board.
void Y3D_setState46(float value);
// Bit 31 of value set: its low 30 bits are added, else its bits removed;
// bit 30 sends all of value's bits, else only the changed ones (bit 1 ->
// state 9, bit 3 -> 7, bit 4 -> 6, bit 5 -> 5).
void Y3D_setRenderFlags(uint32_t value);
uint32_t Y3D_getRenderFlags();

// Statistics of counters 0..4, printed on print channel "3d".
constexpr int32_t Y3D_COUNTERS = 5;
struct Y3dStatistic {
    int32_t id; // 5 ends the table
    uint32_t total;
    uint32_t current;
    uint32_t maximum;
    uint32_t minimum; // 0xFFFFFFFF until set
    char name[80];
};
void Y3D_count(int32_t id);
void Y3D_endStatisticCycle();
void Y3D_resetStatistics();
void Y3D_printStatistics();
const Y3dStatistic *Y3D_statistics();
uint32_t Y3D_statisticCycles();
