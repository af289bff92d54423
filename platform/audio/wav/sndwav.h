// The WAV sound device: buffers play like the null device's (or on a manual
// clock), and the frames the interleaved buffer's play cursor passes go to a
// RIFF PCM file, whose sizes are rewritten every second of sound and at close.
#pragma once

#include <cstdint>

// The file of the next open, and whether its clock is turned by hand
// (SNDDEV_advance) instead of CLOCK_MONOTONIC. Ignored while the device is
// open. An unwritable path makes the open fail with -1.
void SNDDEV_setwav(const char *path, int32_t manual);

// 1 when a write of the file opened last failed (a full disk, a device that
// takes nothing): what it holds is not the whole sound. Kept after the close,
// until the next open.
int32_t SNDDEV_wavfailed();
