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
// 2.0 (16.16) while playback runs, else 0.
int32_t REPLAY_getPlaybackFactor();
// The replay camera's target: the referee, or an object of the current
// snapshot (a player index, -2 the ball).
void REPLAY_targetReferee();
void REPLAY_targetObject(int32_t object);

// What the cameras read of the replay's current snapshot in replay mode: the
// ball (16.16), the owner word (bits 0-7 the owner's slot in his team, 0 the
// goalkeeper; bit 8 set while someone holds the ball; bit 9 set for team 0)
// and the holder's position (16.16) and facing (1024 to the turn).
constexpr uint32_t REPLAY_OWNERSLOT = 0xFF;
constexpr uint32_t REPLAY_OWNED = 1u << 8;
constexpr uint32_t REPLAY_OWNERTEAM0 = 1u << 9;
void REPLAY_getBallPosition(int32_t out[3]);
uint32_t REPLAY_getOwnerBits();
void REPLAY_getHolderPosition(int32_t out[3]);
int32_t REPLAY_getHolderFacing();
