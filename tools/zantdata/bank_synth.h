// The seeded synthesisers the banks' sounds come from. The same settings
// give the same samples.
#pragma once

#include "tools/zantdata/wav_file.h"

#include <cstdint>
#include <string>
#include <vector>

struct SynthSettings {
    std::string kind;     // "kick", "whistle", "bounce" or "crowd"
    uint32_t seed = 1;
    int32_t rate = 22050;
    int32_t channels = 1; // crowd: 1 to 4 channels of their own noise
    double seconds = 0;   // 0: the kind's own length
};

struct SynthSound {
    WavSound sound;
    int32_t loopstart = -1; // crowd: a loop whose end is cross-faded into its start
    int32_t loopend = -1;
};

// False with *error naming the kind when it is none of the four.
bool SYNTH_make(const SynthSettings &settings, SynthSound *out, std::string *error);
