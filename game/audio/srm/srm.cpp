// The stream request manager: a pool of request packets moved between four
// locked lists (free, pending by priority, running on a stream, running on
// the file loader), serviced once a frame on the main thread.
#include "game/audio/srm.h"

#include "game/audio/snd/sndstreams.h"
#include "engine/file/asyncfile.h"
#include "engine/file/file.h"
#include "engine/mem/heap.h"
#include "engine/thread/list.h"
#include "engine/timer/timer.h"

#include <cstring>

namespace {

// Keeps a fixed pool of request packets, each moved from the free list to the pending list, then
// to a running list, and back to free with its result. Callers add packets and poll them;
// SRM_update does the work, first starting what is pending, then advancing the streams, then the
// file at the head. A stream's active and queued counts must change together with the packet's
// move between lists, since SRM_pending and the capacity test rely on them. SRM_init has to come
// before any request, and SRM_shutdown ends the life of the packets.
constexpr int32_t PACKETS = 20;
constexpr int32_t STREAMS = 3;
constexpr int32_t NAMELENGTH = 260;
constexpr int32_t STARTDELAY = 100; // ms of data read ahead before a stream request plays
constexpr int32_t BYTESPERBUFFER = 1741;
constexpr int32_t FILEPRIORITY = 100;
constexpr uint8_t PLAYNOW = 0x80;

enum Kind : uint8_t { QUEUEFILE = 0, QUEUEMEM = 1, LOADFILE = 2, LOADREGION = 3 };
// A packet is IDLE in the free list, takes START when requested and again on entering a running
// list, and reaches FINISH once its result is settled.
enum Phase : int32_t { IDLE = -1, START = 0, RUN = 1, FINISH = 2 };

} // namespace

// The link stands first because the lists return a packet as an untyped pointer that is cast
// straight back.
struct SrmPacket {
    ListNode link;
    SrmStream *stream;
    uint32_t priority;
    uint32_t offset;
    uint32_t length;
    char name[NAMELENGTH];
    void *buffer;
    uint8_t kind; // bit 7: play now
    // Open handle of a region load, 0 when there is none.
    int32_t file;
    uint32_t operation; // the stream request id or the asynchronous request
    // An absolute tick, looked at only while the packet is pending.
    uint32_t expiry;
    int32_t result;
    int32_t phase;
};

