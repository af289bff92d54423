// The black screen fade around stoppages: a full-display quad of growing or
// shrinking alpha, or in an 8-bit mode the palette itself blended toward
// black. A finished fade-out keeps the screen black.
#include "game/present/scene/worldparts.h"

#include "engine/blinth/blinth.h"
#include "engine/gfx/display.h"
#include "engine/gfx/palette.h"
#include "engine/pal/pal.h"
#include "engine/dtex/dtex.h"
#include "game/match/event.h"
#include "game/match/matchtime.h"

#include <cstring>

namespace {

constexpr uint32_t EVENT_FADEOUT = 118, EVENT_FADEIN = 119;
constexpr int32_t FADE_PAYLOAD = 4;
constexpr int32_t IGNORED_EVENTS = 2;

SceneFade g_fade;

// A zero duration counts as finished, which also avoids dividing by zero. WORLD_fadeDraw caps
// elapsed at duration, so the result stays within 0 to 1.
float progress()
{
    return g_fade.duration == 0 ? 1.0f : (float)g_fade.elapsed / (float)g_fade.duration;
}

void drawquad()
{
    // At 30 of 60 frames a fade-out has alpha 127. A fade-in runs the other way, from 255 down to
    // 0.
    int32_t alpha = (int32_t)(progress() * 255.0f);
    if (!g_fade.toBlack)
        alpha = g_fade.duration == 0 ? 0 : (int32_t)(255.0f - progress() * 255.0f);
    uint32_t black = (uint32_t)alpha << 24;
    const uint32_t colours[4] = {black, black, black, black};
    BLINTH_setstate(BLINTH_STATE_BLEND, 2);
    BLINTH_setstate(56, 0);
    // The whole display: nothing to clip.
    const float w = (float)DISPLAY_width(), h = (float)DISPLAY_height();
    BlinthVertex v[4] = {{0, 0, 0, 1, colours[0], 0, 0, 0},
                         {w, 0, 0, 1, colours[1], 0, 1, 0},
                         {w, h, 0, 1, colours[2], 0, 1, 1},
                         {0, h, 0, 1, colours[3], 0, 0, 1}};
    DTEX_settexture(0);
    // At alpha 0 the quad would change nothing, so only the state calls run.
    if (alpha != 0)
        BLINTH_drawquad(&v[0], &v[1], &v[2], &v[3]);
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
}

// The driver keeps the address, not the colours, and reads them again each
// time it shows a page: the blend lives as long as the fade state.
void drawpalette()
{
    WORLD_blendPalette(g_fade.fromPalette, g_fade.toPalette, progress(), g_fade.shownPalette);
    BLINTH_setstate(BLINTH_STATE_PALETTE, (intptr_t)g_fade.shownPalette);
}

} // namespace

// All four bytes of an entry are blended alike. The difference is taken as a signed int, so
// falling values work: 200 toward 0 at t 0.25 gives 150. Each byte depends only on the same byte
// of the inputs, so out may be one of them.
void WORLD_blendPalette(const uint32_t from[256], const uint32_t to[256], float t, uint32_t out[256])
{
    auto *a = reinterpret_cast<const uint8_t *>(from);
    auto *b = reinterpret_cast<const uint8_t *>(to);
    auto *c = reinterpret_cast<uint8_t *>(out);
    for (size_t i = 0; i < 256 * sizeof(uint32_t); i++)
        c[i] = (uint8_t)(int32_t)((float)a[i] + (float)(b[i] - a[i]) * t);
}

const SceneFade &WORLD_fadeState()
{
    return g_fade;
}

void WORLD_fadeInit()
{
    g_fade = SceneFade{};
    g_fade.paletteMode = DISPLAY_bits() == 8 ? 1 : 0;
    // With done set and toBlack clear, WORLD_fadeDraw draws nothing until an event is accepted.
    g_fade.done = 1;
    g_fade.ignoreCount = IGNORED_EVENTS;
    EVENT_register(EVENT_FADEOUT, FADE_PAYLOAD, WORLD_fadeEvent);
    EVENT_register(EVENT_FADEIN, FADE_PAYLOAD, WORLD_fadeEvent);
}

int32_t WORLD_fadeEvent(uint32_t event, void *payload)
{
    // Fade-outs and fade-ins use up the same counter, and an ignored event leaves the fade state
    // otherwise unchanged.
    if (g_fade.ignoreCount > 0) {
        g_fade.ignoreCount--;
        return 0;
    }
    int32_t duration;
    std::memcpy(&duration, payload, sizeof duration);
    g_fade.elapsed = 0;
    // A negative duration becomes 0, so the next draw already shows the end of the fade.
    g_fade.duration = duration < 0 ? 0 : duration;
    g_fade.done = 0;
    // The palette in use is the picture's end of the blend: the target when fading in, the start
    // when fading out. Black takes the other end.
    uint32_t *current = event == EVENT_FADEIN ? g_fade.toPalette : g_fade.fromPalette;
    uint32_t *black = event == EVENT_FADEIN ? g_fade.fromPalette : g_fade.toPalette;
    if (g_fade.paletteMode) {
        PAL_getentries32(0, 256, current);
        std::memset(black, 0, sizeof g_fade.toPalette);
    }
    g_fade.toBlack = event == EVENT_FADEIN ? 0 : 1;
    return 0;
}

// Draws first and advances afterwards, so the end value is shown once before done is set. With
// duration 2 and one step a call, the draws show 0, 1/2 and 1, and the third call finishes.
void WORLD_fadeDraw()
{
    if (!g_fade.done || g_fade.toBlack) {
        if (g_fade.paletteMode)
            drawpalette();
        else
            drawquad();
    }
    if (g_fade.elapsed >= g_fade.duration)
        g_fade.done = 1;
    // The sum is 64-bit so that it cannot overflow before the cap. A call with no steps done holds
    // the fade where it is.
    int64_t elapsed = (int64_t)g_fade.elapsed + MATCH_getStepsDone();
    g_fade.elapsed = elapsed > g_fade.duration ? g_fade.duration : (int32_t)elapsed;
}

// Both flags have to change, because WORLD_fadeDraw keeps drawing while either done is 0 or
// toBlack is 1. This is also how a held black screen is released.
void WORLD_fadeReset()
{
    g_fade.done = 1;
    g_fade.toBlack = 0;
    PAL_upload();
}
