// Hardware voices as the voice layer starts and stops them: one device
// buffer per voice, played from a sample buffer or fed from a stream.
#pragma once

#include "game/audio/snd/snddriver.h"
#include "game/audio/snd/sndvoice.h"

#include <cstdint>

// Makes the voice's buffer (from the sample buffer, or a ring to stream
// into when there is none) and fills its handler slots; 1 made, 0 failed.
int32_t SND_hwvoicesetup(VoiceMixState *mix, const SndVoiceStart *start, uint16_t rate, const SndHwBuffer *buffer);
// A streaming voice's source and its slots 2, 6, 7 and 10; 1 made, 0 failed.
int32_t SND_hwstreamsetup(VoiceMixState *mix, int32_t voice, const SndVoiceStart *start);
void SND_hwstreamrelease(VoiceMixState *mix);
// Starts the buffer playing: 0, or -1 (the voice is released).
int32_t SND_hwvoicestart(VoiceMixState *mix);
