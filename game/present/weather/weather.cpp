// The rain's life in the scene: set up at load from the scene's weather,
// each rendered frame the camera tracked, the drops moved, put back where
// they left the view, and drawn in one line mesh; freed at teardown with
// the palette given back if a flash was showing.
#include "game/present/weather/weatherstate.h"

#include "engine/blinth/blinth.h"
#include "engine/dtex/dtex.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/pal/pal.h"
#include "engine/sys/rand.h"
#include "game/match/matchtime.h"
#include "game/match/shell.h"
#include "game/present/cam.h"
#include "game/present/r3d/r3d.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/scenerandom.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/scene/sceneview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kRain = 2;
// Neither count may exceed WEATHER_DROPS, which sizes the drop, vertex and index arrays.
constexpr int32_t kHardwareDrops = 200, kSoftwareDrops = 100;
constexpr int32_t kCameraJump = 4096;
constexpr int32_t kZoomRespawn = 3; // percent
// With the software driver a vertex's colour field carries this palette index instead of an ARGB
// value.
constexpr uint32_t kDropIndex = 254;
constexpr int32_t kNearColour[3] = {0xAA, 0xC3, 0xBE}, kFarColour[3] = {0x64, 0x91, 0xFF};
// The first entry is for a near drop, the second for one at the far limit. Each line is fainter at
// its top than at its bottom.
constexpr int32_t kTopAlpha[2] = {100, 60}, kBottomAlpha[2] = {150, 140};

WeatherState g_weather;
// Two vertices a drop. Both index widths are filled at init, and submit picks the one the driver
// reports.
BlinthVertex g_vertices[2 * WEATHER_DROPS];
uint16_t g_index16[2 * WEATHER_DROPS];
uint32_t g_index32[2 * WEATHER_DROPS];

void rememberCamera(WeatherState &s)
{
    int32_t position[3], extra = 0;
    CAM_getView(position, &s.heading, &s.pitch, &s.fov, &extra);
    s.camera = CAM_getCurrent();
    s.userCamera = CAM_getUserCamera();
}

void lightningPeriod(WeatherLightning &l)
{
    // The roll is 0 to 99: 0 to 10 gives period 500, 11 to 60 gives 2000, and the remaining 39
    // values give 0, no lightning at all.
    uint32_t roll = RAND_next() % 100;
    l.period = roll <= 10 ? 500 : roll <= 60 ? 2000 : 0;
    l.phase = -1;
    l.counter = 0;
    // A period of 0 must not reach the remainder, which would divide by zero.
    if (l.period)
        l.next = (int32_t)(RAND_next() % (uint32_t)l.period);
}

// A camera cut or a jump of either angle puts every drop back next frame.
void cameraJump(WeatherState &s)
{
    // The old values are copied out first because rememberCamera overwrites them.
    int32_t heading = s.heading, pitch = s.pitch, fov = s.fov, camera = s.camera, user = s.userCamera;
    rememberCamera(s);
    if (std::abs(s.heading - heading) > kCameraJump || std::abs(s.pitch - pitch) > kCameraJump ||
        s.camera != camera || s.userCamera != user)
        s.respawnAll = true;
    // Old minus new, so a widening view is negative: 60 to 70 gives -10.
    s.fovChange = fov - s.fov;
}

int32_t lerp(int32_t from, int32_t to, float t)
{
    return (int32_t)((float)from + (float)(to - from) * t);
}

// Packs alpha, red, green and blue from the top byte down. With the top alphas, t 0 gives
// 0x64AAC3BE and t 1 gives 0x3C6491FF.
uint32_t colourAt(float t, const int32_t (&alpha)[2])
{
    uint32_t c = (uint32_t)lerp(alpha[0], alpha[1], t) << 24;
    for (int k = 0; k < 3; k++)
        c |= (uint32_t)lerp(kNearColour[k], kFarColour[k], t) << (16 - 8 * k);
    return c;
}

void submit(int32_t lines)
{
    if (lines <= 0)
        return;
    const void *indexes = BLINTH_getstate(BLINTH_STATE_INDEXWIDTH) == 2 ? (const void *)g_index16 : g_index32;
    BLINTH_drawlinemesh(lines, g_vertices, indexes);
}

void draw(const WeatherState &s)
{
    if (s.tableBuilt)
        PAL_setremap(s.shadowTable);
    // Whole line lengths in pixels, halved below. On hardware t 0.5 gives a length of 10, so the
    // line reaches 5 above and 5 below the drop's point.
    float nearLength = s.software ? 7.5f : 15.0f, farLength = s.software ? 2.5f : 5.0f;
    float width = (float)DISPLAY_width(), height = (float)DISPLAY_height();
    int32_t lines = 0;
    for (int32_t i = 0; i < s.dropCount; i++) {
        const RainDrop &d = s.drops[i];
        float distance = d.screen[2] * WEATHER_DEPTHSCALE;
        // Without a positive far limit the drop takes the far look, which also avoids dividing by
        // zero.
        float t = s.far2 > 0 ? std::min(1.0f, distance / s.far2) : 1.0f;
        float half = ((farLength - nearLength) * t + nearLength) / 2;
        float x = d.screen[0], y = d.screen[1];
        // The whole line has to fit on the display. Written as a negated test, it also rejects
        // coordinates that are not numbers.
        if (!(x > 0 && x < width && y > half && y < height - half))
            continue;
        BlinthVertex *v = &g_vertices[2 * lines];
        float w = d.screen[2] != 0 ? 1.0f / d.screen[2] : 1.0f;
        v[0] = BlinthVertex{x, y - half, d.screen[2], w, s.software ? kDropIndex : colourAt(t, kTopAlpha), 0, 0, 0};
        v[1] = BlinthVertex{x, y + half, d.screen[2], w, s.software ? kDropIndex : colourAt(t, kBottomAlpha), 0, 0, 0};
        // Advances for kept drops only, so their vertices stay packed at the front, as the plain
        // ascending indexes require.
        lines++;
    }
    submit(lines);
    // Wide displays get the same lines again one pixel to the right, making them two pixels wide.
    // The shifted vertices are rebuilt on the next draw.
    if (s.doubleWidth) {
        for (int32_t k = 0; k < 2 * lines; k++)
            g_vertices[k].x += 1.0f;
        submit(lines);
    }
    PAL_clearremap();
}

} // namespace

