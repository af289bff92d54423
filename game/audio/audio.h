// The game's audio layer as the rest of the game calls it: the enable words,
// the sound system's start and stop, the nine option values and the volumes
// made from them, mute on focus loss, the audio heap and the match's two
// resource archives, and the front-end and in-match menu effects.
#pragma once

#include <cstdint>

// Seven switches (1 = on) and six reserved words, in this order.
constexpr int AUD_PARTS = 7;
constexpr int AUD_RESERVED = 6;
enum : int {
    AUD_ENABLE_SYSTEM = 0,
    AUD_ENABLE_SPEECH = 1,
    AUD_ENABLE_EFFECTS = 2,
    AUD_ENABLE_CROWDLAYER = 3,
    AUD_ENABLE_CROWDEVENTS = 4,
    AUD_ENABLE_CHANTS = 5,
    AUD_ENABLE_MUSIC = 6,
};
struct AudioEnableFlags {
    int32_t enable[AUD_PARTS];
    int32_t reserved[AUD_RESERVED];
};

// The option values 0..100, each also the volume category of its sounds.
constexpr int AUD_OPTIONCOUNT = 9;
enum : int {
    AUD_OPT_FRONTEND = 0,
    AUD_OPT_EFFECTS = 1,
    AUD_OPT_CHANTS = 2,
    AUD_OPT_CROWDEVENTS = 3,
    AUD_OPT_RAIN = 4,
    AUD_OPT_SPEECH = 5,
    AUD_OPT_MUSIC = 6,
    AUD_OPT_MOVIE = 7,
    AUD_OPT_JINGLES = 8,
};

// The audio heap's size as the shell sets it.
constexpr int32_t AUD_HEAPBYTES = 3145728;

// Switches on, reserved words 0.
void AUD_defaults();
// The record AUD_defaults fills; the "AUDIO" parameter clears all of it.
AudioEnableFlags *AUD_getdefaults();
// 1 when the sound system runs and the switch is on.
int AUD_enabled(int part);

void AUD_setheapsize(uint32_t bytes);
void AUD_startsystem();
void AUD_stopsystem();
int AUD_isstarted();
// How many times the sound system's start was asked for this run.
int AUD_startcount();

// 0..4 (4 fastest) from the clock in MHz and the vendor kind (1 AMD, 2 Cyrix
// or unidentified, 0 any other); without arguments, this machine's.
int32_t AUD_machineclass(int32_t mhz, int32_t vendor);
int32_t AUD_machineclass();

void AUD_setoption(int n, int value);
int AUD_getoption(int n);
// What an option runs when it changes (null: nothing).
using AudioApply = void (*)();
void AUD_setapply(int n, AudioApply apply);
// 0..127 volumes of a category, and of a percentage of it.
int AUD_getvolume(int n);
int AUD_scalevolume(int n, int percent);
// The front end's volume control handler.
void AUD_setvolume(int32_t control, int32_t value);
void AUD_mute();
void AUD_unmute();

// The duck master the commentary's ramp drives (levels 0..100).
struct AudioDuck {
    int32_t duckLevel;
    int32_t duckTarget;
    int32_t rampActive;
    int32_t rampValue; // 16.16
    int32_t rampStep;  // 16.16 per timer tick
    int32_t rampLastTick;
    int32_t rampLastLevel;
};
AudioDuck *AUD_duck();
// Both levels 100, the ramp off: at every match audio start.
void AUD_resetduck();
// Ramps the duck level to target over the timer ticks (at least 1).
void AUD_setduck(int32_t target, int32_t ticks);

// The audio heap and the match's two archives (0 "audres.big", kept for the
// match; 1 "audtmp.big", freed after the match audio start).
void AUD_createheap();
void AUD_destroyheap();
int AUD_heap();
int AUD_loadarchives();
void AUD_freetemparchive();
void AUD_freeresarchive();
// An entry of a loaded archive, used in place; its size through size.
const void *AUD_findresource(int archive, const char *name, int32_t *size = nullptr);
// A copy of the entry in an audio-heap block named after it; its size
// through size.
void *AUD_copyresource(int archive, const char *name, int32_t *size = nullptr);
// Registers the image of the given size as a bank; the handle goes to
// *handle. Returns 0.
int AUD_registerbank(const void *image, int32_t size, int32_t *handle);
// A bank copied out of the temporary archive and registered: its block, 0.
void *AUD_loadresbank(const char *name, int32_t *handle);
// Loads "data\audio\<name>" whole into buffer, at most capacity bytes: 1, or
// 0 with the buffer as it was.
int AUD_loadbank(const char *name, void *buffer, int32_t capacity);

// The front end's effects bank: load, play effect n, free.
int32_t AUD_loadfesfx();
int32_t AUD_playfesfx(int32_t effect);
int32_t AUD_freefesfx();

// The match's audio: the in-match menu effects, the per-frame update, pause
// and resume around the in-match menus, and the start and stop of a match's
// sound.
void AUD_playeffect(int32_t effect, int32_t volume);
void AUD_update();
void AUD_pause();
void AUD_resume();
void AUD_matchstart();
void AUD_matchstop();
