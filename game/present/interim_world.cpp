// Interim match scene objects, popups and replay buffer: nothing is drawn,
// recorded or played back yet. The scene counts its renders;
// the AI update rate is 1 frame a step unless the registry's "AI Update
// Rate" names 1..3. The match presentation replaces these entries.
#include "game/present/popup.h"
#include "game/present/replay.h"
#include "game/present/world.h"

#include "engine/drv/regquery.h"

#include <cstdlib>

namespace {

struct WorldState {
    int32_t viewMode = 0;
    uint32_t aiUpdateRate = 1;
    uint32_t renders = 0;
    ReplayExtraCallback extra = nullptr;
};
WorldState g_world;

} // namespace

void WORLD_initNames() {}
void WORLD_create() {}
void WORLD_openView() {}
void WORLD_load() {}
void WORLD_destroy() {}

void WORLD_render()
{
    g_world.renders++;
}

void WORLD_setViewMode(int32_t mode)
{
    g_world.viewMode = mode;
}

void WORLD_requestStill() {}

void WORLD_setDetailLevel(int32_t level)
{
    (void)level;
    char value[32] = {};
    g_world.aiUpdateRate = 1;
    if (DRV_regquery("AI Update Rate", value, sizeof value)) {
        int rate = std::atoi(value);
        if (rate >= 1 && rate <= 3)
            g_world.aiUpdateRate = (uint32_t)rate;
    }
}

uint32_t WORLD_getAIUpdateRate()
{
    return g_world.aiUpdateRate;
}

void WORLD_getNetState(void *buffer)
{
    (void)buffer;
}

uint32_t WORLD_renderCount()
{
    return g_world.renders;
}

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
