// The font manager: the front end's loaded font files by index, and a cache
// of engine font instances keyed by (font, render path, colour), so that an
// instance is made only when no cached one can draw what is asked.
#pragma once

#include <cstdint>

struct Font;
struct FontMesh;

// Render paths: 0 software into the current window, 1 the 3D driver.
constexpr int32_t FM_PATHSOFT = 0;
constexpr int32_t FM_PATHDRIVER = 1;

struct FmMesh {
    FontMesh *mesh;
    float x, y;
    int32_t path;
};

void FM_init(int32_t fonts, int32_t cache, int32_t path);
void FM_shutdown();
void FM_flush();
// The font's index, or -1 when the table is full.
int32_t FM_addFont(const void *data);
void FM_setPath(int32_t path);
void FM_setFont(int32_t index);
void FM_setColour(uint32_t argb);
void FM_drawText(float x, float y, const char16_t *text);
// The rectangle (display pixels, right and bottom exclusive) texts are cut
// to, as the drawing layer clips everything else; reset: the whole display.
void FM_setClip(float x0, float y0, float x1, float y1);
void FM_resetClip();
void FM_measureText(const char16_t *text, float *left, float *top, float *width, float *height);
FmMesh *FM_mesh(float x, float y, const char16_t *text);
void FM_drawMesh(float x, float y, FmMesh *mesh);
void FM_freeMesh(FmMesh *mesh);

// What a draw would use (for tests and tools): the instance selected,
// the cache entries holding one, and the requested colour.
Font *FM_select();
int32_t FM_instanceCount();
uint32_t FM_requestedColour();
