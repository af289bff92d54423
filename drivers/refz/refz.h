// refz, the reference BLINTH driver: a scalar software rasteriser over three
// pages in memory (front, back, depth), presented through SDL2 when the host
// gives it a window. This header is the driver's inside: its one state record
// and the routines its source files share.
#pragma once

#include "drivers/blinthapi.h"

#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace refz {

constexpr int32_t STATES = 512;
constexpr int32_t WINDOW_FRONT = 1;
constexpr int32_t WINDOW_BACK = 2;
constexpr int32_t WINDOW_DEPTH = 3;
constexpr int32_t FORMAT_565 = 4;  // texture type 4: RGB 5:6:5; also the u16 depth page
constexpr int32_t FORMAT_8888 = 6; // texture type 6: ARGB 8888
constexpr uint16_t DEPTH_FAR = 0xFFFF;

struct Page {
    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    int32_t format = 0;
    int32_t bytes = 0; // per pixel
};

struct Presenter {
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *texture = nullptr;
    int32_t texturewidth = 0;
    int32_t textureheight = 0;
    int32_t textureformat = 0;
    BlinthPresentation reported = {}; // what the host was last told (all 0: nothing)
};

struct Driver {
    intptr_t states[STATES] = {};
    int32_t started = 0;
    int32_t mode = 0;       // current video-mode index, 0 = none
    int32_t pages = 0;
    int32_t hasdepth = 0;
    Page colour[2];         // colour[front] is window 1, the other window 2
    int32_t front = 0;
    Page depth;             // window 3
    int32_t selected = 0;   // selected window id
    int32_t clipleft = 0, cliptop = 0, clipright = 0, clipbottom = 0;
    BlinthLockInfo lock = {};
    Presenter present;
};

Driver &driver();

// The page of a window id, null for none (or no depth buffer).
Page *page(int32_t window);
// Clip rectangle of the selected window: the driver clip within the page.
void cliprect(const Page &page, int32_t *left, int32_t *top, int32_t *right, int32_t *bottom);

// ARGB to a page pixel and back (5:6:5 channels widened by repeating their top bits).
uint32_t packpixel(int32_t format, uint32_t argb);
uint32_t unpackpixel(int32_t format, uint32_t pixel);

// Primitives into the selected window with the current states.
void drawtriangle(const BlinthVertex &a, const BlinthVertex &b, const BlinthVertex &c);
void drawline(const BlinthVertex &a, const BlinthVertex &b);
void drawpoint(const BlinthVertex &a);

// Presentation: the front page to the game window (nothing without one).
void presentfront();
void presentclose();

} // namespace refz
