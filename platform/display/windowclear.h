// Fills a window's client area with one colour and shows it: the plainest
// frame there is, for displays that draw nothing else yet.
#pragma once

#include <cstdint>

struct SDL_Window;

// rgb: 0xRRGGBB. 0 when the window has no surface to draw on.
int SYS_clearwindow(SDL_Window *window, uint32_t rgb);
