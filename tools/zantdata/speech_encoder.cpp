// The speech encoder: analysis by synthesis over the codec's own decode
// steps. Per subframe the target excitation is the one that would make the
// decoder's synthesis meet the signal from the decoder's present state.
#include "tools/zantdata/speech_encoder.h"

#include "game/audio/codec/lpccodec.h"
#include "game/audio/codec/speechcodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Turns 16-bit samples into the speech codec's bit stream by running the decoder inside the
// encoder. The header's gains come first, from the level of the whole signal, and a decoder is
// reset from those header bits. Each frame is then analysed, quantised and searched subframe by
// subframe: a pitch prediction is taken off the target, pulses are fitted to the rest, and the
// winner is replayed through the decoder before the next subframe starts. The writing functions
// only store the chosen fields, so their order, widths and code words must match what the decoder
// reads.
constexpr int32_t TWOSTATEMAX = 12; // the largest pulse value written
constexpr int32_t ZERORUNMIN = 8;   // shorter runs of zeros are cheaper one by one
constexpr int32_t ZERORUNMAX = 70;
constexpr int32_t GAINCANDIDATES = 2; // per phase and mode, tried through synthesis

void putWord(SpeechBitWriter *w, const char *bits)
{
    for (const char *b = bits; *b; b++)
        w->put(*b == '1' ? 1 : 0, 1);
}

void putOnes(SpeechBitWriter *w, int32_t n)
{
    for (int32_t i = 0; i < n; i++)
        w->put(1, 1);
}

// m >= 7 after its escape word.
void putEscape(SpeechBitWriter *w, int32_t value)
{
    // The escape word covers the first 7, so m - 7 ones follow, then a zero and the sign: -9 gives
    // 1, 1, 0, 0.
    int32_t m = std::abs(value);
    putOnes(w, m - 7);
    w->put(0, 1);
    w->put(value > 0 ? 1 : 0, 1);
}

// One value of the two-state code in state 0 or 1; the next state.
int32_t putValue(SpeechBitWriter *w, int32_t state, int32_t v)
{
    // A magnitude of 2 or more leads to state 1, anything smaller back to state 0. The value 3 is
    // 11101 in state 0 and 1101 in state 1. No word begins another, and the all-ones word of each
    // state is left for zero runs.
    int32_t m = std::abs(v);
    if (state == 0) {
        if (v == 0) {
            putWord(w, "00");
            return 0;
        }
        if (v == -1 || v == 1) {
            putWord(w, v < 0 ? "01" : "10");
            return 0;
        }
        if (m <= 6) {
            putOnes(w, m);
            w->put(0, 1);
            w->put(v > 0 ? 1 : 0, 1);
            return 1;
        }
        putWord(w, "11111110");
        putEscape(w, v);
        return 1;
    }
    if (v == 0) {
        putWord(w, "00");
        return 0;
    }
    if (m == 1) {
        putWord(w, "01");
        w->put(v > 0 ? 1 : 0, 1);
        return 0;
    }
    if (m <= 6) {
        putOnes(w, m - 1);
        w->put(0, 1);
        w->put(v > 0 ? 1 : 0, 1);
        return 1;
    }
    putWord(w, "1111110");
    putEscape(w, v);
    return 1;
}

void putValues(SpeechBitWriter *w, bool twostate, const int32_t *values)
{
    // Only zero and the sign are stored here, which is enough because pulses() yields just -2, 0
    // and 2 without the two-state code.
    if (!twostate) {
        for (int32_t i = 0; i < SPEECH_VALUES; i++) {
            if (values[i] == 0) {
                w->put(0, 1);
            } else {
                w->put(1, 1);
                w->put(values[i] > 0 ? 1 : 0, 1);
            }
        }
        return;
    }
    int32_t state = 0;
    for (int32_t i = 0; i < SPEECH_VALUES;) {
        int32_t run = 0;
        while (i + run < SPEECH_VALUES && values[i + run] == 0)
            run++;
        // In state 0 a run costs 8 + 6 = 14 bits and single zeros 2 bits each, so 8 zeros (16
        // bits) are the first to gain. The 6-bit field holds run - 7, from 1 for 8 zeros to 63 for
        // 70; the rest of a longer run comes round again.
        if (run >= ZERORUNMIN) {
            run = std::min(run, ZERORUNMAX);
            putWord(w, state == 0 ? "11111111" : "1111111");
            w->put((uint32_t)(run - 7), 6);
            state = 0;
            i += run;
            continue;
        }
        state = putValue(w, state, values[i]);
        i++;
    }
}

