// The 3D object library's core: opened once after the install folder is
// known, its display opened and closed by every display switch, the
// full-screen viewport, the render flags, the statistics, the driver
// information record, the memory and file module, frames and the 2D screen
// primitives. The objects themselves are in y3dobject.h, their skeletons,
// lights and cameras in y3dcamera.h, their rendering in y3drender.h.
#pragma once

#include <cstdint>

// 1 when opened. A second opening without a close is the housekeeping
// module's fatal error.
int Y3D_open();
// Prints the report of objects never freed.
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

// The driver information record, filled with defaults at opening.
constexpr int32_t Y3D_TEXTUREMODES = 16;
constexpr int32_t Y3D_VIDEOMODES = 32;
struct Y3dTextureMode {
    uint8_t kind; // 1 true colour, 2 paletted, else empty
    int8_t alpha, red, green, blue;
};
// Flags of a video mode.
constexpr uint8_t Y3D_MODE_GLASSES = 0x1, Y3D_MODE_TRIPLE = 0x2, Y3D_MODE_ZBUFFER = 0x4, Y3D_MODE_ABUFFER = 0x8;
struct Y3dVideoMode {
    int32_t width; // > 0 a mode, 0 managed by the host, < 0 free
    int32_t height;
    float refresh;
    float refresh2;
    uint8_t flags;
    int32_t clipx, clipy;
};
struct Y3dDriverInfo {
    uint8_t valid;
    char name[16];
    char author[16];
    float chipsetRevision;
    float driverRevision;
    uint8_t hardware;
    uint8_t fastFpu;
    uint8_t vertexAlpha;
    int32_t textureKb;
    uint8_t agp;
    int8_t textureUnits;
    uint8_t mipmaps;
    Y3dTextureMode textureModes[Y3D_TEXTUREMODES];
    int32_t bufferKb; // 0: no 3D video memory
    Y3dVideoMode videoModes[Y3D_VIDEOMODES];
};
// The record and the display block, each copied into a copy that is handed out.
Y3dDriverInfo *Y3D_getDriverInfo();
uint8_t *Y3D_getDisplayInfo();
// The live record, for the opening's defaults and for tests.
Y3dDriverInfo *Y3D_driverInfoRecord();
void Y3D_setDefaultDriverInfo(Y3dDriverInfo *info);
// The record as text on standard output.
void Y3D_printDriverInfo();

// x87 precision control: at least double, or single. Other control bits kept.
void Y3D_setFpuPrecision();
void Y3D_setFpuSingle();

// Memory and files. Blocks are cleared; allocation failures give null.
void *Y3D_alloc(int32_t size, const char *name);
void *Y3D_alloc2(int32_t size, const char *name);
int32_t Y3D_free(void *memory);
// A missing file is the memory and file module's fatal error.
uint32_t Y3D_fileSize(const char *path);
// The whole file in a block "Y3D-file" (its length in *size when asked); an
// empty or missing file is fatal.
void *Y3D_loadFile(const char *path, uint32_t *size = nullptr);

// Frames: the camera and lights applied, the hidden page selected; the end
// flushes, flips and closes a statistics cycle.
void Y3D_beginFrame();
void Y3D_endFrame();
int32_t Y3D_frameCount();

// 2D screen primitives: floats in screen pixels, z ignored, ARGB colours.
// Corners in the order top-left, bottom-left, bottom-right, top-right.
void Y3D_drawQuad(float x, float y, float z, float width, float height, intptr_t texture, const uint32_t colours[4],
                  const float uvs[8]);
void Y3D_drawRect(float x, float y, float z, float width, float height, uint32_t colour);
void Y3D_drawGradientRect(float x, float y, float z, float width, float height, const uint32_t colours[4]);
// The rectangle (u, v, uSize, vSize) in texels of a texture-page slot.
void Y3D_drawShape(float x, float y, float z, float width, float height, int32_t slot, float u, float v, float uSize,
                   float vSize);
// The one-pixel outline of the rectangle.
void Y3D_drawFrame(float x, float y, float z, float width, float height, uint32_t colour);
