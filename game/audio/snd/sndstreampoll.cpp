// The stream poll: on the main thread, under the library lock, each slot
// takes chunks from its engine stream, reads headers into formats, turns
// data chunks into ring buffers (deinterleaved in place) and restarts the
// voice when the format changes. Chunk sizes, frame counts and offsets come
// from files, so every one is checked against the chunk before it is used.
#include "game/audio/snd/sndstreams.h"

#include "game/audio/snd/sndheader.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndpitch.h"
#include "game/audio/snd/sndvoice.h"
#include "engine/mem/byteorder.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t SCHL = 0x6C484353u;
constexpr uint32_t SCCL = 0x6C434353u;
constexpr uint32_t SCDL = 0x6C444353u;
constexpr uint32_t SCEL = 0x6C454353u;
constexpr int32_t HEAD = 8;
constexpr int32_t FIRSTTAKE = 10;
constexpr uint32_t WAITINGCAP = 4000000;
constexpr int32_t STREAMPRIORITY = 101;
// A speech chunk's frames cannot be told from its bytes; this bounds them
// so that no count overflows.
constexpr uint32_t MOSTSPEECHFRAMES = 1u << 24;

enum Kind { PCM16, PCM8, ADPCM, SPEECH, OTHER };

Kind kindof(uint8_t format)
{
    switch (format) {
    case 0:
    case SND_FMT_PCM16: return PCM16;
    case 2:
    case SND_FMT_PCM8: return PCM8;
    case 3:
    case SND_FMT_XA: return ADPCM;
    case SND_FMT_SPEECH: return SPEECH;
    default: return OTHER;
    }
}

uint32_t bytespersecond(const SndStreamWord &w)
{
    uint64_t samples = (uint64_t)w.rate * w.channels;
    switch (kindof(w.format)) {
    case PCM8: return (uint32_t)samples;
    case ADPCM: return (uint32_t)(samples * 136 / 256);
    case SPEECH: return (uint32_t)(samples * 51 / 256);
    default: return (uint32_t)(samples * 2);
    }
}

uint64_t adpcmplane(uint32_t frames)
{
    return ((uint64_t)frames + 27) / 28 * 15 + 4;
}

bool sameformat(const SndStreamFormat &a, const SndStreamFormat &b)
{
    const SndStreamParams &p = a.params, &q = b.params;
    if (a.word.rate != b.word.rate || a.word.channels != b.word.channels || a.word.format != b.word.format ||
        p.pitch != q.pitch || p.tag6 != q.tag6 || p.gain != q.gain || p.basepan != q.basepan ||
        p.regionsend != q.regionsend || p.bendrange != q.bendrange || p.planar != q.planar ||
        p.kindflags != q.kindflags)
        return false;
    for (int32_t c = 0; c < 4; c++)
        if (p.angle[c] != q.angle[c] || p.block[c] != q.block[c] || p.blocksize[c] != q.blocksize[c] ||
            p.hook[c] != q.hook[c] || p.hooklength[c] != q.hooklength[c])
            return false;
    return true;
}

bool hasblocks(const SndStreamFormat &f)
{
    for (void *b : f.params.block)
        if (b)
            return true;
    return false;
}

void freeblocks(SndStreamFormat *f)
{
    for (void *&b : f->params.block) {
        SND_free(b);
        b = nullptr;
    }
}

std::vector<uint8_t> &scratch()
{
    static std::vector<uint8_t> plane;
    return plane;
}