void putFrame(SpeechBitWriter *w, int32_t threshold, const SpeechFrame &frame)
{
    for (int32_t i = 0; i < 4; i++)
        w->put((uint32_t)frame.index[i], 6);
    // Five bits hold 32 codes counted from SPEECH_SHORTBASE, so quantise() must search only that
    // slice; put() would drop the upper bits of anything larger.
    for (int32_t i = 4; i < SPEECH_ORDER; i++)
        w->put((uint32_t)(frame.index[i] - SPEECH_SHORTBASE), 5);
    // Must be the same test as in encodeFrame(), since pulses() shaped the values for one code or
    // the other.
    bool twostate = frame.index[0] < threshold;
    for (const SpeechSubframe &sub : frame.sub) {
        w->put((uint32_t)sub.lag, 8);
        w->put((uint32_t)sub.pitchgain, 4);
        w->put((uint32_t)sub.gain, 6);
        w->put((uint32_t)sub.phase, 1);
        w->put((uint32_t)sub.mode, 1);
        putValues(w, twostate, sub.values);
    }
}

void putHeader(SpeechBitWriter *w, const SpeechHeader &h)
{
    w->put(0, 1);
    w->put((uint32_t)h.a, 4);
    w->put((uint32_t)h.c, 4);
    w->put((uint32_t)h.d, 6);
}

// The reflection coefficients of one frame of the signal.
void analyse(const float *x, float k[SPEECH_ORDER])
{
    float w[SPEECH_FRAME];
    // The Hamming window fades the frame's ends, so the cut edges disturb the autocorrelation
    // less.
    for (int32_t n = 0; n < SPEECH_FRAME; n++)
        w[n] = x[n] * (0.54f - 0.46f * std::cos(2.0f * (float)M_PI * (float)n / (float)(SPEECH_FRAME - 1)));
    float r[SPEECH_ORDER + 1];
    for (int32_t lag = 0; lag <= SPEECH_ORDER; lag++) {
        double sum = 0.0;
        for (int32_t n = lag; n < SPEECH_FRAME; n++)
            sum += (double)w[n] * w[n - lag];
        r[lag] = (float)sum;
    }
    // A little white noise keeps the recursion well inside the unit circle.
    r[0] *= 1.0001f;
    // Silence has no energy for the recursion to divide by, so its coefficients are simply zero.
    // The negated test also catches a NaN.
    if (!(r[0] > 0.0f)) {
        std::memset(k, 0, SPEECH_ORDER * sizeof(float));
        return;
    }
    SND_levinson(r, SPEECH_ORDER, k);
}

int32_t nearestIndex(float k, int32_t first, int32_t last)
{
    int32_t best = first;
    for (int32_t i = first + 1; i <= last; i++) {
        if (std::fabs(SND_SPEECHK[i] - k) < std::fabs(SND_SPEECHK[best] - k))
            best = i;
    }
    return best;
}

void quantise(const float k[SPEECH_ORDER], int32_t index[SPEECH_ORDER])
{
    for (int32_t i = 0; i < SPEECH_ORDER; i++)
        index[i] = i < 4 ? nearestIndex(k[i], 0, 63) : nearestIndex(k[i], SPEECH_SHORTBASE, SPEECH_SHORTBASE + 31);
}

std::vector<float> toFloat(const int16_t *samples, int32_t n, int32_t frames)
{
    std::vector<float> x((size_t)frames * SPEECH_FRAME, 0.0f);
    for (int32_t i = 0; i < n; i++)
        x[(size_t)i] = samples[i];
    return x;
}

