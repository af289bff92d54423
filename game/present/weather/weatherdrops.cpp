// The raindrops' places: ground distances that bound how far a drop may be
// for each screen row, spawning where the camera has just uncovered the
// view, and the classes that say where a drop left it.
#include "game/present/weather/weather.h"

#include "game/present/r3d/r3d.h"
#include "game/present/scene/scenerandom.h"
#include "game/present/scene/sceneview.h"
#include "game/present/scene/worldparts.h"
#include "game/present/weather/weatherstate.h"

#include <algorithm>

namespace {

// Pixels a drop may stray past the view before it counts as gone, so one hovering at the border is
// not respawned at once.
constexpr float kEdge = 10.0f;

struct Strip {
    int32_t left, top, width, height;
};

// The strip a drop that left by the edge comes back in: the part of the
// view last frame's corner no longer covers, else the whole view.
Strip stripFor(int32_t code, int32_t w, int32_t h)
{
    const WeatherState &s = WEATHER_state();
    const float *topLeft = s.cornersNow[0], *bottomRight = s.cornersNow[1];
    // Used when the corner shows no uncovered strip on that side, and for codes that name no edge.
    Strip all = {0, 0, w, h};
    switch (code) {
    case WEATHER_BOTTOM:
        // A drop lost at the bottom returns at the top: if last frame's top edge now lies at y 40,
        // the strip is rows 0 to 40. The right edge works alike with x.
        return topLeft[1] > 1 ? Strip{0, 0, w, (int32_t)topLeft[1]} : all;
    case WEATHER_RIGHT:
        return topLeft[0] > 1 ? Strip{0, 0, (int32_t)topLeft[0], h} : all;
    case WEATHER_TOP:
        // The mirror case: last frame's bottom edge now at 440 in a view 480 high gives a strip 40
        // high starting at 440.
        return bottomRight[1] < (float)h ? Strip{0, (int32_t)bottomRight[1], w, h - (int32_t)bottomRight[1]} : all;
    case WEATHER_LEFT:
        return bottomRight[0] < (float)w ? Strip{(int32_t)bottomRight[0], 0, w - (int32_t)bottomRight[0], h} : all;
    default:
        return all;
    }
}

// A scene distance as the view depth R3D_unproject takes.
float viewDepth(float distance)
{
    // Linear between the planes: distance 0 is nearZ, 16000 is farZ and 4000 lies a quarter of the
    // way.
    const RenderProjection *p = R3D_projection();
    return distance / WEATHER_DEPTHSCALE * (p->farZ - p->nearZ) + p->nearZ;
}

int32_t modulo(int32_t q, int32_t n)
{
    // An empty range gives 0 instead of dividing by zero.
    return n > 0 ? q % n : 0;
}

} // namespace

float WEATHER_groundDistance(float x, float y)
{
    float gx, gz;
    if (!R3D_pickGround(0, x, y, &gx, &gz))
        return WEATHER_FAR;
    // The picked point lies at height 0; projecting it gives its depth on the same scale as the
    // drops'.
    float at[3] = {gx, 0, gz}, out[3];
    R3D_transformProject(0, 1, at, out);
    float d = out[2] * WEATHER_DEPTHSCALE;
    return d > WEATHER_FAR ? WEATHER_FAR : d;
}

float WEATHER_farLimit(float a, float b, float y)
{
    // Keeps the division below valid for a view of no height.
    int32_t h = std::max(WORLD_viewSettings()->viewHeight, 1);
    // A straight line through b at the bottom row and a at the middle, extended to the top. With a
    // 1000, b 400 and height 480, row 480 gives 400, row 240 gives 1000 and row 0 gives 1600.
    return std::min(WEATHER_FAR, 2 * a - b + (float)(int32_t)(2 * (b - a) / (float)h * (float)(int32_t)y));
}

