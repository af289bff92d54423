// Interim streams: sixteen slots, each a voice and a short queue of buffers
// per channel filled by a test or tool, until the stream slots with their
// engine streams and request queues are built.
#include "game/audio/snd/interim_streams.h"

#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndstream.h"

namespace {

// Hands queued sample buffers to a stream voice's source and counts the frames it has played. A
// test resets the slots, binds one to a voice and queues buffers per channel; the source finds its
// slot with SND_streamslotof, takes buffers in order with SND_streamfetch and reports progress
// through SND_streamconsumed. The slots in g_streams carry all of the state between these calls.
constexpr int32_t QUEUE = 8;

struct Buffer {
    const void *samples;
    int32_t frames;
    int32_t bytes;
};

// Each channel's queue is a ring: first is the oldest waiting buffer and count the number waiting.
struct Slot {
    int32_t voice;
    Buffer queue[4][QUEUE];
    int32_t first[4];
    int32_t count[4];
    int32_t consumed[4];
    int32_t fetched[4]; // frames handed to the source
};

struct InterimStreams {
    Slot slot[SND_STREAMSLOTS];
};
InterimStreams g_streams = [] {
    InterimStreams s = {};
    // Voice 0 is a real voice, so a slot left at zero would count as bound to it.
    for (Slot &slot : s.slot)
        slot.voice = -1;
    return s;
}();

bool valid(int32_t slot, int32_t channel)
{
    return slot >= 0 && slot < SND_STREAMSLOTS && channel >= 0 && channel < 4;
}

} // namespace

void SND_teststreamreset()
{
    g_streams = {};
    for (Slot &slot : g_streams.slot)
        slot.voice = -1;
}

void SND_teststreambind(int32_t slot, int32_t voice)
{
    // Channel 0 always passes, so this tests the slot alone.
    if (valid(slot, 0))
        g_streams.slot[slot].voice = voice;
}

int32_t SND_teststreamqueue(int32_t slot, int32_t channel, const void *samples, int32_t frames, int32_t bytes)
{
    if (!valid(slot, channel))
        return SND_ERR_BADHANDLE;
    Slot &s = g_streams.slot[slot];
    if (s.count[channel] == QUEUE)
        return SND_ERR_QUEUEFULL;
    // The place behind the newest buffer, wrapped: first 6 with 3 waiting gives 9 % 8 = 1.
    s.queue[channel][(s.first[channel] + s.count[channel]) % QUEUE] = {samples, frames, bytes};
    s.count[channel]++;
    return 0;
}

int32_t SND_teststreamconsumed(int32_t slot, int32_t channel)
{
    return valid(slot, channel) ? g_streams.slot[slot].consumed[channel] : 0;
}

int32_t SND_streamslotof(int32_t voice)
{
    for (int32_t s = 0; s < SND_STREAMSLOTS; s++)
        if (voice >= 0 && g_streams.slot[s].voice == voice)
            return s;
    return -1;
}

const void *SND_streamfetch(int32_t slot, int32_t channel, int32_t *frames, int32_t *bytes)
{
    if (!valid(slot, channel) || g_streams.slot[slot].count[channel] == 0)
        return nullptr;
    Slot &s = g_streams.slot[slot];
    // The reference stays good after the buffer leaves the queue, because its place is only
    // overwritten by a later queue call.
    const Buffer &b = s.queue[channel][s.first[channel]];
    s.first[channel] = (s.first[channel] + 1) % QUEUE;
    s.count[channel]--;
    s.fetched[channel] += b.frames;
    *frames = b.frames;
    if (bytes)
        *bytes = b.bytes;
    return b.samples;
}

void SND_streamconsumed(int32_t slot, int32_t channel, int32_t frames)
{
    if (valid(slot, channel))
        g_streams.slot[slot].consumed[channel] += frames;
}

int32_t SND_streamheld(int32_t slot, int32_t channel)
{
    if (!valid(slot, channel))
        return 0;
    const Slot &s = g_streams.slot[slot];
    // Frames fetched but not yet played, plus those still waiting. With buffers of 100 and 50
    // frames, the first fetched and 30 played, that is 70 + 50 = 120.
    int32_t held = s.fetched[channel] - s.consumed[channel];
    for (int32_t i = 0; i < s.count[channel]; i++)
        held += s.queue[channel][(s.first[channel] + i) % QUEUE].frames;
    return held;
}
