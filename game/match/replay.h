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
// Shows the last frames of the ring (or the highlight block) in the shell's
// replay mode at a speed (16.16 frames a frame); the frames played, 0 when
// nothing was started. The shell's replay mode steps it each frame and it
// stops itself at the newest frame.
int32_t MATCH_showReplay(int32_t frames, int32_t speed);
void MATCH_stepShownReplay();
uint32_t MATCH_isShowingReplay();
// Playback state, for the shell and tests.
uint32_t MATCH_isReplayPlaying();
int32_t MATCH_getReplayPosition();
