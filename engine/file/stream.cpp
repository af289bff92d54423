// Chunked streams: the control block, requests, filters and taps; the ring
// with its fill, parse and oldest-live positions; chunk parsing and delivery;
// release, cancel and kill. File requests read through the file side
// (streamfile.cpp); memory requests are copied here.
#include "engine/file/stream.h"

#include "engine/debug/abort.h"
#include "engine/file/streamblock.h"
#include "engine/mem/byteorder.h"
#include "engine/sys/poll.h"
#include "platform/timer/systime.h"

#include <atomic>
#include <cstring>

namespace {

// The size shares its header word with the tap number in the top byte, so a chunk's size has to
// fit in 24 bits.
constexpr uint32_t kMaxChunk = 0xFFFFFF;
constexpr uint32_t kHeader = 8;
// A wrap marker must always fit behind the fill position.
constexpr uint32_t kWrapRoom = 8;

// Shared by all streams in the process, so two streams do not hand out the same id until the
// counter wraps.
std::atomic<uint32_t> g_serial{0};

// Serials step by 256, which leaves the low byte free for the index of the request record: serial
// 0x300 with record 5 gives id 0x305. Zero is skipped when the counter wraps because an id of 0
// means that no request was queued.
uint32_t nextserial()
{
    uint32_t old = g_serial.load(), serial;
    // A failed exchange reloads old with the current value, so each retry works from the latest
    // serial.
    do {
        serial = old + 256;
        if (serial == 0)
            serial = 256;
    } while (!g_serial.compare_exchange_weak(old, serial));
    return serial;
}

// Positions throughout are byte offsets from the start of the ring, and at selects a byte within
// the chunk header: 0 for the tag, 4 for the size word.
uint32_t word(const Stream *s, uint32_t pos, uint32_t at) { return MEM_getle(s->ring + pos + at, 4); }
void setword(Stream *s, uint32_t pos, uint32_t at, uint32_t value) { MEM_putle(s->ring + pos + at, value, 4); }
uint32_t chunksize(const Stream *s, uint32_t pos) { return word(s, pos, 4) & kMaxChunk; }
// A result of 0 means the chunk is not waiting for a tap, as after STREAM_get has handed it out.
int32_t chunktap(const Stream *s, uint32_t pos) { return (int32_t)(word(s, pos, 4) >> 24); }

// The largest chunk the ring can always complete: from the ring start, with
// room for one more read and a wrap marker behind it.
uint32_t largestchunk(const Stream *s) { return s->ringsize - STREAM_READSIZE - kWrapRoom; }

int32_t tapnumber(const Stream *s, const StreamTap *tap) { return (int32_t)(tap - s->taps) + 1; }

StreamRequest *request(Stream *s, int16_t index) { return index == STREAM_NOREQUEST ? nullptr : &s->requests[index]; }
int16_t indexof(const Stream *s, const StreamRequest *r) { return r ? (int16_t)(r - s->requests) : STREAM_NOREQUEST; }

// The low byte of the id picks the record, and comparing the whole id then rejects an old id whose
// record has since been reused. The state is checked as well because retire leaves the id in a
// freed record.
StreamRequest *findrequest(Stream *s, uint32_t id)
{
    uint32_t index = id & 0xFF;
    if (!id || index >= (uint32_t)s->requestcount || s->requests[index].id != id ||
        s->requests[index].state == STREAM_REQFREE)
        return nullptr;
    return &s->requests[index];
}

// The range is half open and may run over the end of the ring. From 20000 to 4000 it holds 21000
// and 3999 but not 4000. Equal ends mean an empty range, which is why the fill position must never
// catch up with the oldest live position from behind.
bool inrange(uint32_t pos, uint32_t start, uint32_t end)
{
    if (start <= end)
        return pos >= start && pos < end;
    return pos >= start || pos < end;
}

// The live range runs from the oldest live position to the fill position.
bool islive(const Stream *s, uint32_t pos) { return inrange(pos, s->oldest, s->fill); }

int32_t runningorstart(const Stream *s) { return s->greedy ? s->runpriority : s->startpriority; }

// Leaves r's own links as they were. If r was the current request, the stream has none afterwards,
// and STREAM_startnext then searches from the head.
void unlink(Stream *s, StreamRequest *r)
{
    int16_t index = indexof(s, r);
    if (r->previous != STREAM_NOREQUEST)
        s->requests[r->previous].next = r->next;
    else
        s->head = r->next;
    if (r->next != STREAM_NOREQUEST)
        s->requests[r->next].previous = r->previous;
    else
        s->tail = r->previous;
    if (s->current == index)
        s->current = STREAM_NOREQUEST;
}

// Puts the record at the front of the free list. The links must be undone first, because next is
// reused for the free list.
void retire(Stream *s, StreamRequest *r)
{
    unlink(s, r);
    r->state = STREAM_REQFREE;
    r->previous = STREAM_NOREQUEST;
    r->next = s->freelist;
    s->freelist = indexof(s, r);
}

// Walks forward from pos (following wrap markers, never past the parse
// position) to the next chunk still waiting for the tap.
uint32_t findwaiting(const Stream *s, uint32_t pos, int32_t tapnum)
{
    // The start has to be a chunk boundary, since the walk steps from header to header by size.
    // Chunks already taken are passed over because their tap byte is 0.
    while (pos != s->parse) {
        if (word(s, pos, 0) == STREAM_WRAPTAG) {
            pos = 0;
            continue;
        }
        if (word(s, pos, 0) != STREAM_RELEASEDTAG && chunktap(s, pos) == tapnum)
            return pos;
        pos += chunksize(s, pos);
    }
    return STREAM_NOCHUNK;
}

// Moves past released chunks and wrap markers and stops at the first chunk still held. Space
// therefore comes back in ring order: a chunk released early frees nothing until those before it
// are released too.
void advanceoldest(Stream *s)
{
    while (s->oldest != s->parse) {
        uint32_t tag = word(s, s->oldest, 0);
        if (tag == STREAM_WRAPTAG)
            s->oldest = 0;
        else if (tag == STREAM_RELEASEDTAG)
            s->oldest += chunksize(s, s->oldest);
        else
            break;
    }
}

// A request's data runs from its ring position (the oldest live position for
// the head) to the next started request's ring position, or the parse
// position.
void requestrange(const Stream *s, const StreamRequest *r, uint32_t *start, uint32_t *end)
{
    *start = indexof(s, r) == s->head ? s->oldest : r->ringpos;
    *end = s->parse;
    // Requests still queued are skipped because their ring position is set only when they start.
    for (int16_t i = r->next; i != STREAM_NOREQUEST; i = s->requests[i].next) {
        if (s->requests[i].state != STREAM_REQQUEUED) {
            *end = s->requests[i].ringpos;
            break;
        }
    }
}

// Gives back the records of finished requests at the head of the list once none of their data is
// live. It relies on an up-to-date oldest position, so advanceoldest runs before it.
void retireconsumed(Stream *s)
{
    while (StreamRequest *head = request(s, s->head)) {
        StreamRequest *after = request(s, head->next);
        // The end of the head's data is known only from where the next request started, so the
        // last started request keeps its record until another one starts.
        if (!after || after->state == STREAM_REQQUEUED || indexof(s, head) == s->current)
            break;
        // The last byte of the head's data lies just before the next request's start. When that
        // start is 0, it is the last byte of the ring.
        uint32_t last = after->ringpos ? after->ringpos - 1 : s->ringsize - 1;
        if (islive(s, last))
            break;
        retire(s, head);
    }
}

// Frees bytes for the next read at the fill position: when the ring's end is
// near, the unparsed tail moves to the ring start (behind a wrap marker). The
// free bytes, or 0 when fewer than one read can be found.
uint32_t findspace(Stream *s)
{
    // This applies only while the live data has not wrapped. With a ring of 40000 bytes and fill
    // at 33000, 7000 bytes are left, fewer than the 8200 needed for a read and a marker, so the
    // tail has to move.
    if (s->fill >= s->oldest && s->ringsize - s->fill < STREAM_READSIZE + kWrapRoom) {
        uint32_t tail = s->fill - s->parse;
        if (s->oldest == s->parse) {
            // Nothing live before the tail: the whole ring is free for it.
            std::memmove(s->ring, s->ring + s->parse, tail);
            s->oldest = s->parse = 0;
            // The comparison is strict so that the moved tail ends below the oldest position. If
            // the two met, the ring would look unwrapped. When the tail does not fit, nothing
            // moves and the space computed below comes out as 0.
            s->fill = tail;
        } else if (tail < s->oldest) {
            // The tail must be copied before the marker is written, because the marker overwrites
            // its first eight bytes.
            std::memmove(s->ring, s->ring + s->parse, tail);
            setword(s, s->parse, 0, STREAM_WRAPTAG);
            setword(s, s->parse, 4, kHeader);
            s->parse = 0;
            s->fill = tail;
        }
    }
    uint32_t space;
    // In a wrapped ring one byte stays unused so that fill cannot reach oldest: with oldest at
    // 20000 and fill at 5000, 14999 bytes are free. Otherwise the room for a wrap marker is held
    // back.
    if (s->fill >= s->oldest)
        space = s->ringsize - kWrapRoom - s->fill;
    else
        space = s->oldest - 1 - s->fill;
    return space >= STREAM_READSIZE ? space : 0;
}

void reportchunk(const Stream *s)
{
    const uint8_t *c = s->ring + s->parse;
    DBG_fail(__FILE__, __LINE__, "STREAM - invalid chunk (%02x %02x %02x %02x %02x %02x %02x %02x)\n", c[0], c[1],
             c[2], c[3], c[4], c[5], c[6], c[7]);
}

// Filters are tried in order and the first match wins, so a broad filter hides the ones after it.
// A tap number outside the stream's taps, other than the discard tap, counts as the abort tap.
int32_t matchfilter(const Stream *s, uint32_t tag)
{
    for (int32_t i = 0; i < s->filtercount; i++) {
        const StreamFilter &f = s->filters[i];
        if ((tag & f.mask) == f.value)
            return f.tap >= 1 && f.tap <= s->tapcount ? f.tap : f.tap == STREAM_DISCARDTAP ? f.tap : STREAM_ABORTTAP;
    }
    return STREAM_ABORTTAP;
}

// Records the tap in the top byte of the size word, which marks the chunk as waiting: 300 bytes
// for tap 2 become 0x0200012C.
void deliver(Stream *s, uint32_t pos, uint32_t size, int32_t tapnum)
{
    setword(s, pos, 4, size | (uint32_t)tapnum << 24);
    StreamTap &tap = s->taps[tapnum - 1];
    tap.pending += size;
    // A tap that already has a waiting chunk keeps it as the next one, which preserves arrival
    // order. Later chunks are found by walking the ring.
    if (tap.next == STREAM_NOCHUNK)
        tap.next = pos;
    s->delivered += size;
    // Greedy reading stops here when the level is reached, and STREAM_release turns it on again
    // when the total falls back below it.
    if (s->greedy && s->delivered >= s->greedylevel)
        s->greedy = 0;
}

// Parses every whole chunk between the parse and fill positions. Returns
// false when the data is damaged: a size below the header, above 24 bits or
// beyond what the ring can ever hold, or the wrap tag as a chunk's tag (it
// would send every walk of the ring back to its start).
bool parsechunks(Stream *s)
{
    StreamRequest *r = request(s, s->current);
    // The unparsed bytes are always contiguous, since findspace moves them as one block, so this
    // subtraction needs no wrap handling.
    while (s->fill - s->parse >= kHeader) {
        uint32_t tag = word(s, s->parse, 0);
        uint32_t size = word(s, s->parse, 4);
        // For a ring of 24576 bytes the largest accepted chunk is 16376 bytes. A larger one could
        // leave the stream waiting for space that never comes.
        if (size > kMaxChunk || size < kHeader || size > largestchunk(s) || tag == STREAM_WRAPTAG) {
            reportchunk(s);
            return false;
        }
        // An incomplete chunk stays between parse and fill until later reads supply the rest.
        if (s->fill - s->parse < size)
            break;
        int32_t tap = matchfilter(s, tag);
        if (tap == STREAM_ABORTTAP)
            DBG_fail(__FILE__, __LINE__, "STREAM - chunk received at abort tap\n");
        // Discarded and abort-tap chunks are both marked released at once, so that advanceoldest
        // can pass them without a consumer.
        if (tap < 0)
            setword(s, s->parse, 0, STREAM_RELEASEDTAG);
        else
            deliver(s, s->parse, size, tap);
        // The position moves on before the checks below, so the chunk that ends the request is
        // kept and only the bytes behind it are dropped by STREAM_readdone.
        s->parse += size;
        if (r && r->state == STREAM_REQCANCELLED)
            break;
        // Uses the tag read before the header was rewritten, so an end-tag chunk ends the request
        // even when a filter discards it.
        if (r && tag == r->endtag) {
            s->endseen = 1;
            break;
        }
    }
    return true;
}

// Takes a waiting chunk back from its tap and marks it released.
void withdraw(Stream *s, uint32_t pos)
{
    // Tap and size are read first because the header is rewritten below. A chunk already taken has
    // tap 0, so the counters are left alone for it.
    int32_t tapnum = chunktap(s, pos);
    uint32_t size = chunksize(s, pos);
    if (tapnum >= 1 && tapnum <= s->tapcount) {
        StreamTap &tap = s->taps[tapnum - 1];
        // The subtractions stop at 0. STREAM_kill clears the counters before it withdraws chunks,
        // and unsigned values would wrap round otherwise.
        tap.pending -= size <= tap.pending ? size : tap.pending;
        s->delivered -= size <= s->delivered ? size : s->delivered;
    }
    setword(s, pos, 0, STREAM_RELEASEDTAG);
    setword(s, pos, 4, size);
}

// Takes back every chunk of the range still waiting for its tap (with all,
// every chunk not yet released), then finds each tap's next chunk anew.
void withdrawrange(Stream *s, uint32_t start, uint32_t end, bool all = false)
{
    uint32_t pos = start;
    while (pos != end && pos != s->parse) {
        uint32_t tag = word(s, pos, 0);
        if (tag == STREAM_WRAPTAG) {
            pos = 0;
            continue;
        }
        // A chunk a consumer has taken has tap byte 0 and is normally left alone, since the
        // consumer still uses it and will release it.
        if (tag != STREAM_RELEASEDTAG && (all || chunktap(s, pos) != 0))
            withdraw(s, pos);
        pos += chunksize(s, pos);
    }
    // A tap's next chunk may have been one of those withdrawn, so it is searched for again from
    // the oldest live position.
    for (int32_t i = 0; i < s->tapcount; i++) {
        StreamTap &tap = s->taps[i];
        tap.next = tap.pending ? findwaiting(s, s->oldest, i + 1) : STREAM_NOCHUNK;
    }
}

void copymemory(Stream *s, StreamRequest *r, uint32_t space)
{
    // For a memory request, offset holds the length of the data, and the stream's position counts
    // the bytes copied so far.
    uint32_t remaining = r->offset - s->position;
    uint32_t bytes = space < remaining ? space : remaining;
    std::memcpy(s->ring + s->fill, r->address + s->position, bytes);
    s->asked = bytes;
    // Completion runs inside this call, so on return the request may be finished and another one
    // may be current.
    STREAM_readdone(s, bytes);
}

// Length of memory data up to and including the first chunk with the end
// tag, 0 when it cannot be found within the limit.
uint32_t measure(const uint8_t *address, uint32_t endtag)
{
    uint32_t length = 0;
    // The bound keeps each eight-byte header within the limit, and the minimum size below ensures
    // that every step moves forward. Chunks of 16 and 24 bytes, with the end tag on the second,
    // measure 40.
    while (length <= STREAM_MEASURELIMIT - kHeader) {
        uint32_t tag = MEM_getle(address + length, 4);
        uint32_t size = MEM_getle(address + length + 4, 4);
        if (size < kHeader || size > kMaxChunk || size > STREAM_MEASURELIMIT - length)
            return 0;
        length += size;
        if (tag == endtag)
            return length;
    }
    return 0;
}

} // namespace

