// The library's stream slots: sixteen, each a queue of requests (files,
// blocks or requests of an engine stream) played back to back on one stream
// voice while their formats match. The client hands each slot a buffer that
// holds the slot's records and (unless it reads a tap of a stream someone
// else made) the engine stream that reads ahead.
#pragma once

#include "engine/file/stream.h"
#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndstream.h"

#include <cstdint>

struct SndStreamFormat {
    SndStreamWord word;
    SndStreamParams params;
};

// One queued request.
struct SndStreamRequest {
    uint32_t engine; // the engine stream's request id
    uint32_t id;     // the generator's value OR the slot
    int32_t first;   // stream-voice sequence numbers of its first and last buffers, -1 none
    int32_t last;
    uint32_t bytespersecond; // 0 until its header is read
    uint32_t consumed;       // frames
    uint32_t total;          // frames the header announced (0: not given)
    uint32_t buffered;       // frames given to the stream voice, not yet played
    uint32_t seen;           // data chunks
    uint32_t announced;      // data chunks its count chunk announced
    int16_t startdelay;      // ms; negative: held
    uint8_t ended;           // its end chunk was read
    uint8_t started;         // a header was read for it
};

// Slot states.
enum : uint8_t {
    SND_STREAM_NOVOICE = 0,
    SND_STREAM_PLAYING = 1,
    SND_STREAM_DRAINING = 2, // a format change waits for the voice to drain
};

struct SndStreamSlot {
    SndStreamRequest *requests;
    StreamHandle stream; // or the tap read
    int32_t voice;       // the stream voice's sound, -1 none
    int32_t streamvoice;
    uint32_t generator;
    uint8_t state;
    uint8_t capacity;
    uint8_t queued;
    uint8_t current; // position in the queue of the request being read
    uint8_t tap;     // 1: the slot does not own its engine stream
    uint8_t volume;
    uint8_t fadetarget;
    SndStreamFormat currentformat;
    SndStreamFormat pendingformat;
    SoundPlayParams params;
    SndStreamVoice voicerecord;
    SndRingEntry *ring;
    uint32_t refused; // chunks given back unplayed
    uint8_t skipping; // a refused request's chunks are being given back
};

// Bytes of the slot's records for capacity requests and buffers ring
// entries; withstream adds the engine stream's own records.
int32_t SND_streambuffersize(int32_t capacity, int32_t buffers, int32_t withstream = 0);

// Open a slot in the buffer: its index, -9 when no slot is free, -8 for
// counts out of range or a buffer too small. The tap form reads the given
// engine stream or tap and never destroys it.
int32_t SND_streamopen(const SoundPlayParams *params, int32_t capacity, int32_t buffers, void *buffer, int32_t size);
int32_t SND_streamopentap(StreamHandle tap, const SoundPlayParams *params, int32_t capacity, int32_t buffers,
                          void *buffer, int32_t size);

// Queue a request: its id; -13 when the queue is full, -1 when the reader
// refuses it.
int32_t SND_streamqueuefile(int32_t slot, int32_t startdelay, const char *name, uint32_t offset);
int32_t SND_streamqueuemem(int32_t slot, int32_t startdelay, const void *block, uint32_t offset);
int32_t SND_streamqueuerequest(int32_t slot, int32_t startdelay, uint32_t engine);
int32_t SND_streamplayfile(int32_t slot, int32_t startdelay, const char *name, uint32_t offset);

int32_t SND_streamstop(int32_t slot);
int32_t SND_streamclose(int32_t slot);

// Status of a request (words zeroed first): {state, elapsed ms, remaining
// ms, buffered ms}; state 3 not queued (played out or never), 0 nothing
// played yet, 2 the front request, 1 queued behind it.
int32_t SND_streamstatus(uint32_t id, uint32_t *status);
// {requests queued, the front request's id, ms buffered in the voice}.
int32_t SND_streaminfo(int32_t slot, uint32_t *info);
int32_t SND_streamsetvolume(int32_t slot, int32_t volume);
int32_t SND_streamfade(int32_t slot, int32_t milliseconds, int32_t target);
int32_t SND_streamgreedy(int32_t slot, int32_t level);

// Deinterleaves a data chunk's samples in place: the plane size (channel c
// then starts at c plane sizes), 0 when nothing moved.
int32_t SND_deinterleave(uint8_t *data, uint32_t frames, int32_t channels, uint8_t format);

// The system poll's service of every slot.
void SND_streampoll();

// For the poll: the slot record of an open slot, or null.
SndStreamSlot *SND_streamslot(int32_t slot);
// Starts the slot's stream voice on its current format: the handle, or a
// negative code.
int32_t SND_streamstartvoice(SndStreamSlot *s, int32_t index);
// Stops the slot's voice, giving back its chunks and data blocks.
void SND_streamstopvoice(SndStreamSlot *s, int32_t index);
// Credits played frames to the requests in queue order, removing those done.
void SND_streamcredit(int32_t index, int32_t frames);
// Whether a request read to its end chunk has played out.
bool SND_streamrequestdone(const SndStreamRequest &r);
// Removes the request at a queue position.
void SND_streamdrop(SndStreamSlot *s, int32_t position);
