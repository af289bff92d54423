// Instant-replay control for the shell: the replay buffer's set-up, playback
// started and stopped by the replay menu, its advance by the menu's speed,
// and the replay events.
#pragma once

#include <cstdint>

void MATCH_initReplay();
void MATCH_shutdownReplay();
void MATCH_startReplayPlayback();
void MATCH_stopReplayPlayback();
// A highlight block played instead of the live ring (freed at shutdown).
void MATCH_setHighlightBuffer(void *block);
void *MATCH_getHighlightBuffer();
int32_t MATCH_getReplaySpeed();
// The replay menu's speed (16.16).
void MATCH_setReplaySpeed(int32_t speed);
void MATCH_advanceReplay(int32_t step);
int32_t MATCH_onReplayEvent(uint32_t id, void *payload);
// Playback state, for the shell and tests.
uint32_t MATCH_isReplayPlaying();
int32_t MATCH_getReplayPosition();
