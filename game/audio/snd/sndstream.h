// What the voice start and the software mix need of the library's streams: a
// stream's format as its header chunk gave it, the slot a voice plays for,
// and the buffers a streamed source reads channel by channel.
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

// The stream slot whose voice is the given voice, or -1.
int32_t SND_streamslotof(int32_t voice);
// The next buffer of a slot's channel: its samples (16-bit or 8-bit PCM,
// or a compressed chunk, as the format says), frames and, when asked, bytes
// (a decoder reads no further); null when none is queued.
const void *SND_streamfetch(int32_t slot, int32_t channel, int32_t *frames, int32_t *bytes = nullptr);
// Frames the slot holds for the channel: queued, and fetched but not yet
// reported played.
int32_t SND_streamheld(int32_t slot, int32_t channel);
// Frames of the channel's buffers the source has played.
void SND_streamconsumed(int32_t slot, int32_t channel, int32_t frames);
// A stream-fed source's first step of a mix: finds its slot once a stream
// plays its voice, then reports the frames it delivered last mix as played.
// False while no stream plays the voice.
bool SND_streamsourcebegin(int32_t voice, int32_t channel, int32_t *slot, int32_t *delivered);
