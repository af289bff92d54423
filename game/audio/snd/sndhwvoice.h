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

// Millibels of a voice volume 0..127.
int32_t SND_hwvolumetable(int32_t volume);
// The handlers (state: the voice's buffer record) and the ring fill, the
// head unit's process of a fed voice.
int32_t SND_hwrelease(void *state, int32_t, int32_t);
int32_t SND_hwpitch(void *state, int32_t pitch, int32_t);
int32_t SND_hwvolume(void *state, int32_t volume, int32_t);
int32_t SND_hwsend(void *state, int32_t send, int32_t);
int32_t SND_hwposition(void *state, int32_t azimuth, int32_t elevation);
int32_t SND_hwtimebase(void *state, int32_t ms, int32_t);
int32_t SND_hwneed(void *state, int32_t, int32_t);
int32_t SND_hwposquery(void *state, int32_t, int32_t);
int32_t SND_hwstopped(void *state, int32_t, int32_t);
int32_t SND_hwfill(MixUnit *unit, int32_t count, void *scratch, void *destination, int32_t extra);
