// The routines through which the match audio cues reach the sound sets: the
// match audio start fills them from the sets that loaded and hands them to
// the cues, whose empty slots do nothing.
#pragma once

#include <cstdint>

struct MatchAudioHooks {
    void (*playEffect)(int32_t id, int32_t volume);                          // 0
    void (*playSample)(int32_t kind, int32_t sample, int32_t pan, int32_t volume); // 1
    void (*crowdEvent)(uint16_t kind, uint16_t level);                      // 2
    void (*startLayer)(uint16_t level);                                     // 3
    void (*layerIntensity)(uint16_t level);                                 // 4
    void (*startChant)(uint16_t kind, int32_t fadeIn, int32_t fadeOut, int32_t hold, uint16_t volume); // 5
    void (*fadeChants)(int32_t time);                                       // 6
    void (*speechDuck)(int32_t attack, int32_t duck, int32_t boost, int32_t release); // 7
};

// Takes a copy of the routines (null slots stay empty).
void MAUD_setHooks(const MatchAudioHooks *hooks);
// The cues' parameter block and tables for this match, and their release.
void MAUD_loadMatchAudio();
void MAUD_freeMatchAudio();
