// Fuzz entry for the WAV files the builder reads: any bytes decoded; a
// refusal says why, and a sound taken has channels of one length.
#include "tools/zantdata/wav_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    WavSound sound;
    std::string error;
    if (!WAV_decode(bytes, &sound, &error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    for (const std::vector<int16_t> &channel : sound.channels)
        if (channel.size() != sound.channels[0].size())
            std::abort();
    return 0;
}
