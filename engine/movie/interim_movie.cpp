// Interim movie hooks: there is no movie decoder yet, so a movie ends at once.
#include "engine/movie/movie.h"

int MOVIE_play(void *request)
{
    (void)request;
    return 0;
}

int MOVIE_stop(void *request)
{
    (void)request;
    return 0;
}

int MOVIE_step(void *request)
{
    (void)request;
    return 0;
}

void MOVIE_free() {}
