// A cleared and presented window surface through SDL.
#include "platform/display/windowclear.h"

#include <SDL.h>

int SYS_clearwindow(SDL_Window *window, uint32_t rgb)
{
    if (!window)
        return 0;
    // A plain fill needs no renderer: without this SDL backs the window's
    // surface with an accelerated one, which on a machine without a GPU is a
    // software GL costing some 90 MB and a quarter of a core.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_Surface *surface = SDL_GetWindowSurface(window);
    if (!surface)
        return 0;
    Uint32 colour = SDL_MapRGB(surface->format, (Uint8)(rgb >> 16), (Uint8)(rgb >> 8), (Uint8)rgb);
    SDL_FillRect(surface, nullptr, colour);
    return SDL_UpdateWindowSurface(window) == 0 ? 1 : 0;
}
