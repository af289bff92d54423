// The recordings' loudness.
#include "tools/zantdata/audio/speech_level.h"

#include "tools/zantdata/audio/speech_voice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>

namespace {

// Changes whenever the method changes, so that the cache is not trusted
// across it.
const char *const METHOD = "level 1";
constexpr size_t BLOCK = SPEECHV_RATE / 100;
constexpr size_t LOOKAHEAD = SPEECHV_RATE / 500; // 2 ms each side of a peak

double amplitude(double db) { return 32768.0 * std::pow(10.0, db / 20.0); }

// How far a one-pole follower moves towards its input each sample, for a
// time constant in seconds.
double pole(double seconds) { return 1.0 - std::exp(-1.0 / (seconds * SPEECHV_RATE)); }

template <typename T> double spokenrms(const std::vector<T> &x)
{
    std::vector<std::pair<double, size_t>> blocks; // mean square, samples
    double loudest = 0;
    for (size_t at = 0; at < x.size(); at += BLOCK) {
        size_t n = std::min(BLOCK, x.size() - at);
        double sum = 0;
        for (size_t i = at; i < at + n; i++)
            sum += (double)x[i] * (double)x[i];
        blocks.push_back({sum / (double)n, n});
        loudest = std::max(loudest, sum / (double)n);
    }
    double floor = std::max(loudest / 1000.0, amplitude(-50) * amplitude(-50)), sum = 0;
    size_t n = 0;
    for (const auto &[square, count] : blocks)
        if (square >= floor && square > 0)
            sum += square * (double)count, n += count;
    return n ? std::sqrt(sum / (double)n) : 0;
}

void scale(std::vector<double> *x, double gain)
{
    for (double &v : *x)
        v *= gain;
}

// Syllables louder than the knee are turned down by the ratio, following a
// fast-attack, slower-release power envelope so that the gain never chatters
// within a pitch period.
void compress(std::vector<double> *x, double knee, double ratio)
{
    const double attack = pole(0.005), release = pole(0.060), knee2 = knee * knee;
    double envelope = 0;
    for (double &v : *x) {
        double power = v * v;
        envelope += (power > envelope ? attack : release) * (power - envelope);
        if (envelope > knee2)
            v *= std::pow(envelope / knee2, -(1.0 - 1.0 / ratio) / 2.0);
    }
}

// The gain each sample needs to stay under the ceiling, taken as the least
// over 2 ms either side and then averaged over the same span: every gain
// averaged into a sample's is at most the one that sample needs, so no
// sample passes the ceiling, and the gain falls smoothly into a peak rather
// than stepping. It rises again over about 50 ms.
void limit(std::vector<double> *x, double ceiling)
{
    const size_t n = x->size();
    std::vector<double> need(n), least(n);
    for (size_t i = 0; i < n; i++) {
        double a = std::fabs((*x)[i]);
        need[i] = a > ceiling ? ceiling / a : 1.0;
    }
    std::deque<size_t> window; // indices of ascending needs
    for (size_t i = 0, next = 0; i < n; i++) {
        for (; next < n && next <= i + LOOKAHEAD; next++) {
            while (!window.empty() && need[window.back()] >= need[next])
                window.pop_back();
            window.push_back(next);
        }
        while (window.front() + LOOKAHEAD < i)
            window.pop_front();
        least[i] = need[window.front()];
    }
    std::vector<double> sums(n + 1, 0.0);
    for (size_t i = 0; i < n; i++)
        sums[i + 1] = sums[i] + least[i];
    const double rise = pole(0.050);
    double gain = 1.0;
    for (size_t i = 0; i < n; i++) {
        size_t from = i > LOOKAHEAD ? i - LOOKAHEAD : 0, to = std::min(n, i + LOOKAHEAD + 1);
        double smooth = (sums[to] - sums[from]) / (double)(to - from);
        gain = std::min(smooth, gain + (1.0 - gain) * rise);
        (*x)[i] *= gain;
    }
}

} // namespace

std::string SPEECHL_key(const SpeechLoudness &l)
{
    char text[192];
    std::snprintf(text, sizeof text, "%s rms %.3f knee %.3f ratio %.3f ceiling %.3f decoded %.3f", METHOD, l.rmsDb,
                  l.kneeDb, l.ratio, l.ceilingDb, l.decodedDb);
    return text;
}

double SPEECHL_spokenrms(const std::vector<int16_t> &pcm)
{
    return spokenrms(pcm);
}

void SPEECHL_level(std::vector<int16_t> *pcm, const SpeechLoudness &l)
{
    double rms = spokenrms(*pcm);
    if (rms <= 0)
        return;
    const double target = amplitude(l.rmsDb), ceiling = amplitude(l.ceilingDb);
    std::vector<double> x(pcm->begin(), pcm->end());
    scale(&x, target / rms);
    compress(&x, target * std::pow(10.0, l.kneeDb / 20.0), l.ratio);
    scale(&x, target / spokenrms(x));
    limit(&x, ceiling);
    for (size_t i = 0; i < x.size(); i++)
        (*pcm)[i] = (int16_t)std::clamp(std::lround(x[i]), -(long)ceiling, (long)ceiling);
}