Stream *STREAM_block(StreamHandle handle, const char *caller)
{
    if (!STREAM_checkhandle(handle)) {
        DBG_fail(__FILE__, __LINE__, "%s - invalid stream handle\n", caller);
        return nullptr;
    }
    return handle->stream;
}

// Each pointer is tested for null and alignment before it is followed. The magic value is set last
// by STREAM_create and cleared by STREAM_destroy, so a destroyed stream fails here while the
// caller's buffer still exists.
bool STREAM_checkhandle(StreamHandle handle)
{
    if (!handle || reinterpret_cast<uintptr_t>(handle) % alignof(StreamTap) != 0)
        return false;
    const Stream *s = handle->stream;
    return s && reinterpret_cast<uintptr_t>(s) % alignof(Stream) == 0 && s->magic == STREAM_MAGIC;
}

// Two requests, one filter and one tap take 1116 bytes, so STREAM_create wants a buffer of at
// least 25692 bytes for them.
int32_t STREAM_overhead(int32_t requests, int32_t filters, int32_t taps)
{
    return 496 + 296 * requests + 12 * filters + 16 * taps;
}

// Lays out the control block, requests, taps, filters and ring one after another in the caller's
// buffer. The buffer stays the caller's and has to outlive the stream.
StreamHandle STREAM_create(int32_t requests, int32_t filters, int32_t taps, void *buffer, int32_t size)
{
    // A finished request keeps its record until a later one starts, so with a single record a
    // second request could not be queued.
    if (requests < 2) {
        DBG_fail(__FILE__, __LINE__, "STREAM_create - a minimum of two requests is required\n");
        return nullptr;
    }
    // The record index has to fit in the low byte of a request id.
    if (requests > 256) {
        DBG_fail(__FILE__, __LINE__, "STREAM_create - too many requests (%d)\n", requests);
        return nullptr;
    }
    if (filters < 1 || filters > 16) {
        DBG_fail(__FILE__, __LINE__, "STREAM_create - invalid number of filters (%d)\n", filters);
        return nullptr;
    }
    if (taps < 1 || taps > filters) {
        DBG_fail(__FILE__, __LINE__, "STREAM_create - invalid number of taps (%d)\n", taps);
        return nullptr;
    }
    if (!buffer || size - STREAM_overhead(requests, filters, taps) < STREAM_MINRING) {
        DBG_fail(__FILE__, __LINE__, "STREAM_create - stream buffer too small\n");
        return nullptr;
    }
    // Rounds up to a multiple of 8: 0x1003 becomes 0x1008, and 0x1008 stays as it is.
    uintptr_t base = (reinterpret_cast<uintptr_t>(buffer) + 7) & ~(uintptr_t)7;
    auto *s = reinterpret_cast<Stream *>(base);
    std::memset(s, 0, sizeof *s);
    s->lock = LOCK_create();
    if (!s->lock)
        return nullptr;
    uintptr_t at = base + ((sizeof(Stream) + 7) & ~(size_t)7);
    s->requests = reinterpret_cast<StreamRequest *>(at);
    s->requestcount = requests;
    at += sizeof(StreamRequest) * (size_t)requests;
    s->taps = reinterpret_cast<StreamTap *>(at);
    s->tapcount = taps;
    at += sizeof(StreamTap) * (size_t)taps;
    s->filters = reinterpret_cast<StreamFilter *>(at);
    s->filtercount = filters;
    at += sizeof(StreamFilter) * (size_t)filters;
    // The ring starts at the next multiple of 128 above the arrays, even when they already end on
    // one: 0x1000 gives 0x1080.
    uintptr_t ring = (at & ~(uintptr_t)127) + 128;
    s->ring = reinterpret_cast<uint8_t *>(ring);
    s->ringsize = (uint32_t)(reinterpret_cast<uintptr_t>(buffer) + (uintptr_t)size - ring);
    std::memset(s->requests, 0, sizeof(StreamRequest) * (size_t)requests);
    // Chains all the records into the free list, with record 0 first.
    for (int32_t i = 0; i < requests; i++) {
        s->requests[i].previous = STREAM_NOREQUEST;
        s->requests[i].next = i + 1 < requests ? (int16_t)(i + 1) : STREAM_NOREQUEST;
    }
    // A cleared filter matches every tag and names tap 0, which matchfilter turns into the abort
    // tap. A filter left unset therefore catches everything before the filters after it are tried.
    std::memset(s->filters, 0, sizeof(StreamFilter) * (size_t)filters);
    // Each tap begins with a pointer back to the control block, which is what lets any tap's
    // address serve as a stream handle.
    for (int32_t i = 0; i < taps; i++)
        s->taps[i] = {s, 0, STREAM_NOCHUNK};
    s->freelist = 0;
    s->head = s->current = s->tail = STREAM_NOREQUEST;
    s->startpriority = 150;
    s->runpriority = 50;
    s->state = STREAM_IDLE;
    s->magic = STREAM_MAGIC;
    return &s->taps[0];
}

