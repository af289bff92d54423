// The crowd-layer player: up to eight looping layers of one bank whose
// volumes and bends follow curves over a crowd level made each library tick
// from the game's intensity and a swell of its own.
#pragma once

#include <cstdint>

constexpr int32_t CRD_ERR_FORMAT = -7;   // wrong magic, too short, a curve outside the file
constexpr int32_t CRD_ERR_RANGE = -8;    // argument out of range, absent event
constexpr int32_t CRD_ERR_VERSION = -11;
constexpr int32_t CRD_ERR_NOTINIT = -14;
constexpr int32_t CRD_ERR_STATE = -16;   // the call does not fit the player's state

constexpr int32_t CRD_HEADBYTES = 360;
constexpr int32_t CRD_CURVEBYTES = 512;
constexpr int32_t CRD_LAYERS = 8;
constexpr int32_t CRD_EVENTS = 16;

enum : int32_t {
    CRD_CLOSED = 0,
    CRD_OPENED = 1,
    CRD_PLAYING = 2,
    CRD_SILENT = 3,
    CRD_FADINGOUT = 4,
};

// Checks a "CRDl" image of the given size: 0, or the code CRD_open would
// give for it (-7, -11). The rain ambience reads the same layout.
int32_t CRD_check(const void *file, int32_t size);
// Layer i's volume (0) or bend (1) curve inside a checked image.
const int8_t *CRD_curve(const void *file, int32_t kind, int32_t layer);

// The image stays with the caller until CRD_close.
int32_t CRD_open(int32_t bank, const void *file, int32_t size);
int32_t CRD_start(int32_t volume);
int32_t CRD_event(int32_t event);
int32_t CRD_setintensity(int32_t intensity);
int32_t CRD_pause(int32_t ticks);
int32_t CRD_resume(int32_t ticks);
int32_t CRD_setvolume(int32_t volume);
int32_t CRD_stop();
int32_t CRD_close();
int32_t CRD_state();
