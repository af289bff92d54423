// Speech sources: frames decoded as they are needed, 432 samples each. A
// stream's chunk restarts the decoder or goes on with the bitstream, as its
// first byte says; the chunk's length counts the samples it plays.
#include "game/audio/snd/sndspeech.h"

#include "game/audio/snd/sndpitch.h"
#include "game/audio/snd/sndstream.h"

#include <cstring>

namespace {

// Gives up to n samples of the current frame, decoding the next when the
// frame is used up.
int32_t give(SpeechSource *s, float *out, int32_t n)
{
    if (s->frameleft == 0) {
        SND_speechdecode(&s->decoder);
        s->frameleft = SPEECH_FRAME;
    }
    if (n > s->frameleft)
        n = s->frameleft;
    std::memcpy(out, SND_speechoutput(&s->decoder) + (SPEECH_FRAME - s->frameleft), (size_t)n * sizeof(float));
    s->frameleft -= n;
    return n;
}

int32_t memoryprocess(MixUnit *unit, int32_t count, void *, void *destination, int32_t)
{
    SpeechSource *s = reinterpret_cast<SpeechSource *>(unit);
    if (s->position >= s->length)
        return -1;
    float *out = static_cast<float *>(destination);
    int32_t wanted = count;
    while (wanted > 0 && s->position < s->length) {
        int32_t left = s->length - s->position;
        int32_t n = give(s, out, wanted < left ? wanted : left);
        out += n;
        wanted -= n;
        s->position += n;
    }
    std::memset(out, 0, (size_t)wanted * sizeof(float));
    return 1;
}

// The next chunk: false when none waits. A chunk without bytes goes on
// with an empty bitstream (silence from zero bits).
bool nextchunk(SpeechSource *s)
{
    int32_t frames = 0, bytes = 0;
    const uint8_t *chunk = static_cast<const uint8_t *>(SND_streamfetch(s->slot, s->channel, &frames, &bytes));
    if (!chunk)
        return false;
    if (bytes < 1) {
        SND_speechcontinue(&s->decoder, chunk, 0);
    } else if (chunk[0] != 0) {
        SND_speechreset(&s->decoder, chunk + 1, bytes - 1);
        s->frameleft = 0;
    } else {
        SND_speechcontinue(&s->decoder, chunk + 1, bytes - 1);
    }
    s->length = frames;
    s->position = 0;
    return true;
}

int32_t streamprocess(MixUnit *unit, int32_t count, void *, void *destination, int32_t)
{
    SpeechSource *s = reinterpret_cast<SpeechSource *>(unit);
    if (!SND_streamsourcebegin(s->voice, s->channel, &s->slot, &s->delivered))
        return 0;
    float *out = static_cast<float *>(destination);
    int32_t wanted = count;
    while (wanted > 0) {
        if (s->position >= s->length) {
            if (!nextchunk(s)) {
                if (s->delivered)
                    std::memset(out, 0, (size_t)wanted * sizeof(float));
                break;
            }
            continue;
        }
        int32_t left = s->length - s->position;
        int32_t n = give(s, out, wanted < left ? wanted : left);
        out += n;
        wanted -= n;
        s->position += n;
        s->delivered += n;
    }
    return s->delivered;
}

void fields(SpeechSource *s, MixProcess process)
{
    std::memset(&s->unit, 0, sizeof s->unit);
    s->unit.process = process;
    s->unit.priority = 4;
    s->position = s->length = s->frameleft = s->delivered = 0;
    s->slot = -1;
    s->voice = s->channel = 0;
}

} // namespace

void SND_speechmemoryinit(SpeechSource *source, const uint8_t *data, int32_t length, int32_t bytes)
{
    fields(source, memoryprocess);
    source->length = length;
    SND_speechreset(&source->decoder, data, bytes);
}

int32_t SND_speechposition(const MixUnit *source)
{
    return reinterpret_cast<const SpeechSource *>(source)->position;
}

void SND_speechstreaminit(SpeechSource *source, int32_t voice)
{
    fields(source, streamprocess);
    source->voice = voice;
    source->slot = SND_streamslotof(SND_voiceowner(voice));
    source->channel = SND_voicechannel(voice);
    // Until a chunk restarts it, the decoder reads silence.
    SND_speechreset(&source->decoder, nullptr, 0);
}

int32_t SND_speechmemory(MixUnit *unit, SndSourceArgs *args)
{
    // The bitstream's length cannot be told from the samples: without the
    // bytes it may use there is no bound to read within.
    if (!args->data || args->length < 0 || args->bytes < 0)
        return 0;
    SND_speechmemoryinit(reinterpret_cast<SpeechSource *>(unit), static_cast<const uint8_t *>(args->data),
                         args->length, args->bytes);
    args->positionof = SND_speechposition;
    return 1;
}

int32_t SND_speechstream(MixUnit *unit, SndSourceArgs *args)
{
    SND_speechstreaminit(reinterpret_cast<SpeechSource *>(unit), args->channel);
    args->positionof = nullptr;
    return 1;
}
