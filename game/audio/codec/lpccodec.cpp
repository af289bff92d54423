// LPC vocoder: synthesis (in double precision, as the frames glide), analysis
// (in single precision) and the Levinson-Durbin recursion.
#include "game/audio/codec/lpccodec.h"

#include <cmath>
#include <cstring>

namespace {

// Splits speech into a source and a filter and puts it together again. Analysis appends the new
// samples to the carried ones, takes a pitch from a low-passed, decimated copy, and derives gain
// and reflection coefficients from the windowed autocorrelation through the Levinson recursion,
// which the pitch search also uses to whiten its input. Synthesis drives a lattice with pulses or
// noise, starting from the previous record's values, so its output trails the records by a frame.
// Each direction has its own state, set up by its init function before the first frame.
constexpr float ONEPOLE = 0.17384511875133057f;
constexpr float TWOPOLE_R = 0.08692255937566529f;
constexpr float TWOPOLE_THETA = 0.4349898505649037f;
constexpr int32_t DECIMATION = 5;
constexpr int32_t PITCHSAMPLES = LPC_WINDOW / DECIMATION; // 48
constexpr int32_t PITCHLAGS = 33;
constexpr int32_t PITCHLAGMIN = 5;
constexpr int32_t PITCHLAGMAX = 32;

// A uniform draw 0..32767.
int32_t noise(LpcSynthState *state)
{
    // Only bits 16..30 are returned, as the low bits of a power-of-two congruential generator
    // repeat in short cycles.
    state->seed = state->seed * 1103515245u + 12345u;
    return (int32_t)((state->seed >> 16) & 0x7FFF);
}

void autocorrelate(const float *x, int32_t n, int32_t lags, float *r)
{
    for (int32_t lag = 0; lag < lags; lag++) {
        float sum = 0.0f;
        for (int32_t i = lag; i < n; i++)
            sum += x[i] * x[i - lag];
        r[lag] = sum;
    }
}

// The pitch of the low-passed window in samples, 0 when unvoiced.
float pitch(LpcAnalysisState *state)
{
    float x[PITCHSAMPLES];
    for (int32_t i = 0; i < PITCHSAMPLES; i++)
        x[i] = state->lowpassed[i * DECIMATION];
    // Lags 0..33 reach one beyond the search, so that the parabola can read r[m + 1] at lag 32.
    float r[PITCHLAGS + 1];
    autocorrelate(x, PITCHSAMPLES, 5, r);
    float k[4];
    SND_levinson(r, 4, k);
    // The four-stage inverse lattice whitens the decimated samples.
    float backward[4] = {};
    float residual[PITCHSAMPLES];
    for (int32_t n = 0; n < PITCHSAMPLES; n++) {
        float f = x[n], b = x[n];
        for (int32_t m = 0; m < 4; m++) {
            // backward[m] still holds the previous sample's value here and takes this sample's b
            // only after both outputs have used it.
            float fm = f + k[m] * backward[m];
            float bm = backward[m] + k[m] * f;
            backward[m] = b;
            f = fm;
            b = bm;
        }
        residual[n] = f;
    }
    autocorrelate(residual, PITCHSAMPLES, PITCHLAGS + 1, r);
    int32_t m = 0;
    float best = 0.0f;
    for (int32_t lag = PITCHLAGMIN; lag <= PITCHLAGMAX; lag++) {
        if (r[lag] > best) {
            best = r[lag];
            m = lag;
        }
    }
    bool voiced = false;
    float t = 0.0f;
    if (m > 0 && r[0] > 0.0f) {
        // A parabola through the peak and its neighbours gives a fractional lag: 0.5, 1, 0.7
        // around lag 8 make curve -0.8 and shift 0.125, so the period is 8.125 x 5 = 40.625
        // samples.
        float y0 = r[m - 1], y1 = r[m], y2 = r[m + 1];
        float curve = y0 - 2.0f * y1 + y2;
        float shift = curve != 0.0f ? 0.5f * (y0 - y2) / curve : 0.0f;
        // A peak's vertex lies within half a lag of it; a largest value at
        // the search's edge that is no peak keeps its own lag.
        if (!(shift >= -0.5f && shift <= 0.5f))
            shift = 0.0f;
        t = (float)m + shift;
        float v = y1 - 0.25f * (y0 - y2) * shift;
        float ratio = v / r[0];
        // After two voiced frames a ratio of 0.3 is enough to stay voiced; otherwise it takes 0.4.
        voiced = ratio >= 0.4f || ((state->voicing & 3) == 3 && ratio >= 0.3f);
    }
    state->voicing = (uint8_t)(((state->voicing << 1) | (voiced ? 1 : 0)) & 3);
    return voiced ? (float)DECIMATION * t : 0.0f;
}

int32_t clampint(float value, int32_t low, int32_t high)
{
    // The negated test also sends NaN to low, so the cast below only sees values in range. It
    // truncates toward zero.
    if (!(value > (float)low))
        return low;
    if (value >= (float)high)
        return high;
    return (int32_t)value;
}

} // namespace

void SND_lpcsynthinit(LpcSynthState *state)
{
    std::memset(state, 0, sizeof *state);
    state->seed = 0x2545F491u;
}

