// Fuzz entry for period tables: bytes 0-1 a speed word (4.12), byte 2 the
// request sizes, then the table. The check refuses what the time-stretch
// unit cannot follow; a table it takes is followed over a rising input in
// requests of changing size, reading nothing past the table and no more
// input than the mixer's scratch block holds. So that most inputs reach the
// unit, a refused table is also mended (H at least 1, every period within
// 2H, N what the bytes cover) and followed.
#include "game/audio/snd/sndstretch.h"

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
constexpr int32_t MOSTOUTPUT = 6000;
// The mixer's scratch block in floats past its aligned start.
constexpr size_t SCRATCH = 2288;

struct Ramp {
    MixUnit unit;
    int32_t position;
    int32_t length;
};

int32_t ramp(MixUnit *u, int32_t count, void *, void *destination, int32_t)
{
    Ramp *r = reinterpret_cast<Ramp *>(u);
    require(count >= 1 && (size_t)count <= SCRATCH);
    if (r->position >= r->length)
        return -1;
    float *out = static_cast<float *>(destination);
    for (int32_t i = 0; i < count; i++)
        out[i] = (float)(r->position++ % 1000);
    return 1;
}

void follow(const uint8_t *table, const uint8_t *data)
{
    auto unit = std::make_unique<StretchUnit>();
    SND_stretchinit(unit.get(), table, -1);
    SND_stretchset(&unit->unit, data[0] | data[1] << 8);
    Ramp source = {{nullptr, ramp, 4, 0}, 0, 3 * MOSTOUTPUT};
    unit->unit.next = &source.unit;
    std::vector<float> a(SCRATCH), b(SCRATCH);
    uint32_t seed = data[2];
    for (int32_t made = 0; made < MOSTOUTPUT;) {
        seed = seed * 1103515245u + 12345u;
        int32_t n = 1 + (int32_t)((seed >> 16) % 256);
        int32_t r = unit->unit.process(&unit->unit, n, a.data(), b.data(), 0);
        if (r < 1)
            break;
        require(r == n || r == 1);
        made += n;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < HEAD + 6)
        return 0;
    const uint8_t *table = data + HEAD;
    int32_t bytes = (int32_t)(size - HEAD);
    if (SND_stretchcheck(table, bytes) == 0) {
        follow(table, data);
        return 0;
    }
    std::vector<uint8_t> mended(table, table + bytes);
    int32_t h = mended[1] ? mended[1] : 1;
    mended[1] = (uint8_t)h;
    uint32_t n = (uint32_t)(bytes - 6) * (uint32_t)(2 * h);
    for (int32_t i = 0; i < 4; i++)
        mended[(size_t)(2 + i)] = (uint8_t)(n >> (8 * i));
    for (size_t i = 6; i < mended.size(); i++)
        mended[i] = (uint8_t)(mended[i] > h ? mended[i] % (h + 1) : mended[i]);
    require(SND_stretchcheck(mended.data(), bytes) == 0);
    follow(mended.data(), data);
    return 0;
}
