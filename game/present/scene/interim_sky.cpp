// INTERIM sky: the flat sky only (no sky model, no gradient), the hidden
// page cleared to the sky's top colour and its depth cleared before layer 0
// draws. The
// surroundings' own module replaces this file.
#include "game/present/scene/sceneobjects.h"

#include "engine/blinth/blinth.h"
#include "engine/gfx/displayprofile.h"
#include "engine/pal/pal.h"
#include "game/present/r3d/r3d.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/sceneview.h"

namespace {

// Top colours by time and weather; other weathers keep the last match's.
uint32_t g_topColour;

// The colour to the sky's top colour, and the depth buffer too, as the
// sky-model mode clears it (a stale depth hides whatever moved since).
void drawSky(uint32_t)
{
    BLINTH_window(3);
    BLINTH_clearwindow();
    BLINTH_window(2);
    BLINTH_clearwindow();
}

} // namespace

void SKY_initColours()
{
    const MatchSceneDescription *d = WORLD_sceneDescription();
    static constexpr uint32_t kTop[2][2] = {{0xFF5A94C5u, 0xFF78788Cu}, {0xFF281E46u, 0xFF323250u}};
    int32_t night = d->timeOfDay == 1 ? 1 : 0;
    if (d->weather == 0 || d->weather == 2)
        g_topColour = kTop[night][d->weather == 2 ? 1 : 0];
    uint32_t colour = DISPLAY_issoftware() ? PAL_nearest(g_topColour) : g_topColour;
    R3D_setState(&R3D_getLayer(0)->states, 3, (intptr_t)colour);
}

void SKY_load()
{
    R3D_getLayer(0)->preDraw = drawSky;
}
