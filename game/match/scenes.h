// Scripted scenes as the AI module and the runtime glue call them: the scene
// registry, the scene files, the state machine of the tick and a playing
// scene's step.
#pragma once

#include <cstdint>

void CUTSCENE_init();
// 1 while a scene plays.
int32_t CUTSCENE_isPlaying();
void CUTSCENE_step(int32_t amount);
void CUTSCENE_update();
void CUTSCENE_stop();
// The scene player's state word: 2 a scene was started, 16 a request found
// no scene, 8 while a scripted sequence runs (the choreography writes it too).
uint16_t CUTSCENE_getState();
void CUTSCENE_setState(uint16_t state);
// The scene list's files: registered at load, removed at unload.
void MATCH_loadScenes();
void MATCH_unloadScenes();