// The pulses' values for a target u at gain g (already halved in mode 0) and
// the excitation-domain error of the pulses and what lies between them.
double pulses(const float *u, float g, int32_t phase, int32_t mode, bool twostate, int32_t values[SPEECH_VALUES])
{
    // Five zeros on each side let the interpolation read e[n - 5] and e[n + 5] at both ends of the
    // subframe.
    float guarded[SPEECH_SUBFRAME + 10] = {};
    float *e = guarded + 5;
    for (int32_t i = 0; i < SPEECH_VALUES; i++) {
        float v = u[phase + 2 * i] / g;
        int32_t q;
        if (!twostate)
            q = v >= 1.0f ? 2 : v <= -1.0f ? -2 : 0;
        else
            q = (int32_t)std::clamp(std::lround(v), (long)-TWOSTATEMAX, (long)TWOSTATEMAX);
        values[i] = q;
        e[phase + 2 * i] = (float)q;
    }
    if (mode == 0) {
        // With phase 0 the pulses sit on even samples and n runs over the odd ones. The neighbours
        // at 1, 3 and 5 samples' distance are then all even, so the filter reads pulses and never
        // its own results.
        for (int32_t n = 1 - phase; n < SPEECH_SUBFRAME; n += 2)
            e[n] = 0.018032679f * (e[n - 5] + e[n + 5]) - 0.114591561f * (e[n - 3] + e[n + 3]) +
                   0.597385943f * (e[n - 1] + e[n + 1]);
    }
    double error = 0.0;
    for (int32_t n = 0; n < SPEECH_SUBFRAME; n++) {
        double d = (double)u[n] - (double)g * e[n];
        error += d * d;
    }
    return error;
}

struct Encoder {
    SpeechDecoder decoder;
    bool twostate = false;
};

// The lag and pitch gain that best predict the target t from the decoder's
// excitation history; t loses the prediction.
void pitch(const SpeechDecoder &dec, int32_t j, float *t, SpeechSubframe *sub)
{
    int32_t most = j == 0 ? SPEECH_FIRSTLAGMAX : 255;
    double energy = 0.0;
    for (int32_t n = 0; n < SPEECH_SUBFRAME; n++)
        energy += (double)t[n] * t[n];
    double bestError = energy;
    sub->lag = 0;
    sub->pitchgain = 0;
    for (int32_t lag = 0; lag <= most; lag++) {
        // The window starts one subframe plus lag before the current subframe, so even lag 0 reads
        // only excitation that is already finished.
        const float *h = dec.buffer + SPEECH_HISTORY - SPEECH_SUBFRAME + SPEECH_SUBFRAME * j - lag;
        double c = 0.0, e = 0.0;
        for (int32_t n = 0; n < SPEECH_SUBFRAME; n++) {
            c += (double)t[n] * h[n];
            e += (double)h[n] * h[n];
        }
        // The gain cannot be negative, so with c <= 0 a lag could not lower the error, and e = 0
        // would divide by zero.
        if (c <= 0.0 || e <= 0.0)
            continue;
        // c / e is the ideal gain, rounded to fifteenths and capped at 1: 0.62 gives 9.3, so q is
        // 9 and g is 0.6. The error is then that of the rounded gain, from the expanded square,
        // without another pass over the samples.
        int32_t q = (int32_t)std::min(15L, std::lround(15.0 * c / e));
        double g = q / 15.0;
        double error = energy - 2.0 * g * c + g * g * e;
        if (q > 0 && error < bestError) {
            bestError = error;
            sub->lag = lag;
            sub->pitchgain = q;
        }
    }
    const float *h = dec.buffer + SPEECH_HISTORY - SPEECH_SUBFRAME + SPEECH_SUBFRAME * j - sub->lag;
    float q = (float)sub->pitchgain / 15.0f;
    for (int32_t n = 0; n < SPEECH_SUBFRAME; n++)
        t[n] -= q * h[n];
}

