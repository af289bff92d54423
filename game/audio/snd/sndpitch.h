// The voice arithmetic the voice layer runs when a voice starts or its
// controls change: its pitch and its effect sends.
#pragma once

#include <cstdint>

struct SoundVoice;

// Recomputes the pitch factor when the cache is 0, then the final pitch.
void SND_updatepitch(SoundVoice *voice);
// Recomputes the voice's software and hardware sends for the effect.
void SND_updatesends(int32_t effect, SoundVoice *voice);
