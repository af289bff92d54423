// refz's presentation: after each page flip the front page goes to the game
// window through an SDL renderer and a streaming texture, letterboxed to 4:3
// in whatever size the window has (a desktop full-screen window included),
// and the host is told where the page is shown so its mouse lines up with
// it. Without a game window the pages simply stay in memory.
#include "drivers/refz/refz.h"

#include <SDL.h>

#include <cstring>
#include <utility>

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
    out.shown.clear(); // another page size or format: nothing of it is shown yet
    out.texture = SDL_CreateTexture(out.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, p.width, p.height);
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

// Whether the window already shows this page: the same pixels (and so the
// same size and format) sent to an output of the same size. A software
// present costs milliseconds, a comparison microseconds; the pages of a
// mode set and its clears, and an unchanged page, go by without one.
bool alreadyshown(Presenter &out, const Page &p)
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(out.renderer, &w, &h);
    std::vector<uint32_t> colours;
    if (p.format == FORMAT_INDEX8)
        colours.assign(palette(), palette() + 256);
    const bool same =
        w == out.shownwidth && h == out.shownheight && out.shown == p.pixels && out.shownpalette == colours;
    if (!same) {
        out.shown = p.pixels;
        out.shownpalette = std::move(colours);
        out.shownwidth = w;
        out.shownheight = h;
    }
    return same;
}

// The page into the texture, whose pixels are 32-bit XRGB whatever the
// page's depth: the window's own format, so the scaled copy to the window is
// a plain stretch, not a per-pixel conversion. 5:6:5 widens as SDL's own
// conversion does (each field's top bits repeated below it); 8-bit indexes
// go through the palette of state 44.
void upload(Presenter &out, const Page &p)
{
    if (p.format == FORMAT_INDEX8) {
        void *pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(out.texture, nullptr, &pixels, &pitch) != 0)
            return;
        const uint32_t *pal = palette();
        for (int32_t y = 0; y < p.height; y++) {
            const uint8_t *from = p.pixels.data() + (size_t)y * p.pitch;
            auto *to = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(pixels) + (size_t)y * pitch);
            for (int32_t x = 0; x < p.width; x++)
                to[x] = pal[from[x]] | 0xFF000000u;
        }
        SDL_UnlockTexture(out.texture);
        return;
    }
    if (p.format != FORMAT_565) {
        SDL_UpdateTexture(out.texture, nullptr, p.pixels.data(), p.pitch);
        return;
    }
    void *pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(out.texture, nullptr, &pixels, &pitch) != 0)
        return;
    for (int32_t y = 0; y < p.height; y++) {
        const uint8_t *from = p.pixels.data() + (size_t)y * p.pitch;
        auto *to = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(pixels) + (size_t)y * pitch);
        for (int32_t x = 0; x < p.width; x++) {
            const uint32_t v = (uint32_t)from[2 * x] | (uint32_t)from[2 * x + 1] << 8;
            const uint32_t r = v >> 11, g = (v >> 5) & 0x3F, b = v & 0x1F;
            to[x] = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
        }
    }
    SDL_UnlockTexture(out.texture);
}

} // namespace

void presentfront()
{
    Driver &d = driver();
    Page *front = page(WINDOW_FRONT);
    if (!front || !readytopresent(d.present, *front) || alreadyshown(d.present, *front))
        return;
    upload(d.present, *front);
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