// One frame of the signal x (432 samples): the frame's fields, with the
// decoder moved through it.
void encodeFrame(Encoder *enc, const float *x, SpeechFrame *frame)
{
    SpeechDecoder &dec = enc->decoder;
    float k[SPEECH_ORDER];
    analyse(x, k);
    quantise(k, frame->index);
    enc->twostate = frame->index[0] < dec.threshold;
    float delta[SPEECH_ORDER];
    SND_speechdeltas(&dec, frame->index, delta);
    float glided[SPEECH_ORDER], alpha[4][SPEECH_ORDER];
    // The glide runs on a copy; the decoder's own k moves on when SND_speechfinish() gets the same
    // delta.
    std::memcpy(glided, dec.k, sizeof glided);
    SND_speechglide(glided, delta, alpha);

    float history[SPEECH_ORDER];
    std::memcpy(history, dec.history, sizeof history);
    float work[SPEECH_FRAME];
    for (int32_t j = 0; j < SPEECH_SUBFRAMES; j++) {
        const int32_t at = SPEECH_SUBFRAME * j;
        // What the filter's memory alone makes; the excitation must make the rest.
        float zir[SPEECH_SUBFRAME];
        std::memset(work + at, 0, sizeof zir);
        float h0[SPEECH_ORDER];
        // Synthesis advances the history it is given, so this run and the trials below use copies.
        // Only the chosen subframe runs on history itself.
        std::memcpy(h0, history, sizeof h0);
        SND_speechsynth(alpha, h0, work, at, SPEECH_SUBFRAME);
        float d[SPEECH_SUBFRAME], t[SPEECH_SUBFRAME];
        for (int32_t n = 0; n < SPEECH_SUBFRAME; n++)
            d[n] = x[at + n] - work[at + n];
        for (int32_t n = 0; n < SPEECH_SUBFRAME; n++) {
            // The coefficient sets change every 12 samples and the last holds from sample 36:
            // sample 30 uses alpha[2], sample 200 alpha[3]. The synthesis must switch at the same
            // points for this filter to be its inverse.
            const float *a = alpha[at + n < 36 ? (at + n) / 12 : 3];
            float acc = d[n];
            // Stops at the subframe's start, because the effect of earlier samples was already
            // subtracted in d.
            for (int32_t i = 1; i <= SPEECH_ORDER && i <= n; i++)
                acc += a[i - 1] * d[n - i];
            t[n] = acc;
        }
        SpeechSubframe best = {};
        pitch(dec, j, t, &best);

        // The best gains of each phase and mode in the excitation domain,
        // then the least error after synthesis among them.
        double bestError = -1.0;
        SpeechSubframe trial = best;
        for (int32_t phase = 0; phase < 2; phase++) {
            for (int32_t mode = 0; mode < 2; mode++) {
                struct Ranked {
                    double error;
                    int32_t gain;
                } ranked[SPEECH_GAINS];
                int32_t values[SPEECH_VALUES];
                // Ranking in the excitation domain needs no synthesis. Of the 64 gains only two
                // survive per phase and mode, which leaves 2 x 2 x 2 = 8 synthesis trials per
                // subframe.
                for (int32_t g = 0; g < SPEECH_GAINS; g++) {
                    float gain = dec.gains[g] * (mode == 0 ? 0.5f : 1.0f);
                    ranked[g] = {pulses(t, gain, phase, mode, enc->twostate, values), g};
                }
                const int32_t kept = GAINCANDIDATES;
                std::partial_sort(ranked, ranked + kept, ranked + SPEECH_GAINS,
                                  [](const Ranked &a, const Ranked &b) { return a.error < b.error; });
                for (int32_t c = 0; c < kept; c++) {
                    trial.phase = phase;
                    trial.mode = mode;
                    trial.gain = ranked[c].gain;
                    // values was overwritten by each gain in turn, so the kept gain's pulses are
                    // worked out again.
                    pulses(t, dec.gains[trial.gain] * (mode == 0 ? 0.5f : 1.0f), phase, mode, enc->twostate,
                           trial.values);
                    SND_speechexcite(&dec, j, &trial);
                    // Synthesis works in place, so it gets a copy and the excitation in the
                    // decoder's buffer stays intact.
                    std::memcpy(work + at, dec.buffer + SPEECH_HISTORY + at, sizeof zir);
                    float h1[SPEECH_ORDER];
                    std::memcpy(h1, history, sizeof h1);
                    SND_speechsynth(alpha, h1, work, at, SPEECH_SUBFRAME);
                    double error = 0.0;
                    for (int32_t n = 0; n < SPEECH_SUBFRAME; n++) {
                        double e = (double)x[at + n] - work[at + n];
                        error += e * e;
                    }
                    // A negative bestError means that nothing has been tried yet, so the first
                    // trial is taken.
                    if (bestError < 0.0 || error < bestError) {
                        bestError = error;
                        best = trial;
                    }
                }
            }
        }
        // The buffer still holds the last trial's excitation. The winner has to replace it,
        // because the next subframe's pitch search reads it as history.
        SND_speechexcite(&dec, j, &best);
        std::memcpy(work + at, dec.buffer + SPEECH_HISTORY + at, sizeof zir);
        SND_speechsynth(alpha, history, work, at, SPEECH_SUBFRAME);
        frame->sub[j] = best;
    }
    // Must follow the last subframe: the next frame starts from dec.k and dec.history, and keep()
    // reads the output after this call.
    SND_speechfinish(&dec, delta);
}

