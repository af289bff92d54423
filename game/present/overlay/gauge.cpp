// The shot power gauge at the bottom of the screen: the bar while the
// charge builds, red when it is full, held for a while after the kick.
#include "game/present/overlay/overlaydraw.h"

#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/pal/pal.h"
#include "game/match/matchtime.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/tpage/tpage.h"

namespace {

// On each draw of its layer the match's power value goes through GAUGE_step, which latches it and
// counts down the hold. The result is a fill fraction and a full flag, from which the bar's width
// and colour follow.
constexpr uint32_t LAYER_GAUGE = 13;
constexpr int32_t FULL = 65536;
constexpr float HOLD_FRAMES = 128.0f;

struct Gauge {
    uint16_t frameSlot;
    uint32_t charging, full;
    GaugeState state;
};

Gauge g_gauge;

void draw(uint32_t)
{
    float fraction = 0;
    int32_t full = 0;
    if (!GAUGE_step(&g_gauge.state, WORLD_sceneDescription()->powerBar, MATCH_getFramesStepped(), &fraction, &full))
        return;
    float H = (float)DISPLAY_height();
    // The width is cut to whole pixels: half charge gives 58 of 117. The frame's quad starts 7
    // pixels further left and 3 higher.
    OVERLAY_quad(OVERLAY_NOSLOT, 254, H - 55, (float)(int32_t)(fraction * 117), 12, full ? g_gauge.full : g_gauge.charging);
    OVERLAY_quad(g_gauge.frameSlot, 247, H - 58, 128, 18, 0xFFFFFFFFu);
}

} // namespace

// Returns 0 once nothing is left to show, and then leaves both outputs unset.
int32_t GAUGE_step(GaugeState *s, int32_t powerBar, int32_t framesStepped, float *fraction, int32_t *full)
{
    if (powerBar > 0) {
        s->latched = powerBar;
        s->hold = HOLD_FRAMES;
    } else {
        if (s->hold <= 0)
            return 0;
        // Counted in game frames, so the hold does not run down while the match stands still. The
        // call that reaches 0 still shows the bar, and the next one does not.
        s->hold -= (float)framesStepped;
        if (s->hold < 0)
            s->hold = 0;
    }
    *fraction = (float)s->latched / 65536.0f;
    *full = s->latched == FULL;
    return 1;
}

void GAUGE_init()
{
    g_gauge = Gauge{};
    g_gauge.frameSlot = TPAGE_findSlot("shta");
    OVERLAY_hookLayer(LAYER_GAUGE, draw);
    GAUGE_initColours();
}

// Sets the colours alone and leaves the latch and hold untouched.
void GAUGE_initColours()
{
    g_gauge.charging = 0xFF20A900u;
    g_gauge.full = 0xFF810D2Eu;
}
