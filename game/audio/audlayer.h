// What the audio layer's own modules share and no caller needs: the heap
// size, the start-up's reading of the settings, and the match pause flag.
#pragma once

#include <cstdint>

uint32_t AUD_heapsize();
// Timer ticks a second: the timer's rate, or 100 while it stands still (the
// layer's times are made for a running timer).
int32_t AUD_tickrate();
// Sets options 0, 6, 7, 5, 1, 2, 3, 8 and 4, in that order, from the
// settings' 0..10 levels.
void AUD_optionsfromsettings();
int32_t AUD_settingssoundbank();
// The match audio's pause flag.
void AUD_clearpause();
void AUD_setpause(int paused);
int AUD_paused();
// The entry of a loaded archive by its 0-based index.
const void *AUD_findresourceat(int archive, int32_t index, int32_t *size);
