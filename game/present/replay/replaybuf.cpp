// The replay buffer: four snapshot slots, the frame index and the ring of
// delta records, laid out in one allocation, and the recording of each
// simulation frame into it.
#include "game/present/replay/replayint.h"

#include "engine/mem/heap.h"

#include <cstring>

namespace {

ReplayState g_replay;
ReplayCaptureSource g_source = REPLAY_captureMatch;

void noExtra(void *) {}

// Shifts the marks as the ring wraps, so they still count from its start.
void wrapRing(ReplayState &r)
{
    // Marks are frame clock values and the clock restarts at 0 here, so they turn negative: with
    // 500 records kept, a mark of 480 becomes -20. The clamp keeps a mark from reaching back past
    // the kept records. This has to run before dropOverwritten lowers newestFrame.
    for (int32_t &m : r.marks) {
        m -= r.newestFrame;
        if (m < -r.newestFrame)
            m = -r.newestFrame;
    }
    r.frameClock = 0;
    r.write = r.ringStart;
}

void dropOverwritten(ReplayState &r)
{
    // Frees the REPLAY_WRITESLACK bytes from the write offset on, one oldest record at a time. A
    // record starts with its length, high byte first: 0x01, 0x2C is 300. The jump to ringStart
    // must use the same test as the writer's wrap, or the walk would lose the record boundaries.
    while (r.newestFrame > 0 && r.oldest >= r.write && r.oldest < r.write + REPLAY_WRITESLACK) {
        r.oldest += (r.base[r.oldest] << 8) | r.base[r.oldest + 1];
        if (r.oldest > r.writeLimit)
            r.oldest = r.ringStart;
        r.newestFrame--;
    }
}

void capture(ReplayState &r, uint8_t *snapshot)
{
    // The extra area too: a frame captured before the nets exist carries
    // zero offsets rather than the last frame's.
    std::memset(snapshot, 0, REPLAY_SNAPSHOT);
    g_source(snapshot);
    if (r.flags & REPLAYFLAG_CUTNEXT) {
        REPLAY_wr32(snapshot + REPLAY_TICK, -REPLAY_rd32(snapshot + REPLAY_TICK));
        r.flags &= ~REPLAYFLAG_CUTNEXT;
    }
    // REPLAY_captureMatch leaves the cleared word 0 when nobody has the ball; an owner in slot 0
    // still gives 0x40.
    if (REPLAY_rd16(snapshot + REPLAY_OWNER) != 0)
        r.marks[1] = (int32_t)r.frameClock;
    r.extra(snapshot + REPLAY_EXTRA);
}

} // namespace

ReplayState *REPLAY_state()
{
    return &g_replay;
}

int32_t *REPLAY_index()
{
    return reinterpret_cast<int32_t *>(g_replay.base + g_replay.indexAt);
}

void REPLAY_setCaptureSource(ReplayCaptureSource source)
{
    g_source = source ? source : REPLAY_captureMatch;
}

void REPLAY_create(int32_t bytes, int32_t allocFlags)
{
    REPLAY_destroy();
    // An unchanged frame still costs 226 bytes, 2 of length and 224 of codes, so there is an index
    // entry for every record the ring can hold.
    int32_t entries = (bytes - REPLAY_SLOTS) / REPLAY_RECORDMIN;
    int32_t indexBytes = entries * 4 + 8;
    if (entries < 1 || bytes - REPLAY_SLOTS - indexBytes < 2 * REPLAY_WRITESLACK)
        return;
    uint8_t *base = static_cast<uint8_t *>(MEM_alloc("REPLAY", bytes, allocFlags));
    if (!base)
        return;
    ReplayState &r = g_replay;
    // This drops the extra callback as well, so it has to be set after create.
    r = {};
    r.extra = noExtra;
    r.base = base;
    r.owned = 1;
    r.owner = -1;
    r.newestFrame = -1;
    for (int32_t i = 0; i < 4; i++)
        r.slots[i] = base + i * REPLAY_SNAPSHOT;
    r.indexAt = REPLAY_SLOTS;
    r.indexEntries = entries;
    r.ringStart = REPLAY_SLOTS + indexBytes;
    r.ringEnd = bytes;
    r.ringSize = (uint32_t)(bytes - r.ringStart);
    // The last offset at which a record may start, leaving REPLAY_WRITESLACK bytes up to the
    // ring's end.
    r.writeLimit = bytes - REPLAY_WRITESLACK;
    REPLAY_reset();
}

