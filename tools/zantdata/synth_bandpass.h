// The RBJ band-pass (0 dB peak gain) that shapes the synthesised sounds'
// noise and voices: one filter, so a bank and a crowd voice tuned alike
// sound alike.
#pragma once

#include <cmath>
#include <cstdint>

struct SynthBandPass {
    double b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    SynthBandPass() = default;
    SynthBandPass(double centre, double q, int32_t rate) { tune(centre, q, rate); }

    // New coefficients; the filter's history stays.
    void tune(double centre, double q, int32_t rate)
    {
        constexpr double kPi = 3.14159265358979323846;
        double w = 2 * kPi * centre / rate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2 * std::cos(w) / a0;
        a2 = (1 - alpha) / a0;
    }

    double step(double x)
    {
        double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};
