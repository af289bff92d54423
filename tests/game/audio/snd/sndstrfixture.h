// Hand-made stream files: chunks written byte by byte, so a test shows in a
// few bytes the header, frame count or offset it gets wrong.
#pragma once

#include "tests/game/audio/snd/sndtags.h"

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