void SND_lpcsynth(const uint8_t record[LPC_RECORDBYTES], float out[LPC_FRAME], LpcSynthState *state)
{
    double pn = (double)(record[0] | record[1] << 8) / 256.0;
    double gn = (double)record[2] / 256.0;
    double kn[LPC_ORDER];
    for (int32_t i = 0; i < LPC_ORDER; i++)
        kn[i] = (double)(int8_t)record[3 + i] / 128.0;
    // The gain is the root of the energy over 240 samples. Pulses p apart number 240 / p there, so
    // each gets gain / sqrt(240 / p), half the gain at p = 60. Noise drawn from 0..1 has a mean
    // square of 1/3, which p = 3 accounts for.
    double p = pn != 0.0 ? pn : 3.0;
    double an = gn / std::sqrt(240.0 / p);

    // A change of voicing takes effect a frame later: nothing glides.
    double dp = 0.0, da = 0.0, dk[LPC_ORDER] = {};
    // Two unvoiced frames in a row do not glide either: the earlier record's values hold for the
    // whole frame.
    if (state->pitch != 0.0 && pn != 0.0) {
        dp = (pn - state->pitch) / LPC_FRAME;
        da = (an - state->amplitude) / LPC_FRAME;
        for (int32_t i = 0; i < LPC_ORDER; i++)
            dk[i] = (kn[i] - state->k[i]) / LPC_FRAME;
    }
    double period = state->pitch, amplitude = state->amplitude;
    if (period == 0.0)
        state->counter = 0;
    double *k = state->k, *b = state->b;
    for (int32_t n = 0; n < LPC_FRAME; n++) {
        double e;
        if (period == 0.0) {
            e = amplitude * noise(state) / 32767.0;
        } else if (state->counter == 0) {
            e = amplitude;
            state->counter = (int32_t)period;
        } else {
            e = 0.0;
            state->counter--;
        }
        double f = e;
        // Running from the last stage down keeps b[j] at the previous sample's value until stage j
        // has read it, since each stage overwrites only b[j + 1].
        for (int32_t j = LPC_ORDER - 1; j >= 0; j--) {
            f -= k[j] * b[j];
            b[j + 1] = b[j] + k[j] * f;
            k[j] += dk[j];
        }
        b[0] = f;
        out[n] = (float)(std::fmin(1.0, std::fmax(-1.0, f)) * 32767.0);
        period += dp;
        amplitude += da;
    }
    // Storing the exact targets drops the glide's rounding error, and brings in a record that was
    // not glided to.
    state->pitch = pn;
    state->amplitude = an;
    std::memcpy(state->k, kn, sizeof kn);
}

void SND_lpcanalysisinit(LpcAnalysisState *state)
{
    std::memset(state, 0, sizeof *state);
    // The squares of a Hamming window average 0.54^2 + 0.46^2 / 2 = 0.3974; the factor 1.5863
    // brings that to about 1, so windowing roughly keeps the energy the gain is taken from.
    for (int32_t n = 0; n < LPC_WINDOW; n++)
        state->window[n] = (0.54f - 0.46f * std::cos(2.0f * (float)M_PI * (float)n / (float)(LPC_WINDOW - 1))) * 1.5863f;
    float a = std::exp(-ONEPOLE);
    float r = std::exp(-TWOPOLE_R);
    state->onepole = a;
    state->onepolekeep = 1.0f - a;
    state->twopole1 = 2.0f * r * std::cos(TWOPOLE_THETA);
    state->twopole2 = r * r;
    state->twopolegain = 1.0f - state->twopole1 + state->twopole2;
}

void SND_lpcanalyse(LpcAnalysisState *state, const int16_t in[LPC_FRAME], uint8_t record[LPC_RECORDBYTES])
{
    for (int32_t i = 0; i < LPC_FRAME; i++) {
        float x = (float)in[i] / 32768.0f;
        state->samples[LPC_CARRIED + i] = x;
        state->y1 = state->onepolekeep * x + state->onepole * state->y1;
        float y2 = state->twopolegain * state->y1 + state->twopole1 * state->y2a - state->twopole2 * state->y2b;
        state->y2b = state->y2a;
        state->y2a = y2;
        state->lowpassed[LPC_CARRIED + i] = y2;
    }
    float period = pitch(state);

    float windowed[LPC_WINDOW];
    for (int32_t n = 0; n < LPC_WINDOW; n++)
        windowed[n] = state->samples[n] * state->window[n];
    float r[LPC_ORDER + 1], k[LPC_ORDER];
    autocorrelate(windowed, LPC_WINDOW, LPC_ORDER + 1, r);
    float gain = SND_levinson(r, LPC_ORDER, k);

    int32_t p = clampint(period * 256.0f, 0, 65535);
    record[0] = (uint8_t)p;
    record[1] = (uint8_t)(p >> 8);
    record[2] = (uint8_t)clampint(gain * 256.0f, 0, 255);
    for (int32_t i = 0; i < LPC_ORDER; i++)
        record[3 + i] = (uint8_t)(int8_t)clampint(k[i] * 128.0f, -128, 127);

    std::memmove(state->samples, state->samples + LPC_FRAME, LPC_CARRIED * sizeof(float));
    std::memmove(state->lowpassed, state->lowpassed + LPC_FRAME, LPC_CARRIED * sizeof(float));
}

float SND_levinson(const float *r, int32_t p, float *k)
{
    float alpha[32] = {}, previous[32];
    for (int32_t i = 0; i < p; i++)
        k[i] = 0.0f;
    float error = r[0];
    for (int32_t i = 1; i <= p && i < 32; i++) {
        if (error == 0.0f)
            return 0.0f;
        float acc = -r[i];
        for (int32_t j = 1; j < i; j++)
            acc -= alpha[j] * r[i - j];
        float ki = acc / error;
        k[i - 1] = ki;
        // The update mixes alpha[j] with alpha[i - j], so it must read the values from before this
        // order.
        std::memcpy(previous, alpha, sizeof alpha);
        alpha[i] = ki;
        for (int32_t j = 1; j < i; j++)
            alpha[j] = previous[j] + ki * previous[i - j];
        error *= 1.0f - ki * ki;
    }
    return error > 0.0f ? std::sqrt(error) : 0.0f;
}
