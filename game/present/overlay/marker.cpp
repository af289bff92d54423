// The two teams' offside-trap and attack markers at the sides of the screen.
#include "game/present/overlay/overlaydraw.h"

#include "engine/blinth/blinth.h"
#include "engine/gfx/display.h"
#include "game/match/trap.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/tpage/tpage.h"

namespace {

// Slot numbers looked up by name in MARKER_init, which has to run before MARKER_draw uses them.
struct Markers {
    uint16_t trap, attack;
};

Markers g_markers;

void drawSlot(uint16_t slot, float x, float y)
{
    const TextureSlot *s = TPAGE_getSlot(slot);
    // The quad takes its size from the slot, so a marker without a slot entry is skipped.
    if (s)
        OVERLAY_quad(slot, x, y, (float)s->width, (float)s->height, 0xFFFFFFFFu);
}

} // namespace

void MARKER_init()
{
    g_markers.trap = TPAGE_findSlot("offs");
    g_markers.attack = TPAGE_findSlot("atak");
}

void MARKER_draw()
{
    BLINTH_setstate(BLINTH_STATE_BLEND, 1);
    for (uint32_t team = 0; team < 2; team++) {
        uint32_t state = PLAYER_getTrapState(team);
        // On a 640-pixel display the second marker starts at 567; a 64-pixel image there ends 9
        // pixels from the edge, matching the left side.
        float x = team == 0 ? 9.0f : (float)(DISPLAY_width() - 73);
        if (state == 1)
            drawSlot(g_markers.trap, x, 140);
        else if (state == 4)
            drawSlot(g_markers.attack, x, 140);
    }
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
}
