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
void CUTSCENE_stop() {}
void MATCH_loadScenes() {}
void MATCH_unloadScenes() {}
