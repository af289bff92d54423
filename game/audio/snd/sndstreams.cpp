// Stream slots: the layout of the client's buffer, the request queue, and
// the calls that queue, stop, close and report on a slot. The poll that
// feeds the slots lives beside this file.
#include "game/audio/snd/sndstreams.h"

#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndvoice.h"

#include <cstring>

namespace {

// Carves a client's buffer into a slot record, its requests, its ring and, unless a tap is given,
// the memory of an engine stream, and enters the record in g_slots. The queue calls go through
// queuechecked, which gets an engine request first and then appends a record for it. Played frames
// come back from the stream voice through SND_streamcredit, which credits requests in queue order
// and drops finished ones, while slotrelease carries used chunks back to the engine stream.
// Closing a slot stops its voice before its stream is destroyed.
constexpr uint32_t SCEL = 0x6C454353u; // "SCEl" as stored
constexpr int32_t MOSTREQUESTS = 254;  // the engine stream takes two more
constexpr int32_t MOSTBUFFERS = 0xFFFE;

SndStreamSlot *g_slots[SND_STREAMSLOTS];

// Adds 15 and clears the low four bits, so 33 gives 48 and 48 stays 48.
int32_t align16(size_t bytes)
{
    return (int32_t)((bytes + 15) & ~(size_t)15);
}

int32_t openslots()
{
    int32_t n = 0;
    for (SndStreamSlot *s : g_slots)
        n += s != nullptr;
    return n;
}

// The stream voice calls this with a chunk it has finished with. The stream is found through
// g_slots, so a slot must stay in the table until its voice has given back what it holds.
void slotrelease(int32_t index, void *chunk)
{
    if (SndStreamSlot *s = g_slots[index])
        STREAM_release(s->stream, chunk);
}

// Installed as lib->streamshutdown while a slot is open. Closing the last slot clears that pointer
// from inside this loop, which then meets only empty entries.
void closeall()
{
    for (int32_t i = 0; i < SND_STREAMSLOTS; i++)
        if (g_slots[i])
            SND_streamclose(i);
}

// Milliseconds of frames at rate, 0 while the rate is unknown.
uint32_t milliseconds(uint32_t frames, uint32_t rate)
{
    if (rate == 0)
        return 0;
    // The product needs 64 bits: from 4294968 frames on, about 97 seconds at 44100, it no longer
    // fits in 32. 22050 frames at 44100 give 500.
    uint64_t product = SND_mul64(frames, 1000);
    return SND_div64((uint32_t)product, (uint32_t)(product >> 32), rate);
}

void clearformat(SndStreamFormat *f)
{
    f->word = {};
    SND_streamparamsinit(&f->params);
}

// The state every open and stop leaves: no requests, no voice, no format.
void reset(SndStreamSlot *s, int32_t index)
{
    // The voice goes first because stopping it gives chunks back to the stream, which is killed
    // only afterwards. A tap is not killed, since the slot does not own it.
    SND_streamstopvoice(s, index);
    if (!s->tap && s->stream)
        STREAM_kill(s->stream);
    // These blocks belong to a format still waiting for the voice, so they are freed here, before
    // clearformat reinitialises the params that point to them.
    for (int32_t c = 0; c < 4; c++)
        SND_free(s->pendingformat.params.block[c]);
    s->queued = 0;
    s->current = 0;
    s->state = SND_STREAM_NOVOICE;
    clearformat(&s->currentformat);
    clearformat(&s->pendingformat);
}

int32_t open(StreamHandle tap, const SoundPlayParams *params, int32_t capacity, int32_t buffers, void *buffer,
             int32_t size)
{
    SoundLibrary *lib = SND_library();
    if (!lib->initialised)
        return SND_ERR_NOTINIT;
    LockHold hold(lib->lock);
    int32_t index = 0;
    while (index < SND_STREAMSLOTS && g_slots[index])
        index++;
    // The search runs before the arguments are checked, so with every slot taken even bad
    // arguments return SND_ERR_NOROOM.
    if (index == SND_STREAMSLOTS)
        return SND_ERR_NOROOM;
    if (!params || !buffer || capacity < 1 || capacity > MOSTREQUESTS || buffers < 2 || buffers > MOSTBUFFERS)
        return SND_ERR_BADHANDLE;
    uint8_t *base = reinterpret_cast<uint8_t *>(((uintptr_t)buffer + 15) & ~(uintptr_t)15);
    int32_t records = SND_streambuffersize(capacity, buffers);
    // The bytes skipped to align the start count as used: a buffer whose address ends in 4 loses
    // 12 of them before the slot record.
    int32_t used = (int32_t)(base - static_cast<uint8_t *>(buffer)) + records;
    if (size < used)
        return SND_ERR_BADHANDLE;
    auto *s = reinterpret_cast<SndStreamSlot *>(base);
    std::memset(s, 0, sizeof *s);
    // Requests and ring are placed with the same rounded sizes that SND_streambuffersize adds up,
    // so the layout and that sum must change together.
    s->requests = reinterpret_cast<SndStreamRequest *>(base + align16(sizeof(SndStreamSlot)));
    s->ring = reinterpret_cast<SndRingEntry *>(reinterpret_cast<uint8_t *>(s->requests) +
                                              align16(sizeof(SndStreamRequest) * (size_t)capacity));
    s->capacity = (uint8_t)capacity;
    s->params = *params;
    s->volume = params->volume;
    s->voice = -1;
    s->streamvoice = index;
    clearformat(&s->currentformat);
    clearformat(&s->pendingformat);
    // From here the voice returns chunks through slotrelease and reports played frames to
    // SND_streamcredit. A failure needs no undoing, because the slot is not in g_slots yet.
    if (SND_streamvoiceattach(index, &s->voicerecord, s->ring, buffers, slotrelease, SND_streamcredit) < 0)
        return SND_ERR_NOROOM;
    if (tap) {
        s->stream = tap;
        s->tap = 1;
    } else {
        // The engine stream gets whatever the buffer has left after the records. If it cannot be
        // made, the voice is detached so that no table keeps a pointer into the client's buffer.
        s->stream = STREAM_create(capacity + 2, 1, 1, static_cast<uint8_t *>(buffer) + used, size - used);
        if (!s->stream) {
            SND_streamvoicedetach(index);
            return SND_ERR_BADHANDLE;
        }
        STREAM_setfilter(s->stream, 0, 0, 0, 1);
        STREAM_setgreedylevel(s->stream, STREAM_buffersize(s->stream) / 3);
    }
    // Counted before this slot enters the table, so zero means it is the first one open and the
    // poll hook has to be added.
    if (openslots() == 0) {
        SND_addpollhook(SND_streampoll);
        lib->streamshutdown = closeall;
    }
    g_slots[index] = s;
    reset(s, index);
    return index;
}

// The slot of an open slot index under the lock, else null with the code.
SndStreamSlot *slotfor(int32_t slot, int32_t *code)
{
    if (!SND_library()->initialised) {
        *code = SND_ERR_NOTINIT;
        return nullptr;
    }
    SndStreamSlot *s = SND_streamslot(slot);
    *code = s ? 0 : SND_ERR_BADHANDLE;
    return s;
}

int32_t queue(int32_t slot, int32_t startdelay, uint32_t engine)
{
    SndStreamSlot *s = g_slots[slot];
    // Zero means the reader refused the request. Returning before queued is raised leaves no
    // record behind.
    if (engine == 0)
        return SND_ERR_FAILED;
    SndStreamRequest &r = s->requests[s->queued++];
    std::memset(&r, 0, sizeof r);
    r.engine = engine;
    // The low eight bits carry the slot and the rest the generator, which moves in steps of 256:
    // slot 3 hands out 3, 259, 515.
    r.id = s->generator | (uint32_t)slot;
    s->generator += 256;
    // Going back to 0 before the sign bit is set keeps ids apart from the negative error codes.
    // Ids repeat after 8388608 requests on a slot.
    if ((int32_t)s->generator < 0)
        s->generator = 0;
    r.first = r.last = -1;
    // Clamped because a plain cast could change the sign: 40000 would become -25536, and a
    // negative delay means held.
    r.startdelay = (int16_t)(startdelay < -32768 ? -32768 : startdelay > 32767 ? 32767 : startdelay);
    return (int32_t)r.id;
}

// The checks every queue call shares, then the engine request reader()
// makes for the slot queued as a request.
template <typename Reader>
int32_t queuechecked(int32_t slot, int32_t startdelay, Reader reader)
{
    int32_t code;
    SndStreamSlot *s = slotfor(slot, &code);
    if (!s)
        return code;
    LockHold hold(SND_library()->lock);
    // Tested before the reader runs; otherwise the engine would hold a request that has no record
    // here.
    if (s->queued >= s->capacity)
        return SND_ERR_QUEUEFULL;
    return queue(slot, startdelay, reader(s));
}

} // namespace