// Parses a header body into the format; false (nothing kept) when it names
// no channel, more than four, or a rate of 0.
bool parseheader(const uint8_t *body, uint32_t bytes, SndStreamFormat *f, uint32_t *total)
{
    if (bytes < 4)
        return false;
    uint32_t head = (body[3] & 2) ? 8 : 4;
    if (bytes < head)
        return false;
    SndTagReader r = {body, body + bytes, body + head, 0, 0, nullptr, 0};
    int32_t rate = 22050, channels = 1, bits = 16, compression = 0, code = -1;
    int32_t kinds = -1, altkinds = -1;
    int32_t angle[4] = {};
    const uint8_t *blockdata[4] = {};
    uint32_t blocklength[4] = {};
    int32_t hooks = 0;
    *total = 0;
    SND_streamparamsinit(&f->params);
    SndStreamParams &p = f->params;
    while (SND_nexttag(&r) > 0 && r.tag != SND_TAG_NEXT) {
        switch (r.tag) {
        case 0x84: rate = r.value; break;
        case 0x82: channels = r.value; break;
        case 0x81: bits = r.value; break;
        case 0x83: compression = r.value; break;
        case 0xA0: code = r.value; break;
        case 0x80: p.planar = (uint8_t)r.value; break;
        case 0x85: *total = (uint32_t)r.value; break;
        case 0x9C: case 0x9D: case 0x9E: case 0x9F: angle[r.tag - 0x9C] = r.value; break;
        case 0x98: case 0x99: case 0x9A: case 0x9B:
            blockdata[r.tag - 0x98] = r.data;
            blocklength[r.tag - 0x98] = r.length;
            break;
        case 0x13: p.regionsend = (uint8_t)r.value; break;
        case 0x0A: p.bendrange = (uint8_t)r.value; break;
        case 0x06: p.tag6 = (uint8_t)r.value; break;
        case 0x8C: kinds = r.value & 0xFF; break;
        case 0xA1: altkinds = r.value & 0xFF; break;
        case 0x14:
            // The entries lie in the chunk, which goes back at once; only
            // their lengths are kept (nothing calls them on a stream).
            if (hooks < 4)
                p.hooklength[hooks++] = r.length;
            break;
        default: break;
        }
    }
    if (rate <= 0 || rate > 0xFFFF || channels < 1 || channels > 4)
        return false;
    if (kinds < 0 && altkinds >= 0)
        kinds = (altkinds & 1 ? 1 : 0) | (altkinds & 2 ? 2 : 0) | (altkinds & 0x80 ? 0x20 : 0) |
                (altkinds & 0x40 ? 0x40 : 0);
    p.kindflags = (uint8_t)(kinds < 0 ? 0 : kinds);
    f->word.rate = (uint16_t)rate;
    f->word.channels = (uint8_t)channels;
    f->word.format = (uint8_t)(p.planar && code >= 0 ? code : SND_streamformat(compression, bits));
    bool keep = channels == 2 && SND_options()->channels == 2;
    const SoundLibrary *lib = SND_library();
    for (int32_t c = 0; c < channels; c++) {
        p.angle[c] = (uint16_t)(angle[c] + (keep ? 0 : lib->sourceangles[channels][c]));
        // Only the format's own channels' blocks are kept: those are the
        // ones the voice frees.
        if (blockdata[c] && blocklength[c]) {
            p.block[c] = SND_alloc((int32_t)blocklength[c]);
            if (p.block[c]) {
                std::memcpy(p.block[c], blockdata[c], blocklength[c]);
                p.blocksize[c] = blocklength[c];
            }
        }
    }
    return true;
}

// Bytes a data chunk's samples must fill (interleaved), or -1 for a format
// whose size its decoder bounds.
int64_t interleavedbytes(Kind kind, uint32_t frames, int32_t channels)
{
    switch (kind) {
    case PCM16: return (int64_t)frames * channels * 2;
    case PCM8: return (int64_t)frames * channels;
    // A mono chunk carries a second head the deinterleave removes.
    case ADPCM: return (int64_t)adpcmplane(frames) * channels + (channels == 1 ? 4 : 0);
    default: return -1;
    }
}

int64_t planebytes(Kind kind, uint32_t frames)
{
    switch (kind) {
    case PCM16: return (int64_t)frames * 2;
    case PCM8: return frames;
    case ADPCM: return (int64_t)adpcmplane(frames);
    default: return 0;
    }
}

} // namespace