void STREAM_setfilter(StreamHandle handle, int32_t filter, uint32_t mask, uint32_t value, int32_t tap)
{
    Stream *s = STREAM_block(handle, "STREAM_setfilter");
    if (!s)
        return;
    LockHold hold(s->lock);
    if (filter < 0 || filter >= s->filtercount) {
        DBG_fail(__FILE__, __LINE__, "STREAM_setfilter - invalid filter number\n");
        return;
    }
    if (filter == s->filtercount - 1 && (mask || value)) {
        DBG_fail(__FILE__, __LINE__, "STREAM_setfilter - last filter must be null\n");
        return;
    }
    if (!((tap >= 1 && tap <= s->tapcount) || tap == STREAM_DISCARDTAP || tap == STREAM_ABORTTAP)) {
        DBG_fail(__FILE__, __LINE__, "STREAM_setfilter - invalid tap number\n");
        return;
    }
    if (s->state != STREAM_IDLE) {
        DBG_fail(__FILE__, __LINE__, "STREAM_setfilter - stream must be idle to set filter\n");
        return;
    }
    s->filters[filter] = {mask, value, tap};
}

void STREAM_setpriority(StreamHandle handle, int32_t start, int32_t running)
{
    if (Stream *s = STREAM_block(handle, "STREAM_setpriority")) {
        LockHold hold(s->lock);
        s->startpriority = start;
        s->runpriority = running;
    }
}

