// The front-end video object's movie hooks and the release of a finished movie.
#pragma once

// Hooks 0 start, 1 stop, 2 per-frame step, given the video object's request.
int MOVIE_play(void *request);
int MOVIE_stop(void *request);
int MOVIE_step(void *request);
void MOVIE_free();
