// What the cues need of the speech and jingle layers before those are built:
// a name call, a phrase's recordings and the jingle level.
#pragma once

#include <cstdint>

bool SPEECH_playSample(int32_t playerId, uint8_t kind);
int32_t SPEECH_phraseVariants(uint16_t phraseId);
void MUSIC_setvolume(int32_t level);
