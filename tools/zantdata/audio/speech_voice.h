// The synthesiser slot of the speech data: espeak-ng, run as a child with an
// argument vector (never through a shell), for the data the game ships; a
// small built-in formant voice for the tests, which never need espeak-ng.
// Both speak mono 16-bit samples at 22,050 Hz.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SpeakStyle {
    std::string voice = "en"; // an espeak-ng voice name
    int32_t speed = 160;      // words a minute
    int32_t pitch = 50;       // 0..99
};

struct SpeechSynth {
    // What the bytes depend on: the synthesiser and its version.
    std::string version;
    // false with *error when the text cannot be spoken.
    bool (*speak)(const std::string &text, const SpeakStyle &style, std::vector<int16_t> *out, std::string *error);
};

constexpr int32_t SPEECHV_RATE = 22050;

// espeak-ng from the PATH; false with *error when it is not there.
bool SPEECHV_espeak(SpeechSynth *out, std::string *error);
// The built-in voice: a vowel formant pair per vowel, noise for the
// consonants, a pause for spaces; the same text always gives the same
// samples.
SpeechSynth SPEECHV_builtin();
