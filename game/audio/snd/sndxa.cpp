// XA sources: the memory source plays whole blocks to its length (the last
// block's extra samples, then silence, then the end); the looping source
// plays up to the loop end once and then the loop for ever, restoring the
// history the loop start's block was first decoded with; the stream source
// plays each chunk from its own head to its length and then the next.
#include "game/audio/snd/sndxa.h"

#include "game/audio/snd/sndheader.h"
#include "game/audio/snd/sndmix.h"
#include "game/audio/snd/sndpitch.h"
#include "game/audio/snd/sndstream.h"

#include <cstring>

namespace {

const XaNibbleTable g_table = [] {
    XaNibbleTable t;
    SND_xabuildtable(&t);
    return t;
}();

// Decodes n whole blocks from block index 'block' into out.
void blocks(XaSource *s, int32_t block, int32_t n, float *out)
{
    XaDecodeState state = {n * XA_BLOCKSAMPLES, s->s1, s->s2, s->data + (size_t)block * XA_BLOCKBYTES, out, &g_table};
    SND_xadecode(&state);
    s->s1 = state.s1;
    s->s2 = state.s2;
}

// Gives up to wanted held samples; the count given.
int32_t serve(XaSource *s, float *out, int32_t wanted)
{
    int32_t n = s->heldcount < wanted ? s->heldcount : wanted;
    std::memcpy(out, s->held + s->heldoffset, (size_t)n * sizeof(float));
    s->heldcount -= n;
    s->heldoffset += n;
    return n;
}

// Gives samples a..b of the block in held (a..b within 0..27): up to
// wanted of them, the rest stay held. The count given.
int32_t take(XaSource *s, int32_t a, int32_t b, float *out, int32_t wanted)
{
    s->heldoffset = a;
    s->heldcount = b - a + 1;
    return serve(s, out, wanted);
}

int32_t memoryprocess(MixUnit *unit, int32_t count, void *, void *destination, int32_t)
{
    XaSource *s = reinterpret_cast<XaSource *>(unit);
    // Samples still held belong to the sound: the end comes after them.
    if (s->position >= s->length && s->heldcount == 0)
        return -1;
    float *out = static_cast<float *>(destination);
    int32_t wanted = count;
    int32_t n = serve(s, out, wanted);
    out += n;
    wanted -= n;
    if (wanted == 0)
        return 1;
    int32_t left = s->length - s->position;
    bool cut = left < wanted;
    int32_t d = cut ? (left > 0 ? left : 0) : wanted;
    int32_t whole = d / XA_BLOCKSAMPLES;
    blocks(s, s->position / XA_BLOCKSAMPLES, whole, out);
    s->position += whole * XA_BLOCKSAMPLES;
    out += whole * XA_BLOCKSAMPLES;
    wanted -= whole * XA_BLOCKSAMPLES;
    int32_t rest = d - whole * XA_BLOCKSAMPLES;
    if (rest > 0) {
        blocks(s, s->position / XA_BLOCKSAMPLES, 1, s->held);
        s->position += XA_BLOCKSAMPLES;
        // At the end the last block plays whole before the silence.
        n = take(s, 0, XA_BLOCKSAMPLES - 1, out, cut ? wanted : rest);
        out += n;
        wanted -= n;
        if (cut)
            s->heldcount = 0;
    }
    if (cut)
        std::memset(out, 0, (size_t)wanted * sizeof(float));
    return 1;
}

int32_t loopingprocess(MixUnit *unit, int32_t count, void *, void *destination, int32_t)
{
    XaSource *s = reinterpret_cast<XaSource *>(unit);
    float *out = static_cast<float *>(destination);
    int32_t wanted = count;
    while (wanted > 0) {
        int32_t n = serve(s, out, wanted);
        out += n;
        wanted -= n;
        if (wanted == 0)
            break;
        if (!s->inloop && s->position + XA_BLOCKSAMPLES > s->loopstart) {
            s->loops1 = s->s1;
            s->loops2 = s->s2;
            s->inloop = 1;
            s->from = s->position;
        }
        int32_t last = s->position + XA_BLOCKSAMPLES - 1;
        bool wraps = s->inloop && last >= s->loopend;
        if (!wraps && s->from == s->position && wanted >= XA_BLOCKSAMPLES) {
            blocks(s, s->position / XA_BLOCKSAMPLES, 1, out);
            out += XA_BLOCKSAMPLES;
            wanted -= XA_BLOCKSAMPLES;
            s->position += XA_BLOCKSAMPLES;
            s->from = s->position;
            continue;
        }
        int32_t base = s->position;
        blocks(s, base / XA_BLOCKSAMPLES, 1, s->held);
        int32_t end = wraps ? s->loopend : last;
        n = take(s, s->from - base, end - base, out, wanted);
        out += n;
        wanted -= n;
        if (wraps) {
            s->s1 = s->loops1;
            s->s2 = s->loops2;
            s->position = s->loopstart - s->loopstart % XA_BLOCKSAMPLES;
            s->from = s->loopstart;
        } else {
            s->position += XA_BLOCKSAMPLES;
            s->from = s->position;
        }
    }
    return 1;
}

// The next chunk of the source's stream: its head read, the blocks after
// it. False when none waits.
bool nextchunk(XaSource *s)
{
    int32_t frames = 0, bytes = -1;
    const uint8_t *chunk = static_cast<const uint8_t *>(SND_streamfetch(s->slot, s->channel, &frames, &bytes));
    if (!chunk)
        return false;
    // A chunk shorter than its head and blocks plays what it holds.
    int32_t hold = bytes < 0 ? frames : bytes < 4 ? 0 : (bytes - 4) / XA_BLOCKBYTES * XA_BLOCKSAMPLES;
    if (bytes >= 4) {
        s->s1 = (float)(int16_t)(chunk[0] | chunk[1] << 8);
        s->s2 = (float)(int16_t)(chunk[2] | chunk[3] << 8);
    }
    s->data = chunk + 4;
    s->length = frames < hold ? frames : hold;
    s->position = 0;
    return true;
}

int32_t streamprocess(MixUnit *unit, int32_t count, void *, void *destination, int32_t)
{
    XaSource *s = reinterpret_cast<XaSource *>(unit);
    if (!SND_streamsourcebegin(s->voice, s->channel, &s->slot, &s->delivered))
        return 0;
    float *out = static_cast<float *>(destination);
    int32_t wanted = count;
    while (wanted > 0) {
        int32_t n = serve(s, out, wanted);
        out += n;
        wanted -= n;
        s->delivered += n;
        if (wanted == 0)
            break;
        int32_t left = s->data ? s->length - s->position : 0;
        if (left >= XA_BLOCKSAMPLES) {
            // The chunk's whole blocks, no more than the request needs; the
            // last may overshoot into held.
            int32_t whole = left / XA_BLOCKSAMPLES;
            int32_t direct = wanted / XA_BLOCKSAMPLES < whole ? wanted / XA_BLOCKSAMPLES : whole;
            blocks(s, s->position / XA_BLOCKSAMPLES, direct, out);
            s->position += direct * XA_BLOCKSAMPLES;
            out += direct * XA_BLOCKSAMPLES;
            wanted -= direct * XA_BLOCKSAMPLES;
            s->delivered += direct * XA_BLOCKSAMPLES;
            if (wanted > 0 && direct < whole) {
                blocks(s, s->position / XA_BLOCKSAMPLES, 1, s->held);
                s->position += XA_BLOCKSAMPLES;
                n = take(s, 0, XA_BLOCKSAMPLES - 1, out, wanted);
                out += n;
                wanted -= n;
                s->delivered += n;
            }
            continue;
        }
        if (left > 0) {
            // The last block: its samples past the chunk's length are dropped.
            blocks(s, s->position / XA_BLOCKSAMPLES, 1, s->held);
            s->position = s->length;
            n = take(s, 0, left - 1, out, wanted);
            out += n;
            wanted -= n;
            s->delivered += n;
            continue;
        }
        if (!nextchunk(s)) {
            if (s->delivered)
                std::memset(out, 0, (size_t)wanted * sizeof(float));
            break;
        }
    }
    return s->delivered;
}

void fields(XaSource *s, MixProcess process)
{
    std::memset(s, 0, sizeof *s);
    s->unit.process = process;
    s->unit.priority = 4;
    s->slot = -1;
}

} // namespace