int32_t SND_deinterleave(uint8_t *data, uint32_t frames, int32_t channels, uint8_t format)
{
    Kind kind = kindof(format);
    std::vector<uint8_t> &temp = scratch();
    if (channels == 2 && (kind == PCM16 || kind == PCM8)) {
        int32_t width = kind == PCM16 ? 2 : 1;
        size_t plane = (size_t)frames * width;
        temp.resize(plane);
        for (uint32_t i = 0; i < frames; i++) {
            std::memcpy(&temp[(size_t)i * width], data + ((size_t)i * 2 + 1) * width, width);
            std::memmove(data + (size_t)i * width, data + (size_t)i * 2 * width, width);
        }
        std::memcpy(data + plane, temp.data(), plane);
        return (int32_t)plane;
    }
    if (kind == ADPCM && channels == 2) {
        size_t blocks = ((size_t)frames + 27) / 28;
        size_t plane = blocks * 15 + 4;
        temp.resize(plane);
        std::memcpy(temp.data(), data + 4, 4);
        const uint8_t *pairs = data + 8;
        for (size_t k = 0; k < blocks * 15; k++) {
            uint8_t a = pairs[2 * k], b = pairs[2 * k + 1];
            temp[4 + k] = (uint8_t)((a & 0x0F) << 4 | (b & 0x0F));
            data[4 + k] = (uint8_t)((a & 0xF0) | b >> 4);
        }
        std::memcpy(data + plane, temp.data(), plane);
        return (int32_t)plane;
    }
    if (kind == ADPCM && channels == 1) {
        size_t blocks = ((size_t)frames + 27) / 28;
        std::memmove(data + 4, data + 8, blocks * 15);
        return 0;
    }
    return 0;
}

