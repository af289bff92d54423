// The tournament state and its cup block.
#pragma once

// Clears the tournament state and creates the cup block (0 new, 1 loaded).
void FETM_initCup(int loaded);
// Frees the cup block.
void FETM_purgeCup();
// 1 while a cup block exists.
int FETM_hasCup();
