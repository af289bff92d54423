// Speech codec decoding: bit reader, excitation codes, pitch prediction and
// the twelfth-order synthesis filter with its four-step coefficient glide.
#include "game/audio/codec/speechcodec.h"

#include <cstring>

// Turns a packed bitstream into speech by exciting an all-pole filter. For each frame the reader
// unpacks coefficient indices and four subframes; each subframe's pulses are scaled, added to a
// delayed copy of earlier excitation and written into the shared buffer. Only when all four are
// there is the excitation saved as history and then filtered in place, because later pitch lags
// must read excitation and not output. A reset has to come before the first frame, as it sets the
// gains and the threshold as well as the cleared histories.
const float SND_SPEECHK[64] = {
    0.0f,       -0.996776f, -0.990327f, -0.983879f, -0.977431f, -0.970982f, -0.964534f, -0.958085f,
    -0.951637f, -0.930754f, -0.90496f,  -0.879167f, -0.853373f, -0.827579f, -0.801786f, -0.775992f,
    -0.750198f, -0.724405f, -0.698611f, -0.670635f, -0.619048f, -0.56746f,  -0.515873f, -0.464286f,
    -0.412698f, -0.361111f, -0.309524f, -0.257937f, -0.206349f, -0.154762f, -0.103175f, -0.051587f,
    0.0f,       0.051587f,  0.103175f,  0.154762f,  0.206349f,  0.257937f,  0.309524f,  0.361111f,
    0.412698f,  0.464286f,  0.515873f,  0.56746f,   0.619048f,  0.670635f,  0.698611f,  0.724405f,
    0.750198f,  0.775992f,  0.801786f,  0.827579f,  0.853373f,  0.879167f,  0.90496f,   0.930754f,
    0.951637f,  0.958085f,  0.964534f,  0.970982f,  0.977431f,  0.983879f,  0.990327f,  0.996776f,
};

namespace {

// The interpolator that fills the samples between the pulses in mode 0.
constexpr float INTERP1 = 0.597385943f;
constexpr float INTERP3 = 0.114591561f;
constexpr float INTERP5 = 0.018032679f;
// An escape's magnitude stops growing here; the bits are still read.
constexpr int32_t ESCAPEMAX = 1 << 20;

void refill(SpeechBits *bits)
{
    // Leaves 8..15 bits in the buffer, which is why a single read may take up to 8 without
    // checking.
    while (bits->count < 8) {
        uint32_t byte = bits->next < bits->end ? *bits->next++ : 0;
        bits->buffer |= byte << bits->count;
        bits->count += 8;
    }
}

int32_t bit(SpeechBits *bits)
{
    return (int32_t)SND_speechbits(bits, 1);
}

int32_t signed_(SpeechBits *bits, int32_t magnitude)
{
    return bit(bits) ? magnitude : -magnitude;
}

// Reads a magnitude of 7 plus one for each further 1 bit, then a sign: 1, 1, 0, 1 gives +9. Past
// the data the zero bits end the loop.
int32_t escape(SpeechBits *bits)
{
    int32_t m = 7;
    while (bit(bits)) {
        if (m < ESCAPEMAX)
            m++;
    }
    return signed_(bits, m);
}

// Counts leading 1 bits. The 0 that ends a shorter run is consumed too, but a run that reaches
// most has no terminator, so the next bit already belongs to what follows.
int32_t ones(SpeechBits *bits, int32_t most)
{
    int32_t n = 0;
    while (n < most && bit(bits))
        n++;
    return n;
}

int32_t zerorun(SpeechBits *bits, int32_t left, int32_t *out)
{
    int32_t n = (int32_t)SND_speechbits(bits, 6) + 7;
    if (n > left)
        n = left;
    for (int32_t i = 0; i < n; i++)
        out[i] = 0;
    return n;
}

// The step-up recursion: reflection coefficients to the direct form.
void direct(const float k[SPEECH_ORDER], float alpha[SPEECH_ORDER])
{
    float previous[SPEECH_ORDER];
    for (int32_t m = 0; m < SPEECH_ORDER; m++) {
        std::memcpy(previous, alpha, sizeof previous);
        alpha[m] = k[m];
        // Works from the copy because entries i and m - 1 - i feed each other. With k = 0.5, 0.2
        // the first pass gives 0.5 and the second 0.5 + 0.2 x 0.5 = 0.6, then 0.2.
        for (int32_t i = 0; i < m; i++)
            alpha[i] = previous[i] + k[m] * previous[m - 1 - i];
    }
}

} // namespace

void SND_speechbitsinit(SpeechBits *bits, const uint8_t *data, int32_t bytes)
{
    bits->next = data;
    bits->end = data + (bytes > 0 ? bytes : 0);
    bits->buffer = 0;
    bits->count = 0;
    refill(bits);
}

