// The display: the two display-mode slots (0 front end, 1 match), the
// switch between them, the video mode set through the BLINTH driver, the
// machine profile, and the game window's activity with the suspension of the
// game while it has no focus.
#pragma once

#include <cstdint>

constexpr int32_t DISPLAY_SLOTS = 2;

// One display mode: {width, height, bits per pixel, pages, z-buffer depth}.
struct DisplayMode {
    int32_t width;
    int32_t height;
    int32_t bits;
    int32_t pages;
    int32_t zbuffer;
};

// What the display calls of the game above the engine. Missing hooks: a
// switch sets the video mode itself and a suspension pauses nothing.
struct DisplayHooks {
    // Opens the 3D object library's display (sets the video mode); 1 when done.
    int32_t (*opendisplay)(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t zbuffer,
                           int32_t fullscreen);
    void (*closedisplay)();
    void (*resetviewport)();
    void (*pausegame)(int32_t pause); // the network game's pause (1) and resume (0)
    void (*mute)();
    void (*unmute)();
    void (*redrawall)();
};
void DISPLAY_sethooks(const DisplayHooks *hooks);
const DisplayHooks *DISPLAY_gethooks();

// Slot defaults: 640 x 480 x 16, 2 pages, z-buffer 16 (the front end's slot 0
// and the match's slot 1).
void DISPLAY_resetslots();
// Switches to slot 0 or 1 unless its size and depth are current; 1 when it
// switched. The first switch creates the game window, installs the focus
// handlers, hides the cursor and measures the machine profile.
int32_t DISPLAY_setmode(int32_t slot);
void DISPLAY_getslot(int32_t slot, int32_t *width, int32_t *height, int32_t *depth);
DisplayMode *DISPLAY_slot(int32_t slot);
// The slot's width, height and depth become the display size.
void DISPLAY_selectslot(int32_t slot);
// The mode last switched to (all 0 before the first switch).
const DisplayMode *DISPLAY_currentslotmode();

// A display-state word that the next DISPLAY_setmode clears; nothing reads it.
void DISPLAY_setmarker(int32_t value);
int32_t DISPLAY_marker();

// The display size others read: width, height, bits per pixel and pages.
int32_t DISPLAY_width();
int32_t DISPLAY_height();
int32_t DISPLAY_bits();
int32_t DISPLAY_pages();
void DISPLAY_setsize(int32_t width, int32_t height, int32_t bits);
void DISPLAY_setpages(int32_t pages);
// The z-buffer depth in bits of the mode last set (0: none).
int32_t DISPLAY_zbuffer();
void DISPLAY_setzbuffer(int32_t depth);
// The full-screen word (bit 0 set: full screen).
int32_t DISPLAY_fullscreen();
void DISPLAY_setfullscreen(int32_t word);
// 1 until a mode had to be chosen without a z-buffer.
int32_t DISPLAY_zbufferavailable();

// The current video-mode index of the driver's list (0 before the first).
int32_t DISPLAY_currentmode();
void DISPLAY_setcurrentmode(int32_t mode);

// The driver's mode closest to the request: an index 1..count, 0 for none.
int32_t DISPLAY_closestmode(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t zcode);
struct BlinthModeInfo;
// 10000 when the mode cannot serve the request, else the cost of its depth.
int32_t DISPLAY_modedistance(const BlinthModeInfo *mode, int32_t width, int32_t height, int32_t depth,
                             int32_t pages, int32_t zcode);
// Starts the driver (first time), picks the closest mode and sets it; the
// display size then holds the mode's. Non-zero on success.
int32_t DISPLAY_setvideomode(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t zbuffer);
// Leaves the video mode: the driver restored and the window closed.
void DISPLAY_close();
// The abort hook: on the main thread DISPLAY_close; elsewhere only the
// graphics lock is taken (and kept), so no other thread draws meanwhile.
int DISPLAY_abortclose();

// Gives the display back to the system: the driver's restore and, with the
// flag, the window the host made for it. Whether the driver was started.
int32_t DISPLAY_restore(int32_t closewindow);

// Once per loop pass: suspends the game once when the window has lost the
// focus and resumes it when the focus is back.
void DISPLAY_checkactive();
// 1 while suspended by DISPLAY_checkactive.
int32_t DISPLAY_issuspended();
// Non-zero while the game window has lost the focus, and for good once
// DISPLAY_endactive has run.
int32_t DISPLAY_isinactive();
// Marks the window inactive for good, at the program's end: every loop and
// tick that skips its work while inactive does so from then on.
void DISPLAY_endactive();
// Shows the window and polls the system until it is active.
void DISPLAY_waitactive();
// The focus handlers and the cursor, installed by the first switch.
void DISPLAY_installfocus();

// The cursor slots: the mouse module puts its position functions here when it
// finds a mouse, so the display can read and place the pointer without
// knowing where it comes from. Empty slots until then.
struct DisplayCursor {
    void (*getpos)(int *buttons, int *x, int *y);
    void (*setpos)(int x, int y);
};
void DISPLAY_setcursor(const DisplayCursor *cursor);
const DisplayCursor *DISPLAY_cursor();
// The button hook, called with the buttons (bit 0 left, 1 right, 2 middle)
// of every mouse button message. None installed: the call does nothing.
void DISPLAY_setbuttonhook(void (*hook)(int buttons));
void DISPLAY_buttons(int buttons);
