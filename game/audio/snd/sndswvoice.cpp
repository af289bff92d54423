// The handlers of software-mixed voices: every control of the voice layer
// turned into settings of the voice's mix channels, one per channel of the
// sound, each at its own speaker angle.
#include "game/audio/snd/sndmix.h"

#include "game/audio/snd/sndlib.h"

#include <cstring>

namespace {

struct SoftVoiceState {
    int16_t voice; // the head
    uint8_t channels;
    int16_t channelvoice[4];
    int32_t angleoffset[4];
    float rateratio; // rate x 16 / output rate: a 4.12 pitch to a 16.16 step
    float volume;    // the last volume, 0..1
    float speaker[4][SND_MOSTSPEAKERS]; // per channel, from the last position
};
static_assert(sizeof(SoftVoiceState) <= SND_HANDLERSTATE_BYTES, "fits the handler state");

SoftVoiceState *stateof(void *state)
{
    return static_cast<SoftVoiceState *>(state);
}

// A channel voice that ended early may since have been taken by another
// sound: the handlers leave it alone.
bool owns(const SoftVoiceState *s, int32_t c)
{
    if (c == 0)
        return true;
    const SoundVoice *v = SND_voice(s->channelvoice[c]);
    return v->state != SND_VOICE_FREE && v->handle == -1 && v->owner == (uint16_t)s->voice;
}

template <typename F>
void each(void *state, F f)
{
    SoftVoiceState *s = stateof(state);
    for (int32_t c = 0; c < s->channels; c++)
        if (owns(s, c))
            f(s, c, s->channelvoice[c]);
}

int32_t release(void *state, int32_t, int32_t)
{
    each(state, [](SoftVoiceState *, int32_t, int32_t channel) {
        SND_mixstopchannel(channel);
        SND_freevoice(channel);
    });
    return 0;
}

int32_t pitch(void *state, int32_t value, int32_t)
{
    each(state, [value](SoftVoiceState *s, int32_t, int32_t channel) {
        SND_mixsetpitch(channel, (int32_t)((float)value * s->rateratio));
    });
    return 0;
}

int32_t speed(void *state, int32_t value, int32_t)
{
    each(state, [value](SoftVoiceState *, int32_t, int32_t channel) { SND_mixsetspeed(channel, value); });
    return 0;
}

int32_t volume(void *state, int32_t value, int32_t)
{
    stateof(state)->volume = (float)value / 127.0f;
    each(state, [](SoftVoiceState *s, int32_t c, int32_t channel) {
        SND_mixsetgains(channel, s->volume, s->speaker[c]);
    });
    return 0;
}

int32_t send(void *state, int32_t value, int32_t)
{
    each(state, [value](SoftVoiceState *, int32_t, int32_t channel) {
        SND_mixsetsend(channel, (float)value / 127.0f);
    });
    return 0;
}

// A sound of one channel goes where the voice points; the channels of a
// bigger sound stay at their own angles whatever the voice's position.
int32_t position(void *state, int32_t azimuth, int32_t)
{
    const SoundLibrary *lib = SND_library();
    int32_t outputs = SND_options()->channels;
    each(state, [&](SoftVoiceState *s, int32_t c, int32_t channel) {
        int32_t angle = azimuth;
        if (s->channels > 1) {
            if (s->channels == 2 && outputs == 2)
                s->angleoffset[c] = 0;
            angle = lib->sourceangles[s->channels][c] + s->angleoffset[c];
        }
        uint8_t gains[4] = {};
        SND_pangains((uint16_t)angle, gains);
        for (int32_t k = 0; k < SND_MOSTSPEAKERS; k++)
            s->speaker[c][k] = (float)gains[k] / 127.0f;
        SND_mixsetgains(channel, s->volume, s->speaker[c]);
    });
    return 0;
}

int32_t lowpass(void *state, int32_t cutoff, int32_t)
{
    float half = (float)SND_options()->rate / 2.0f;
    each(state, [&](SoftVoiceState *, int32_t, int32_t channel) {
        SND_mixsetlowpass(channel, (float)cutoff / half);
    });
    return 0;
}

int32_t highpass(void *state, int32_t cutoff, int32_t)
{
    each(state, [cutoff](SoftVoiceState *, int32_t, int32_t channel) { SND_mixsethighpass(channel, cutoff); });
    return 0;
}

int32_t positionquery(void *state, int32_t, int32_t)
{
    return SND_mixposition(stateof(state)->channelvoice[0]);
}

int32_t setup(VoiceMixState *mix, int32_t voice, const SndVoiceStart *start)
{
    SoftVoiceState *s = reinterpret_cast<SoftVoiceState *>(mix->handlerstate);
    std::memset(s, 0, sizeof *s);
    const SoundVoice *head = SND_voice(voice);
    s->voice = (int16_t)voice;
    s->channels = (uint8_t)start->channels;
    int32_t rate = SND_options()->rate > 0 ? SND_options()->rate : 1;
    s->rateratio = (float)head->rate * 16.0f / (float)rate;
    for (int32_t c = 0; c < s->channels; c++) {
        s->channelvoice[c] = (int16_t)head->channelvoice[c];
        s->angleoffset[c] = start->angleoffset[c];
        bool made = SND_mixsetupchannel(s->channelvoice[c], start->format, start->length != 0, start->data[c],
                                        start->periods[c], start->length, start->loopstart, start->loopend,
                                        start->databytes[c]);
        // A format with no source of this form: the start is refused and
        // the channels made so far let go.
        if (!made) {
            for (int32_t k = 0; k < c; k++)
                SND_mixstopchannel(s->channelvoice[k]);
            return 0;
        }
    }
    return 1;
}

int32_t start(VoiceMixState *mix)
{
    const SoftVoiceState *s = reinterpret_cast<const SoftVoiceState *>(mix->handlerstate);
    for (int32_t c = 0; c < s->channels; c++)
        SND_mixstartchannel(s->channelvoice[c]);
    return 0;
}

const SndHandlerSet SOFTWARE_SET = {
    {release, pitch, speed, volume, send, position, lowpass, highpass, nullptr, nullptr, positionquery, nullptr},
    setup,
    start,
};

} // namespace

const SndHandlerSet *SND_swhandlers()
{
    return &SOFTWARE_SET;
}
