// The sound library's output driver: the device and its looping output ring,
// the fill that keeps the ring a lead ahead of the device's write cursor and
// cuts the output into library ticks, the mixer thread, and the device's
// hardware services (sample buffers, the reverb property set, capture).
#pragma once

#include "platform/audio/snddev.h"

#include <cstdint>

// Hardware sample buffer table entries 1..255 (0 is unused).
constexpr int32_t SND_HWBUFFERS = 256;
constexpr int32_t SND_KEYPAIRS = 256;

struct SndHwBuffer {
    const void *data; // the sample's data; null: free
    SndDevBuffer *buffer;
    int32_t length;   // frames
    int32_t loopstart;
    int32_t loopend;
    uint16_t rate;
    uint8_t format;
    uint8_t conversion; // 8: decoded to 16 bits
    int32_t bytes;      // how far the data may be read; -1: what the length needs
};

struct SndKeyPair {
    uintptr_t key; // a sample header's address
    int32_t entry; // 0: free pair
};

// The reverb control's routine (mode, preset), installed by its first use;
// the driver calls it at every open with the mode and preset it was given
// and at every close to switch both kinds off.
using SndEffectRoutine = int32_t (*)(int32_t mode, int32_t preset);

struct SndDriver {
    const SndDevice *device; // null while closed
    SndDevCaps caps;
    SndDevBuffer *primary;
    SndDevBuffer *output[4];
    int32_t outputs;     // buffers written: 1, or one per speaker
    int32_t speakermode; // one mono 3D buffer per speaker
    int32_t framebytes;  // bytes of one frame in one output buffer
    // Ring geometry and cursors in frames, all multiples of 16.
    int32_t ringframes;
    int32_t ringbytes;
    int32_t lead;
    int32_t maxlead;
    int32_t minmargin;
    int32_t writepos;
    int32_t prevwrite;
    int32_t mixcursor;
    int32_t written;
    int32_t passed;
    int32_t stalls;
    int32_t periods;
    // Library ticks: counted (back to 0 after 30000), frames they consumed,
    // frames left in the current one.
    int32_t ticks;
    int32_t consumed;
    int32_t tickleft;
    uint32_t fills;
    // Hardware voices.
    SndHwBuffer hwbuffer[SND_HWBUFFERS];
    SndKeyPair *keys;
    uint8_t *scratch[2];
    // The reverb property set of the probe buffer, and the environment last
    // asked for, which outlives closing the device.
    SndDevBuffer *eaxbuffer;
    int32_t eaxavailable;
    int32_t eaxrequested;
    int32_t eaxpreset;
    int32_t eaxdecay;
    int32_t eaxdamping;
    SndEffectRoutine effect;
    int32_t effectmode;
    int32_t effectpreset;
    // Capture, in frames.
    int32_t captureopen;
    int32_t capturechunk;
    int32_t captureframes;
    int32_t captureshift;
    int32_t captured;
    int32_t captureconsumed;
    int32_t capturelast;
};

// The driver's record, for inspection; the driver's own files change it.
const SndDriver *SND_driver();
SndDriver *SND_driverrecord();

// Start-up's driver start and shutdown's driver stop.
int32_t SND_driverstart();
void SND_driverstop();
// Opens the device in use just long enough to read its 3D buffer count and
// whether it has the reverb property set; 0 or the open's code.
int32_t SND_driverprobe(int32_t *hw3dbuffers, int32_t *eax);

// One fill of the ring; the caller holds the library lock.
void SND_fill();
// Milliseconds between the play cursor and the mix cursor.
int32_t SND_outputlatency();

// The mixer thread (none on a manual clock).
int32_t SND_mixerstart();
void SND_mixerstop();

void SND_seteffectroutine(SndEffectRoutine routine, int32_t mode, int32_t preset);

// The reverb property set: the probe (leaveopen keeps the probe buffer for
// later writes) and the environment, remembered for the next open; -1 when
// the device has no property set.
int32_t SND_eaxprobe(int32_t leaveopen);
void SND_eaxrelease();
int32_t SND_eaxenvironment(int32_t preset, int32_t decay, int32_t damping);

// Hardware sample buffers: the entry made for a sample, or 0; release frees it.
int32_t SND_hwbuffercreate(const void *data, int32_t length, int32_t loopstart, int32_t loopend, uint16_t rate,
                           uint8_t format, int32_t bytes = -1);
void SND_hwbufferrelease(int32_t entry);
// Keys of the buffers: 0 when no pair is free; look-up gives the entry or 0.
int32_t SND_keyregister(uintptr_t key, int32_t entry);
void SND_keyunregister(uintptr_t key);
int32_t SND_keylookup(uintptr_t key);

// Hardware voices' services in a fill: the end poll of static buffers and
// the feeding of streaming voices.
void SND_hwendpoll();
void SND_hwstreamservice();
// Releases every hardware sample buffer (the device is closing).
void SND_hwbufferreleaseall();

// Capture: one mono looping buffer of about 300 ms in chunks; -18 when open
// already, -1 when the device refuses. A read copies one chunk or gives -1
// while less than a chunk waits.
int32_t SND_captureopen(int32_t chunkframes, int32_t bits, int32_t rate);
int32_t SND_captureread(void *destination);
void SND_captureclose();
