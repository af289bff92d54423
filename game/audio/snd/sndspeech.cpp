// Speech sources: frames decoded as they are needed, 432 samples each.
#include "game/audio/snd/sndspeech.h"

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
