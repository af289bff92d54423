// Unit chains for tests: a source unit that plays a vector of samples (zeros
// past its end, then the end), and a pull of n samples through a chain's
// head in requests of a chosen size, into the mixer's own scratch sizes.
#pragma once

#include "game/audio/snd/sndunit.h"

#include <cstdint>
#include <cstring>
#include <vector>

struct VectorSource {
    MixUnit unit;
    std::vector<float> samples;
    size_t position = 0;
    int32_t calls = 0;

    explicit VectorSource(std::vector<float> x) : unit{nullptr, process, 4, 0}, samples(std::move(x)) {}

    static int32_t process(MixUnit *u, int32_t count, void *, void *destination, int32_t)
    {
        VectorSource *s = reinterpret_cast<VectorSource *>(u);
        s->calls++;
        if (s->position >= s->samples.size())
            return -1;
        float *out = static_cast<float *>(destination);
        for (int32_t i = 0; i < count; i++, s->position++)
            out[i] = s->position < s->samples.size() ? s->samples[s->position] : 0.0f;
        return 1;
    }
};

// What head makes in requests of size 'request' until it reports an end or
// 'most' samples are out.
inline std::vector<float> pullall(MixUnit *head, int32_t request, size_t most)
{
    std::vector<float> a(2304), b(2304), out;
    while (out.size() < most) {
        int32_t r = head->process(head, request, a.data(), b.data(), 0);
        if (r < 1)
            break;
        out.insert(out.end(), b.begin(), b.begin() + request);
    }
    return out;
}

template <typename T>
std::vector<float> floats(const std::vector<T> &x)
{
    return std::vector<float>(x.begin(), x.end());
}
