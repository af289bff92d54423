// Where the game's frame is shown in its window: a driver that scales the
// frame up and letterboxes it (a full-screen window on a larger desktop)
// says so here, and every mouse position the host reads or places goes
// through the same scale and offset, so the pointer lines up with the
// picture. Main thread only, as SDL's video is.
#pragma once

struct SDL_Window;

// The frame's framewidth x frameheight pixels fill the rectangle at (x, y)
// of width x height in the window's coordinates. Sizes of 0 or less forget it.
void SDLFRAME_set(SDL_Window *window, int x, int y, int width, int height, int framewidth, int frameheight);
// Forgets the presentation (of any window, or only of this one).
void SDLFRAME_clear();
void SDLFRAME_forget(SDL_Window *window);

// Window coordinates to the frame pixel under them, and a frame pixel to
// the window point at its centre; unchanged without a presentation for the
// window.
void SDLFRAME_toframe(SDL_Window *window, int *x, int *y);
void SDLFRAME_towindow(SDL_Window *window, int *x, int *y);