uint32_t SND_speechbits(SpeechBits *bits, int32_t n)
{
    uint32_t value = bits->buffer & ((1u << n) - 1);
    bits->buffer >>= n;
    bits->count -= n;
    refill(bits);
    return value;
}

// The count of leading ones picks the value, and the state picks the code table. State 0 favours
// small values: 2 or more in magnitude moves to state 1, where a 0, a 1 in magnitude or a zero run
// moves back. In state 0 the bits 1, 1, 1, 0, 1 give +3; in state 1 the same bits give +4. The
// one-state code knows only 0 and plus or minus 2 and leaves the state alone.
int32_t SND_speechword(SpeechBits *bits, int32_t twostate, int32_t *state, int32_t left, int32_t *out)
{
    if (!twostate) {
        out[0] = bit(bits) ? signed_(bits, 2) : 0;
        return 1;
    }
    if (*state == 0) {
        int32_t n = ones(bits, 8);
        switch (n) {
        case 0:
            out[0] = bit(bits) ? -1 : 0;
            return 1;
        case 1:
            out[0] = 1;
            return 1;
        case 7:
            *state = 1;
            out[0] = escape(bits);
            return 1;
        case 8:
            return zerorun(bits, left, out);
        default:
            *state = 1;
            out[0] = signed_(bits, n);
            return 1;
        }
    }
    int32_t n = ones(bits, 7);
    switch (n) {
    case 0:
        *state = 0;
        out[0] = bit(bits) ? signed_(bits, 1) : 0;
        return 1;
    case 6:
        out[0] = escape(bits);
        return 1;
    case 7:
        *state = 0;
        return zerorun(bits, left, out);
    default:
        out[0] = signed_(bits, n + 1);
        return 1;
    }
}

void SND_speechread(SpeechBits *bits, int32_t threshold, SpeechFrame *frame)
{
    for (int32_t i = 0; i < 4; i++)
        frame->index[i] = (int32_t)SND_speechbits(bits, 6);
    // Five bits reach entries 16..47 only, coefficients from -0.750198 to 0.724405.
    for (int32_t i = 4; i < SPEECH_ORDER; i++)
        frame->index[i] = SPEECH_SHORTBASE + (int32_t)SND_speechbits(bits, 5);
    int32_t twostate = frame->index[0] < threshold;
    for (SpeechSubframe &sub : frame->sub) {
        sub.lag = (int32_t)SND_speechbits(bits, 8);
        sub.pitchgain = (int32_t)SND_speechbits(bits, 4);
        sub.gain = (int32_t)SND_speechbits(bits, 6);
        sub.phase = (int32_t)SND_speechbits(bits, 1);
        sub.mode = (int32_t)SND_speechbits(bits, 1);
        int32_t state = 0;
        // Each word yields at least one value and a zero run is cut to what is left, so the loop
        // ends at exactly SPEECH_VALUES.
        for (int32_t n = 0; n < SPEECH_VALUES;)
            n += SND_speechword(bits, twostate, &state, SPEECH_VALUES - n, sub.values + n);
    }
}

void SND_speechreset(SpeechDecoder *decoder, const uint8_t *data, int32_t bytes)
{
    SND_speechbitsinit(&decoder->bits, data, bytes);
    SpeechBits *bits = &decoder->bits;
    SND_speechbits(bits, 1);
    int32_t a = (int32_t)SND_speechbits(bits, 4);
    int32_t c = (int32_t)SND_speechbits(bits, 4);
    int32_t d = (int32_t)SND_speechbits(bits, 6);
    decoder->threshold = 32 - a;
    // With c = 3 and d = 10 the first gain is 32 and the ratio 1.05, so the second gain is 33.6.
    float ratio = 1.04f + 0.001f * (float)d;
    decoder->gains[0] = (float)(c + 1) * 8.0f;
    for (int32_t i = 1; i < SPEECH_GAINS; i++)
        decoder->gains[i] = decoder->gains[i - 1] * ratio;
    std::memset(decoder->k, 0, sizeof decoder->k);
    std::memset(decoder->history, 0, sizeof decoder->history);
    std::memset(decoder->buffer, 0, sizeof decoder->buffer);
}

// Threshold, gains, coefficients and both histories carry on; bits still unread in the old buffer
// are dropped.
void SND_speechcontinue(SpeechDecoder *decoder, const uint8_t *data, int32_t bytes)
{
    SND_speechbitsinit(&decoder->bits, data, bytes);
}

