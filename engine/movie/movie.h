// The front-end video object's movie hooks and the release of a finished movie.
#pragma once

#include <cstdint>

// What a video object asks of the player: its rectangle, the movie, a stop
// request the player honours on its next step, and the player's answer.
struct MovieRequest {
    int32_t x, y, width, height;
    uint32_t word;
    int32_t movie;
    int32_t stop;
    int32_t result;
};

// Hooks 0 start, 1 stop, 2 per-frame step, given the video object's request.
int MOVIE_play(void *request);
int MOVIE_stop(void *request);
int MOVIE_step(void *request);
void MOVIE_free();
