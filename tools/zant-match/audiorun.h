// What a headless match sounds like: the game's audio layer over the WAV
// device on a manual clock that follows the match's ticks, the tick timer
// held and stepped by the same time, and the cue log.
#pragma once

#include "game/audio/audio.h"

#include <cstdint>
#include <string>

struct AudioRunOptions {
    std::string wavPath;  // empty: no WAV
    std::string cueLog;   // empty: none
    std::string commentaryLog; // empty: none; without a WAV the sound goes to memory
    int32_t rate = 22050;
    int32_t options[AUD_OPTIONCOUNT] = {100, 100, 100, 100, 100, 100, 100, 100, 100};
    int32_t enable[AUD_PARTS] = {1, 1, 1, 1, 1, 1, 1};
    bool live = false;    // through the device ZANT_AUDIO names (SDL unless said), in real time
};

// Parses "L0,L1,..." of n values in 0..max.
bool ARUN_parseList(const char *text, int32_t n, int32_t max, int32_t *out);
// Starts the sound system for the run (after the install is found, before
// the match loads): false with the reason.
bool ARUN_start(const AudioRunOptions &options, std::string *error);
// Once a match frame: the tick timer to the match's time, and the device's
// clock to it a mixer-thread period at a time, a mix step after each.
void ARUN_frame();
// Stops the sound system, which closes the file: false when a write failed.
bool ARUN_stop(std::string *error);
int32_t ARUN_active();
