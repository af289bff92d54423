// PCM sources. A memory source reports its end on the call after its last
// samples; a looping one plays 0..loop end once, then loop start..loop end
// for ever; a streamed one plays the buffers its stream hands it and gives 0
// (the channel is skipped for the block, the voice lives on) while none waits.
#include "game/audio/snd/sndpcm.h"

#include "game/audio/snd/sndkernel.h"
#include "game/audio/snd/sndpitch.h"
#include "game/audio/snd/sndstream.h"

#include <cstring>

namespace {

// The offset and count are in frames, so 16-bit data doubles the offset to get bytes.
void convert(const uint8_t *data, int32_t at, int32_t count, uint8_t sixteen, float *out)
{
    if (sixteen)
        SND_kernels()->convert(count, data + (size_t)at * 2, out);
    else
        SND_convert8(count, data + at, out);
}

// With 300 frames and blocks of 256, the first call gives 256, the second 44 and 212 zeros, and
// the third -1. A length of 0 ends on the first call.
int32_t memoryprocess(MixUnit *unit, int32_t count, void *, void *destination, int32_t)
{
    PcmMemory *s = reinterpret_cast<PcmMemory *>(unit);
    float *out = static_cast<float *>(destination);
    if (s->position >= s->length)
        return -1;
    int32_t from = s->position;
    // Advances by the whole block even when less was left, so the reported position can pass the
    // length (512 in the 300-frame case).
    s->position += count;
    if (s->position >= s->length) {
        int32_t left = s->length - from;
        convert(s->data, from, left, s->sixteen, out);
        std::memset(out + left, 0, (size_t)(count - left) * sizeof(float));
    } else {
        convert(s->data, from, count, s->sixteen, out);
    }
    return 1;
}

int32_t memoryposition(const MixUnit *unit)
{
    return reinterpret_cast<const PcmMemory *>(unit)->position;
}

int32_t loopingprocess(MixUnit *unit, int32_t count, void *, void *destination, int32_t)
{
    PcmLooping *s = reinterpret_cast<PcmLooping *>(unit);
    float *out = static_cast<float *>(destination);
    while (count > 0) {
        // The loop end is inclusive, hence the + 1. With a loop of 100..199 and a block of 256,
        // frames 0..199 come first, then 100..155, leaving the position at 156. The position never
        // rests past the loop end, so n is at least 1 and the loop advances.
        int32_t n = s->loopend - s->position + 1;
        n = n < count ? n : count;
        convert(s->data, s->position, n, s->sixteen, out);
        out += n;
        count -= n;
        s->position += n;
        if (s->position > s->loopend)
            s->position = s->loopstart;
    }
    return 1;
}

// Copies runs out of successive stream buffers until the block is full. The chunk and position
// carry over between calls, so a buffer must stay readable until its last frame has been taken.
int32_t streamprocess(MixUnit *unit, int32_t count, void *, void *destination, int32_t)
{
    PcmStream *s = reinterpret_cast<PcmStream *>(unit);
    float *out = static_cast<float *>(destination);
    if (!SND_streamsourcebegin(s->voice, s->channel, &s->slot, &s->delivered))
        return 0;
    int32_t bytes = s->sixteen ? 2 : 1;
    while (count > 0) {
        // Also true on the very first call, since the constructor zeroes both fields.
        if (s->position >= s->chunklength) {
            int32_t frames = 0;
            const void *next = SND_streamfetch(s->slot, s->channel, &frames);
            if (!next) {
                // If the stream runs dry partway, the rest of the block is silence and the nonzero
                // count keeps it in the mix. With nothing delivered the destination is left
                // untouched and 0 is returned.
                if (s->delivered)
                    std::memset(out, 0, (size_t)count * sizeof(float));
                return s->delivered;
            }
            s->chunk = static_cast<const uint8_t *>(next);
            s->chunklength = frames;
            s->position = 0;
            // Tests the new buffer's length again, so an empty one is passed over.
            continue;
        }
        int32_t n = s->chunklength - s->position;
        n = n < count ? n : count;
        if (bytes == 2)
            SND_kernels()->convert(n, s->chunk + (size_t)s->position * 2, out);
        else
            SND_convert8(n, s->chunk + s->position, out);
        s->position += n;
        s->delivered += n;
        out += n;
        count -= n;
    }
    return s->delivered;
}

void unitfields(MixUnit *unit, MixProcess process)
{
    unit->next = nullptr;
    unit->process = process;
    unit->priority = SND_PRIO_SOURCE;
    unit->extra = 0;
}

} // namespace

// Keeps the caller's pointer without copying, so the samples must outlive the unit. A length of 0
// is accepted.
int32_t SND_pcmmemory(MixUnit *unit, SndSourceArgs *args)
{
    if (!args->data || args->length < 0)
        return 0;
    PcmMemory *s = reinterpret_cast<PcmMemory *>(unit);
    unitfields(unit, memoryprocess);
    s->data = static_cast<const uint8_t *>(args->data);
    s->position = 0;
    s->length = args->length;
    s->sixteen = args->sixteen;
    args->positionof = memoryposition;
    return 1;
}

int32_t SND_pcmlooping(MixUnit *unit, SndSourceArgs *args)
{
    // A loop outside 0..loop end would read past the data or never advance.
    if (!args->data || args->loopstart < 0 || args->loopstart > args->loopend || args->loopend >= args->length)
        return 0;
    PcmLooping *s = reinterpret_cast<PcmLooping *>(unit);
    unitfields(unit, loopingprocess);
    s->data = static_cast<const uint8_t *>(args->data);
    s->position = 0;
    s->loopstart = args->loopstart;
    s->loopend = args->loopend;
    s->sixteen = args->sixteen;
    // With no query, SND_mixposition answers -1 for this source.
    args->positionof = nullptr;
    return 1;
}

int32_t SND_pcmstream(MixUnit *unit, SndSourceArgs *args)
{
    PcmStream *s = reinterpret_cast<PcmStream *>(unit);
    unitfields(unit, streamprocess);
    s->chunk = nullptr;
    s->chunklength = s->position = s->delivered = 0;
    s->voice = args->channel;
    // The slot is found through the voice's owner, so the voice must have its owner before its
    // source is made.
    s->slot = SND_streamslotof(SND_voiceowner(args->channel));
    s->sixteen = args->sixteen;
    s->channel = (uint8_t)SND_voicechannel(args->channel);
    args->positionof = nullptr;
    return 1;
}

// Both PCM groups share the constructors, which tell the widths apart by args->sixteen. The 16-bit
// streamed form lands at 1 * 3 + 2 = 5.
void SND_registerpcm()
{
    for (int32_t group = 0; group < 2; group++) {
        SND_registersource(group * 3 + SND_SOURCE_MEMORY, SND_pcmmemory, sizeof(PcmMemory));
        SND_registersource(group * 3 + SND_SOURCE_LOOPING, SND_pcmlooping, sizeof(PcmLooping));
        SND_registersource(group * 3 + SND_SOURCE_STREAMED, SND_pcmstream, sizeof(PcmStream));
    }
}
