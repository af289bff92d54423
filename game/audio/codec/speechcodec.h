// The speech codec's arithmetic: the bit reader, the stream header, the
// frame layout and its decode (12 reflection coefficients per 432-sample
// frame, four 108-sample subframes of pitch prediction and pulses on every
// second sample), shared by the sound library's speech sources and the data
// builder's encoder, which runs these same steps to keep the decoder's state.
//
// Bits are read least significant first. The stream header is 1 unused bit,
// 4 bits a (threshold 32 - a), 4 bits c (first gain (c + 1) x 8), 6 bits d
// (gain ratio 1.04 + 0.001 d); frames follow without byte alignment.
#pragma once

#include <cstdint>

constexpr int32_t SPEECH_FRAME = 432;
constexpr int32_t SPEECH_SUBFRAME = 108;
constexpr int32_t SPEECH_SUBFRAMES = 4;
constexpr int32_t SPEECH_HISTORY = 324; // past excitation kept for the pitch lags
constexpr int32_t SPEECH_ORDER = 12;
constexpr int32_t SPEECH_VALUES = 54;   // pulses of a subframe, every second sample
constexpr int32_t SPEECH_GAINS = 64;
// Codes 5..12 index the coefficient table from this entry.
constexpr int32_t SPEECH_SHORTBASE = 16;
// The longest first-subframe lag code whose reach stays in the history.
constexpr int32_t SPEECH_FIRSTLAGMAX = 216;

// The reflection coefficients the codes index.
extern const float SND_SPEECHK[64];

// The bit reader. Past the data it yields zero bits.
struct SpeechBits {
    const uint8_t *next; // the next byte to load
    const uint8_t *end;
    uint32_t buffer;
    int32_t count;       // bits in the buffer, at least 8
};

void SND_speechbitsinit(SpeechBits *bits, const uint8_t *data, int32_t bytes);
// n is 1..8.
uint32_t SND_speechbits(SpeechBits *bits, int32_t n);

struct SpeechSubframe {
    int32_t lag;       // code 0..255: the pitch lag is lag + 108 samples
    int32_t pitchgain; // 0..15: the pitch gain is pitchgain / 15
    int32_t gain;      // 0..63: index of the excitation gain
    int32_t phase;     // the pulses sit on samples phase, phase + 2, ...
    int32_t mode;      // 0: the samples between are interpolated, gain halved; 1: zeros
    int32_t values[SPEECH_VALUES];
};

struct SpeechFrame {
    int32_t index[SPEECH_ORDER]; // coefficient table entries (codes 5..12 already offset)
    SpeechSubframe sub[SPEECH_SUBFRAMES];
};

struct SpeechDecoder {
    SpeechBits bits;
    int32_t threshold;           // frames whose first code is below it use the two-state code
    float gains[SPEECH_GAINS];
    float k[SPEECH_ORDER];       // the current reflection coefficients
    float history[SPEECH_ORDER]; // the synthesis filter's last outputs, newest first
    // The past excitation, then the current frame (the output once decoded).
    float buffer[SPEECH_HISTORY + SPEECH_FRAME];
};

// Reads the stream header at data and clears the coefficients, the
// synthesis history and the excitation history.
void SND_speechreset(SpeechDecoder *decoder, const uint8_t *data, int32_t bytes);
// The bitstream goes on at data with a fresh bit buffer.
void SND_speechcontinue(SpeechDecoder *decoder, const uint8_t *data, int32_t bytes);
// Decodes one frame: its 432 samples at SND_speechoutput.
void SND_speechdecode(SpeechDecoder *decoder);
inline const float *SND_speechoutput(const SpeechDecoder *decoder)
{
    return decoder->buffer + SPEECH_HISTORY;
}

// The pieces of a frame decode, in order, for the encoder's loop.
// One code word of the excitation: writes the values it stands for (one, or a
// zero run cut to left) and returns their count.
int32_t SND_speechword(SpeechBits *bits, int32_t twostate, int32_t *state, int32_t left, int32_t *out);
void SND_speechread(SpeechBits *bits, int32_t threshold, SpeechFrame *frame);
// The quarter steps from the current coefficients to the frame's.
void SND_speechdeltas(const SpeechDecoder *decoder, const int32_t index[SPEECH_ORDER], float delta[SPEECH_ORDER]);
// Subframe j's excitation into the frame's part of the buffer.
void SND_speechexcite(SpeechDecoder *decoder, int32_t j, const SpeechSubframe *sub);
// Steps the reflection coefficients four times by delta and gives the
// direct-form coefficients of each step.
void SND_speechglide(float k[SPEECH_ORDER], const float delta[SPEECH_ORDER], float alpha[4][SPEECH_ORDER]);
// Filters frame samples from..from+n-1 in place (x points at the frame's
// first sample): samples 0..11, 12..23, 24..35 take steps 1-3, the rest 4.
void SND_speechsynth(const float alpha[4][SPEECH_ORDER], float history[SPEECH_ORDER], float *x, int32_t from, int32_t n);
// Keeps the excitation history, glides and synthesises the frame in place.
void SND_speechfinish(SpeechDecoder *decoder, const float delta[SPEECH_ORDER]);