void STREAM_setgreedystate(StreamHandle handle, int32_t on)
{
    Stream *s = STREAM_block(handle, "STREAM_setgreedystate");
    if (!s)
        return;
    LockHold hold(s->lock);
    s->greedy = on ? 1 : 0;
    if (on && s->state == STREAM_READING)
        STREAM_hurryread(s);
}

// Changes the greedy state only when the new level puts the delivered bytes on the other side:
// with 5000 delivered, going from 4000 to 8000 turns it on. A state set by hand otherwise stays.
// STREAM_setgreedystate takes the lock again while it is held here, so the lock has to allow
// nested entry by one thread.
void STREAM_setgreedylevel(StreamHandle handle, int32_t bytes)
{
    Stream *s = STREAM_block(handle, "STREAM_setgreedylevel");
    if (!s)
        return;
    LockHold hold(s->lock);
    // A level of zero or less becomes 0, and the delivered total can never be below that.
    uint32_t level = bytes > 0 ? (uint32_t)bytes : 0;
    bool wasbelow = s->delivered < s->greedylevel;
    bool below = s->delivered < level;
    s->greedylevel = level;
    if (wasbelow != below)
        STREAM_setgreedystate(handle, below ? 1 : 0);
}

StreamHandle STREAM_taphandle(StreamHandle handle, int32_t tap)
{
    Stream *s = STREAM_block(handle, "STREAM_taphandle");
    if (!s)
        return nullptr;
    if (tap < 1 || tap > s->tapcount) {
        DBG_fail(__FILE__, __LINE__, "STREAM_taphandle - invalid tap number\n");
        return nullptr;
    }
    return &s->taps[tap - 1];
}

