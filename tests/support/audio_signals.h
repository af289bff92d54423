// Synthetic test signals on the 16-bit scale and the measures that judge a
// codec or a unit by ear's proxy: signal-to-noise ratios, frame energies and
// their correlation, pulse positions.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace signals {

inline int16_t clip(double v)
{
    return (int16_t)std::lround(std::clamp(v, -32768.0, 32767.0));
}

// A sine sweeping from f0 to f1 Hz (exponentially) over n samples.
inline std::vector<int16_t> sweep(int32_t n, double rate, double f0, double f1, double amplitude)
{
    std::vector<int16_t> out((size_t)n);
    double phase = 0.0;
    for (int32_t i = 0; i < n; i++) {
        double f = f0 * std::pow(f1 / f0, (double)i / n);
        phase += 2.0 * M_PI * f / rate;
        out[(size_t)i] = clip(amplitude * std::sin(phase));
    }
    return out;
}

// Pulses every rate / f0 samples (to the nearest sample), each a short
// decaying ring so that neighbouring periods correlate.
inline std::vector<double> pulsetrain(int32_t n, double rate, double f0)
{
    std::vector<double> out((size_t)n, 0.0);
    for (double t = 0.0; t < n; t += rate / f0) {
        int32_t at = (int32_t)std::lround(t);
        for (int32_t i = 0; i < 24 && at + i < n; i++)
            out[(size_t)(at + i)] += std::exp(-i / 4.0) * std::cos(i * 0.6);
    }
    return out;
}

// Two-pole resonator at f Hz with bandwidth bw Hz, unit gain at its peak.
inline std::vector<double> resonate(const std::vector<double> &x, double rate, double f, double bw)
{
    double r = std::exp(-M_PI * bw / rate);
    double c = 2.0 * r * std::cos(2.0 * M_PI * f / rate);
    double g = (1.0 - r) * std::sqrt(1.0 - 2.0 * r * std::cos(4.0 * M_PI * f / rate) + r * r);
    std::vector<double> y(x.size());
    double y1 = 0.0, y2 = 0.0;
    for (size_t i = 0; i < x.size(); i++) {
        double v = g * x[i] + c * y1 - r * r * y2;
        y2 = y1;
        y1 = v;
        y[i] = v;
    }
    return y;
}

inline std::vector<int16_t> scaled(const std::vector<double> &x, double peak)
{
    double most = 1e-9;
    for (double v : x)
        most = std::max(most, std::fabs(v));
    std::vector<int16_t> out(x.size());
    for (size_t i = 0; i < x.size(); i++)
        out[i] = clip(x[i] * peak / most);
    return out;
}

// A vowel: a pulse train at f0 through three formant resonators, with a
// gentle rise and fall of level.
inline std::vector<int16_t> vowel(int32_t n, double rate, double f0, double peak)
{
    std::vector<double> x = pulsetrain(n, rate, f0);
    std::vector<double> y(x.size(), 0.0);
    const double formant[3][2] = {{700, 110}, {1220, 120}, {2600, 160}};
    for (const auto &f : formant) {
        std::vector<double> part = resonate(x, rate, f[0], f[1]);
        for (size_t i = 0; i < y.size(); i++)
            y[i] += part[i];
    }
    for (size_t i = 0; i < y.size(); i++)
        y[i] *= 0.3 + 0.7 * std::sin(M_PI * (double)i / (double)n);
    return scaled(y, peak);
}

// White noise from a fixed generator, shaped by an attack and a decay.
inline std::vector<int16_t> noiseburst(int32_t n, double peak, uint32_t seed)
{
    std::vector<double> y((size_t)n);
    for (int32_t i = 0; i < n; i++) {
        seed = seed * 1664525u + 1013904223u;
        double white = (double)(seed >> 8) / (double)(1u << 24) * 2.0 - 1.0;
        double envelope = std::min(1.0, i / (0.05 * n)) * std::exp(-3.0 * i / n);
        y[(size_t)i] = white * envelope;
    }
    return scaled(y, peak);
}

template <typename A, typename B>
double snr(const A &reference, const B &test, size_t n)
{
    double s = 0.0, e = 0.0;
    for (size_t i = 0; i < n; i++) {
        double d = (double)reference[i] - (double)test[i];
        s += (double)reference[i] * reference[i];
        e += d * d;
    }
    return 10.0 * std::log10(s / std::max(e, 1e-9));
}

// The mean of per-frame SNRs over frames with some signal, each clamped to
// -10..80 dB as is usual.
template <typename A, typename B>
double segmentalsnr(const A &reference, const B &test, size_t n, size_t frame)
{
    double sum = 0.0;
    int32_t frames = 0;
    for (size_t at = 0; at + frame <= n; at += frame) {
        double s = 0.0, e = 0.0;
        for (size_t i = at; i < at + frame; i++) {
            double d = (double)reference[i] - (double)test[i];
            s += (double)reference[i] * reference[i];
            e += d * d;
        }
        if (s / frame < 100.0)
            continue;
        sum += std::clamp(10.0 * std::log10(s / std::max(e, 1e-9)), -10.0, 80.0);
        frames++;
    }
    return frames ? sum / frames : 0.0;
}

template <typename A>
std::vector<double> frameenergies(const A &x, size_t n, size_t frame)
{
    std::vector<double> out;
    for (size_t at = 0; at + frame <= n; at += frame) {
        double s = 0.0;
        for (size_t i = at; i < at + frame; i++)
            s += (double)x[i] * x[i];
        out.push_back(s / frame);
    }
    return out;
}

inline double correlation(const std::vector<double> &a, const std::vector<double> &b)
{
    size_t n = std::min(a.size(), b.size());
    double ma = 0.0, mb = 0.0;
    for (size_t i = 0; i < n; i++) {
        ma += a[i];
        mb += b[i];
    }
    ma /= n;
    mb /= n;
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < n; i++) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

// Positions of the local peaks above threshold, at least gap samples apart.
template <typename A>
std::vector<int32_t> peaks(const A &x, size_t n, double threshold, int32_t gap)
{
    std::vector<int32_t> out;
    for (size_t i = 1; i + 1 < n; i++) {
        if (x[i] > threshold && x[i] >= x[i - 1] && x[i] > x[i + 1]) {
            if (!out.empty() && (int32_t)i - out.back() < gap) {
                if (x[i] > x[(size_t)out.back()])
                    out.back() = (int32_t)i;
                continue;
            }
            out.push_back((int32_t)i);
        }
    }
    return out;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace signals
