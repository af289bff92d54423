// The LPC vocoder's arithmetic: a 13-byte record per 160-sample frame (pitch
// period, gain, ten reflection coefficients), its pitch-excited lattice
// synthesis, the analysis that makes a record from 160 samples, and the
// Levinson-Durbin recursion the speech encoder shares.
//
// Record: u16 LE pitch period x 256 (0 unvoiced), u8 gain x 256, i8 x 10
// reflection coefficients x 128.
#pragma once

#include <cstdint>

constexpr int32_t LPC_FRAME = 160;
constexpr int32_t LPC_RECORDBYTES = 13;
constexpr int32_t LPC_ORDER = 10;
constexpr int32_t LPC_WINDOW = 240; // 80 carried samples and 160 new ones
constexpr int32_t LPC_CARRIED = LPC_WINDOW - LPC_FRAME;

struct LpcSynthState {
    double pitch;            // the previous frame's, samples (0 unvoiced)
    double amplitude;
    double k[LPC_ORDER];
    double b[LPC_ORDER + 1]; // the lattice
    int32_t counter;         // samples to the next pulse
    uint32_t seed;           // the unvoiced noise: each decoder draws its own
};

struct LpcAnalysisState {
    float samples[LPC_WINDOW];
    float lowpassed[LPC_WINDOW];
    float window[LPC_WINDOW];
    // The pitch path's low-pass: one pole, then two at unit gain at 0 Hz.
    float onepole, onepolekeep, twopolegain, twopole1, twopole2;
    float y1, y2a, y2b;
    uint8_t voicing; // the last two decisions, newest in bit 0
};

void SND_lpcsynthinit(LpcSynthState *state);
// One frame of 160 samples on the 16-bit scale, clamped to -32767..32767.
void SND_lpcsynth(const uint8_t record[LPC_RECORDBYTES], float out[LPC_FRAME], LpcSynthState *state);

void SND_lpcanalysisinit(LpcAnalysisState *state);
void SND_lpcanalyse(LpcAnalysisState *state, const int16_t in[LPC_FRAME], uint8_t record[LPC_RECORDBYTES]);

// Reflection coefficients k[0..p-1] of the autocorrelation r[0..p], in the
// synthesis filters' sign (a predictor 1 + sum alpha_i z^-i); returns the
// square root of the final prediction error (0 when it is not above 0). A
// zero error stops the recursion, the remaining coefficients 0.
float SND_levinson(const float *r, int32_t p, float *k);
