// The front end's video screen and its movie hooks.
#pragma once

using FeMovieHook = int (*)(void *request);

// Fades the music out and plays movie n on the video screen.
void FEVIDEO_play(int movie);
// 1 from the video screen's entry to its leave.
int FEVIDEO_isOpen();
// Hook 0 start, 1 stop, 2 per-frame step.
void FEVIDEO_setMovieHook(int hook, FeMovieHook function);
void FEVIDEO_register();
