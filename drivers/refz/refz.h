// refz, the reference BLINTH driver: a scalar software rasteriser over three
// pages in memory (front, back, depth), presented through SDL2 when the host
// gives it a window. Built a second time with REFZ_SOFTDRAW it is softdrawz,
// the software driver: it reports itself as such and offers 8-bit modes too,
// whose pages hold palette indexes. This header is the driver's inside: its
// one state record and the routines its source files share.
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
constexpr int32_t FORMAT_INDEX8 = 2; // texture type 2: 8-bit indexes into the palette of state 44
constexpr int32_t FORMAT_565 = 4;  // texture type 4: RGB 5:6:5; also the u16 depth page
constexpr int32_t FORMAT_8888 = 6; // texture type 6: ARGB 8888
constexpr uint16_t DEPTH_FAR = 0xFFFF;
constexpr uint32_t VIDEO_MEMORY = 16u * 1024 * 1024;
// Private state: the texture budget in KB (16 MB, the reported video memory,
// until set), so that tests can run out of texture memory early.
constexpr int32_t STATE_TEXTUREBUDGET = 1000;

struct Page {
    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    int32_t format = 0;
    int32_t bytes = 0; // per pixel
};

// A texture as allocated: every mip level's bytes as uploaded, and level 0
// decoded to ARGB for the sampler.
struct Texture {
    int32_t width = 0, height = 0;
    int32_t type = 0;   // texture type: 2 (with a 1024-byte ARGB table), 3, 4, 6 or 7
    int32_t mips = 0;
    int64_t bytes = 0;  // every level; 0: the slot is free
    std::vector<uint8_t> raw;
    uint32_t clut[256] = {};
    std::vector<uint32_t> texels; // width x height ARGB
    int32_t widthshift = -1, heightshift = -1; // log2 of a power-of-two size, else -1
};

struct Presenter {
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *texture = nullptr;
    int32_t texturewidth = 0;
    int32_t textureheight = 0;
    int32_t textureformat = 0;
    BlinthPresentation reported = {}; // what the host was last told (all 0: nothing)
    // The page as last presented and the output it went to: a page that
    // shows the same picture in the same window is not presented again.
    std::vector<uint8_t> shown;
    std::vector<uint32_t> shownpalette; // an 8-bit page's colours as shown
    int32_t shownwidth = 0, shownheight = 0;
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
    int32_t locked = 0;     // window whose pixels are lent out, 0 = none
    Presenter present;
    std::vector<Texture> textures; // handle h is textures[h - 1]
    int64_t texturebudget = 0;     // bytes
    int64_t textureused = 0;
};

Driver &driver();

// The page of a window id, null for none (or no depth buffer).
Page *page(int32_t window);
// Clip rectangle of the selected window: the driver clip within the page.
void cliprect(const Page &page, int32_t *left, int32_t *top, int32_t *right, int32_t *bottom);

// The texture of a handle with pixels to sample; null for none.
const Texture *texture(intptr_t handle);
// Drops every texture and sets the budget back to the video memory.
void resettextures();

// ARGB to a page pixel and back (5:6:5 channels widened by repeating their
// top bits). Inline: the rasteriser's inner loops call them per pixel.
inline uint32_t packpixel(int32_t format, uint32_t argb)
{
    // An 8-bit page's colours are indexes: the low byte.
    if (format == FORMAT_INDEX8)
        return argb & 255;
    if (format == FORMAT_565)
        return ((argb >> 8) & 0xF800) | ((argb >> 5) & 0x07E0) | ((argb >> 3) & 0x001F);
    return argb | 0xFF000000u;
}

inline uint32_t unpackpixel(int32_t format, uint32_t pixel)
{
    if (format != FORMAT_565)
        return pixel;
    uint32_t r = (pixel >> 11) & 31, g = (pixel >> 5) & 63, b = pixel & 31;
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// The palette of an 8-bit page (state 44, 256 ARGB entries); a grey ramp
// until the host sends one.
const uint32_t *palette();

// Primitives into the selected window with the current states.
void drawtriangle(const BlinthVertex &a, const BlinthVertex &b, const BlinthVertex &c);
void drawline(const BlinthVertex &a, const BlinthVertex &b);
void drawpoint(const BlinthVertex &a);

// Presentation: the front page to the game window (nothing without one).
void presentfront();
void presentclose();

} // namespace refz
