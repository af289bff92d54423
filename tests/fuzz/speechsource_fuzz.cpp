// Fuzz entry for the speech memory source: bytes 0-1 the length (u16 LE, at
// most 5,000 samples), byte 2 the request sizes, then the bitstream. The
// source plays its length and ends, reading nothing past the bitstream
// whatever its codes say (lags past the history, runs past the subframe,
// endless escapes). The bitstream is also a stream's chunks, each
// restarting or going on as its first byte says, which the stream source
// plays out.
#include "game/audio/snd/sndspeech.h"
#include "tests/fuzz/streamchunks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr size_t HEAD = 3;
constexpr int32_t MOSTSAMPLES = 3000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < HEAD)
        return 0;
    int32_t length = (data[0] | data[1] << 8) % (MOSTSAMPLES + 1);
    uint32_t seed = data[2];
    auto s = std::make_unique<SpeechSource>();
    SND_speechmemoryinit(s.get(), data + HEAD, length, (int32_t)(size - HEAD));
    std::vector<float> a(256), b(256);
    int32_t made = 0;
    for (;;) {
        seed = seed * 1103515245u + 12345u;
        int32_t n = 1 + (int32_t)((seed >> 16) % 256);
        int32_t r = s->unit.process(&s->unit, n, a.data(), b.data(), 0);
        if (r < 0)
            break;
        require(r == 1 && made < length);
        made += n;
    }
    require(made >= length && SND_speechposition(&s->unit) == length);
    require(s->decoder.bits.next <= data + size);

    FuzzChunks chunks(data + HEAD, size - HEAD, [](uint8_t b) { return 1 + b % 97; }, 1000);
    SND_speechstreaminit(s.get(), 1);
    for (int32_t calls = 0; calls < 24; calls++) {
        seed = seed * 1103515245u + 12345u;
        int32_t n = 1 + (int32_t)((seed >> 16) % 256);
        int32_t r = s->unit.process(&s->unit, n, a.data(), b.data(), 0);
        require(r >= 0 && r <= n);
        if (r == 0)
            break;
    }
    return 0;
}
