// The stream request manager: the audio layer's clients hand it stream
// plays, whole-file loads and region reads with a priority and an expiry,
// and poll each request's result; it runs them on up to three managed
// streams and the engine's asynchronous loads, once a frame.
#pragma once

#include "game/audio/snd/snd.h"

#include <cstdint>

// What SRM_requeststate reports.
enum : int32_t {
    SRM_DONE = 1,
    SRM_WAITING = 2,
    SRM_RUNNING = 3,
    SRM_EXPIRED = 4,
    SRM_CANCELLED = 5,
    SRM_FAILED = 6,
};

struct SrmStream {
    int32_t slot;     // the sound library's stream slot, -1 none
    int32_t capacity; // requests that may play or wait on the slot at once
    int32_t active;   // requests running on the slot
    int32_t queued;   // its requests still in the pending queue
    void *block;      // "sndstr"
    int32_t blocksize;
};

struct SrmPacket;

// 1, or 0 when the pool cannot be had or the manager already runs.
int32_t SRM_init();
void SRM_update();
void SRM_shutdown();

// A managed stream of data bytes for capacity requests, its block taken
// with the allocation flags; 0 when none is left or the open fails.
SrmStream *SRM_openstream(const SoundPlayParams *params, int32_t capacity, int32_t databytes, int32_t flags);
void SRM_closestream(SrmStream *stream);

// Requests: the packet, or 0 when the pool is empty. Expiry in timer ticks
// from now; lower priorities are served first.
SrmPacket *SRM_queuefile(SrmStream *stream, const char *name, uint32_t offset, uint32_t priority, int32_t expiry,
                         int32_t playnow);
SrmPacket *SRM_loadfile(const char *name, void *buffer, int32_t expiry, uint32_t priority);
SrmPacket *SRM_loadregion(const char *name, uint32_t offset, void *buffer, uint32_t length, int32_t expiry,
                          uint32_t priority);

int32_t SRM_requeststate(const SrmPacket *packet);
// The sound library's id of a stream request once it has started on its
// slot (for SND_streamstatus), 0xFFFFFFFF before.
uint32_t SRM_streamrequest(const SrmPacket *packet);
// 1 when the packet was waiting or running (it is then cancelled), else 0.
int32_t SRM_cancel(SrmPacket *packet);
// Drops every request of the stream slot; the slot plays on.
void SRM_flush(int32_t slot);
void SRM_cancelall();
// Requests running on the stream plus those waiting for it.
int32_t SRM_pending(const SrmStream *stream);
