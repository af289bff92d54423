// Crowd voices for the banks: many synthesised voices talking ("chatter":
// short syllables with pauses) or shouting together ("roar": held vowels
// that rise and fall), with a loop cross-faded as the crowd noise's is.
#pragma once

#include "tools/zantdata/bank_synth.h"

// True when the kind is one of the voice kinds.
bool VOICES_kind(const std::string &kind);
bool VOICES_make(const SynthSettings &settings, SynthSound *out, std::string *error);
