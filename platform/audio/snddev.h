// The sound device: the looping buffers with play and write cursors that the
// sound library's output driver writes into, as one table of functions in
// fixed slots. Backends: SDL2 (the speakers), null (a clock, no sound), a
// WAV file, and memory (a hand-turned clock for tests, with failure switches).
#pragma once

#include <cstdint>

// One buffer of a device; each backend keeps its own.
struct SndDevBuffer;

// Buffer kinds: the primary buffer (the device's own format, never written),
// one interleaved output buffer, a mono buffer placed in 3D (one per speaker
// or per hardware voice), and a static buffer holding a whole sample.
enum : int32_t {
    SNDDEV_PRIMARY = 0,
    SNDDEV_INTERLEAVED = 1,
    SNDDEV_MONO3D = 2,
    SNDDEV_STATIC = 3,
};

// PCM: rate in Hz, channels, bits per sample, buffer size in bytes (0 for
// the primary buffer).
struct SndDevFormat {
    int32_t rate;
    int32_t channels;
    int32_t bits;
    int32_t bytes;
};

// What an open device reports.
struct SndDevCaps {
    int32_t hw3dbuffers; // 3D buffers the device mixes itself
    int32_t emulated;    // 1: cursors are coarse, the lead is not adapted
    int32_t manualclock; // 1: cursors move only through SNDDEV_advance
    // Sample rates a secondary buffer may be set to (0 when not reported).
    int32_t minrate;
    int32_t maxrate;
};

// Open codes, as the library returns them.
constexpr int32_t SNDDEV_ERR_FAILED = -1;
constexpr int32_t SNDDEV_ERR_NODRIVER = -10;
constexpr int32_t SNDDEV_ERR_ALLOCATED = -18;

// Status bits.
constexpr int32_t SNDDEV_PLAYING = 1;
constexpr int32_t SNDDEV_LOST = 2;

// A locked range: two parts when it wraps past the end of the buffer.
struct SndDevLock {
    void *part1;
    int32_t bytes1;
    void *part2;
    int32_t bytes2;
};

// Property sets of a 3D buffer: the reverb listener (environment, volume,
// decay, damping) and the per-buffer reverb mix.
enum : int32_t {
    SNDDEV_PROP_LISTENER = 0,
    SNDDEV_PROP_BUFFER = 1,
};
constexpr uint32_t SNDDEV_SUPPORT_GET = 1;
constexpr uint32_t SNDDEV_SUPPORT_SET = 2;

// Every slot returns 0 or a negative code unless it says otherwise; a buffer
// argument is never null.
struct SndDevice {
    const char *name;
    // Opens the default output; -18, -10 or -1 when it cannot.
    int32_t (*open)(SndDevCaps *caps);
    // Releases every buffer still held and the capture, then the device.
    void (*close)();
    // Null when the device cannot make that kind of buffer.
    SndDevBuffer *(*createbuffer)(int32_t kind, const SndDevFormat *format);
    void (*releasebuffer)(SndDevBuffer *buffer);
    // Hands out bytes from offset (wrapping); one lock at a time per buffer.
    int32_t (*lock)(SndDevBuffer *buffer, int32_t offset, int32_t bytes, SndDevLock *out);
    int32_t (*unlock)(SndDevBuffer *buffer, const SndDevLock *locked);
    // Byte offsets of the play and write cursors.
    int32_t (*position)(SndDevBuffer *buffer, int32_t *play, int32_t *write);
    // SNDDEV_PLAYING and SNDDEV_LOST bits.
    int32_t (*status)(SndDevBuffer *buffer);
    int32_t (*play)(SndDevBuffer *buffer, int32_t looping);
    int32_t (*setposition)(SndDevBuffer *buffer, int32_t offset);
    // Makes a lost buffer usable again; it must be played again after.
    int32_t (*restore)(SndDevBuffer *buffer);
    int32_t (*set3dposition)(SndDevBuffer *buffer, float x, float y, float z);
    // Negative when the buffer has no property set; else the support bits.
    int32_t (*propertyquery)(SndDevBuffer *buffer, int32_t set, uint32_t property, uint32_t *support);
    int32_t (*propertyset)(SndDevBuffer *buffer, int32_t set, uint32_t property, const void *data,
                           int32_t bytes);
    // Capture: a looping mono input buffer of format->bytes, started at once.
    int32_t (*captureopen)(const SndDevFormat *format);
    int32_t (*captureposition)(int32_t *offset);
    // Copies bytes from offset (wrapping) out of the capture buffer.
    int32_t (*captureread)(int32_t offset, void *destination, int32_t bytes);
    void (*captureclose)();
    // Manual-clock devices: what SNDDEV_advance does; null on the others.
    void (*advance)(int32_t frames);
    // Hardware voices, null on devices without them: a second buffer that
    // plays the same sample with its own cursor and controls; the playback
    // rate in Hz; the level in millibels (0 full, -10000 silent).
    SndDevBuffer *(*duplicatebuffer)(SndDevBuffer *buffer);
    int32_t (*setfrequency)(SndDevBuffer *buffer, int32_t hz);
    int32_t (*setvolume)(SndDevBuffer *buffer, int32_t millibels);
};

extern const SndDevice SNDDEV_sdl;
extern const SndDevice SNDDEV_null;
extern const SndDevice SNDDEV_wav;
extern const SndDevice SNDDEV_memory;

// The device in use: the one SNDDEV_use chose, else the environment's
// ZANT_AUDIO: "sdl" (also when unset), "null" or "wav:FILE" (the WAV device,
// clocked, into FILE). Any other value names a device that fails to open
// with -10 after saying why on standard error.
const SndDevice *SNDDEV_get();

// Chooses the device for the next open; null goes back to ZANT_AUDIO.
void SNDDEV_use(const SndDevice *device);

// Moves every playing buffer of a manual-clock device on by frames at the
// primary buffer's rate (a buffer of another rate moves in proportion).
void SNDDEV_advance(int32_t frames);
