// Fuzz entry for the XA sources: bytes 0-1 the length (u16 LE, cut to what
// the data hold in whole blocks), 2-3 and 4-5 the loop start and end, byte 6
// the request sizes, then the blocks. The memory source plays to its end and
// the looping source a while, in requests of changing size, reading nothing
// past the data and making finite samples. The bytes after the head are also
// a stream's chunks (a head and blocks each, frames as they come), which the
// stream source plays out.
#include "game/audio/codec/xacodec.h"
#include "game/audio/snd/sndxa.h"
#include "tests/fuzz/streamchunks.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr size_t HEAD = 7;
constexpr int32_t MOSTSAMPLES = 20000;

int32_t u16(const uint8_t *p)
{
    return p[0] | p[1] << 8;
}

// Requests of 1..256 samples, as a resampler or the mixer asks.
int32_t request(uint32_t *seed)
{
    *seed = *seed * 1103515245u + 12345u;
    return 1 + (int32_t)((*seed >> 16) % 256);
}

// Plays up to most samples; the samples made before the end.
int32_t play(XaSource *s, uint32_t seed, int32_t most)
{
    std::vector<float> a(256), b(256);
    int32_t made = 0;
    while (made < most) {
        int32_t n = request(&seed);
        int32_t r = s->unit.process(&s->unit, n, a.data(), b.data(), 0);
        if (r < 0)
            break;
        require(r == 1);
        for (int32_t i = 0; i < n; i++)
            require(std::isfinite(b[(size_t)i]));
        made += n;
    }
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < HEAD)
        return 0;
    const uint8_t *blocks = data + HEAD;
    int32_t hold = (int32_t)((size - HEAD) / XA_BLOCKBYTES) * XA_BLOCKSAMPLES;
    int32_t length = u16(data);
    if (length > hold)
        length = hold;
    if (length > MOSTSAMPLES)
        length = MOSTSAMPLES;
    uint32_t seed = data[6];

    XaSource s;
    SND_xamemoryinit(&s, blocks, length);
    int32_t made = play(&s, seed, MOSTSAMPLES + 512);
    require(made >= length && made < length + 256 + XA_BLOCKSAMPLES);
    require(SND_xaposition(&s.unit) <= (length + XA_BLOCKSAMPLES - 1) / XA_BLOCKSAMPLES * XA_BLOCKSAMPLES);

    int32_t start = u16(data + 2), end = u16(data + 4);
    if (length > 0 && start <= end && end < length) {
        SND_xaloopinginit(&s, blocks, length, start, end);
        require(play(&s, seed, 2 * length + 300) >= 2 * length + 300);
    }

    FuzzChunks chunks(blocks, size - HEAD, [](uint8_t b) { return 4 + (b % 9) * XA_BLOCKBYTES + b % 5; }, 300);
    SND_xastreaminit(&s, 1);
    std::vector<float> out(256);
    for (int32_t calls = 0; calls < 100; calls++) {
        int32_t n = request(&seed);
        int32_t r = s.unit.process(&s.unit, n, nullptr, out.data(), 0);
        require(r >= 0 && r <= n);
        if (r == 0)
            break;
        for (int32_t i = 0; i < n; i++)
            require(std::isfinite(out[(size_t)i]));
    }
    return 0;
}