int32_t SND_streambuffersize(int32_t capacity, int32_t buffers, int32_t withstream)
{
    int32_t bytes = align16(sizeof(SndStreamSlot)) + align16(sizeof(SndStreamRequest) * (size_t)capacity) +
                    align16(sizeof(SndRingEntry) * (size_t)buffers);
    // The extra 16 bytes cover the up to 15 that open may skip to align the client's buffer.
    if (withstream)
        bytes += 16 + STREAM_overhead(capacity + 2, 1, 1);
    return bytes;
}

int32_t SND_streamopen(const SoundPlayParams *params, int32_t capacity, int32_t buffers, void *buffer, int32_t size)
{
    return open(nullptr, params, capacity, buffers, buffer, size);
}

int32_t SND_streamopentap(StreamHandle tap, const SoundPlayParams *params, int32_t capacity, int32_t buffers,
                          void *buffer, int32_t size)
{
    if (!tap)
        return SND_ERR_BADHANDLE;
    return open(tap, params, capacity, buffers, buffer, size);
}

SndStreamSlot *SND_streamslot(int32_t slot)
{
    return slot >= 0 && slot < SND_STREAMSLOTS ? g_slots[slot] : nullptr;
}

int32_t SND_streamqueuefile(int32_t slot, int32_t startdelay, const char *name, uint32_t offset)
{
    return queuechecked(slot, startdelay, [=](SndStreamSlot *s) {
        return name ? STREAM_queuefile(s->stream, name, offset, SCEL) : 0u;
    });
}

