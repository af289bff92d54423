// The radar: a small map of the pitch in the top-right corner with a dot
// for every person on it and one for the ball.
#include "game/present/overlay/overlaydraw.h"

#include "engine/blinth/blinth.h"
#include "engine/gfx/display.h"
#include "game/match/pitch.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/tpage/tpage.h"
#include "game/present/y3d/y3d.h"

namespace {

struct Radar {
    uint16_t slot;
};

Radar g_radar;

void rect(float out[4])
{
    const TextureSlot *s = TPAGE_getSlot(g_radar.slot);
    // Without a slot both sizes become 0, which makes RADAR_draw leave out the whole radar.
    float w = s ? (float)s->width : 0, h = s ? (float)s->height : 0;
    out[0] = (float)DISPLAY_width() - w - 5, out[1] = 5, out[2] = w, out[3] = h;
}

void dot(const float r[4], const PitchGeometry *g, float x, float z, uint32_t colour)
{
    float dx = 0, dy = 0;
    RADAR_dotAt(x, z, (float)g->halfWidth, (float)g->halfLength, r, &dx, &dy);
    Y3D_drawRect(dx, dy, 0.0005f, 5, 5, colour);
}

} // namespace

// Length runs left to right, and x is turned over to run down the map. With halfLength 1000 and a
// rectangle 100 wide at 500, z = -1000 gives 500, z = 0 gives 550 and z = 1000 gives 600; x =
// halfWidth lands on the top edge.
void RADAR_dotAt(float x, float z, float halfWidth, float halfLength, const float r[4], float *dotX, float *dotY)
{
    *dotX = r[0] + (z + halfLength) * r[2] / (2 * halfLength);
    *dotY = r[1] + (halfWidth - x) * r[3] / (2 * halfWidth);
}

void RADAR_init()
{
    g_radar.slot = TPAGE_findSlot("rpit");
}

void RADAR_draw()
{
    const MatchSceneDescription *scene = WORLD_sceneDescription();
    const PitchGeometry *g = PITCH_get();
    // The half sizes are divisors in RADAR_dotAt, so both must be above 0.
    if (!scene->indicatorsShown || !g || g->halfWidth <= 0 || g->halfLength <= 0)
        return;
    float r[4];
    rect(r);
    if (r[2] <= 0 || r[3] <= 0)
        return;
    BLINTH_setstate(BLINTH_STATE_BLEND, 2);
    OVERLAY_quad(g_radar.slot, r[0], r[1], r[2], r[3], 0xFFFFFFFFu);
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
    // Dots are clipped to the map, so a person beyond the pitch's edge does not spill over the
    // rest of the screen.
    BLINTH_clip((int32_t)r[0], (int32_t)r[1], (int32_t)(r[0] + r[2]), (int32_t)(r[1] + r[3]));
    for (int32_t k = 0; k < scene->personCount && k < SCENE_PERSONS; k++) {
        const ScenePerson &p = scene->persons[k];
        // The group indexes the dot colours; entry 3 is the ball's, hence the limit.
        if (p.visible && p.group >= 0 && p.group < 3)
            dot(r, g, p.position[0], p.position[2], scene->radarColours[p.group]);
    }
    dot(r, g, scene->ballPosition[0], scene->ballPosition[2], scene->radarColours[3]);
    // Opens the clip to the whole display again for whatever is drawn next.
    BLINTH_clip(0, 0, DISPLAY_width(), DISPLAY_height());
}