namespace {

struct Manager {
    bool running = false;
    SrmPacket *pool = nullptr;
    List free;
    List pending;
    List streaming;
    List files;
    SrmStream streams[STREAMS];
    // The stream records not in use; the top one is handed out next.
    SrmStream *stack[STREAMS];
    int32_t stacked = 0;
};

Manager g_srm;

uint8_t kindof(const SrmPacket *p)
{
    return p->kind & 0x7F;
}

bool streamkind(const SrmPacket *p)
{
    return kindof(p) == QUEUEFILE || kindof(p) == QUEUEMEM;
}

// Appended, so a finished packet keeps its result until the packets freed
// before it have been reused.
void giveback(SrmPacket *p, int32_t result)
{
    // The caller has already taken the packet off its list and corrected the stream's counts;
    // nothing here does it.
    p->result = result;
    p->phase = IDLE;
    LIST_addtail(&g_srm.free, p);
}

int comparepriority(void *a, void *b)
{
    uint32_t pa = static_cast<SrmPacket *>(a)->priority, pb = static_cast<SrmPacket *>(b)->priority;
    return pa < pb ? -1 : pa > pb ? 1 : 0;
}

SrmPacket *request(uint8_t kind, SrmStream *stream, const char *name, uint32_t offset, void *buffer,
                   uint32_t length, int32_t expiry, uint32_t priority)
{
    if (!g_srm.running || !name)
        return nullptr;
    // An empty free list refuses the request; running requests are not displaced for it.
    auto *p = static_cast<SrmPacket *>(LIST_removehead(&g_srm.free));
    if (!p)
        return nullptr;
    p->link.next = nullptr;
    p->stream = stream;
    p->priority = priority;
    p->offset = offset;
    p->length = length;
    // Names longer than 259 characters are cut; the next line supplies the end that strncpy then
    // leaves out.
    std::strncpy(p->name, name, NAMELENGTH - 1);
    p->name[NAMELENGTH - 1] = 0;
    p->buffer = buffer;
    p->kind = kind;
    p->file = 0;
    p->operation = (uint32_t)-1;
    // Unsigned addition may wrap past zero, which the signed comparison in expired allows for.
    p->expiry = (uint32_t)TIMER_ticks() + (uint32_t)expiry;
    p->result = SRM_WAITING;
    p->phase = START;
    // Stream kinds need a stream here, which is why SRM_queuefile refuses null beforehand.
    if (streamkind(p))
        stream->queued++;
    // The sort is stable, so a packet goes behind every one of lower or
    // equal priority.
    LIST_addtail(&g_srm.pending, p);
    LIST_sort(&g_srm.pending, comparepriority);
    return p;
}

// Walks a list from its head; visit returns true when it took the packet
// off the list (the walk then stays at the same position).
template <typename Visit>
void sweep(List *list, Visit visit)
{
    for (int32_t i = 0;;) {
        auto *p = static_cast<SrmPacket *>(LIST_getat(list, i));
        if (!p)
            return;
        if (!visit(p))
            i++;
    }
}

// The tick has come when the expiry is not ahead of it (the counter may wrap).
bool expired(const SrmPacket *p, uint32_t now)
{
    // With now at 5 and an expiry of 0xFFFFFFF0 the difference is 21, so it has passed; an expiry
    // 100 ticks ahead gives -100. This holds for distances below 2^31 ticks.
    return (int32_t)(now - p->expiry) >= 0;
}

void closefile(SrmPacket *p)
{
    // Only region loads open a handle themselves. Clearing it makes a second call harmless.
    if (kindof(p) == LOADREGION && p->file) {
        FILE_close(p->file, FILEPRIORITY);
        p->file = 0;
    }
}

// A running packet stopped where it stands.
void stoprunning(SrmPacket *p)
{
    // The packet must already be off its running list. The stop goes to the slot as a whole, not
    // to the single request, in contrast to SRM_flush, which leaves the slot playing.
    if (streamkind(p)) {
        p->stream->active--;
        SND_streamstop(p->stream->slot);
    } else if (p->operation != (uint32_t)-1) {
        ASYNCFILE_cancel(p->operation);
    }
    // After the cancel, so the handle is not closed before the read on it has been called off.
    closefile(p);
    giveback(p, SRM_CANCELLED);
}

void startpending(uint32_t now)
{
    sweep(&g_srm.pending, [now](SrmPacket *p) {
        // Tested before the capacity, so a request stuck behind a full stream still runs out in
        // time.
        if (expired(p, now)) {
            LIST_remove(&g_srm.pending, p);
            if (streamkind(p))
                p->stream->queued--;
            giveback(p, SRM_EXPIRED);
            return true;
        }
        // File requests move on at once and queue in the files list instead, where their expiry no
        // longer counts.
        if (!streamkind(p)) {
            LIST_remove(&g_srm.pending, p);
            p->phase = START;
            LIST_addtail(&g_srm.files, p);
            return true;
        }
        // The packet stays where it is and the walk goes on, so a full stream does not hold up
        // requests for another one.
        if (p->stream->active >= p->stream->capacity)
            return false;
        LIST_remove(&g_srm.pending, p);
        // Both counts change in one step, so the sum SRM_pending returns does not dip while a
        // request starts.
        p->stream->active++;
        p->stream->queued--;
        p->phase = START;
        LIST_addtail(&g_srm.streaming, p);
        return true;
    });
}

int32_t startstream(SrmPacket *p)
{
    int32_t slot = p->stream->slot;
    bool now = (p->kind & PLAYNOW) != 0;
    // For a file one call replaces what is playing; for memory the slot is stopped first and the
    // sound then queued. A negative return means failure.
    if (kindof(p) == QUEUEFILE)
        return now ? SND_streamplayfile(slot, STARTDELAY, p->name, p->offset)
                   : SND_streamqueuefile(slot, STARTDELAY, p->name, p->offset);
    if (now)
        SND_streamstop(slot);
    return SND_streamqueuemem(slot, STARTDELAY, p->buffer, p->offset);
}

void servicestreams()
{
    // Each packet advances by one phase per pass. One that finishes in this pass shows its result
    // at once, but keeps its place on the stream until the next pass takes it off.
    sweep(&g_srm.streaming, [](SrmPacket *p) {
        if (p->phase == START) {
            int32_t id = startstream(p);
            if (id < 0) {
                p->result = SRM_FAILED;
                p->phase = FINISH;
            } else {
                p->operation = (uint32_t)id;
                p->result = SRM_RUNNING;
                p->phase = RUN;
            }
        } else if (p->phase == RUN) {
            uint32_t status[4];
            int32_t code = SND_streamstatus(p->operation, status);
            if (code < 0) {
                p->result = SRM_FAILED;
                // The packet is not freed here, so failed and finished requests leave by the same
                // branch below.
                p->phase = FINISH;
            } else if (status[0] == 3) {
                p->result = SRM_DONE;
                p->phase = FINISH;
            }
        } else {
            p->stream->active--;
            LIST_remove(&g_srm.streaming, p);
            giveback(p, p->result);
            return true;
        }
        return false;
    });
}

uint32_t startfile(SrmPacket *p)
{
    if (kindof(p) == LOADFILE)
        return ASYNCFILE_loadat(p->name, p->buffer, 0);
    int32_t handle = 0;
    if (FILE_open(p->name, FILEOPEN_READ, FILEPRIORITY, &handle) != 1 || !handle)
        return 0;
    // Kept before the read is started, so that closefile can still close the handle if the read is
    // refused.
    p->file = handle;
    return ASYNCFILE_read(handle, p->offset, p->buffer, p->length);
}

// File requests run one after another: only the head is serviced.
void servicefiles()
{
    auto *p = static_cast<SrmPacket *>(LIST_find(&g_srm.files, nullptr, nullptr));
    if (!p)
        return;
    // Starting and completing take separate passes, while a packet that reaches FINISH is released
    // in the same one.
    if (p->phase == START) {
        uint32_t id = startfile(p);
        if (id == 0) {
            p->result = SRM_FAILED;
            p->phase = FINISH;
        } else {
            p->operation = id;
            p->result = SRM_RUNNING;
            p->phase = RUN;
        }
    } else if (p->phase == RUN) {
        int32_t done = ASYNCFILE_isdone(p->operation);
        // 0 means still loading, 1 loaded, any other value a failure.
        if (done != 0) {
            p->result = done == 1 ? SRM_DONE : SRM_FAILED;
            p->phase = FINISH;
        }
    }
    if (p->phase != FINISH)
        return;
    // A request that never started has no operation to release.
    if (p->operation != (uint32_t)-1) {
        void *data = nullptr;
        uint32_t size = 0;
        // The release stands first in the condition so that it runs for failed loads too. If it
        // fails itself, a load that seemed done is reported as failed.
        if (ASYNCFILE_release(p->operation, &data, &size) < 1 && p->result == SRM_DONE)
            p->result = SRM_FAILED;
    }
    closefile(p);
    LIST_remove(&g_srm.files, p);
    giveback(p, p->result);
}

// Every waiting packet the predicate picks, cancelled.
template <typename Pick>
void dropwaiting(Pick pick)
{
    sweep(&g_srm.pending, [&pick](SrmPacket *p) {
        if (!pick(p))
            return false;
        LIST_remove(&g_srm.pending, p);
        if (streamkind(p))
            p->stream->queued--;
        giveback(p, SRM_CANCELLED);
        return true;
    });
}

} // namespace