int32_t STREAM_tapnum(StreamHandle handle)
{
    Stream *s = STREAM_block(handle, "STREAM_tapnum");
    return s ? tapnumber(s, handle) : 0;
}

// Makes the next queued request current and begins reading it, or leaves the stream idle when
// there is none. The search goes on from the current request, or from the head when there is no
// current one.
void STREAM_startnext(Stream *s, int32_t priority)
{
    StreamRequest *r = request(s, s->current);
    if (!r || r->state != STREAM_REQQUEUED)
        r = r ? request(s, r->next) : request(s, s->head);
    while (r && r->state != STREAM_REQQUEUED)
        r = request(s, r->next);
    s->current = indexof(s, r);
    s->endseen = 0;
    s->position = 0;
    if (!r) {
        s->state = STREAM_IDLE;
        return;
    }
    s->state = STREAM_READING;
    r->state = STREAM_REQREADING;
    // This position also marks where the previous request's data ends, which requestrange and
    // retireconsumed depend on.
    r->ringpos = s->fill;
    if (r->kind == STREAM_KINDMEMORY)
        STREAM_readnext(s);
    else
        STREAM_startfile(s, r, priority);
}

void STREAM_readnext(Stream *s)
{
    // Memory requests copy at once; the loop stands in for the completion
    // callback a file read would run, so a long request cannot recurse deep.
    for (;;) {
        StreamRequest *r = request(s, s->current);
        if (!r || s->state != STREAM_READING)
            return;
        // The order matters: retiring requests needs the new oldest position, and findspace
        // measures the free bytes against it.
        advanceoldest(s);
        retireconsumed(s);
        uint32_t space = findspace(s);
        if (!space) {
            // The stream now stands still until STREAM_release frees enough space, or a cancel or
            // kill ends the wait.
            s->state = STREAM_WAITING;
            return;
        }
        if (r->kind != STREAM_KINDMEMORY) {
            STREAM_readfile(s, s->runpriority);
            return;
        }
        // The copy may finish this request and start another, so both the current request and the
        // fill position are compared to tell whether anything moved.
        int16_t before = s->current;
        uint32_t fill = s->fill;
        copymemory(s, r, space);
        if (s->current == before && s->fill == fill && s->state == STREAM_READING)
            return; // nothing moved: nothing more will
    }
}

