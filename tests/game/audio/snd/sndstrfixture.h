// Hand-made stream files: chunks written byte by byte, so a test shows in a
// few bytes the header, frame count or offset it gets wrong.
#pragma once

#include "tests/game/audio/snd/sndtags.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

inline Bytes le32(uint32_t v)
{
    return {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
}

// {tag, size with the 8-byte head, body}.
inline Bytes strchunk(const char *tag, const Bytes &body)
{
    Bytes out(tag, tag + 4);
    Bytes size = le32((uint32_t)body.size() + 8);
    out.insert(out.end(), size.begin(), size.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A header of the given tag elements (values big-endian, as sample headers
// carry them) behind the 4-byte head, ended by tag 255.
inline Bytes strheader(std::initializer_list<Bytes> tags)
{
    Bytes body = {0, 0, 0, 0};
    for (const Bytes &t : tags)
        body.insert(body.end(), t.begin(), t.end());
    body.push_back(0xFF);
    while (body.size() % 4)
        body.push_back(0);
    return strchunk("SCHl", body);
}

inline Bytes tagvalue(uint8_t tag, int64_t value, int32_t n)
{
    return el(tag, be(value, n));
}

// A 16-bit PCM header: rate, channels, total frames (omitted when negative).
inline Bytes pcmheader(int32_t rate, int32_t channels, int64_t total)
{
    if (total < 0)
        return strheader({tagvalue(0x84, rate, 2), tagvalue(0x82, channels, 1)});
    return strheader({tagvalue(0x84, rate, 3), tagvalue(0x82, channels, 1), tagvalue(0x85, total, 4)});
}

// A data chunk of interleaved 16-bit frames (frames given apart from the
// samples, so a test can lie about them).
inline Bytes pcmdata(uint32_t frames, const std::vector<int16_t> &samples)
{
    Bytes body = le32(frames);
    for (int16_t v : samples) {
        body.push_back((uint8_t)v);
        body.push_back((uint8_t)((uint16_t)v >> 8));
    }
    return strchunk("SCDl", body);
}

inline Bytes strend()
{
    return strchunk("SCEl", {});
}

// A mono 16-bit file of the samples at rate, in chunks of chunkframes.
inline Bytes pcmfile(int32_t rate, const std::vector<int16_t> &x, size_t chunkframes, int64_t total = -2)
{
    Bytes out = pcmheader(rate, 1, total == -2 ? (int64_t)x.size() : total);
    for (size_t at = 0; at < x.size(); at += chunkframes) {
        size_t n = x.size() - at < chunkframes ? x.size() - at : chunkframes;
        out = cat({out, pcmdata((uint32_t)n, std::vector<int16_t>(x.begin() + (long)at, x.begin() + (long)(at + n)))});
    }
    return cat({out, strend()});
}

// Where frame i of x lies in played (a side of the output) (the first frames of a
// fresh voice may be lost to the device's first lead, so the match is
// sought from frame 1000 of x on), the gain, and the largest difference
// from x x gain over frames 1000..n.
struct Fit {
    size_t lag;
    double gain;
    double worst;
};

inline Fit fit(const std::vector<int16_t> &played, const std::vector<float> &x, size_t n)
{
    constexpr size_t FROM = 1000, WINDOW = 1000;
    Fit best = {0, 0.0, 1e9};
    double leasterror = 1e300;
    for (size_t lag = 0; lag < 2000 && lag + FROM + WINDOW <= played.size(); lag++) {
        double px = 0.0, xx = 0.0, pp = 0.0;
        for (size_t i = FROM; i < FROM + WINDOW; i++) {
            px += (double)played[lag + i] * x[i];
            xx += (double)x[i] * x[i];
            pp += (double)played[lag + i] * played[lag + i];
        }
        double error = pp - px * px / xx;
        if (error < leasterror) {
            leasterror = error;
            best.lag = lag;
            best.gain = px / xx;
        }
    }
    if (best.lag + n > played.size())
        return best;
    best.worst = 0.0;
    for (size_t i = FROM; i < n; i++)
        best.worst = std::max(best.worst, std::fabs(played[best.lag + i] - best.gain * x[i]));
    return best;
}

inline Fit fit(const std::vector<int16_t> &played, const std::vector<int16_t> &x, size_t n)
{
    return fit(played, std::vector<float>(x.begin(), x.end()), n);
}
