// A stream voice a test fills by hand: bound to a voice, it takes buffers
// channel by channel (channel 0 opens a ring entry, the others fill in the
// last one), so a source can be driven without stream files or a slot.
#pragma once

#include "game/audio/snd/sndstream.h"

#include <cstdint>

struct TestStreamQueues {
    SndStreamVoice voice[SND_STREAMSLOTS];
    SndRingEntry ring[SND_STREAMSLOTS][9]; // eight buffers
    bool attached[SND_STREAMSLOTS];
};

inline TestStreamQueues &teststreamqueues()
{
    static TestStreamQueues q;
    return q;
}

// Every test stream voice let go.
inline void SND_teststreamreset()
{
    TestStreamQueues &q = teststreamqueues();
    for (int32_t s = 0; s < SND_STREAMSLOTS; s++) {
        if (q.attached[s])
            SND_streamvoicedetach(s);
        q.attached[s] = false;
    }
}

// The voice (the head of the sound) the stream voice slot feeds.
inline void SND_teststreambind(int32_t slot, int32_t voice)
{
    TestStreamQueues &q = teststreamqueues();
    if (!q.attached[slot]) {
        SND_streamvoiceattach(slot, &q.voice[slot], q.ring[slot], 9, nullptr, nullptr);
        q.attached[slot] = true;
    }
    SND_streamvoicereset(slot, -1, -1, 4, nullptr);
    q.voice[slot].head = voice;
}

// Queues a buffer of frames for the channel, bytes long (PCM: -1 for the
// frames' worth): 0, or -13 when the ring is full.
inline int32_t SND_teststreamqueue(int32_t slot, int32_t channel, const void *samples, int32_t frames,
                                   int32_t bytes = -1)
{
    SndStreamVoice *v = SND_streamvoice(slot);
    if (!v)
        return -8;
    if (channel > 0) {
        SndRingEntry &last = v->ring[(v->write + v->capacity - 1) % v->capacity];
        last.channel[channel] = static_cast<const uint8_t *>(samples);
        last.bytes[channel] = bytes;
        return 0;
    }
    SndRingEntry e = {};
    e.frames = frames;
    e.channel[0] = static_cast<const uint8_t *>(samples);
    e.bytes[0] = bytes;
    int32_t sequence = SND_streamvoicequeue(slot, &e);
    return sequence < 0 ? sequence : 0;
}

// Frames of the channel the source has reported played.
inline int32_t SND_teststreamconsumed(int32_t slot, int32_t channel)
{
    SndStreamVoice *v = SND_streamvoice(slot);
    return v ? (int32_t)v->played[channel] : 0;
}
