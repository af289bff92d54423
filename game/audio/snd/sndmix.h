// The software mixer as the output driver and the voice layer use it: its
// start with the output's description, the render of a stretch of output,
// its shutdown, the handler set of software voices, and the decode of a
// sample into a hardware sample buffer.
#pragma once

#include "game/audio/snd/sndvoice.h"

#include <cstdint>

struct MixConfig {
    int32_t rate;
    uint8_t channels;   // mix channels: one per software voice
    uint8_t speakers;   // 1..4
    uint8_t interleave; // two speakers into one stereo buffer
    void (*endofchannel)(int32_t channel);
};

// 0, or -9 when its buffers do not fit the sound heap.
int32_t SND_mixinit(const MixConfig *config);
// count frames into the outputs: one interleaved buffer, or one 16-bit
// buffer per speaker.
void SND_mixrender(void *const *outputs, int32_t count);
void SND_mixshutdown();

// The handlers of software-mixed voices.
const SndHandlerSet *SND_swhandlers();

// Decodes frames of a sample (from frame 0) into floats on the 16-bit
// scale: the frames made, 0 when the format has no memory source.
int32_t SND_mixdecode(int32_t format, const void *data, int32_t length, int32_t loopend, float *out, int32_t frames);
