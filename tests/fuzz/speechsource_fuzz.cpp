// Fuzz entry for the speech memory source: bytes 0-1 the length (u16 LE, at
// most 5,000 samples), byte 2 the request sizes, then the bitstream. The
// source plays its length and ends, reading nothing past the bitstream
// whatever its codes say (lags past the history, runs past the subframe,
// endless escapes).
#include "game/audio/snd/sndspeech.h"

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
constexpr int32_t MOSTSAMPLES = 5000;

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
    return 0;
}