// Takes in the bytes just placed at the fill position, parses them, and then either ends the
// request and starts the next or goes on reading.
void STREAM_readdone(Stream *s, uint32_t bytes)
{
    StreamRequest *r = request(s, s->current);
    if (!r)
        return;
    if (r->state == STREAM_REQCANCELLED) {
        // The cancelled request's unparsed bytes are no one's data.
        s->fill = s->parse;
        STREAM_startnext(s, s->runpriority);
        return;
    }
    s->fill += bytes;
    s->position += bytes;
    // A file ends with a short read: 3000 bytes when 8192 were asked for. A file that ends exactly
    // on a read boundary ends with a further read of 0 bytes.
    bool ended = r->kind == STREAM_KINDMEMORY ? s->position >= r->offset : bytes < s->asked;
    bool sound = parsechunks(s);
    if (r->state == STREAM_REQCANCELLED) {
        s->fill = s->parse;
        STREAM_startnext(s, s->runpriority);
        return;
    }
    if (!sound || s->endseen) {
        // Bytes behind the end-tag chunk, or behind damaged data, belong to
        // no chunk of this request.
        s->fill = s->parse;
        ended = true;
    }
    if (ended) {
        r->state = STREAM_REQREAD;
        STREAM_startnext(s, s->runpriority);
        return;
    }
    // For memory requests the loop in STREAM_readnext goes on by itself, and calling it here would
    // nest once per copy.
    if (r->kind != STREAM_KINDMEMORY)
        STREAM_readnext(s);
}

// Moves a free record to the end of the request list. Callers hold the lock, fill in the request's
// kind and source, and then call STREAM_begin.
StreamRequest *STREAM_takerequest(Stream *s)
{
    StreamRequest *r = request(s, s->freelist);
    if (!r)
        return nullptr;
    // The free list has to move on before the record is cleared, since clearing wipes its next
    // link.
    s->freelist = r->next;
    std::memset(r, 0, sizeof *r);
    r->id = nextserial() | (uint32_t)indexof(s, r);
    r->previous = s->tail;
    r->next = STREAM_NOREQUEST;
    if (s->tail != STREAM_NOREQUEST)
        s->requests[s->tail].next = indexof(s, r);
    else
        s->head = indexof(s, r);
    s->tail = indexof(s, r);
    r->state = STREAM_REQQUEUED;
    return r;
}

// A stream that is reading or waiting is left alone, because STREAM_readdone reaches the new
// request when the earlier ones end.
void STREAM_begin(Stream *s)
{
    if (s->state == STREAM_IDLE)
        STREAM_startnext(s, runningorstart(s));
}

