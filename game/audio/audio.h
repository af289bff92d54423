// The game's audio layer as the shell uses it: the audio defaults, the sound
// system's start and stop, the front end's audio-level hook and its effects.
#pragma once

#include <cstdint>

// Seven enable flags and six option words, in this order.
constexpr int AUD_PARTS = 7;
constexpr int AUD_OPTIONS = 6;
struct AudioDefaults {
    int32_t enable[AUD_PARTS];
    int32_t option[AUD_OPTIONS];
};

// All seven parts on, the six options 0.
void AUD_defaults();
// The record AUD_defaults fills; the "AUDIO" parameter clears all of it.
AudioDefaults *AUD_getdefaults();

void AUD_setheapsize(int32_t bytes);
void AUD_startsystem(int32_t parameter);
void AUD_stopsystem();
// 1 while the sound system runs.
int AUD_isstarted();
// How many times the sound system was started this run.
int AUD_startcount();

// All sound silent while the game is suspended, and back.
void AUD_mute();
void AUD_unmute();
int AUD_ismuted();

// The front end's audio-level hook: (control, level).
void AUD_setvolume(int32_t control, int32_t level);

// The front end's effects bank: load, play effect n, free.
int32_t AUD_loadfesfx();
int32_t AUD_playfesfx(int32_t effect);
int32_t AUD_freefesfx();

// The match's audio: effects, the per-frame update, pause and resume around
// the in-match menus, and the start and stop of a match's sound.
void AUD_playeffect(int32_t effect, int32_t volume);
void AUD_update();
void AUD_pause();
void AUD_resume();
void AUD_matchstart();
void AUD_matchstop();
