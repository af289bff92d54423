// The commentator's and the crowd's voice: phrases and player-name samples
// queued on the speech stream, the duck that lowers the match under it, and
// the speech resources opened for a match.
#pragma once

#include <cstdint>

constexpr int32_t SPEECH_PHRASES = 1472;
// Team and player name samples for the match's 2 x 22 player slots.
constexpr int32_t SPEECH_NODES = 44;

// Queues a phrase variant: mode 0 only into silence, 1 behind what is
// queued, 2 cutting everything off. false when refused.
bool SPEECH_play(uint16_t phraseId, uint8_t variant, uint8_t mode);
// A player's first (kind 0) or second (kind 1) name sample, into silence.
bool SPEECH_playSample(int32_t playerId, uint8_t kind);
int32_t SPEECH_phraseVariants(uint16_t phraseId);
// Requests playing or waiting; requests playing.
int32_t SPEECH_busy();
int32_t SPEECH_active();
// Milliseconds played of the phrase now playing, 0 when none.
int32_t SPEECH_elapsed();
void SPEECH_stop();
// Around the pause menu: the phrase being spoken may finish; release lets
// speech go on, or re-arms the duck when nothing was held.
void SPEECH_hold();
void SPEECH_release();
// Times in 1/60 s, percentages of the match sound taken away and of speech
// added.
void SPEECH_setduck(int32_t attack, int32_t duckPercent, int32_t boostPercent, int32_t release);
void SPEECH_applyvolume();
// Opens the speech resources when closed, then takes the two teams' and
// their players' name samples of the match being set up.
void SPEECH_load();
// Opens the speech resources when closed, without names: the match audio's
// start does it, so that the commentary's language and the phrases' variant
// counts are known before the match's load takes the names.
void SPEECH_openresources();
int32_t SPEECH_isopen();
int32_t SPEECH_language();
void SPEECH_free();
void SPEECH_update();
