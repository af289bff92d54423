// Fuzz entry for the speech resources: a u32 phrase-file size, then a u16
// size and "phrase.idx", a u16 size and "teams.off", and "players.off" in
// the rest. What the checks take must keep every phrase variant's region
// inside the phrase file and every name entry's values inside its table.
#include "game/audio/speechstate.h"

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

uint32_t le(const uint8_t *p, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; i--)
        v = v << 8 | p[i];
    return v;
}

// The next part: its u16 size (cut to what is left), then its bytes.
std::vector<uint8_t> part(const uint8_t *&at, const uint8_t *end)
{
    if (end - at < 2)
        return {};
    size_t n = le(at, 2);
    at += 2;
    if (n > (size_t)(end - at))
        n = (size_t)(end - at);
    std::vector<uint8_t> out(at, at + n);
    at += n;
    return out;
}

void checktable(const std::vector<uint8_t> &entry, uint32_t minvalues)
{
    SpeechOffsets t;
    if (!SPEECH_checkoffsets(entry.data(), (int32_t)entry.size(), minvalues, &t))
        return;
    require(t.values >= minvalues);
    for (uint32_t i = 0; i < t.count && i < 64; i++) {
        const uint8_t *v = SPEECH_findoffsets(&t, le(entry.data() + 8 + 4 * i, 4));
        require(v != nullptr);
        require(v >= entry.data() && v + 4 * (size_t)minvalues <= entry.data() + entry.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4 || size > (1u << 17))
        return 0;
    uint64_t phrasebytes = le(data, 4);
    const uint8_t *at = data + 4, *end = data + size;
    std::vector<uint8_t> idx = part(at, end);
    std::vector<uint8_t> teams = part(at, end);
    std::vector<uint8_t> players(at, end);
    int32_t language = 0, samples = 0;
    const uint8_t *index = nullptr, *table = nullptr;
    if (SPEECH_checkindex(idx.data(), (int32_t)idx.size(), phrasebytes, &language, &index, &samples, &table)) {
        require(samples >= 0 && samples <= SPEECH_MAXSAMPLES);
        require(table + 3 * (size_t)samples <= idx.data() + idx.size());
        for (int32_t id = 0; id < SPEECH_PHRASES; id++) {
            uint32_t here = le(index + 2 * id, 2), n = (le(index + 2 * id + 2, 2) - here) & 0xFF;
            for (uint32_t v = 0; v < n; v++) {
                int32_t s = (int32_t)(here & 0x1FFF) + (int32_t)v;
                require(s < samples);
                const uint8_t *p = table + 3 * (size_t)s;
                require(((uint64_t)p[0] << 16 | (uint64_t)p[1] << 8 | p[2]) * 32 < phrasebytes);
            }
        }
    }
    checktable(teams, 3);
    checktable(players, 2);
    return 0;
}