const XaNibbleTable *SND_xatable()
{
    return &g_table;
}

void SND_xamemoryinit(XaSource *source, const uint8_t *data, int32_t length)
{
    fields(source, memoryprocess);
    source->data = data;
    source->length = length;
}

void SND_xaloopinginit(XaSource *source, const uint8_t *data, int32_t length, int32_t loopstart, int32_t loopend)
{
    fields(source, loopingprocess);
    source->data = data;
    source->length = length;
    source->loopstart = loopstart;
    source->loopend = loopend;
}

int32_t SND_xaposition(const MixUnit *source)
{
    return reinterpret_cast<const XaSource *>(source)->position;
}

void SND_xastreaminit(XaSource *source, int32_t voice)
{
    fields(source, streamprocess);
    source->voice = voice;
    source->slot = SND_streamslotof(SND_voiceowner(voice));
    source->channel = SND_voicechannel(voice);
}

int32_t SND_xamemory(MixUnit *unit, SndSourceArgs *args)
{
    // The data must hold the length's whole blocks.
    if (!args->data || args->length < 0 || (args->bytes >= 0 && args->bytes < SND_xabytes(args->length)))
        return 0;
    SND_xamemoryinit(reinterpret_cast<XaSource *>(unit), static_cast<const uint8_t *>(args->data), args->length);
    args->positionof = SND_xaposition;
    return 1;
}

int32_t SND_xalooping(MixUnit *unit, SndSourceArgs *args)
{
    if (!args->data || args->loopstart < 0 || args->loopstart > args->loopend || args->loopend >= args->length ||
        (args->bytes >= 0 && args->bytes < SND_xabytes(args->length)))
        return 0;
    SND_xaloopinginit(reinterpret_cast<XaSource *>(unit), static_cast<const uint8_t *>(args->data), args->length,
                      args->loopstart, args->loopend);
    args->positionof = nullptr;
    return 1;
}

int32_t SND_xastream(MixUnit *unit, SndSourceArgs *args)
{
    SND_xastreaminit(reinterpret_cast<XaSource *>(unit), args->channel);
    args->positionof = nullptr;
    return 1;
}