void startEncoder(Encoder *enc, const SpeechHeader &header)
{
    SpeechBitWriter w;
    putHeader(&w, header);
    w.flush();
    std::vector<uint8_t> bytes = w.take();
    // Resetting from the written header bits lets the decoder derive the threshold and gains
    // itself, so the search uses the values that playback will use.
    SND_speechreset(&enc->decoder, bytes.data(), (int32_t)bytes.size());
}

void keep(const SpeechDecoder &dec, int32_t samples, std::vector<float> *reconstruction)
{
    // A null reconstruction means the caller does not want the output.
    if (reconstruction)
        reconstruction->insert(reconstruction->end(), SND_speechoutput(&dec), SND_speechoutput(&dec) + samples);
}

} // namespace

void SpeechBitWriter::put(uint32_t value, int32_t bits)
{
    for (int32_t i = 0; i < bits; i++) {
        // The first bit takes the lowest free place: put(6, 3) adds 0, 1, 1. Bits of value beyond
        // the given count are ignored.
        pending_ |= ((value >> i) & 1u) << count_;
        if (++count_ == 8) {
            bytes_.push_back((uint8_t)pending_);
            pending_ = 0;
            count_ = 0;
        }
    }
}

void SpeechBitWriter::flush()
{
    // Does nothing on a byte boundary, so flushing again in take() adds no byte.
    if (count_ > 0) {
        bytes_.push_back((uint8_t)pending_);
        pending_ = 0;
        count_ = 0;
    }
}

std::vector<uint8_t> SpeechBitWriter::take()
{
    flush();
    std::vector<uint8_t> out;
    // The swap leaves the writer empty and ready for another stream.
    out.swap(bytes_);
    return out;
}