namespace {

// A data chunk to its ring entry; false when its frames or offsets do not
// fit the chunk (it is then given back unplayed).
bool dataentry(SndStreamSlot *s, uint8_t *chunk, uint32_t size, SndRingEntry *e)
{
    if (size < HEAD + 4)
        return false;
    const SndStreamWord &w = s->currentformat.word;
    if (w.rate == 0)
        return false;
    uint8_t *body = chunk + HEAD;
    uint32_t bodybytes = size - HEAD;
    uint32_t frames = MEM_getle(body, 4);
    int32_t channels = w.channels;
    Kind kind = kindof(w.format);
    if (frames == 0 || (kind == SPEECH && frames > MOSTSPEECHFRAMES) || (kind == OTHER && frames > MOSTSPEECHFRAMES))
        return false;
    std::memset(e, 0, sizeof *e);
    e->frames = (int32_t)frames;
    e->chunk = chunk;
    if (s->currentformat.params.planar) {
        uint64_t list = 4 + (uint64_t)channels * 4;
        if (list > bodybytes)
            return false;
        for (int32_t c = 0; c < channels; c++) {
            uint64_t start = list + MEM_getle(body + 4 + c * 4, 4);
            uint64_t need = (uint64_t)planebytes(kind, frames);
            if (start + need > bodybytes)
                return false;
            e->channel[c] = body + start;
            e->bytes[c] = (int32_t)(bodybytes - start);
        }
    } else {
        uint8_t *data = body + 4;
        uint32_t databytes = bodybytes - 4;
        int64_t need = interleavedbytes(kind, frames, channels);
        if (need > (int64_t)databytes)
            return false;
        int32_t plane = SND_deinterleave(data, frames, channels, w.format);
        for (int32_t c = 0; c < channels; c++) {
            e->channel[c] = data + (size_t)c * plane;
            int64_t bound = plane ? plane : (kind == PCM16 || kind == PCM8 || (kind == ADPCM && channels > 1))
                                                ? planebytes(kind, frames)
                                                : (int64_t)databytes;
            e->bytes[c] = (int32_t)bound;
        }
    }
    return true;
}

// The start delay of the request being read: true when the slot may take
// chunks now.
bool delaypassed(SndStreamSlot *s)
{
    if (s->current >= s->queued)
        return true;
    SndStreamRequest &r = s->requests[s->current];
    if (r.bytespersecond == 0 || r.startdelay == 0)
        return true;
    if (r.startdelay < 0)
        return false;
    uint32_t waiting = STREAM_tapbytes(s->stream);
    waiting = waiting < WAITINGCAP ? waiting : WAITINGCAP;
    // A stream with nothing left to read (idle) will never have more
    // waiting: a request shorter than its delay would otherwise never start.
    if ((uint64_t)waiting * 1000 / r.bytespersecond >= (uint64_t)r.startdelay ||
        STREAM_state(s->stream) != STREAM_READING) {
        r.startdelay = 0;
        return true;
    }
    return false;
}

// The request the next chunk belongs to, null when every queued one is
// read (the chunk is left over from a request no longer queued).
SndStreamRequest *reading(SndStreamSlot *s)
{
    return s->current < s->queued ? &s->requests[s->current] : nullptr;
}

// Moves reading on past the current request after its end chunk (or the
// header of the next); a request refused or already played out goes.
void endcurrent(SndStreamSlot *s)
{
    SndStreamRequest &r = s->requests[s->current];
    r.ended = 1;
    if (SND_streamrequestdone(r))
        SND_streamdrop(s, s->current);
    else
        s->current++;
}

// Handles a header; false when the slot must stop taking chunks this poll.
bool header(SndStreamSlot *s, int32_t index, uint8_t *chunk, uint32_t size)
{
    SndStreamRequest *r = reading(s);
    if (r && r->started) {
        // A header while the current request has already had one: that
        // request ended without its end chunk.
        endcurrent(s);
        r = reading(s);
    }
    SndStreamFormat parsed;
    uint32_t total = 0;
    bool good = parseheader(chunk + HEAD, size - HEAD, &parsed, &total);
    STREAM_release(s->stream, chunk);
    if (!r) {
        if (good)
            freeblocks(&parsed);
        return true;
    }
    if (!good) {
        // The request ends here; its remaining chunks are given back as
        // they come, and the slot keeps its format.
        SND_streamdrop(s, s->current);
        s->refused++;
        s->skipping = 1;
        return true;
    }
    r->started = 1;
    r->total = total;
    r->bytespersecond = bytespersecond(parsed.word);
    if (sameformat(parsed, s->currentformat) && !hasblocks(parsed)) {
        // Played on by the voice that plays the current format.
    } else if (s->currentformat.word.rate != 0) {
        freeblocks(&s->pendingformat);
        s->pendingformat = parsed;
        s->state = SND_STREAM_DRAINING;
        return false;
    } else {
        s->currentformat = parsed;
    }
    if (s->state == SND_STREAM_NOVOICE) {
        SND_streamstartvoice(s, index);
        s->state = SND_STREAM_PLAYING;
    }
    return true;
}

void data(SndStreamSlot *s, int32_t index, uint8_t *chunk, uint32_t size)
{
    SndStreamRequest *r = reading(s);
    SndRingEntry e;
    if (!r || s->skipping || !dataentry(s, chunk, size, &e)) {
        if (r && !s->skipping)
            r->seen++;
        s->refused++;
        STREAM_release(s->stream, chunk);
        return;
    }
    MEM_putle(chunk, r->id, 4);
    int32_t sequence = SND_streamvoicequeue(index, &e);
    if (sequence < 0) {
        STREAM_release(s->stream, chunk);
        return;
    }
    r->buffered += (uint32_t)e.frames;
    r->seen++;
    r->last = sequence;
    if (r->first < 0)
        r->first = sequence;
}

// One chunk; false when the slot takes no more this poll.
bool handle(SndStreamSlot *s, int32_t index, uint8_t *chunk)
{
    uint32_t tag = MEM_getle(chunk, 4);
    uint32_t size = MEM_getle(chunk + 4, 4) & 0x00FFFFFF;
    if (size < HEAD) {
        STREAM_release(s->stream, chunk);
        return true;
    }
    if (tag == SCHL) {
        if (s->skipping) {
            // A new request's header: the refused one ended without its end chunk.
            s->skipping = 0;
        }
        return header(s, index, chunk, size);
    }
    if (tag == SCDL) {
        data(s, index, chunk, size);
        return true;
    }
    SndStreamRequest *r = reading(s);
    if (tag == SCCL && r && !s->skipping && size >= HEAD + 4)
        r->announced = MEM_getle(chunk + HEAD, 4);
    STREAM_release(s->stream, chunk);
    if (tag == SCEL) {
        if (s->skipping)
            s->skipping = 0;
        else if (r)
            endcurrent(s);
    }
    return true;
}

void pollslot(SndStreamSlot *s, int32_t index)
{
    if (s->state == SND_STREAM_DRAINING) {
        if (SND_streamvoiceframes(index) > 0)
            return;
        SND_streamstopvoice(s, index);
        s->currentformat = s->pendingformat;
        SND_streamparamsinit(&s->pendingformat.params);
        s->pendingformat.word = {};
        SND_streamstartvoice(s, index);
        s->state = SND_STREAM_PLAYING;
    }
    int32_t take = s->state == SND_STREAM_PLAYING ? SND_streamvoicefree(index) : FIRSTTAKE;
    for (int32_t i = 0; i < take; i++) {
        // Checked before every chunk: the header read in this very poll
        // tells the request's delay how fast its data comes.
        if (!delaypassed(s))
            return;
        if (s->state == SND_STREAM_PLAYING && SND_streamvoicefree(index) == 0)
            return;
        auto *chunk = static_cast<uint8_t *>(STREAM_get(s->stream));
        if (!chunk || !handle(s, index, chunk))
            return;
    }
}

} // namespace