int32_t SND_streamqueuemem(int32_t slot, int32_t startdelay, const void *block, uint32_t offset)
{
    return queuechecked(slot, startdelay, [=](SndStreamSlot *s) {
        // The offset goes into the pointer, so the engine is given 0 for its own. A null block is
        // caught before the addition and ends as SND_ERR_FAILED.
        return block ? STREAM_queuemem(s->stream, static_cast<const uint8_t *>(block) + offset, 0, SCEL) : 0u;
    });
}

// The caller has already made the engine request, so its id is recorded as it is; 0 is treated as
// refused.
int32_t SND_streamqueuerequest(int32_t slot, int32_t startdelay, uint32_t engine)
{
    return queuechecked(slot, startdelay, [=](SndStreamSlot *) { return engine; });
}

// Stopping empties the queue first, so the file becomes the front request instead of waiting
// behind older ones.
int32_t SND_streamplayfile(int32_t slot, int32_t startdelay, const char *name, uint32_t offset)
{
    int32_t code = SND_streamstop(slot);
    return code < 0 ? code : SND_streamqueuefile(slot, startdelay, name, offset);
}

int32_t SND_streamstop(int32_t slot)
{
    int32_t code;
    SndStreamSlot *s = slotfor(slot, &code);
    if (!s)
        return code;
    LockHold hold(SND_library()->lock);
    reset(s, slot);
    return 0;
}

int32_t SND_streamclose(int32_t slot)
{
    int32_t code;
    SndStreamSlot *s = slotfor(slot, &code);
    if (!s)
        return code;
    SoundLibrary *lib = SND_library();
    LockHold hold(lib->lock);
    reset(s, slot);
    // This slot is still in the table and counted, so 1 means the last one is closing.
    if (openslots() == 1) {
        SND_removepollhook(SND_streampoll);
        lib->streamshutdown = nullptr;
    }
    SND_streamvoicedetach(slot);
    if (!s->tap)
        STREAM_destroy(s->stream);
    // The slot, voice and ring records live in the client's buffer, which therefore has to stay
    // valid until this entry is cleared.
    g_slots[slot] = nullptr;
    return 0;
}