void REPLAY_destroy()
{
    if (!g_replay.base)
        return;
    REPLAY_stop(-1);
    if (g_replay.owned)
        MEM_free(g_replay.base);
    ReplayExtraCallback extra = g_replay.extra;
    g_replay = {};
    g_replay.extra = extra;
}

void REPLAY_reset()
{
    ReplayState &r = g_replay;
    if (!r.base)
        return;
    REPLAY_stop(-1);
    std::memset(r.base, 0, REPLAY_SLOTS);
    // -1 means nothing recorded and 0 one snapshot without a record; from there on it equals the
    // number of delta records kept.
    r.newestFrame = -1;
    r.position = r.fraction = 0;
    r.flags = 0;
    r.frameClock = 0;
    for (int32_t &m : r.marks)
        m = 0;
    for (int32_t &t : r.target)
        t = 0;
    r.liveSelector = 0;
    r.newest = r.slots[0];
    r.previous = r.slots[1];
    r.current = r.newest;
    r.partner = nullptr;
    r.write = r.oldest = r.ringStart;
}

void REPLAY_record()
{
    ReplayState &r = g_replay;
    if (!r.base || r.playing)
        return;
    if (r.paused) {
        // Paused frames go over the previous slot, so newest stays the last recorded frame and the
        // first delta after the pause starts from it.
        r.current = r.previous;
        capture(r, r.current);
        return;
    }
    r.totalCaptures++;
    r.liveSelector ^= 1;
    r.newest = r.slots[r.liveSelector];
    r.previous = r.slots[r.liveSelector ^ 1];
    r.current = r.newest;
    capture(r, r.newest);
    r.frameClock++;
    r.newestFrame++;
    // The first frame has no older one to differ from, so it exists only as a snapshot.
    if (r.newestFrame < 1)
        return;
    r.write += REPLAY_encode(r.previous, r.newest, r.base + r.write);
    if (r.write > r.writeLimit)
        wrapRing(r);
    dropOverwritten(r);
}

void REPLAY_pauseRecording(int32_t on)
{
    ReplayState &r = g_replay;
    r.paused = on ? 1 : 0;
    if (r.playing)
        return;
    if (on) {
        r.current = r.previous;
    } else {
        r.current = r.newest;
        // The next capture negates its tick, 1200 becoming -1200, which REPLAY_isCut reports.
        r.flags |= REPLAYFLAG_CUTNEXT;
    }
}

void REPLAY_setExtraCallback(ReplayExtraCallback callback)
{
    // Null does not remove a callback already set.
    if (callback)
        g_replay.extra = callback;
    else if (!g_replay.extra)
        g_replay.extra = noExtra;
}

void *REPLAY_getExtraData()
{
    return g_replay.current ? g_replay.current + REPLAY_EXTRA : nullptr;
}

int32_t REPLAY_isPlaying()
{
    return (int32_t)g_replay.playing;
}

int32_t REPLAY_getFrameCount()
{
    return g_replay.newestFrame + 1;
}

int32_t REPLAY_getPlaybackFactor()
{
    return g_replay.playing ? 0x20000 : 0;
}

int32_t REPLAY_getPosition()
{
    return g_replay.position;
}

int32_t REPLAY_getFraction()
{
    return g_replay.fraction;
}

int32_t REPLAY_getStepped()
{
    return g_replay.stepped;
}

int32_t REPLAY_getMark(int32_t which)
{
    return g_replay.marks[which & 3];
}

void REPLAY_setMark(int32_t which, int32_t value)
{
    g_replay.marks[which & 3] = value;
}

uint32_t REPLAY_getFrameClock()
{
    return g_replay.frameClock;
}

const uint8_t *REPLAY_getCurrent()
{
    return g_replay.current;
}

const uint8_t *REPLAY_getPartner()
{
    return g_replay.playing ? g_replay.partner : nullptr;
}

const uint8_t *REPLAY_getNewest()
{
    // Null until a frame is recorded, whereas current already points at a zeroed slot after a
    // reset.
    return g_replay.newestFrame >= 0 ? g_replay.newest : nullptr;
}

int32_t REPLAY_isCut(const uint8_t *snapshot)
{
    return REPLAY_rd32(snapshot + REPLAY_TICK) < 0;
}
