// Replaced by the video object: the movie hooks are kept for it.
#include "game/fe/screens/fevideo.h"

namespace {

FeMovieHook g_hooks[3] = {};

} // namespace

void FEVIDEO_setMovieHook(int hook, FeMovieHook function)
{
    if (hook >= 0 && hook < 3)
        g_hooks[hook] = function;
}