namespace weather {

WeatherState &state()
{
    return g_weather;
}

// Refreshes the screen place from the world position. WEATHER_classify and draw read only the
// screen place, so this must follow any move or respawn.
void project(int32_t i)
{
    RainDrop &d = g_weather.drops[i];
    R3D_transformProject(0, 1, d.position, d.screen);
}

} // namespace weather

const WeatherState &WEATHER_state()
{
    return g_weather;
}

void WEATHER_init()
{
    WeatherState &s = g_weather;
    s = WeatherState{};
    // Set before the early return because WEATHER_free looks at the phase even in a scene without
    // rain; 0 would make it hand over a palette that was never saved.
    s.lightning.phase = -1;
    if (WORLD_sceneDescription()->weather != kRain)
        return;
    s.rain = true;
    s.software = DISPLAY_issoftware() != 0;
    s.dropCount = s.software ? kSoftwareDrops : kHardwareDrops;
    if (s.software)
        lightningPeriod(s.lightning);
    for (int32_t i = 0; i < 2 * WEATHER_DROPS; i++) {
        g_vertices[i] = BlinthVertex{};
        g_index16[i] = (uint16_t)i;
        g_index32[i] = (uint32_t)i;
    }
    // Drops get their first places in the first WEATHER_update. Remembering the camera now keeps
    // that update from seeing a jump from zeros, and tracking now gives it real corners and ground
    // distances as last frame's values.
    s.respawnAll = true;
    rememberCamera(s);
    WEATHER_track();
    s.doubleWidth = DISPLAY_width() >= 1024;
}

void WEATHER_update()
{
    WeatherState &s = g_weather;
    if (!s.rain)
        return;
    // Lightning advances only while the match is live; the rain itself does not depend on that.
    if (s.software && s.lightning.period && MATCH_isLive())
        WEATHER_lightningStep();
    if (s.software && !s.tableBuilt) {
        PAL_buildfadetable(1.3f, 0.0f, s.shadowTable);
        s.tableBuilt = true;
    }
    // The frame delta is 16.16 fixed point: 65536 is one frame, 32768 half a frame.
    float step = (float)MATCH_getFrameDelta() / 65536.0f;
    // Last frame's corners are projected through the current camera before WEATHER_track replaces
    // them. In the other order they would land on the view's own corners and show no movement.
    for (int k = 0; k < 2; k++)
        R3D_transformProject(0, 1, s.corners[k], s.cornersNow[k]);
    WEATHER_track();
    if (s.respawnAll) {
        s.respawnAll = false;
        for (int32_t i = 0; i < s.dropCount; i++)
            WEATHER_spawnDrop(i, WEATHER_ANYWHERE);
    }
    // A respawn asked for here waits for the next update, as the check above has passed, but
    // fovChange is used by the loop below.
    cameraJump(s);
    BLINTH_setstate(BLINTH_STATE_BLEND, 2);
    BLINTH_setstate(41, 2);
    BLINTH_setstate(BLINTH_STATE_CULL, 0);
    DTEX_settexture(0);
    WEATHER_fall(step);
    // Drops still inside are left alone. With a widening view each has a 3 in 100 chance of being
    // treated as too far, which makes WEATHER_spawnDrop choose a random edge.
    for (int32_t i = 0; i < s.dropCount; i++) {
        weather::project(i);
        int32_t c = WEATHER_classify(s.drops[i]);
        // A widening view thins the rain inside it: a few drops move out
        // to the edges it uncovers.
        if (c == WEATHER_INSIDE && s.fovChange < 0 && WORLD_random() % 100 < kZoomRespawn)
            c = WEATHER_TOOFAR;
        else if (c == WEATHER_INSIDE)
            continue;
        WEATHER_spawnDrop(i, c);
        // The respawn changed only the world position, so without this the drop would be drawn at
        // its old screen place.
        weather::project(i);
    }
    draw(s);
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
    BLINTH_setstate(41, 0);
}

void WEATHER_fall(float step)
{
    WeatherState &s = g_weather;
    // With no time passed nothing moves, and no drop is respawned.
    if (step == 0)
        return;
    for (int32_t i = 0; i < s.dropCount; i++) {
        RainDrop &d = s.drops[i];
        // Speed is per frame: 15 with a step of 0.5 lowers the drop by 7.5. Height 0 is the
        // ground.
        d.position[1] -= step * d.speed;
        if (d.position[1] <= 0)
            WEATHER_spawnDrop(i, WEATHER_ANYWHERE);
    }
}

void WEATHER_free()
{
    WeatherState &s = g_weather;
    // A phase of 0 or more means a sequence is under way, and its first step has already filled
    // the saved palette.
    if (s.lightning.phase >= 0)
        BLINTH_setstate(BLINTH_STATE_PALETTE, (intptr_t)s.lightning.saved);
    s.tableBuilt = false;
    s.rain = false;
}
