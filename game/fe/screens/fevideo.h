// The front end's video screen and its movie hooks.
#pragma once

#include "game/fe/kinds/video.h"

// Fades the music out and plays movie n on the video screen.
void FEVIDEO_play(int movie);
// 1 from the video screen's entry to its leave.
int FEVIDEO_isOpen();
void FEVIDEO_register();
