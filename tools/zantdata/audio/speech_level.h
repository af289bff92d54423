// Every recording of the commentator brought to one loudness before it is
// encoded: espeak-ng speaks some texts far louder than others and with
// peaks well above its average, so a phrase would either vanish under the
// ducked match or stand out from the next one. A gain to a common level, a
// gentle compressor over the loud syllables, the same level again and a
// peak limiter leave every phrase as loud as the others with headroom kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SpeechLoudness {
    double rmsDb = -9;        // the spoken parts' RMS before the limiter, dBFS
    double kneeDb = -6;       // the compressor's knee, this many dB from that RMS
    double ratio = 3;         // lets through one dB in this many above the knee
    double ceilingDb = -1.5;  // no sample above this once limited, dBFS
    double decodedDb = -1;    // nor above this as the decoder plays it
};

// What the levelled samples depend on, for the recordings' cache: a changed
// setting or method never takes recordings made with the old one.
std::string SPEECHL_key(const SpeechLoudness &loudness);

// The RMS of the spoken parts (10 ms blocks within 30 dB of the loudest and
// above -50 dBFS), 0 when nothing is spoken.
double SPEECHL_spokenrms(const std::vector<int16_t> &pcm);

// Levels the samples in place; silence stays silence, the length is kept.
void SPEECHL_level(std::vector<int16_t> *pcm, const SpeechLoudness &loudness);
