// refz's presentation: after each page flip the front page goes to the game
// window through an SDL renderer and a streaming texture, letterboxed to 4:3
// in whatever size the window has (a desktop full-screen window included),
// and the host is told where the page is shown so its mouse lines up with
// it. Without a game window the pages simply stay in memory.
#include "drivers/refz/refz.h"

#include <SDL.h>

#include <cstring>

namespace refz {

namespace {

// A renderer of SDL's own software kind unless the user asks for another:
// the pages are drawn in memory anyway, and on a machine without a GPU an
// accelerated renderer is a software GL that costs far more.
SDL_Renderer *makerenderer(SDL_Window *window)
{
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    return SDL_CreateRenderer(window, -1, 0);
}

bool readytopresent(Presenter &out, const Page &p)
{
    Driver &d = driver();
    auto *window = reinterpret_cast<SDL_Window *>(d.states[BLINTH_STATE_GAMEWINDOW]);
    if (!window || !SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    // A new game window: the old one went with its renderer.
    if (window != out.window) {
        out = Presenter();
        out.window = window;
    }
    if (!out.renderer && !(out.renderer = makerenderer(window)))
        return false;
    if (out.texture && out.texturewidth == p.width && out.textureheight == p.height &&
        out.textureformat == p.format)
        return true;
    if (out.texture)
        SDL_DestroyTexture(out.texture);
    Uint32 format = p.format == FORMAT_565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_ARGB8888;
    out.texture = SDL_CreateTexture(out.renderer, format, SDL_TEXTUREACCESS_STREAMING, p.width, p.height);
    out.texturewidth = p.width;
    out.textureheight = p.height;
    out.textureformat = p.format;
    return out.texture != nullptr;
}

// The largest 4:3 rectangle centred in the output.
SDL_Rect letterbox(SDL_Renderer *renderer)
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Rect r;
    if (w * 3 > h * 4) {
        r.h = h;
        r.w = h * 4 / 3;
    } else {
        r.w = w;
        r.h = w * 3 / 4;
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

void tellhost(const BlinthPresentation &where)
{
    Driver &d = driver();
    if (std::memcmp(&where, &d.present.reported, sizeof where) == 0)
        return;
    d.present.reported = where;
    const auto *services = reinterpret_cast<const BlinthServices *>(d.states[BLINTH_STATE_SERVICES]);
    if (services && services->notify) {
        bool shown = where.width > 0;
        services->notify(BLINTH_NOTIFY_PRESENTATION, shown ? reinterpret_cast<intptr_t>(&d.present.reported) : 0);
    }
}

// The letterbox in the window's coordinates, which the renderer's output
// pixels need not be (a high-density display).
BlinthPresentation inwindow(const SDL_Rect &r, const Page &p)
{
    Presenter &out = driver().present;
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(out.renderer, &ow, &oh);
    SDL_GetWindowSize(out.window, &ww, &wh);
    if (ow <= 0 || oh <= 0 || ww <= 0 || wh <= 0)
        return {};
    return {r.x * ww / ow, r.y * wh / oh, r.w * ww / ow, r.h * wh / oh, p.width, p.height};
}

} // namespace

void presentfront()
{
    Driver &d = driver();
    Page *front = page(WINDOW_FRONT);
    if (!front || !readytopresent(d.present, *front))
        return;
    SDL_UpdateTexture(d.present.texture, nullptr, front->pixels.data(), front->pitch);
    SDL_SetRenderDrawColor(d.present.renderer, 0, 0, 0, 255);
    SDL_RenderClear(d.present.renderer);
    SDL_Rect where = letterbox(d.present.renderer);
    SDL_RenderCopy(d.present.renderer, d.present.texture, nullptr, &where);
    SDL_RenderPresent(d.present.renderer);
    tellhost(inwindow(where, *front));
}

void presentclose()
{
    tellhost({});
    Presenter &p = driver().present;
    if (p.texture)
        SDL_DestroyTexture(p.texture);
    if (p.renderer)
        SDL_DestroyRenderer(p.renderer);
    p = Presenter();
}

} // namespace refz
