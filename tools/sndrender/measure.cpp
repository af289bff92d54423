// Sound measures: peaks and RMS, the rising zero crossings (interpolated
// between the frames around each), and the energy at tones 10 Hz apart by a
// Goertzel filter each.
#include "tools/sndrender/measure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double PI = 3.14159265358979323846;

// Squared magnitude of one tone by a two-state recurrence, with no complex sums. It is not divided
// by the length, so results compare only over the same range. The caller keeps the range inside x.
double goertzel(const std::vector<int16_t> &x, size_t from, size_t to, double frequency, int32_t rate)
{
    double w = 2 * PI * frequency / rate, c = 2 * std::cos(w), s1 = 0, s2 = 0;
    for (size_t i = from; i < to; i++) {
        double s = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

} // namespace

// An empty range gives all zeros. The tone search walks the whole range once per frequency, 1101
// times at 22050 Hz, so long ranges are slow.
SoundMeasure SNDR_measure(const std::vector<int16_t> &x, int32_t rate, size_t from, size_t to)
{
    SoundMeasure m;
    // Lets SNDR_describe ask for a full quarter second even where the sound ends sooner.
    to = to < x.size() ? to : x.size();
    if (from >= to)
        return m;
    double sum = 0;
    double first = -1, last = -1;
    int32_t rises = 0;
    for (size_t i = from; i < to; i++) {
        // Widened to 32 bits because the magnitude of -32768 does not fit in 16.
        int32_t v = x[i] < 0 ? -x[i] : x[i];
        m.peak = v > m.peak ? v : m.peak;
        sum += (double)x[i] * x[i];
        // Both frames of the pair must lie in the range, so the first frame is never compared with
        // the one before it.
        if (i > from && x[i - 1] < 0 && x[i] >= 0) {
            // Where the straight line between the two samples meets zero: -100 at frame 9 and 300
            // at frame 10 give 9 + 100 / 400 = 9.25.
            double at = (double)(i - 1) + (double)-x[i - 1] / (double)(x[i] - x[i - 1]);
            first = first < 0 ? at : first;
            last = at;
            rises++;
        }
    }
    m.rms = std::sqrt(sum / (double)(to - from));
    // N rises span N - 1 periods: five rises over 400 frames at 48000 Hz give 4 * 48000 / 400 =
    // 480 Hz.
    if (rises >= 2)
        m.crossings = (rises - 1) * (double)rate / (last - first);
    // Starts below any energy, so silence reports 20 Hz rather than 0; on a tie the lower tone
    // stays.
    double best = -1;
    for (double f = 20; f < rate / 2.0; f += 10) {
        double e = goertzel(x, from, to, f, rate);
        if (e > best) {
            best = e;
            m.strongest = f;
        }
    }
    return m;
}

// The index counts from the start of the samples, not from the given frame.
int64_t SNDR_onset(const std::vector<int16_t> &x, int32_t threshold, size_t from)
{
    for (size_t i = from; i < x.size(); i++)
        if (x[i] >= threshold || x[i] <= -threshold)
            return (int64_t)i;
    return -1;
}

std::vector<SoundOnset> SNDR_onsets(const WavSound &sound)
{
    std::vector<SoundOnset> out;
    if (sound.channels.empty() || sound.rate <= 0)
        return out;
    // At 48000 Hz a window is 120 frames. All channels must be as long as the first, and a partial
    // window at the end is not looked at.
    size_t frames = sound.channels[0].size(), window = (size_t)sound.rate / 400;
    // A rate under 400 would give a zero window, and the loop would never advance.
    window = window ? window : 1;
    constexpr int kHistory = 8;
    constexpr int32_t kFloor = 64;
    std::vector<int32_t> peaks;
    for (size_t from = 0; from + window <= frames; from += window) {
        int32_t peak = 0;
        for (const std::vector<int16_t> &c : sound.channels)
            for (size_t i = from; i < from + window; i++)
                peak = std::max(peak, std::abs((int32_t)c[i]));
        peaks.push_back(peak);
    }
    size_t quiet = 0; // windows left before the next onset may start
    for (size_t w = 0; w < peaks.size(); w++) {
        int64_t sum = 0;
        int n = 0;
        // Near the start the mean covers only the windows there are. The first has none and a mean
        // of 0, so a sound that begins at once counts as an onset.
        for (size_t k = w >= kHistory ? w - kHistory : 0; k < w; k++, n++)
            sum += peaks[k];
        double mean = n ? (double)sum / n : 0;
        if (quiet) {
            // After an onset in window 10, windows 11 to 18 are skipped and 19 is the next that
            // can start one.
            quiet--;
            continue;
        }
        if (peaks[w] >= kFloor && peaks[w] >= 2 * mean) {
            // A peak of 16384 is about -6 dB. The floor also keeps the logarithm away from zero.
            out.push_back({(double)(w * window) / sound.rate, 20 * std::log10(peaks[w] / 32768.0)});
            quiet = 8;
        }
    }
    return out;
}

std::string SNDR_describeOnsets(const WavSound &sound)
{
    std::string out;
    char line[64];
    for (const SoundOnset &o : SNDR_onsets(sound)) {
        std::snprintf(line, sizeof line, "%9.4f s %7.1f dB\n", o.seconds, o.level);
        out += line;
    }
    return out;
}

std::string SNDR_describe(const WavSound &sound)
{
    std::string out;
    char line[200];
    size_t frames = sound.channels.empty() ? 0 : sound.channels[0].size();
    std::snprintf(line, sizeof line, "%d Hz, %zu channels, %zu frames (%.2f s)\n", sound.rate, sound.channels.size(),
                  frames, (double)frames / sound.rate);
    out += line;
    size_t step = (size_t)sound.rate / 4;
    for (size_t from = 0; from < frames; from += step) {
        std::snprintf(line, sizeof line, "%6.2f s", (double)from / sound.rate);
        out += line;
        for (size_t c = 0; c < sound.channels.size(); c++) {
            SoundMeasure m = SNDR_measure(sound.channels[c], sound.rate, from, from + step);
            std::snprintf(line, sizeof line, " | ch%zu peak %5d rms %7.1f zc %7.1f Hz top %6.0f Hz", c, m.peak, m.rms,
                          m.crossings, m.strongest);
            out += line;
        }
        out += "\n";
    }
    return out;
}