// Only the address is kept, so the data must stay valid and unchanged until it has all been
// copied, which may take several releases when the ring is full.
uint32_t STREAM_queuemem(StreamHandle handle, const void *address, uint32_t length, uint32_t endtag)
{
    Stream *s = STREAM_block(handle, "STREAM_queuemem");
    if (!s || !address)
        return 0;
    if (!length && !(length = measure(static_cast<const uint8_t *>(address), endtag)))
        return 0;
    LockHold hold(s->lock);
    StreamRequest *r = STREAM_takerequest(s);
    if (!r)
        return 0;
    r->kind = STREAM_KINDMEMORY;
    r->address = static_cast<const uint8_t *>(address);
    r->offset = length;
    r->endtag = endtag;
    // The id is read out first because STREAM_begin may copy the whole request before it returns.
    uint32_t id = r->id;
    STREAM_begin(s);
    return id;
}

void *STREAM_get(StreamHandle tap)
{
    Stream *s = STREAM_block(tap, "STREAM_get");
    if (!s)
        return nullptr;
    LockHold hold(s->lock);
    if (!tap->pending || tap->next == STREAM_NOCHUNK)
        return nullptr;
    uint32_t pos = tap->next;
    uint32_t size = chunksize(s, pos);
    // Clearing the tap byte marks the chunk as taken: 0x0200012C becomes 0x0000012C. Its bytes
    // still count as delivered until it is released.
    setword(s, pos, 4, size);
    tap->pending -= size <= tap->pending ? size : tap->pending;
    // The search starts behind this chunk, so the tap receives its chunks in arrival order.
    tap->next = tap->pending ? findwaiting(s, pos + size, tapnumber(s, tap)) : STREAM_NOCHUNK;
    return s->ring + pos;
}

void STREAM_release(StreamHandle handle, void *chunk)
{
    Stream *s = STREAM_block(handle, "STREAM_release");
    if (!s)
        return;
    LockHold hold(s->lock);
    auto *c = static_cast<uint8_t *>(chunk);
    // A null pointer fails this test too, and the upper bound leaves room for a whole header.
    if (c < s->ring || c > s->ring + s->ringsize - kHeader) {
        DBG_fail(__FILE__, __LINE__, "STREAM_release - chunk does not belong to specified stream\n");
        return;
    }
    uint32_t pos = (uint32_t)(c - s->ring);
    if (word(s, pos, 0) == STREAM_RELEASEDTAG) {
        DBG_fail(__FILE__, __LINE__, "STREAM_release - chunk has already been released\n");
        return;
    }
    uint32_t size = chunksize(s, pos);
    setword(s, pos, 0, STREAM_RELEASEDTAG);
    // Greedy reading comes back only when this release crosses the level: with a level of 10000,
    // going from 12000 to 9000 turns it on, while going from 9000 to 8000 changes nothing.
    bool wasatlevel = s->delivered >= s->greedylevel;
    s->delivered -= size <= s->delivered ? size : s->delivered;
    if (wasatlevel && s->delivered < s->greedylevel) {
        s->greedy = 1;
        STREAM_hurryread(s);
    }
    if (s->state == STREAM_WAITING) {
        s->state = STREAM_READING;
        StreamRequest *r = request(s, s->current);
        // Takes the same steps as STREAM_readnext, but the read uses the start priority when the
        // stream is not greedy. If the space is still too small, the stream goes back to waiting.
        if (r && r->kind == STREAM_KINDFILE) {
            advanceoldest(s);
            retireconsumed(s);
            if (findspace(s))
                STREAM_readfile(s, runningorstart(s));
            else
                s->state = STREAM_WAITING;
        } else {
            STREAM_readnext(s);
        }
    }
}

void STREAM_cancelrequest(StreamHandle handle, uint32_t id)
{
    Stream *s = STREAM_block(handle, "STREAM_cancelrequest");
    if (!s)
        return;
    LockHold hold(s->lock);
    StreamRequest *r = findrequest(s, id);
    if (!r || r->state == STREAM_REQCANCELLED)
        return;
    // A queued request has no data in the ring, so its record can be freed at once.
    if (r->state == STREAM_REQQUEUED) {
        retire(s, r);
        return;
    }
    uint32_t start = 0, end = 0;
    requestrange(s, r, &start, &end);
    bool reading = r->state == STREAM_REQREADING;
    // If a file read is in flight, STREAM_readdone sees this state on completion, drops the bytes
    // and starts the next request.
    r->state = STREAM_REQCANCELLED;
    withdrawrange(s, start, end);
    // A memory request, or a stream waiting for space, has no read in flight
    // whose completion would move on: move on now.
    if (reading && indexof(s, r) == s->current && s->opid == 0 &&
        (r->kind == STREAM_KINDMEMORY || s->state == STREAM_WAITING)) {
        s->fill = s->parse;
        STREAM_startnext(s, s->runpriority);
    }
}

