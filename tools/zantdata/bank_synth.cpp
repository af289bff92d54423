// Synthesised sounds for the banks: a band-passed noise burst (a kick), a
// pea whistle near 3 kHz trilling at 25 Hz, a damped low sine (a bounce) and
// filtered noise with a loop (a crowd). Each draws from its own seeded
// generator, so a manifest always builds the same bytes.
#include "tools/zantdata/bank_synth.h"

#include "tools/zantdata/audio/voice_synth.h"
#include "tools/zantdata/synth_bandpass.h"

#include <cmath>

namespace {

// Turns a kind name and a seed into 16-bit samples. SYNTH_make is the entry: it hands voice kinds
// to VOICES_make, renders a crowd separately for each channel, and copies one rendering of a kick,
// whistle or bounce into each channel. The generators work in doubles at whatever level falls out,
// and tosixteen then scales the result to a fixed peak. Random draws come from a Noise in a fixed
// order, so adding or moving a draw changes the sound that follows it.
constexpr double PI = 3.14159265358979323846;

// A 64-bit xorshift generator, which would stay at zero if it ever started there. The seed reaches
// only bits 0 to 48, so the constant's higher bits keep the starting state nonzero for every seed.
struct Noise {
    uint64_t state;
    explicit Noise(uint32_t seed) : state(0x9E3779B97F4A7C15ull ^ ((uint64_t)seed << 17 | seed)) {}
    // Uniform in [-1, 1).
    double next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // The top 53 bits over 2^52 fall in [0, 2), and a double holds them exactly.
        return (double)(state >> 11) / (double)(1ull << 52) - 1.0;
    }
    double between(double low, double high) { return low + (high - low) * (next() + 1.0) / 2.0; }
};

std::vector<int16_t> tosixteen(const std::vector<double> &v, double peak)
{
    // Starts just above zero so that silence does not divide by zero.
    double most = 1e-9;
    for (double x : v)
        most = std::fmax(most, std::fabs(x));
    std::vector<int16_t> out(v.size());
    // The loudest sample lands on peak whatever the input level: with peak 0.8 it becomes 26214 or
    // -26214.
    for (size_t i = 0; i < v.size(); i++)
        out[i] = (int16_t)std::lround(v[i] / most * peak * 32767.0);
    return out;
}

int32_t framesof(const SynthSettings &s, double own)
{
    double seconds = s.seconds > 0 ? s.seconds : own;
    return (int32_t)std::lround(seconds * s.rate);
}

std::vector<double> kick(const SynthSettings &s, Noise &noise)
{
    int32_t n = framesof(s, 0.12);
    double decay = noise.between(0.008, 0.015);
    SynthBandPass low(180, 0.9, s.rate), high(900, 1.2, s.rate);
    std::vector<double> v((size_t)n);
    for (int32_t i = 0; i < n; i++) {
        double t = (double)i / s.rate;
        double x = noise.next() * std::exp(-t / decay);
        v[(size_t)i] = low.step(x) + 0.35 * high.step(x);
    }
    return v;
}

std::vector<double> whistle(const SynthSettings &s, Noise &noise)
{
    int32_t n = framesof(s, 0.6);
    double pitch = noise.between(2900, 3100);
    double phase = 0;
    std::vector<double> v((size_t)n);
    for (int32_t i = 0; i < n; i++) {
        double t = (double)i / s.rate;
        double trill = std::sin(2 * PI * 25 * t);
        // The pitch moves by up to 120 Hz either way, so the phase is summed sample by sample;
        // multiplying a moving pitch by t would swing the phase further as t grows.
        phase += 2 * PI * (pitch + 120 * trill) / s.rate;
        // Ramps over 10 ms at both ends, so the tone neither starts nor stops with a click.
        double edge = std::fmin(1.0, std::fmin(t, (double)(n - i) / s.rate) / 0.01);
        double level = (0.75 + 0.25 * trill) * edge;
        v[(size_t)i] = level * (std::sin(phase) + 0.04 * noise.next());
    }
    return v;
}

std::vector<double> bounce(const SynthSettings &s, Noise &noise)
{
    int32_t n = framesof(s, 0.25);
    double pitch = noise.between(120, 250);
    double decay = noise.between(0.035, 0.06);
    std::vector<double> v((size_t)n);
    for (int32_t i = 0; i < n; i++) {
        double t = (double)i / s.rate;
        // Noise is drawn only for the first 1/500 s, 44 samples at 22050 Hz.
        double click = i < s.rate / 500 ? 0.3 * noise.next() : 0.0;
        v[(size_t)i] = std::exp(-t / decay) * std::sin(2 * PI * pitch * t) + click;
    }
    return v;
}

// The last fade samples before the loop's end blend into those before its
// start, so the jump back is not heard.
std::vector<double> crowdchannel(const SynthSettings &s, uint32_t seed, int32_t n, int32_t fade)
{
    Noise noise(seed);
    SynthBandPass body(600, 0.5, s.rate), voice(1800, 0.8, s.rate);
    std::vector<double> v((size_t)n);
    double swell = noise.between(0, 2 * PI);
    for (int32_t i = 0; i < n; i++) {
        double t = (double)i / s.rate;
        double x = noise.next();
        v[(size_t)i] = (body.step(x) + 0.4 * voice.step(x)) * (0.8 + 0.2 * std::sin(2 * PI * 0.7 * t + swell));
    }
    int32_t loopstart = fade, loopend = n - 1;
    std::vector<double> faded = v;
    for (int32_t i = 0; i < fade; i++) {
        // The weight ends at exactly 1, so the sample at loopend equals v[fade - 1], whose natural
        // successor is v[fade], the loop start. At 22050 Hz with 44100 frames, fade is 5512 and
        // samples 38588 to 44099 are blended.
        double w = (double)(i + 1) / fade;
        size_t at = (size_t)(loopend - fade + 1 + i);
        faded[at] = v[at] * (1 - w) + v[(size_t)(loopstart - fade + i)] * w;
    }
    return faded;
}

} // namespace

bool SYNTH_make(const SynthSettings &s, SynthSound *out, std::string *error)
{
    *out = {};
    out->sound.rate = s.rate;
    Noise noise(s.seed);
    if (VOICES_kind(s.kind))
        return VOICES_make(s, out, error);
    if (s.kind == "crowd") {
        int32_t n = framesof(s, 2.0);
        int32_t fade = s.rate / 4;
        // Two fades must fit, or the blended tail would reach into the opening samples it is
        // blended from.
        if (n < 2 * fade) {
            *error = "a crowd needs at least half a second";
            return false;
        }
        for (int32_t c = 0; c < s.channels; c++)
            out->sound.channels.push_back(tosixteen(crowdchannel(s, s.seed * 7919u + (uint32_t)c, n, fade), 0.7));
        out->loopstart = fade;
        out->loopend = n - 1;
        return true;
    }
    std::vector<double> v;
    if (s.kind == "kick")
        v = kick(s, noise);
    else if (s.kind == "whistle")
        v = whistle(s, noise);
    else if (s.kind == "bounce")
        v = bounce(s, noise);
    else {
        *error = "no synthesiser \"" + s.kind + "\" (kick, whistle, bounce, crowd, chatter, roar or wav)";
        return false;
    }
    std::vector<int16_t> samples = tosixteen(v, 0.8);
    for (int32_t c = 0; c < s.channels; c++)
        out->sound.channels.push_back(samples);
    return true;
}