int32_t SRM_init()
{
    if (g_srm.running)
        return 0;
    auto *pool = static_cast<SrmPacket *>(MEM_alloc("SRMreqpkt", (int32_t)(sizeof(SrmPacket) * PACKETS),
                                                    MEM_defaultflags));
    if (!pool)
        return 0;
    // Zeroed, so that no packet starts with a stray file handle or stream pointer.
    std::memset(pool, 0, sizeof(SrmPacket) * PACKETS);
    g_srm.pool = pool;
    LIST_init(&g_srm.free, nullptr, nullptr);
    LIST_init(&g_srm.pending, nullptr, nullptr);
    LIST_init(&g_srm.streaming, nullptr, nullptr);
    LIST_init(&g_srm.files, nullptr, nullptr);
    for (int32_t i = 0; i < PACKETS; i++) {
        pool[i].phase = IDLE;
        LIST_addtail(&g_srm.free, &pool[i]);
    }
    for (int32_t i = 0; i < STREAMS; i++) {
        g_srm.streams[i] = {};
        g_srm.streams[i].slot = -1;
        // Filled backwards, so that taking from the top hands out record 0 first.
        g_srm.stack[i] = &g_srm.streams[STREAMS - 1 - i];
    }
    g_srm.stacked = STREAMS;
    g_srm.running = true;
    return 1;
}

void SRM_shutdown()
{
    if (!g_srm.running)
        return;
    // Has to run while the manager still counts as running, or it would return at once and leave
    // loads writing into their buffers.
    SRM_cancelall();
    LIST_free(&g_srm.free);
    LIST_free(&g_srm.pending);
    LIST_free(&g_srm.streaming);
    LIST_free(&g_srm.files);
    MEM_free(g_srm.pool);
    g_srm.pool = nullptr;
    g_srm.running = false;
}

void SRM_update()
{
    if (!g_srm.running)
        return;
    // Pending requests go first, so one that finds room starts within the same update. A place
    // freed by servicestreams is filled in the next.
    startpending((uint32_t)TIMER_ticks());
    servicestreams();
    servicefiles();
}

