// The memory sound device: cursors move only when a test or a renderer turns
// the clock (SNDDEV_advance), every frame the play cursor passes is kept, and
// switches make it fail or report hardware the way a sound card could.
#pragma once

#include "platform/audio/snddev.h"

#include <cstdint>

// All 0 after SNDDEV_memreset. Counts run from that reset.
struct SndMemSwitches {
    int32_t openfail;     // nonzero: open returns this code
    int32_t failbuffer;   // n > 0: the n-th buffer creation fails
    int32_t faillock;     // n > 0: the n-th lock fails
    int32_t freezewrite;  // 1: every write cursor stays where it was last read
    int32_t hw3dbuffers;  // 3D buffers reported (and the most that can be made)
    int32_t propertyset;  // 1: 3D and static buffers answer the reverb property sets
    int32_t emulated;     // reported as an emulated driver
    int32_t writegap;     // frames the write cursor runs ahead of the play cursor
    int32_t dropframes;   // 1: passed frames are not kept (long runs)
    int32_t minrate;      // secondary-buffer rates reported (0: 100 and 100000)
    int32_t maxrate;
};

// What a test may read of a live buffer (index in creation order).
struct SndMemBufferInfo {
    int32_t kind;
    SndDevFormat format;
    int32_t playing;
    int32_t looping;
    int32_t lost;
    int32_t play;
    float position[3];
    int32_t volume; // millibels
    const uint8_t *kept; // the bytes the play cursor passed, in order
    int64_t keptbytes;
};

SndMemSwitches *SNDDEV_memswitches();
// Switches and counts to 0, property writes forgotten.
void SNDDEV_memreset();

// Live buffers, the primary buffer among them.
int32_t SNDDEV_memcount();
// 1 and the info of the index-th live buffer, else 0.
int32_t SNDDEV_meminfo(int32_t index, SndMemBufferInfo *out);
// Marks every live buffer lost, as when another program takes the device.
void SNDDEV_memmarklost();
// Buffers created and locks taken since the reset.
int32_t SNDDEV_memcreated();
int32_t SNDDEV_memlocks();
// Writes of a property since the reset, and the last value written.
int32_t SNDDEV_memproperty(int32_t set, uint32_t property, uint32_t *value);
// Capture: the device records frame k as the 16-bit value k & 0x7FFF.
int32_t SNDDEV_memcaptureopen();
