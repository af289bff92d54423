// The game window: its one state record, its life on the main thread (SDL's
// video lives there), the poll entry that pumps SDL events into window
// messages, posting, placement and the single running instance.
#pragma once

#include <atomic>
#include <cstdint>

struct SDL_Window;
using WindowHandle = SDL_Window *;

// The window and its activity are read by the tick thread's callbacks
// (through GRAPH_window and GRAPH_isactive) while the main thread changes
// them: those two are atomic.
struct WindowState {
    int clientwidth;
    int clientheight;
    std::atomic<WindowHandle> window; // the current window, 0 when there is none
    WindowHandle inputwindow;         // the last window made current, kept after it is gone
    int fullscreen;
    int x, y;                         // screen position of the client area
    int ownswindow;                   // 1 when this module created the window
    std::atomic<int> active;          // from the application-activation message
    int lastscan;             // scan code of the last key pressed
    int fixedx, fixedy, usefixed;
    // The display's palette side: bits per pixel of the video mode, the
    // palette entries as 0x00BBGGRR, the range changed since the display
    // last took them (none: low above high), and whether drawing surfaces
    // must be let go while entries are written.
    int bitsperpixel;
    uint32_t palette[256];
    int16_t palettelow = 256;
    int16_t palettehigh = -1;
    int releasewindows;
};

// Private message that asks the pump to destroy the window.
constexpr uint32_t GRAPH_DESTROYREQUEST = 1126;

// The window state, for the handlers and the display module.
WindowState *GRAPH_state();
// 1 when a video mode set on the game window changes the monitor's physical
// mode (and the monitor needs time to settle): never for a window or a
// desktop full screen.
int GRAPH_switchesmode();

// Sets the application name once (null: the program's path): the window's
// title and the single-instance name. Then claims the instance: 0 when this
// is the only copy. Another copy running is told to show itself and, with
// the second-instance option on (the default), this copy says so on
// standard error and ends with code 0; with the option off the result is 1.
int GRAPH_appname(const char *name);
// The application name ("" before GRAPH_appname or GRAPH_init set it).
const char *GRAPH_getappname();
// Names the application after the program's path when no name is set.
void GRAPH_defaultname();
void GRAPH_setsecondexit(int on);

// Creates the game window at the client size (full screen: the desktop) on
// the calling thread, which must be the main thread, and registers the
// event pump with the system poll. An older window is closed once the new
// one exists. When a window exists and only the full-screen flag differs,
// only re-centres it. Returns the window (the current one when it only
// re-centred), 0 on failure. From the first window on, the system's
// termination signals reach the pump as the quit message does.
WindowHandle GRAPH_init(int width, int height, int fullscreen);

// Destroys the window this module made (restoring the screen saver first)
// and drops one user of the video system; the last one stops it.
void GRAPH_close();

WindowHandle GRAPH_window();
WindowHandle GRAPH_inputwindow();
// 1 when the active flag is set and a window exists.
int GRAPH_isactive();

// Makes a window created elsewhere the game window (null: none); this module
// will not destroy it. Installs the default handlers when needed.
void GRAPH_adoptwindow(WindowHandle window, WindowHandle inputwindow, int fullscreen);

// No window: 0. send 0: queues the message for the window; 1 when queued.
// send 1: on the main thread the message is handled at once, elsewhere
// queued; 0 when that succeeded, 1 when not.
int GRAPH_postmessage(uint32_t message, intptr_t lparam, uintptr_t wparam, int send);

// One pass of the pump: host events, then queued messages, then the
// destroy request and the full-screen upkeep. The poll runs it every tick;
// waits that must not depend on the timer call it directly.
void GRAPH_pump();

// Sets the destroy request that the pump acts on (the private message's handler).
void GRAPH_requestdestroy();

// Run instead of the program's end when the quit message arrives (null: none).
void GRAPH_setquitcallback(void (*callback)());
// Called by the paint, move and size handlers; by default it counts.
void GRAPH_setrepaint(void (*callback)());
void GRAPH_repaint();
uint32_t GRAPH_repaintcount();

// Moves the cursor to client coordinates and hides its shape.
void GRAPH_setcursorpos(WindowState *state, int x, int y);

// Placement of the client area. resize: 0 width or height keeps the current
// one; the fixed position when in use, else (x, y) when both are non-zero,
// else centred in the desktop's work area. center: centred on the screen.
// fullscreenrect: the screen's size.
void GRAPH_resize(int x, int y, int width, int height);
void GRAPH_center(int width, int height);
void GRAPH_fullscreenrect();
void GRAPH_setfixedpos(int use, int x, int y);
