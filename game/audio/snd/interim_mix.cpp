// Interim software mix: the output is silence, software voices take no mix
// channels (their stop only frees their voices), the pitch factor is 4096
// and the effect sends 0, and no sample format can be decoded.
#include "game/audio/snd/sndmix.h"

#include "game/audio/snd/sndpitch.h"

#include <cstring>

namespace {

struct InterimMix {
    MixConfig config;
};
InterimMix g_mix;

// The handler state of an interim software voice: its channels' voices.
struct InterimVoice {
    int32_t channels;
    int32_t voice[4];
};
static_assert(sizeof(InterimVoice) <= SND_HANDLERSTATE_BYTES, "fits the handler state");

int32_t release(void *state, int32_t, int32_t)
{
    const InterimVoice *voice = static_cast<const InterimVoice *>(state);
    for (int32_t c = 0; c < voice->channels; c++)
        SND_freevoice(voice->voice[c]);
    return 0;
}

int32_t ignore(void *, int32_t, int32_t)
{
    return 0;
}

int32_t setup(VoiceMixState *mix, int32_t index, const SndVoiceStart *)
{
    InterimVoice *voice = reinterpret_cast<InterimVoice *>(mix->handlerstate);
    const SoundVoice *head = SND_voice(index);
    voice->channels = mix->channels < 1 ? 1 : mix->channels > 4 ? 4 : mix->channels;
    for (int32_t c = 0; c < voice->channels; c++)
        voice->voice[c] = head->channelvoice[c];
    return 1;
}

int32_t start(VoiceMixState *)
{
    return 0;
}

const SndHandlerSet INTERIM_SET = {
    {release, ignore, nullptr, ignore, ignore, ignore, ignore, ignore, nullptr, nullptr, ignore, nullptr},
    setup,
    start,
};

} // namespace

int32_t SND_mixinit(const MixConfig *config)
{
    g_mix.config = *config;
    return 0;
}

void SND_mixrender(void *const *outputs, int32_t count)
{
    const MixConfig &c = g_mix.config;
    if (c.interleave) {
        std::memset(outputs[0], 0, (size_t)count * 4);
        return;
    }
    for (int32_t k = 0; k < c.speakers; k++)
        std::memset(outputs[k], 0, (size_t)count * 2);
}

void SND_mixshutdown()
{
    g_mix.config = {};
}

const SndHandlerSet *SND_swhandlers()
{
    return &INTERIM_SET;
}

int32_t SND_mixdecode(int32_t, const void *, int32_t, int32_t, float *, int32_t)
{
    return 0;
}

void SND_updatepitch(SoundVoice *voice)
{
    if (voice->pitchcache == 0)
        voice->pitchcache = 4096;
    voice->finalpitch = (uint16_t)(((uint32_t)voice->pitchmultiplier * voice->pitchcache) >> 12);
}

void SND_updatesends(int32_t, SoundVoice *voice)
{
    voice->softwaresend = 0;
    voice->hardwaresend = 0;
}