void SND_streampoll()
{
    SoundLibrary *lib = SND_library();
    if (!lib->initialised)
        return;
    if (SND_options()->lockquery && SND_options()->lockquery())
        return;
    LockHold hold(lib->lock);
    for (int32_t i = 0; i < SND_STREAMSLOTS; i++) {
        SndStreamSlot *s = SND_streamslot(i);
        if (s && (s->queued || STREAM_tapbytes(s->stream)))
            pollslot(s, i);
    }
}

int32_t SND_streamstartvoice(SndStreamSlot *s, int32_t index)
{
    const SndStreamFormat &f = s->currentformat;
    const SoundPlayParams &p = s->params;
    int32_t channels = f.word.channels;
    SampleHeader h = {};
    h.kindflags = f.params.kindflags;
    h.channels = (uint8_t)channels;
    int32_t result = SND_ERR_NOROOM;
    int32_t cursor = 0;
    for (int32_t kind = SND_nextvoicekind(&cursor, &h); kind; kind = SND_nextvoicekind(&cursor, &h)) {
        int32_t first, end, handle = -1;
        SND_voicerange(kind, &first, &end);
        int32_t head = SND_allocvoices(channels, STREAMPRIORITY, &handle, first, end);
        if (head < 0)
            continue;
        SoundVoice &v = *SND_voice(head);
        if (p.positional) {
            v.azimuth = p.azimuth;
            v.elevation = p.elevation < -16384 ? -16384 : p.elevation > 16383 ? 16383 : p.elevation;
        } else {
            v.azimuth = (uint16_t)(((p.pan - 64) * 256) & 0xFFFF);
            v.elevation = 0;
        }
        v.pitch = (int16_t)f.params.pitch;
        v.pitchmultiplier = p.pitchmultiplier;
        v.pitchcache = 0;
        v.volume = p.volume * 65536;
        v.gain = f.params.gain;
        v.basepan = f.params.basepan;
        v.regionsend = f.params.regionsend;
        v.bend = p.bend;
        v.playsend = p.send;
        v.bank = 0xFF;
        v.fadestep = 0;
        v.fadetarget = 0;
        v.envlevel = 127 * 65536;
        v.envticks = SND_HOLD;
        v.envsegments = 1;
        v.releasesegment = 0;
        v.envtable = SND_BUILTIN_ENVELOPE;
        v.panspread = 1;
        v.layerid = 0;
        v.pan = p.pan;
        v.volmodtable = v.pitchmodtable = nullptr;
        v.volumecurve = nullptr;
        v.bendcurve = nullptr;
        v.bendrange = (int16_t)(f.params.bendrange * 100);
        v.stretch = p.timestretch;
        SND_updatepitch(&v);
        SND_updatesends(0, &v);
        SND_calcvolume(head);
        // The start rewrites the angles it is given; the slot's record
        // keeps the header's, so the next header still compares equal.
        SndStreamParams params = f.params;
        int32_t code = SND_startstreamvoice(index, head, kind, p.lowpass, p.highpass, &f.word, &params);
        if (code >= 0) {
            s->voice = handle;
            SND_streamvoicereset(index, handle, head, channels, f.params.block);
            return handle;
        }
        uint16_t members[4];
        std::memcpy(members, v.channelvoice, sizeof members);
        for (int32_t c = 0; c < channels; c++)
            SND_freevoice(members[c]);
        result = code;
    }
    // The stream voice keeps the format's blocks all the same, so that the
    // stop frees them.
    SND_streamvoicereset(index, -1, -1, channels, f.params.block);
    s->voice = result;
    return result;
}

void SND_streamstopvoice(SndStreamSlot *s, int32_t index)
{
    SND_streamvoicestop(index);
    s->voice = -1;
}
