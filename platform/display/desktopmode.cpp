// The desktop's colour depth from SDL: its video subsystem is started for the
// question when nothing has started it yet, and stopped again after, so a
// window that is up keeps its video.
#include "platform/display/desktopmode.h"

#include "platform/sdl/sdlvideo.h"

#include <SDL.h>

int32_t SYS_desktopdepth()
{
    bool wasup = SDLVID_isup() != 0;
    if (!SDLVID_start())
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
    if (!wasup)
        SDLVID_stop();
    return depth;
}
