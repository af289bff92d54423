// The buffer record all sound backends share: a ring of bytes with a play
// cursor that the backend's clock moves, the lock bookkeeping, the status
// bits and the 3D position.
#pragma once

#include "platform/audio/snddev.h"

#include <cstdint>
#include <mutex>
#include <vector>

struct SndDevBuffer {
    int32_t kind;
    SndDevFormat format;
    int32_t framebytes;
    uint8_t *data; // format.bytes bytes; null for the primary buffer
    int32_t playing;
    int32_t looping;
    int32_t lost;
    int32_t play; // byte offset of the play cursor, a whole frame
    int32_t locked;
    SndDevLock lockout;
    float position[3];
    int32_t properties;   // 1: the buffer answers the reverb property sets
    int32_t volume;       // millibels
    int64_t fraction;     // manual clock: frames x rate left over from the scaling
    int64_t clockstart;   // clocked devices: when play began, ns
    int64_t clockframes;  // frames moved since then
    int32_t lastwrite;    // memory device: the write cursor last reported
    std::vector<uint8_t> kept; // memory device: every byte the play cursor passed
    // SDL device: the audio device, the frames of one callback, the copy a
    // lock hands out and the mutex the callback shares with every slot.
    uint32_t sdldevice;
    int32_t sdlframes;
    int32_t lockoffset;
    std::vector<uint8_t> staging;
    std::mutex guard;
};

// The buffers a backend holds, in creation order.
struct SndBufList {
    std::vector<SndDevBuffer *> live;
};
void SNDBUF_add(SndBufList *list, SndDevBuffer *buffer);
// Takes the buffer off the list and releases it.
void SNDBUF_drop(SndBufList *list, SndDevBuffer *buffer);
void SNDBUF_dropall(SndBufList *list);
// The rate of the list's primary buffer, else of the buffer given.
int32_t SNDBUF_primaryrate(const SndBufList *list, const SndDevBuffer *buffer);

// Receives the bytes the play cursor passed, in order.
using SndBufSink = void (*)(void *context, SndDevBuffer *buffer, const uint8_t *bytes, int32_t count);

// A buffer of the kind and format, its data zeroed; null when the format is
// not 8 or 16 bits of 1 to 8 channels at 1..192000 Hz with a size of whole
// frames (at most 64 MB; 0 only for the primary buffer).
SndDevBuffer *SNDBUF_create(int32_t kind, const SndDevFormat *format);
void SNDBUF_release(SndDevBuffer *buffer);

// Pointers into the data; -1 for a range outside the buffer or a second lock.
int32_t SNDBUF_lock(SndDevBuffer *buffer, int32_t offset, int32_t bytes, SndDevLock *out);
// -1 unless it names the lock handed out.
int32_t SNDBUF_unlock(SndDevBuffer *buffer, const SndDevLock *locked);

// Moves a playing buffer's cursor on by frames and hands the passed bytes to
// the sink (null: dropped). A buffer played without looping stops at its end.
void SNDBUF_advance(SndDevBuffer *buffer, int64_t frames, SndBufSink sink, void *context);

// Manual clocks: every playing buffer of the list moves on by frames at the
// primary rate, scaled to its own rate (the remainder carried).
void SNDBUF_advanceall(SndBufList *list, int32_t frames, SndBufSink sink, void *context);

// The clocked devices: moves the cursor to where now (ns) puts it.
void SNDBUF_clock(SndDevBuffer *buffer, int64_t now, SndBufSink sink, void *context);

// The cursors of a device whose write cursor is its play cursor; -1 for the
// primary buffer, which has none.
int32_t SNDBUF_cursors(const SndDevBuffer *buffer, int32_t *play, int32_t *write);

int32_t SNDBUF_status(SndDevBuffer *buffer);
// Starts playing from the cursor; now (ns) starts a clocked device's count.
int32_t SNDBUF_play(SndDevBuffer *buffer, int32_t looping, int64_t now);
int32_t SNDBUF_setposition(SndDevBuffer *buffer, int32_t offset);
// Clears the lost mark; the buffer is stopped and must be played again.
int32_t SNDBUF_restore(SndDevBuffer *buffer);

// Slots of devices without 3D hardware, property sets or capture: all refuse.
int32_t SNDBUF_no3d(SndDevBuffer *buffer, float x, float y, float z);
int32_t SNDBUF_noquery(SndDevBuffer *buffer, int32_t set, uint32_t property, uint32_t *support);
int32_t SNDBUF_noset(SndDevBuffer *buffer, int32_t set, uint32_t property, const void *data, int32_t bytes);
int32_t SNDBUF_nocapture(const SndDevFormat *format);
int32_t SNDBUF_nocaptureposition(int32_t *offset);
int32_t SNDBUF_nocaptureread(int32_t offset, void *destination, int32_t bytes);
void SNDBUF_nocaptureclose();
