// Interim popups and replay buffer: nothing is recorded or played back yet.
// The match presentation replaces these entries.
#include "game/present/popup.h"
#include "game/present/replay.h"
#include "game/present/world.h"

namespace {

struct WorldState {
    ReplayExtraCallback extra = nullptr;
};
WorldState g_world;

} // namespace

void POPUP_init() {}
void POPUP_update() {}

int32_t POPUP_getCurrent()
{
    return 0;
}

void POPUP_freeAll() {}

void REPLAY_create(int32_t bytes)
{
    (void)bytes;
}

void REPLAY_destroy() {}
void REPLAY_record() {}

void REPLAY_setExtraCallback(ReplayExtraCallback callback)
{
    if (callback)
        g_world.extra = callback;
}

void *REPLAY_getExtraData()
{
    return nullptr;
}

// No frames are recorded, so there is never anything to play back.
int32_t REPLAY_start(void *highlight, int32_t owner)
{
    (void)highlight;
    (void)owner;
    return 0;
}

int32_t REPLAY_advance(int32_t frames)
{
    (void)frames;
    return 1;
}

int32_t REPLAY_rewind(int32_t frames)
{
    (void)frames;
    return 1;
}

int32_t REPLAY_stop(int32_t owner)
{
    (void)owner;
    return 0;
}

int32_t REPLAY_isPlaying()
{
    return 0;
}

int32_t REPLAY_getPlaybackFactor()
{
    return REPLAY_isPlaying() ? 2 << 16 : 0;
}

// Nothing is recorded, so a scene's camera stream has no snapshot to aim at.
void REPLAY_targetReferee() {}

void REPLAY_targetObject(int32_t object)
{
    (void)object;
}