SpeechHeader SPEECHENC_header(const int16_t *samples, int32_t n)
{
    // The open-loop residual's level per subframe, from each frame's own
    // unquantised coefficients.
    int32_t frames = (n + SPEECH_FRAME - 1) / SPEECH_FRAME;
    std::vector<float> x = toFloat(samples, n, frames);
    std::vector<float> levels;
    for (int32_t f = 0; f < frames; f++) {
        const float *frame = x.data() + (size_t)f * SPEECH_FRAME;
        float k[SPEECH_ORDER], alpha[4][SPEECH_ORDER], zero[SPEECH_ORDER] = {}, none[SPEECH_ORDER];
        analyse(frame, k);
        // Four equal steps of a quarter, starting from zero, end at k itself, so alpha[3] belongs
        // to the full coefficients.
        for (int32_t i = 0; i < SPEECH_ORDER; i++)
            none[i] = k[i] * 0.25f;
        SND_speechglide(zero, none, alpha);
        for (int32_t j = 0; j < SPEECH_SUBFRAMES; j++) {
            double sum = 0.0;
            for (int32_t m = 0; m < SPEECH_SUBFRAME; m++) {
                int32_t at = f * SPEECH_FRAME + j * SPEECH_SUBFRAME + m;
                float e = x[(size_t)at];
                // Reaches back into the previous frame; only the first samples of the signal have
                // fewer predecessors.
                for (int32_t i = 1; i <= SPEECH_ORDER && at - i >= 0; i++)
                    e += alpha[3][i - 1] * x[(size_t)(at - i)];
                sum += (double)e * e;
            }
            float rms = (float)std::sqrt(sum / SPEECH_SUBFRAME);
            // Near-silent subframes are left out, or pauses would pull the quiet level down.
            if (rms > 1.0f)
                levels.push_back(rms);
        }
    }
    // The field a stays 0, so the threshold is 32. A silent signal keeps the first gain at 8 and
    // the ratio at 1.04.
    SpeechHeader header = {0, 0, 0};
    if (levels.empty())
        return header;
    std::sort(levels.begin(), levels.end());
    // Pulses of about +-2 at the quiet end, the loudest subframe at the top.
    float low = levels[levels.size() / 10] / 2.0f;
    float high = levels.back();
    // Rounds down so that the first gain does not exceed low unless the clamp at 0 raises it to 8:
    // low = 50 gives 6 - 1 = 5, a first gain of 48.
    header.c = std::clamp((int32_t)std::floor(low / 8.0f) - 1, 0, 15);
    float first = (float)(header.c + 1) * 8.0f;
    // There are 63 steps between 64 gains. With first = 48 and high = 4800 the ratio is about
    // 1.0758, so d rounds up to 36 and the top gain lands just above 4800. The clamp limits the
    // ratio to 1.103.
    float ratio = high > first ? std::pow(high / first, 1.0f / 63.0f) : 1.0f;
    header.d = std::clamp((int32_t)std::ceil((ratio - 1.04f) / 0.001f), 0, 63);
    return header;
}

std::vector<uint8_t> SPEECHENC_encode(const int16_t *samples, int32_t n, std::vector<float> *reconstruction)
{
    // Asking for one frame more than there are keeps everything in a single chunk, even for n = 0,
    // where the data is the header alone.
    std::vector<std::vector<uint8_t>> chunks =
        SPEECHENC_chunks(samples, n, (n + SPEECH_FRAME - 1) / SPEECH_FRAME + 1, reconstruction);
    // One chunk holds them all: without its restart byte it is a sample's data.
    return std::vector<uint8_t>(chunks[0].begin() + 1, chunks[0].end());
}

std::vector<std::vector<uint8_t>> SPEECHENC_chunks(const int16_t *samples, int32_t n, int32_t framesPerChunk,
                                                   std::vector<float> *reconstruction)
{
    SpeechHeader header = SPEECHENC_header(samples, n);
    int32_t frames = (n + SPEECH_FRAME - 1) / SPEECH_FRAME;
    std::vector<float> x = toFloat(samples, n, frames);
    Encoder enc;
    // One decoder runs through all the chunks, so a later chunk depends on the state left by those
    // before it.
    startEncoder(&enc, header);
    // Zero or less would keep first from advancing and the loop from ending.
    if (framesPerChunk < 1)
        framesPerChunk = 1;
    std::vector<std::vector<uint8_t>> chunks;
    for (int32_t first = 0; first < frames || chunks.empty(); first += framesPerChunk) {
        SpeechBitWriter w;
        w.put(chunks.empty() ? 1 : 0, 8);
        if (chunks.empty())
            putHeader(&w, header);
        for (int32_t f = first; f < frames && f < first + framesPerChunk; f++) {
            SpeechFrame frame;
            encodeFrame(&enc, x.data() + (size_t)f * SPEECH_FRAME, &frame);
            putFrame(&w, enc.decoder.threshold, frame);
            // The last frame's padding is cut off: with n = 500 the second frame keeps 500 - 432 =
            // 68 samples.
            keep(enc.decoder, std::min(SPEECH_FRAME, n - f * SPEECH_FRAME), reconstruction);
        }
        chunks.push_back(w.take());
    }
    return chunks;
}