// Drops all requests and all chunks, including those consumers have taken, so chunk pointers
// obtained earlier must not be used afterwards.
void STREAM_kill(StreamHandle handle)
{
    Stream *s = STREAM_block(handle, "STREAM_kill");
    if (!s)
        return;
    LockHold hold(s->lock);
    // Works back from the tail so that no queued request is left to start when a read in flight
    // completes.
    while (StreamRequest *r = request(s, s->tail)) {
        if (r->state == STREAM_REQQUEUED)
            retire(s, r);
        else if (r->state == STREAM_REQREADING && indexof(s, r) != s->current)
            retire(s, r);
        else
            break;
    }
    StreamRequest *current = request(s, s->current);
    while (StreamRequest *head = request(s, s->head)) {
        if (head == current)
            break;
        retire(s, head);
    }
    // The current record stays in the list, since a read in flight still completes against it.
    if (current)
        current->state = STREAM_REQCANCELLED;
    // With the pending counts at 0, withdrawrange leaves every tap without a next chunk.
    for (int32_t i = 0; i < s->tapcount; i++)
        s->taps[i].pending = 0, s->taps[i].next = STREAM_NOCHUNK;
    s->delivered = 0;
    withdrawrange(s, s->oldest, s->parse, true);
    s->fill = s->parse;
    // With a read in flight the state stays at reading until its completion finds nothing queued
    // and sets it to idle. STREAM_destroy waits for that.
    if (s->state == STREAM_WAITING || (s->state == STREAM_READING && s->opid == 0))
        s->state = STREAM_IDLE;
}

void STREAM_destroy(StreamHandle handle)
{
    Stream *s = STREAM_block(handle, "STREAM_destroy");
    if (!s)
        return;
    STREAM_kill(handle);
    for (;;) {
        {
            // The lock is held only for the test, so a completion can take it while this thread
            // polls and sleeps.
            LockHold hold(s->lock);
            if (s->state != STREAM_READING)
                break;
        }
        POLL_system(0);
        SYS_sleepms(1);
    }
    LOCK_enter(s->lock);
    s->magic = 0;
    STREAM_closefile(s);
    // The handle is copied out because the lock must be left before it can be deleted, and the
    // control block gives it up first.
    LockHandle lock = s->lock;
    s->lock = nullptr;
    LOCK_leave(lock);
    LOCK_delete(lock);
}

// Hands out the stream's own records without the lock, so their contents can change while the
// caller reads them.
StreamRequest *STREAM_gettable(StreamHandle handle)
{
    Stream *s = STREAM_block(handle, "STREAM_gettable");
    return s ? s->requests : nullptr;
}

int32_t STREAM_state(StreamHandle handle)
{
    Stream *s = STREAM_block(handle, "STREAM_state");
    return s ? s->state : STREAM_IDLE;
}

// Chunks taken but not yet released do not count here. The result is also 1 before anything is
// queued, and can return to 0 when another request is.
int32_t STREAM_isendofstream(StreamHandle tap)
{
    Stream *s = STREAM_block(tap, "STREAM_isendofstream");
    if (!s)
        return 0;
    LockHold hold(s->lock);
    return s->state == STREAM_IDLE && tap->pending == 0 ? 1 : 0;
}

int32_t STREAM_buffersize(StreamHandle handle)
{
    Stream *s = STREAM_block(handle, "STREAM_buffersize");
    return s ? (int32_t)s->ringsize : 0;
}

// Counts chunks waiting for taps as well as those taken and not yet released.
int32_t STREAM_bufferusage(StreamHandle handle)
{
    Stream *s = STREAM_block(handle, "STREAM_bufferusage");
    return s ? (int32_t)s->delivered : 0;
}

uint32_t STREAM_tapbytes(StreamHandle tap)
{
    Stream *s = STREAM_block(tap, "STREAM_tapbytes");
    if (!s)
        return 0;
    LockHold hold(s->lock);
    return tap->pending;
}

// Finds which request the tap's next chunk came from by testing its position against each started
// request's range in turn.
uint32_t STREAM_taprequestid(StreamHandle tap)
{
    Stream *s = STREAM_block(tap, "STREAM_taprequestid");
    if (!s)
        return 0;
    LockHold hold(s->lock);
    if (!tap->pending || tap->next == STREAM_NOCHUNK)
        return 0;
    for (int16_t i = s->head; i != STREAM_NOREQUEST; i = s->requests[i].next) {
        const StreamRequest &r = s->requests[i];
        // Requests start in list order, so nothing from here on has data in the ring.
        if (r.state == STREAM_REQQUEUED)
            break;
        uint32_t start = 0, end = 0;
        requestrange(s, &r, &start, &end);
        if (inrange(tap->next, start, end))
            return r.id;
    }
    return 0;
}

// An unknown or outdated id gives 0, the same value as STREAM_REQFREE.
int32_t STREAM_requeststate(StreamHandle handle, uint32_t id)
{
    Stream *s = STREAM_block(handle, "STREAM_requeststate");
    if (!s)
        return 0;
    LockHold hold(s->lock);
    StreamRequest *r = findrequest(s, id);
    return r ? r->state : 0;
}
