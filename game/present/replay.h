// The replay buffer and its playback, as the match's replay control uses it.
#pragma once

#include <cstdint>

using ReplayExtraCallback = void (*)(void *extra);

void REPLAY_create(int32_t bytes);
void REPLAY_destroy();
void REPLAY_record();
void REPLAY_setExtraCallback(ReplayExtraCallback callback);
void *REPLAY_getExtraData();
// Frames plus one, or 0 when playback runs already or there is nothing to play.
int32_t REPLAY_start(void *highlight, int32_t owner);
int32_t REPLAY_advance(int32_t frames);
int32_t REPLAY_rewind(int32_t frames);
int32_t REPLAY_stop(int32_t owner);
int32_t REPLAY_isPlaying();
