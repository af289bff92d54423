// The host's video side for the game window: SDL's video subsystem, the one
// window, the cursor, placement and the screen saver. Call it from the main
// thread only (SDL's rule for video). Without a display, SDL's dummy video
// driver stands in, so the window exists headless too.
#pragma once

struct SDL_Window;

// Starts SDL's video (and events); falls back to the dummy driver when no
// display can be opened. 1 on success, 0 when even that failed.
int SDLVID_start();
// Stops SDL's video again.
void SDLVID_stop();
// 1 while SDL's video is up.
int SDLVID_isup();

// Creates a shown window with the title at the client size; full screen
// covers the desktop. Null on failure.
SDL_Window *SDLVID_create(const char *title, int width, int height, int fullscreen);
void SDLVID_destroy(SDL_Window *window);

// The desktop's size, and its usable part (without panels); both 640x480
// when SDL cannot tell.
void SDLVID_screensize(int *width, int *height);
void SDLVID_workarea(int *x, int *y, int *width, int *height);

// Client area placement in screen coordinates.
void SDLVID_place(SDL_Window *window, int x, int y, int width, int height);
void SDLVID_position(SDL_Window *window, int *x, int *y);
void SDLVID_raise(SDL_Window *window);
void SDLVID_restore(SDL_Window *window);
int SDLVID_isminimised(SDL_Window *window);
// 1 while the window holds SDL's exclusive full screen, where a mode set
// changes the monitor's physical mode; 0 for a window or desktop full
// screen, which change nothing the monitor must settle to.
int SDLVID_switchesmode(SDL_Window *window);

// The cursor shape on (1) or off; a no-op while video is down.
void SDLVID_showcursor(int on);
// Moves the cursor to client coordinates of the window (pixels of the frame
// the window shows, when a driver presents one: sdlframe.h).
void SDLVID_warpmouse(SDL_Window *window, int x, int y);
// The cursor's client position (in the same coordinates) over the window
// with the input focus; 0, 0 when there is none.
void SDLVID_cursorpos(int *x, int *y);

// The screen saver: 1 while the system may start it.
int SDLVID_screensaver();
void SDLVID_setscreensaver(int on);