SrmStream *SRM_openstream(const SoundPlayParams *params, int32_t capacity, int32_t databytes, int32_t flags)
{
    if (!g_srm.running || g_srm.stacked == 0 || capacity < 1 || databytes < 0)
        return nullptr;
    SrmStream *s = g_srm.stack[--g_srm.stacked];
    // The speech stream's 32768 bytes give 18 + 6 = 24 buffers.
    int32_t buffers = databytes / BYTESPERBUFFER + 6;
    // The library gets room for one request more than the capacity; the open below must use the
    // same counts, as the block is sized from them.
    int32_t size = SND_streambuffersize(capacity + 1, buffers, 1) + databytes;
    void *block = MEM_alloc("sndstr", size, flags);
    int32_t slot = block ? SND_streamopen(params, capacity + 1, buffers, block, size) : -1;
    if (slot < 0) {
        // The record goes back on the stack: a failed open must not cost
        // the game one of its three streams for good.
        MEM_free(block);
        g_srm.stack[g_srm.stacked++] = s;
        return nullptr;
    }
    *s = {slot, capacity, 0, 0, block, size};
    return s;
}

// Also after SRM_shutdown: the clients close their streams at their own
// stop, whichever order the exit takes.
void SRM_closestream(SrmStream *stream)
{
    // The stream's requests must be gone beforehand, since they keep a pointer to this record and
    // nothing here takes them off the lists. SPEECH_free flushes them through stopstream. A stream
    // may be closed once only, because each close puts the record back on the stack.
    if (!stream)
        return;
    if (stream->slot >= 0)
        SND_streamclose(stream->slot);
    MEM_free(stream->block);
    *stream = {};
    stream->slot = -1;
    g_srm.stack[g_srm.stacked++] = stream;
}

SrmPacket *SRM_queuefile(SrmStream *stream, const char *name, uint32_t offset, uint32_t priority, int32_t expiry,
                         int32_t playnow)
{
    if (!stream)
        return nullptr;
    return request((uint8_t)(QUEUEFILE | (playnow ? PLAYNOW : 0)), stream, name, offset, nullptr, 0, expiry,
                   priority);
}

SrmPacket *SRM_loadfile(const char *name, void *buffer, int32_t expiry, uint32_t priority)
{
    return request(LOADFILE, nullptr, name, 0, buffer, 0, expiry, priority);
}

SrmPacket *SRM_loadregion(const char *name, uint32_t offset, void *buffer, uint32_t length, int32_t expiry,
                          uint32_t priority)
{
    return request(LOADREGION, nullptr, name, offset, buffer, length, expiry, priority);
}

int32_t SRM_requeststate(const SrmPacket *packet)
{
    // A finished packet can be asked until it is reused for another request, so a caller should
    // drop its pointer once it has seen the result.
    return packet ? packet->result : 0;
}

uint32_t SRM_streamrequest(const SrmPacket *packet)
{
    return packet && streamkind(packet) ? packet->operation : (uint32_t)-1;
}

int32_t SRM_cancel(SrmPacket *packet)
{
    // The running test has to come before the packet is touched: after SRM_shutdown its memory is
    // gone.
    if (!g_srm.running || !packet)
        return 0;
    // The removal doubles as the test where the packet is. One that has already finished is in
    // neither list and falls through to 0, its result unchanged.
    if (LIST_remove(&g_srm.pending, packet)) {
        if (streamkind(packet))
            packet->stream->queued--;
        giveback(packet, SRM_CANCELLED);
        return 1;
    }
    List *running = streamkind(packet) ? &g_srm.streaming : &g_srm.files;
    if (!LIST_remove(running, packet))
        return 0;
    stoprunning(packet);
    return 1;
}

void SRM_flush(int32_t slot)
{
    if (!g_srm.running)
        return;
    auto ofslot = [slot](SrmPacket *p) { return streamkind(p) && p->stream->slot == slot; };
    dropwaiting(ofslot);
    sweep(&g_srm.streaming, [&ofslot](SrmPacket *p) {
        if (!ofslot(p))
            return false;
        LIST_remove(&g_srm.streaming, p);
        // Same bookkeeping as in stoprunning, but without stopping the slot: SRM_pending drops to
        // 0 while the sound is still heard.
        p->stream->active--;
        giveback(p, SRM_CANCELLED);
        return true;
    });
}

void SRM_cancelall()
{
    if (!g_srm.running)
        return;
    // Waiting packets are freed directly, as nothing has been started for them; the running ones
    // need their load or stream stopped.
    dropwaiting([](SrmPacket *) { return true; });
    for (List *running : {&g_srm.files, &g_srm.streaming})
        while (auto *p = static_cast<SrmPacket *>(LIST_removehead(running)))
            stoprunning(p);
}

int32_t SRM_pending(const SrmStream *stream)
{
    return stream ? stream->active + stream->queued : 0;
}
