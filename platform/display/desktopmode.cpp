// The desktop's colour depth from SDL: its video subsystem is started for the
// question and stopped again (SDL counts the starts, so a window that is up
// keeps its video).
#include "platform/display/desktopmode.h"

#include <SDL.h>

int32_t SYS_desktopdepth()
{
    // SDL would turn SIGINT and SIGTERM into a quit event, which nothing in
    // the game reads: Ctrl+C and kill would then be ignored. The first start
    // of SDL's video is here, so the signals keep their own meaning from now.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return 0;
    int32_t depth = 0;
    SDL_DisplayMode mode = {};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        // A 24-bit colour in 4 bytes is what the game calls a 32-bit desktop.
        depth = SDL_BYTESPERPIXEL(mode.format) == 4 ? 32 : (int32_t)SDL_BITSPERPIXEL(mode.format);
        // The dummy driver may report no format; its surfaces are 32-bit.
        if (mode.format == SDL_PIXELFORMAT_UNKNOWN)
            depth = 32;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return depth;
}
