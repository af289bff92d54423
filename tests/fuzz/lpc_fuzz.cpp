// Fuzz entry for the LPC vocoder: the bytes as frame records, one after
// another, through the synthesis (every sample within -32767..32767), and as
// 16-bit samples through the analysis (every record it makes synthesises),
// and as a stream's chunks of a record each (cut short or not), which the
// stream source plays out.
#include "game/audio/codec/lpccodec.h"
#include "game/audio/snd/sndlpc.h"
#include "tests/fuzz/streamchunks.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr size_t MOSTRECORDS = 24;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    LpcSynthState synth;
    SND_lpcsynthinit(&synth);
    float out[LPC_FRAME];
    for (size_t r = 0; r < size / LPC_RECORDBYTES && r < MOSTRECORDS; r++) {
        SND_lpcsynth(data + r * LPC_RECORDBYTES, out, &synth);
        for (float v : out)
            require(std::fabs(v) <= 32767.0f);
    }

    LpcAnalysisState analysis;
    SND_lpcanalysisinit(&analysis);
    SND_lpcsynthinit(&synth);
    const size_t frame = LPC_FRAME * sizeof(int16_t);
    for (size_t f = 0; f < size / frame && f < MOSTRECORDS; f++) {
        int16_t samples[LPC_FRAME];
        std::memcpy(samples, data + f * frame, frame);
        uint8_t record[LPC_RECORDBYTES];
        SND_lpcanalyse(&analysis, samples, record);
        int32_t pitch = record[0] | record[1] << 8;
        // Lags 5..32 of every fifth sample, within half a lag.
        require(pitch == 0 || (pitch >= 5 * 256 * 9 / 2 && pitch <= 5 * 256 * 65 / 2));
        SND_lpcsynth(record, out, &synth);
        for (float v : out)
            require(std::fabs(v) <= 32767.0f);
    }

    FuzzChunks chunks(data, size, [](uint8_t b) { return 1 + b % 16; }, 400);
    auto source = std::make_unique<LpcSource>();
    SND_lpcstreaminit(source.get(), 1);
    float played[256];
    for (int32_t calls = 0; calls < 40; calls++) {
        int32_t r = source->unit.process(&source->unit, 200, nullptr, played, 0);
        require(r >= 0 && r <= 200);
        if (r == 0)
            break;
        for (int32_t i = 0; i < r; i++)
            require(std::fabs(played[i]) <= 32767.0f);
    }
    return 0;
}
