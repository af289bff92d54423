// Each voice is a sawtooth at a speaking pitch with a little vibrato,
// through two formant filters that move from vowel to vowel; a chatter
// voice speaks syllables with gaps, a roar voice holds its vowels. Summed,
// a few dozen of them make a crowd rather than a hiss.
#include "tools/zantdata/audio/voice_synth.h"

#include "tools/zantdata/synth_bandpass.h"

#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;

struct Rand {
    uint64_t state;
    explicit Rand(uint32_t seed) : state(0xD1B54A32D192ED03ull ^ ((uint64_t)seed << 21 | seed)) {}
    double unit()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return (double)(state >> 11) / (double)(1ull << 53);
    }
    double between(double low, double high) { return low + (high - low) * unit(); }
};

// Formants (F1, F2) of a, e, i, o, u, and a shouted "ay".
constexpr double VOWELS[6][2] = {{730, 1090}, {530, 1840}, {300, 2200}, {570, 840}, {440, 1020}, {660, 1700}};

struct Voice {
    double pitch, phase = 0, vibrato, vibratophase;
    SynthBandPass f1, f2;
    double envelope = 0;
    int32_t left = 0;   // frames left in this syllable or gap
    int32_t length = 1;
    bool speaking = false;
};

void nextsyllable(Voice &v, Rand &r, bool roar, int32_t rate)
{
    v.speaking = roar ? true : !v.speaking || r.unit() < 0.3;
    double seconds = roar ? r.between(0.4, 1.2) : v.speaking ? r.between(0.08, 0.25) : r.between(0.05, 0.4);
    v.length = v.left = (int32_t)(seconds * rate) + 1;
    const double *f = VOWELS[(int)r.between(0, 5.999)];
    double shift = r.between(0.9, 1.15);
    v.f1.tune(f[0] * shift, roar ? 4 : 6, rate);
    v.f2.tune(f[1] * shift, roar ? 6 : 9, rate);
}

std::vector<double> voices(const SynthSettings &s, uint32_t seed, int32_t n, bool roar)
{
    Rand r(seed);
    int32_t count = roar ? 40 : 24;
    std::vector<Voice> crowd((size_t)count);
    for (Voice &v : crowd) {
        v.pitch = roar ? r.between(140, 330) : r.between(95, 240);
        v.vibrato = r.between(4, 7);
        v.vibratophase = r.between(0, 2 * PI);
        nextsyllable(v, r, roar, s.rate);
        v.left = (int32_t)r.between(1, v.length);
    }
    std::vector<double> out((size_t)n, 0.0);
    for (Voice &v : crowd) {
        // Distance: some voices near, most further off.
        double gain = r.between(0.3, 1.0);
        for (int32_t i = 0; i < n; i++) {
            if (--v.left <= 0)
                nextsyllable(v, r, roar, s.rate);
            double t = (double)i / s.rate;
            double shape = std::sin(PI * (double)(v.length - v.left) / v.length);
            double target = v.speaking ? shape : 0.0;
            v.envelope += (target - v.envelope) * 0.002;
            double f = v.pitch * (1 + 0.015 * std::sin(2 * PI * v.vibrato * t + v.vibratophase)) *
                       (roar ? 1 + 0.08 * shape : 1.0);
            v.phase += f / s.rate;
            v.phase -= std::floor(v.phase);
            double saw = 2 * v.phase - 1;
            out[(size_t)i] += gain * v.envelope * (v.f1.step(saw) + 0.6 * v.f2.step(saw));
        }
    }
    return out;
}

} // namespace

bool VOICES_kind(const std::string &kind)
{
    return kind == "chatter" || kind == "roar";
}

bool VOICES_make(const SynthSettings &s, SynthSound *out, std::string *error)
{
    *out = {};
    out->sound.rate = s.rate;
    int32_t n = (int32_t)std::lround((s.seconds > 0 ? s.seconds : 2.0) * s.rate);
    int32_t fade = s.rate / 4;
    if (n < 2 * fade) {
        *error = "crowd voices need at least half a second";
        return false;
    }
    for (int32_t c = 0; c < s.channels; c++) {
        std::vector<double> v = voices(s, s.seed * 7919u + (uint32_t)c, n, s.kind == "roar");
        // The loop's last quarter second blends into the quarter before its
        // start, so the jump back is not heard.
        std::vector<double> faded = v;
        for (int32_t i = 0; i < fade; i++) {
            double w = (double)(i + 1) / fade;
            size_t at = (size_t)(n - fade + i);
            faded[at] = v[at] * (1 - w) + v[(size_t)i] * w;
        }
        double most = 1e-9;
        for (double x : faded)
            most = std::fmax(most, std::fabs(x));
        std::vector<int16_t> pcm(faded.size());
        for (size_t i = 0; i < faded.size(); i++)
            pcm[i] = (int16_t)std::lround(faded[i] / most * 0.7 * 32767.0);
        out->sound.channels.push_back(pcm);
    }
    out->loopstart = fade;
    out->loopend = n - 1;
    return true;
}
