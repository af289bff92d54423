// The movie player: the front-end video object's three hooks, the release
// of a finished player, and the small rules of playback (the movie table,
// the speed table, the audio clock) on their own for their callers' tests.
#pragma once

#include <cstdint>

// What a video object asks of the player: its rectangle, the movie, whether
// to play it again when it ends, and the player's answer (0 playing, 1 the
// movie failed to start or has ended).
struct MovieRequest {
    int32_t x, y, width, height;
    uint32_t word;
    int32_t movie;
    int32_t repeat;
    int32_t result;
};

// Hooks 0 start, 1 stop, 2 per-frame step, given the video object's request.
int MOVIE_play(void *request);
int MOVIE_stop(void *request);
int MOVIE_step(void *request);
void MOVIE_free();

// The rectangle and zoom the next frames are drawn with; forgotten again.
void MOVIE_openoutput(int32_t x, int32_t y, int32_t width, int32_t height, int32_t zoom);
void MOVIE_closeoutput();

// The file of movie index 0..4 under the install folder (null outside);
// outside North America the crossover clip is the other language's.
const char *MOVIE_name(int32_t index, int32_t northamerica);

// Where a movie of width x height goes on a display: centred (at twice the
// size when zoomed), but for the credits, which keep the given *x, *y.
void MOVIE_place(int32_t index, int32_t zoom, int32_t displaywidth, int32_t displayheight, int32_t width,
                 int32_t height, int32_t *x, int32_t *y);

// The zoom and whether unreferenced frames are shown, from the CPU clock.
void MOVIE_speed(int64_t hz, int32_t *zoom, int32_t *unreferenced);

// The movie clock against the sound track: base (ms of the tick clock at
// movie time 0), the drift sum and the last audio position seen.
struct MovieClock {
    int32_t base;
    int32_t drift;
    uint32_t audio;
};
// Movie time at tick-clock ms; with position >= 0 (the sound's playing
// position in ms) the drift sum takes it in and a drift past 264 moves
// the base.
int32_t MOVIE_clocknow(MovieClock *clock, int32_t ms, int64_t position);

// The tick clock in ms the player paces by (the timer's free-running
// counter); a test may give its own.
void MOVIE_setclock(int32_t (*ms)());
