// Measures of rendered sound, for tests and for a look at a render: level,
// frequency by zero crossings and by the strongest of a range of tones, and
// where a sound starts.
#pragma once

#include "tools/zantdata/wav_file.h"

#include <cstdint>
#include <string>
#include <vector>

struct SoundMeasure {
    int32_t peak = 0;      // largest magnitude
    double rms = 0;
    double crossings = 0;  // frequency from rising zero crossings, Hz (0: fewer than 2)
    double strongest = 0;  // the frequency, 20 Hz .. rate / 2 in 10 Hz steps, of most energy
};

// Of frames from..to (exclusive) of the samples at rate.
SoundMeasure SNDR_measure(const std::vector<int16_t> &samples, int32_t rate, size_t from, size_t to);
// The first frame whose magnitude reaches threshold, or -1.
int64_t SNDR_onset(const std::vector<int16_t> &samples, int32_t threshold, size_t from = 0);
// Where sounds start: a 2.5 ms window whose peak (of all channels) is at
// least twice the mean of the eight windows before it and above a floor,
// with 20 ms before the next; each with its time and level (dBFS).
struct SoundOnset {
    double seconds;
    double level;
};
std::vector<SoundOnset> SNDR_onsets(const WavSound &sound);
std::string SNDR_describeOnsets(const WavSound &sound);
// A few lines per channel and per second: what a person would check first.
std::string SNDR_describe(const WavSound &sound);
