// Fuzz inputs cut into a stream's chunks: each chunk in a buffer of exactly
// its bytes (so the sanitizers see a read past it), queued on the interim
// stream slot 0 for the voice 1, at most eight.
#pragma once

#include "tests/game/audio/snd/sndstreamqueue.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

struct FuzzChunks {
    std::vector<std::vector<uint8_t>> bodies;

    // Chunk k takes 'bytes(first byte)' of what is left; its frames come
    // from its first two bytes, modulo mostframes.
    template <typename Size>
    FuzzChunks(const uint8_t *data, size_t size, Size bytes, int32_t mostframes)
    {
        SND_teststreamreset();
        SND_teststreambind(0, 1);
        size_t at = 0;
        while (at < size && bodies.size() < 8) {
            size_t n = std::min(size - at, (size_t)bytes(data[at]));
            n = n ? n : 1;
            bodies.emplace_back(data + at, data + at + n);
            int32_t frames = (data[at] | (at + 1 < size ? data[at + 1] : 0) << 8) % (mostframes + 1);
            SND_teststreamqueue(0, 0, bodies.back().data(), frames, (int32_t)n);
            at += n;
        }
    }
    ~FuzzChunks() { SND_teststreamreset(); }
};
