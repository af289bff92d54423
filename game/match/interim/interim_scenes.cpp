// Interim scripted scenes: the scene list is not read and no scene ever
// plays. The match periphery work (scripted scenes) replaces this file.
#include "game/match/scenes.h"

void CUTSCENE_init() {}

int32_t CUTSCENE_isPlaying()
{
    return 0;
}

void CUTSCENE_step(int32_t amount)
{
    (void)amount;
}

void CUTSCENE_update() {}

namespace {
uint16_t g_state = 0;
} // namespace

uint16_t CUTSCENE_getState()
{
    return g_state;
}

void CUTSCENE_setState(uint16_t state)
{
    g_state = state;
}
void CUTSCENE_stop() {}
void MATCH_loadScenes() {}
void MATCH_unloadScenes() {}