// Must run before the glide, which moves decoder->k; four of these steps land on the frame's
// coefficients.
void SND_speechdeltas(const SpeechDecoder *decoder, const int32_t index[SPEECH_ORDER], float delta[SPEECH_ORDER])
{
    for (int32_t i = 0; i < SPEECH_ORDER; i++)
        delta[i] = (SND_SPEECHK[index[i] & 63] - decoder->k[i]) * 0.25f;
}

void SND_speechexcite(SpeechDecoder *decoder, int32_t j, const SpeechSubframe *sub)
{
    // Five zero guards on each side for the interpolator's reach.
    float guarded[SPEECH_SUBFRAME + 10] = {};
    float *e = guarded + 5;
    int32_t phase = sub->phase & 1;
    for (int32_t i = 0; i < SPEECH_VALUES; i++)
        e[phase + 2 * i] = (float)sub->values[i];
    float gain = decoder->gains[sub->gain & 63];
    if (sub->mode == 0) {
        // The taps lie at odd distances, so they hit pulses or zero guards and never a sample
        // filled in by this loop.
        for (int32_t n = 1 - phase; n < SPEECH_SUBFRAME; n += 2)
            e[n] = INTERP5 * (e[n - 5] + e[n + 5]) - INTERP3 * (e[n - 3] + e[n + 3]) + INTERP1 * (e[n - 1] + e[n + 1]);
        gain *= 0.5f;
    }
    float q = (float)(sub->pitchgain & 15) / 15.0f;
    float *out = decoder->buffer + SPEECH_HISTORY + SPEECH_SUBFRAME * j;
    // A first-subframe lag beyond the kept history reads silence there.
    int32_t from = SPEECH_HISTORY - SPEECH_SUBFRAME + SPEECH_SUBFRAME * j - (sub->lag & 255);
    // The shortest lag is 108, a whole subframe, so the source never overlaps what is being
    // written. Subframes must go in order, since later ones can read earlier ones of the same
    // frame. In subframe 0 a lag code of 255 starts at -39, giving 39 samples without a pitch
    // part.
    for (int32_t n = 0; n < SPEECH_SUBFRAME; n++) {
        float past = from + n >= 0 ? decoder->buffer[from + n] : 0.0f;
        out[n] = gain * e[n] + q * past;
    }
}

void SND_speechglide(float k[SPEECH_ORDER], const float delta[SPEECH_ORDER], float alpha[4][SPEECH_ORDER])
{
    for (int32_t step = 0; step < 4; step++) {
        for (int32_t i = 0; i < SPEECH_ORDER; i++)
            k[i] += delta[i];
        direct(k, alpha[step]);
    }
}

void SND_speechsynth(const float alpha[4][SPEECH_ORDER], float history[SPEECH_ORDER], float *x, int32_t from, int32_t n)
{
    // The last twelve outputs, oldest first, then this call's.
    float y[SPEECH_ORDER + SPEECH_FRAME];
    for (int32_t i = 0; i < SPEECH_ORDER; i++)
        y[i] = history[SPEECH_ORDER - 1 - i];
    for (int32_t m = 0; m < n; m++) {
        int32_t at = from + m;
        const float *a = alpha[at < 36 ? at / 12 : 3];
        const float *past = y + SPEECH_ORDER + m; // past[-i] is y[n - i]
        float acc = x[at];
        for (int32_t i = 0; i < SPEECH_ORDER; i++)
            acc -= a[i] * past[-1 - i];
        y[SPEECH_ORDER + m] = acc;
        x[at] = acc;
    }
    // Also right for n below 12: the older outputs at the start of y then fill the rest, so a
    // frame may be filtered in pieces.
    for (int32_t i = 0; i < SPEECH_ORDER; i++)
        history[i] = y[SPEECH_ORDER + n - 1 - i];
}

void SND_speechfinish(SpeechDecoder *decoder, const float delta[SPEECH_ORDER])
{
    // Has to come before the synthesis, which overwrites the excitation in place. The last 324
    // samples move to the front and the frame itself stays where it is.
    std::memmove(decoder->buffer, decoder->buffer + SPEECH_FRAME, SPEECH_HISTORY * sizeof(float));
    float alpha[4][SPEECH_ORDER];
    SND_speechglide(decoder->k, delta, alpha);
    SND_speechsynth(alpha, decoder->history, decoder->buffer + SPEECH_HISTORY, 0, SPEECH_FRAME);
}

void SND_speechdecode(SpeechDecoder *decoder)
{
    SpeechFrame frame;
    SND_speechread(&decoder->bits, decoder->threshold, &frame);
    float delta[SPEECH_ORDER];
    SND_speechdeltas(decoder, frame.index, delta);
    for (int32_t j = 0; j < SPEECH_SUBFRAMES; j++)
        SND_speechexcite(decoder, j, &frame.sub[j]);
    SND_speechfinish(decoder, delta);
}
