// The reverb effect control: which reverb plays (the mix's own, the
// device's, or both), its preset and its level.
#pragma once

#include <cstdint>

// Kind bits of an effect argument; without either, both. The low 5 bits are
// the effect index (only 0 exists).
constexpr int32_t SND_EFFECT_SOFTWARE = 0x20;
constexpr int32_t SND_EFFECT_HARDWARE = 0x80;

struct SndEffectRecord {
    uint32_t preset;
    uint8_t softwarelevel;
    uint8_t hardwarelevel;
    uint8_t mode;
    intptr_t decay; // the device's decay; with preset 1 the caller's parameter block
    int32_t damping;
};

// Stores the preset and makes it sound (when the library runs), then sets the
// level (0 for preset 0). Decay and damping of -1 keep the device's own;
// preset 1 passes a reverb parameter block as the decay. -8 for an effect
// other than 0 or a block whose filters do not fit (nothing changes).
int32_t SND_seteffect(int32_t effect, int32_t level, int32_t preset, intptr_t decay, int32_t damping);
// Sets the level of the effect's kinds and re-applies every voice's send.
int32_t SND_seteffectlevel(int32_t effect, int32_t level);
const SndEffectRecord *SND_effect();

// The device's environment for a preset.
int32_t SND_eaxpresetenvironment(int32_t preset);
