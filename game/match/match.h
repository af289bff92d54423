// The match as the shell runs it: load, play period by period, unload.
#pragma once

#include <cstdint>

// Copies the front end's settings into the match copy, selects it and loads the match.
void MATCH_prepare();
// Plays the match; 1 when the user quit the program from it.
int32_t MATCH_play();
void MATCH_unload();
// Matches played since start-up.
uint32_t MATCH_playCount();
