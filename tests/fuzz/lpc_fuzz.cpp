// Fuzz entry for the LPC vocoder: the bytes as frame records, one after
// another, through the synthesis (every sample within -32767..32767), and as
// 16-bit samples through the analysis (every record it makes synthesises).
#include "game/audio/codec/lpccodec.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr size_t MOSTRECORDS = 64;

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
    return 0;
}