int32_t SND_streamstatus(uint32_t id, uint32_t *status)
{
    if (!SND_library()->initialised)
        return SND_ERR_NOTINIT;
    if (!status)
        return SND_ERR_BADHANDLE;
    LockHold hold(SND_library()->lock);
    // State 3 is set up front, so an id whose slot is closed or whose request has left the queue
    // returns 0 with that state, not an error code.
    status[0] = 3;
    status[1] = status[2] = status[3] = 0;
    SndStreamSlot *s = SND_streamslot((int32_t)(id & 0xFF));
    if (!s)
        return 0;
    for (int32_t p = 0; p < s->queued; p++) {
        const SndStreamRequest &r = s->requests[p];
        if (r.id != id)
            continue;
        status[0] = r.first < 0 ? 0 : p == 0 ? 2 : 1;
        uint32_t rate = p == 0 ? s->currentformat.word.rate : s->pendingformat.word.rate;
        status[1] = milliseconds(r.consumed, rate);
        // A missing total, or one already passed, gives 0 remaining, where the unsigned
        // subtraction would wrap.
        status[2] = milliseconds(r.total > r.consumed ? r.total - r.consumed : 0, rate);
        status[3] = milliseconds(r.buffered, rate);
        return 0;
    }
    return 0;
}

int32_t SND_streaminfo(int32_t slot, uint32_t *info)
{
    int32_t code;
    SndStreamSlot *s = slotfor(slot, &code);
    if (!s || !info)
        return s ? SND_ERR_BADHANDLE : code;
    LockHold hold(SND_library()->lock);
    info[0] = s->queued;
    info[1] = info[2] = 0;
    if (s->queued) {
        info[1] = s->requests[0].id;
        info[2] = milliseconds((uint32_t)SND_streamvoiceframes(slot), s->currentformat.word.rate);
    }
    return 0;
}

int32_t SND_streamsetvolume(int32_t slot, int32_t volume)
{
    int32_t code;
    SndStreamSlot *s = slotfor(slot, &code);
    if (!s)
        return code;
    LockHold hold(SND_library()->lock);
    // Limited to 0 to 127 and stored even when no voice is playing; a playing voice is told at
    // once.
    s->volume = (uint8_t)(volume < 0 ? 0 : volume > 127 ? 127 : volume);
    s->params.volume = s->volume;
    if (s->voice >= 0)
        SND_voicevolume(s->voice, s->volume);
    return 0;
}

int32_t SND_streamfade(int32_t slot, int32_t milliseconds, int32_t target)
{
    int32_t code;
    SndStreamSlot *s = slotfor(slot, &code);
    if (!s)
        return code;
    LockHold hold(SND_library()->lock);
    s->fadetarget = (uint8_t)(target < 0 ? 0 : target > 127 ? 127 : target);
    // The time is passed on in tenths: 250 becomes 25, and anything below 10 becomes 0.
    if (s->voice >= 0)
        SND_voicefade(s->voice, milliseconds / 10, s->fadetarget);
    return 0;
}

int32_t SND_streamgreedy(int32_t slot, int32_t level)
{
    int32_t code;
    SndStreamSlot *s = slotfor(slot, &code);
    if (!s)
        return code;
    STREAM_setgreedylevel(s->stream, level);
    return 0;
}

bool SND_streamrequestdone(const SndStreamRequest &r)
{
    // A request also ends once everything it read before its end chunk has
    // played: a header without a total would otherwise keep it queued
    // while the next one plays.
    return (r.total && r.consumed >= r.total) || (r.ended && r.buffered == 0);
}

// Closes the gap and keeps current on the same request: with four queued and current 2, dropping
// position 0 moves three records down and makes current 1. A reference to a record at or after the
// position then shows a different request.
void SND_streamdrop(SndStreamSlot *s, int32_t position)
{
    if (position < 0 || position >= s->queued)
        return;
    std::memmove(&s->requests[position], &s->requests[position + 1],
                 sizeof(SndStreamRequest) * (size_t)(s->queued - position - 1));
    s->queued--;
    if (s->current > position)
        s->current--;
}

// Spreads played frames over the queue from the front. With 300 and 500 frames buffered, a credit
// of 400 takes 300 from the first request and 100 from the second.
void SND_streamcredit(int32_t index, int32_t frames)
{
    SndStreamSlot *s = SND_streamslot(index);
    if (!s)
        return;
    uint32_t left = (uint32_t)frames;
    int32_t p = 0;
    while (p < s->queued) {
        SndStreamRequest &r = s->requests[p];
        uint32_t take = left < r.buffered ? left : r.buffered;
        r.consumed += take;
        r.buffered -= take;
        left -= take;
        // Only requests ahead of the one being read may go, as that one can still receive chunks.
        // After a drop the next request sits at p, so p stays, and further finished requests go
        // even when no frames are left.
        if (p < s->current && SND_streamrequestdone(r)) {
            SND_streamdrop(s, p);
            continue;
        }
        if (left == 0)
            break;
        p++;
    }
}
