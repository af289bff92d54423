// A cleared and presented window surface through SDL.
#include "platform/display/windowclear.h"

#include <SDL.h>

int SYS_clearwindow(SDL_Window *window, uint32_t rgb)
{
    if (!window)
        return 0;
    SDL_Surface *surface = SDL_GetWindowSurface(window);
    if (!surface)
        return 0;
    Uint32 colour = SDL_MapRGB(surface->format, (Uint8)(rgb >> 16), (Uint8)(rgb >> 8), (Uint8)rgb);
    SDL_FillRect(surface, nullptr, colour);
    return SDL_UpdateWindowSurface(window) == 0 ? 1 : 0;
}
