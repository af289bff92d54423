// The library's streams as the voice start, the mix and the stream slots
// share them: a stream's format as its header chunk gave it, and the stream
// voice, a ring of buffers that the streamed sources read channel by channel.
#pragma once

#include <cstdint>

constexpr int32_t SND_STREAMSLOTS = 16;

// The format word of a stream.
struct SndStreamWord {
    uint16_t rate;
    uint8_t channels;
    uint8_t format; // stream codes: 0 16-bit PCM, 2 8-bit PCM, 3 ADPCM, 4 speech
};

// The rest of a stream's format record: the channel parameters.
struct SndStreamParams {
    uint16_t pitch; // cents
    uint8_t tag6;
    uint8_t gain;
    uint8_t basepan;
    uint8_t regionsend;
    uint8_t bendrange; // semitones
    uint8_t planar;
    uint8_t kindflags;
    uint16_t angle[4]; // per channel: tag value plus the source-channel angle
    void *block[4];    // per channel: time-stretch period tables in the sound heap
    uint32_t blocksize[4];
    const uint8_t *hook[4];
    uint32_t hooklength[4];
};

// Volume (gain) 127, pan 64, everything else 0.
void SND_streamparamsinit(SndStreamParams *params);

// One buffer of the ring: a data chunk's frames and each channel's samples
// (with how far a decoder may read them), and the chunk they lie in.
struct SndRingEntry {
    uint32_t sequence;
    int32_t frames;
    const uint8_t *channel[4];
    int32_t bytes[4];
    void *chunk;
};

// Gives a played chunk back, and credits frames played to the requests.
using SndStreamRelease = void (*)(int32_t index, void *chunk);
using SndStreamConsume = void (*)(int32_t index, int32_t frames);

struct SndStreamVoice {
    int32_t voice;         // the sound's handle, -1 none
    int32_t head;          // its head voice, -1 none
    uint16_t read[4];      // per channel: ring index last fetched (0xFFFF: none yet)
    uint16_t pending[4];   // per channel: buffers queued and not yet fetched
    int32_t outstanding[4]; // per channel: frames fetched and not yet reported played
    uint32_t played[4];    // per channel: frames reported played
    uint32_t nextsequence;
    int32_t queued;   // frames queued, not yet in play
    int32_t inplay;   // frames of the reference channel's buffer in play
    uint16_t capacity; // ring entries; one is always left free
    uint16_t write;
    int32_t refread;    // the reference channel's entry in play, -1 none
    int32_t refchannel; // the channel mixed last, whose fetches release chunks
    SndStreamRelease release;
    SndStreamConsume consume;
    int32_t channels;
    void *block[4]; // per-channel data blocks, freed when the voice stops
    SndRingEntry *ring;
};

// Takes stream voice index over the record and its ring of capacity entries
// (at least 2); -9 when index is taken or out of range.
int32_t SND_streamvoiceattach(int32_t index, SndStreamVoice *voice, SndRingEntry *ring, int32_t capacity,
                              SndStreamRelease release, SndStreamConsume consume);
// Lets the index go (the voice must be stopped first).
void SND_streamvoicedetach(int32_t index);
SndStreamVoice *SND_streamvoice(int32_t index);
// Empties the ring for a sound of channels channels whose head is head
// (handle), each channel with its data block. Under the lock.
void SND_streamvoicereset(int32_t index, int32_t handle, int32_t head, int32_t channels, void *const *blocks);
// Stops the sound, gives every chunk back and frees the data blocks.
void SND_streamvoicestop(int32_t index);
// Queues a buffer: its sequence number, or -13 when the ring is full.
int32_t SND_streamvoicequeue(int32_t index, const SndRingEntry *entry);
// Free places of the ring.
int32_t SND_streamvoicefree(int32_t index);
// Frames queued plus frames in play.
int32_t SND_streamvoiceframes(int32_t index);

// What the streamed sources call. The stream voice whose sound's head is
// the given voice, or -1.
int32_t SND_streamslotof(int32_t voice);
// The next buffer of a channel: its samples (16-bit or 8-bit PCM, or a
// compressed chunk, as the format says), frames and, when asked, bytes (a
// decoder reads no further); null when none is queued.
const void *SND_streamfetch(int32_t slot, int32_t channel, int32_t *frames, int32_t *bytes = nullptr);
// Frames the stream voice holds for the channel: queued, and fetched but
// not yet reported played.
int32_t SND_streamheld(int32_t slot, int32_t channel);
// Frames of the channel's buffers the source has played.
void SND_streamconsumed(int32_t slot, int32_t channel, int32_t frames);
// A stream-fed source's first step of a mix: finds its slot once a stream
// plays its voice, then reports the frames it delivered last mix as played.
// False while no stream plays the voice.
bool SND_streamsourcebegin(int32_t voice, int32_t channel, int32_t *slot, int32_t *delivered);
