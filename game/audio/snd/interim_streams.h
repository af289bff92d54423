// Interim streams: until the library's stream slots are built, a slot is a
// voice and a queue of buffers per channel that a test or tool fills by hand.
#pragma once

#include <cstdint>

// Every slot free, every queue empty.
void SND_teststreamreset();
// The voice (the head of a stream voice) the slot plays on; -1 unbinds.
void SND_teststreambind(int32_t slot, int32_t voice);
// Queues a buffer of frames for the channel, bytes long (PCM: -1 for frames'
// worth): 0, or -13 when its queue is full.
int32_t SND_teststreamqueue(int32_t slot, int32_t channel, const void *samples, int32_t frames, int32_t bytes = -1);
// Frames of the channel the source has reported played.
int32_t SND_teststreamconsumed(int32_t slot, int32_t channel);
