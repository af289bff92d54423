// The LPC stream source: a frame is synthesised from the chunk's record
// whenever the last is used up, and the chunk plays its length.
#include "game/audio/snd/sndlpc.h"

#include "game/audio/snd/sndpitch.h"
#include "game/audio/snd/sndstream.h"

#include <cstring>

namespace {

// The next chunk's record (missing bytes read as 0): false when none waits.
bool nextchunk(LpcSource *s)
{
    int32_t frames = 0, bytes = -1;
    const uint8_t *chunk = static_cast<const uint8_t *>(SND_streamfetch(s->slot, s->channel, &frames, &bytes));
    if (!chunk)
        return false;
    // A size below 0 or above the record copies the full 13 bytes; a short chunk of 5 bytes leaves
    // the last 8 at the 0 set below.
    int32_t n = bytes < 0 || bytes > LPC_RECORDBYTES ? LPC_RECORDBYTES : bytes;
    std::memset(s->record, 0, sizeof s->record);
    std::memcpy(s->record, chunk, (size_t)n);
    s->length = frames;
    s->position = 0;
    return true;
}

int32_t process(MixUnit *unit, int32_t count, void *, void *destination, int32_t)
{
    LpcSource *s = reinterpret_cast<LpcSource *>(unit);
    if (!SND_streamsourcebegin(s->voice, s->channel, &s->slot, &s->delivered))
        return 0;
    float *out = static_cast<float *>(destination);
    int32_t wanted = count;
    while (wanted > 0) {
        // position and length both start at 0, so the first call fetches at once, and a chunk of
        // no samples is passed over in the same way.
        if (s->position >= s->length) {
            if (!nextchunk(s)) {
                // Once something was given, silence fills the rest, because the mixer adds the
                // whole count for a positive result. With delivered at 0 the buffer is left as it
                // was.
                if (s->delivered)
                    std::memset(out, 0, (size_t)wanted * sizeof(float));
                break;
            }
            continue;
        }
        // frameleft outlives the chunk: samples left of the last frame are given before the new
        // record is synthesised. A chunk longer than LPC_FRAME synthesises from its record again.
        if (s->frameleft == 0) {
            SND_lpcsynth(s->record, s->frame, &s->synth);
            s->frameleft = LPC_FRAME;
        }
        int32_t n = wanted;
        n = n < s->length - s->position ? n : s->length - s->position;
        n = n < s->frameleft ? n : s->frameleft;
        std::memcpy(out, s->frame + (LPC_FRAME - s->frameleft), (size_t)n * sizeof(float));
        out += n;
        wanted -= n;
        s->position += n;
        s->frameleft -= n;
        s->delivered += n;
    }
    return s->delivered;
}

} // namespace

void SND_lpcstreaminit(LpcSource *source, int32_t voice)
{
    std::memset(source, 0, sizeof *source);
    source->unit.process = process;
    source->unit.priority = 4;
    source->voice = voice;
    source->slot = SND_streamslotof(SND_voiceowner(voice));
    source->channel = SND_voicechannel(voice);
    SND_lpcsynthinit(&source->synth);
}

int32_t SND_lpcstream(MixUnit *unit, SndSourceArgs *args)
{
    SND_lpcstreaminit(reinterpret_cast<LpcSource *>(unit), args->channel);
    // With no query, SND_mixposition answers -1 for this source.
    args->positionof = nullptr;
    return 1;
}
