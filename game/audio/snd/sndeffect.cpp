// The reverb effect control: one effect (index 0) rendered by the software
// reverb, by the device's environmental reverb, or both; the preset numbers
// map onto the device's environments, and a level change re-applies every
// playing voice's send so the computed sends follow it.
#include "game/audio/snd/sndeffect.h"

#include "game/audio/snd/snddriver.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndpitch.h"
#include "game/audio/snd/sndreverb.h"
#include "game/audio/snd/sndvoice.h"

namespace {

constexpr int32_t KINDS = SND_EFFECT_SOFTWARE | SND_EFFECT_HARDWARE;
// Any preset the table does not name.
constexpr int32_t DEFAULT_ENVIRONMENT = 9;

struct PresetEnvironment {
    uint8_t preset;
    uint8_t environment;
};
const PresetEnvironment ENVIRONMENTS[] = {
    {2, 1},   {3, 11},  {5, 4},   {10, 2},  {13, 19}, {15, 15}, {17, 17}, {20, 16}, {23, 20},
    {25, 12}, {27, 14}, {30, 0},  {32, 5},  {33, 3},  {34, 18}, {35, 21}, {36, 8},  {37, 13},
    {38, 6},  {40, 7},  {50, 9},  {55, 10}, {60, 22}, {70, 24}, {73, 23}, {76, 25},
};

SndEffectRecord g_effect;

int32_t kindsof(int32_t effect)
{
    return (effect & KINDS) ? effect & KINDS : KINDS;
}

int32_t routine(int32_t mode, int32_t preset)
{
    SoundLibrary *lib = SND_library();
    LockHold hold(lib->lock);
    int32_t code = 0;
    if (mode & SND_EFFECT_HARDWARE)
        code = SND_eaxenvironment(preset, (int32_t)g_effect.decay, g_effect.damping);
    if (mode & SND_EFFECT_SOFTWARE) {
        if (preset == 0) {
            SND_reverboff();
        } else {
            const uint8_t *block = preset == 1 ? reinterpret_cast<const uint8_t *>(g_effect.decay) : nullptr;
            int32_t software = SND_reverbon(SND_mixrate(), block);
            code = code < 0 ? code : software;
        }
    }
    return code;
}

} // namespace

int32_t SND_eaxpresetenvironment(int32_t preset)
{
    if (preset >= 100 && preset <= 120)
        return 10;
    for (const PresetEnvironment &e : ENVIRONMENTS)
        if (e.preset == preset)
            return e.environment;
    return DEFAULT_ENVIRONMENT;
}

int32_t SND_seteffect(int32_t effect, int32_t level, int32_t preset, intptr_t decay, int32_t damping)
{
    if ((effect & 0x1F) != 0)
        return SND_ERR_BADHANDLE;
    int32_t kinds = kindsof(effect);
    // A caller's block is checked before anything changes, so a bad one
    // leaves the reverb as it was.
    if ((kinds & SND_EFFECT_SOFTWARE) && preset == 1 &&
        !SND_reverbfits(reinterpret_cast<const uint8_t *>(decay)))
        return SND_ERR_BADHANDLE;
    g_effect.preset = (uint32_t)preset;
    g_effect.decay = decay;
    g_effect.damping = damping;
    g_effect.mode = (uint8_t)kinds;
    SND_seteffectroutine(routine, kinds, preset);
    if (SND_library()->initialised)
        routine(kinds, preset);
    return SND_seteffectlevel(effect, preset == 0 ? 0 : level);
}

int32_t SND_seteffectlevel(int32_t effect, int32_t level)
{
    if ((effect & 0x1F) != 0)
        return SND_ERR_BADHANDLE;
    int32_t kinds = kindsof(effect);
    level = level < 0 ? 0 : level > 127 ? 127 : level;
    if (kinds & SND_EFFECT_SOFTWARE)
        g_effect.softwarelevel = (uint8_t)level;
    if (kinds & SND_EFFECT_HARDWARE)
        g_effect.hardwarelevel = (uint8_t)level;
    SND_setreturnlevels(0, g_effect.softwarelevel, g_effect.hardwarelevel);
    SoundLibrary *lib = SND_library();
    if (!lib->initialised)
        return 0;
    for (int32_t i = 0; i < lib->voicetotal; i++) {
        LockHold hold(lib->lock);
        const SoundVoice &v = lib->voices[i];
        if (v.handle >= 0 && SND_voiceindex(v.handle) == i)
            SND_voicesend(v.handle, 0, v.playsend);
    }
    return 0;
}

const SndEffectRecord *SND_effect()
{
    return &g_effect;
}