void WEATHER_track()
{
    WeatherState &s = weather::state();
    const SceneViewSettings *v = WORLD_viewSettings();
    float nearZ = R3D_projection()->nearZ;
    R3D_unproject(0, 0, 0, nearZ, &s.corners[0][0], &s.corners[0][1], &s.corners[0][2]);
    R3D_unproject(0, (float)v->viewWidth, (float)v->viewHeight, nearZ, &s.corners[1][0], &s.corners[1][1],
                  &s.corners[1][2]);
    // Kept before a and b are replaced, because WEATHER_classify judges drops by the previous
    // limits.
    s.lastA = s.a;
    s.lastB = s.b;
    s.a = WEATHER_groundDistance((float)v->viewWidth / 2, (float)v->viewHeight / 2);
    s.b = WEATHER_groundDistance((float)v->viewWidth / 2, (float)v->viewHeight);
    // The same value as WEATHER_farLimit at row 0; draw scales drop length and colour by it.
    s.far2 = std::min(WEATHER_FAR, 2 * s.a - s.b);
}

void WEATHER_spawnDrop(int32_t i, int32_t code)
{
    WeatherState &s = weather::state();
    const SceneViewSettings *v = WORLD_viewSettings();
    // No single edge belongs to a drop that is too far, so one of the four is drawn at random and
    // its strip used.
    if (code == WEATHER_TOOFAR) {
        static constexpr int32_t kEdges[4] = {WEATHER_BOTTOM, WEATHER_TOP, WEATHER_RIGHT, WEATHER_LEFT};
        code = kEdges[WORLD_random() & 3];
    }
    Strip strip = stripFor(code, v->viewWidth, v->viewHeight);
    // The added 1 lets the strip's far border be chosen too.
    float x = (float)(v->viewX + strip.left + modulo(WORLD_random(), strip.width + 1));
    float y = (float)(v->viewY + strip.top + modulo(WORLD_random(), strip.height + 1));
    float farthest = WEATHER_farLimit(s.a, s.b, y), nearest = WEATHER_NEAR;
    // A negative depth means last frame's near plane now lies in front of the current one. The
    // drop then goes beyond the far limit by that amount: depth -0.01 and limit 2000 give 2160,
    // and the random spread below is skipped.
    if (code == WEATHER_TOONEAR && s.cornersNow[0][2] < 0)
        nearest = farthest - s.cornersNow[0][2] * WEATHER_DEPTHSCALE;
    float distance = nearest;
    // With limits 100 and 1600 the distance falls in 100 to 1599. A gap under 1 truncates to 0,
    // and modulo then leaves the nearest distance.
    if (farthest > nearest)
        distance = nearest + (float)modulo(WORLD_random(), (int32_t)(farthest - nearest));
    RainDrop &d = s.drops[i];
    // Only the world position is set; the caller must project the drop before its screen place is
    // read.
    R3D_unproject(0, x, y, viewDepth(distance), &d.position[0], &d.position[1], &d.position[2]);
    d.speed = 15.0f;
    d.word = 0;
}

int32_t WEATHER_classify(const RainDrop &d)
{
    const WeatherState &s = WEATHER_state();
    const SceneViewSettings *v = WORLD_viewSettings();
    float distance = d.screen[2] * WEATHER_DEPTHSCALE, x = d.screen[0], y = d.screen[1];
    // Depth is tested before the edges, so a drop both too far and off to the left counts as too
    // far.
    if (distance > WEATHER_farLimit(s.lastA, s.lastB, y))
        return WEATHER_TOOFAR;
    if (distance < WEATHER_NEAR)
        return WEATHER_TOONEAR;
    // With viewX 0, x -10 is still inside and -11 is out. Left is tested before top, so a drop
    // past that corner counts as left.
    if (x < (float)v->viewX - kEdge)
        return WEATHER_LEFT;
    if (y < (float)v->viewY - kEdge)
        return WEATHER_TOP;
    if (y > (float)(v->viewY + v->viewHeight) + kEdge)
        return WEATHER_BOTTOM;
    if (x > (float)(v->viewX + v->viewWidth) + kEdge)
        return WEATHER_RIGHT;
    return WEATHER_INSIDE;
}
