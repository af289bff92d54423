// The pitch's names and its ground detail: a 10 x 20 grid whose alpha
// follows how large the grass appears (focal length over depth).
#include "game/present/pitch/pitch3d.h"
#include "game/present/pitch/pitchsoft.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/sceneobjects.h"

#include "game/app/resmanifest.h"
#include "engine/gfx/displayprofile.h"

#include <cstdio>

namespace {

// Derives the pitch's resource names from the scene's stadium, weather and time of day, with a
// separate set for the software driver, and works out the detail laid over the grass. The detail
// functions keep no state: the caller's grid is filled once, then focal length and depth give an
// alpha and four corner colours decide whether a cell is drawn.
constexpr float kNearScale = 0.7f, kFullScale = 1.2f;
constexpr int32_t kAlpha = 70;

} // namespace

void PITCH_baseName(int32_t stadium, int32_t weather, int32_t timeOfDay, char *out, size_t size)
{
    // The range test comes before the index, so an unknown weather becomes 'c'. Stadium 7, weather
    // 2 and time 1 give pit07rn.
    char w = weather >= 0 && weather <= 3 ? "chrw"[weather] : 'c';
    char t = timeOfDay >= 0 && timeOfDay <= 1 ? "dn"[timeOfDay] : 'd';
    std::snprintf(out, size, "pit%02d%c%c", stadium, w, t);
}

void WORLD_namePitch()
{
    if (DISPLAY_issoftware()) {
        WORLD_namePitchSoftware();
        return;
    }
    const MatchSceneDescription *d = WORLD_sceneDescription();
    char base[24], name[32];
    PITCH_baseName(d->stadium, d->weather, d->timeOfDay, base, sizeof base);
    static const char *const kSuffixes[3] = {".rav", ".fsh", ".tpl"};
    for (int32_t i = 0; i < 3; i++) {
        std::snprintf(name, sizeof name, "%s%s", base, kSuffixes[i]);
        RES_setname(61 + i, name);
    }
    if (d->weather == 0 && d->timeOfDay == 0) {
        std::snprintf(name, sizeof name, "pits%02dcd.rav", d->stadium);
        RES_setname(71, name);
    }
}

void PITCH_buildGroundDetail(float width, float length, GroundDetailGrid *grid)
{
    float wd = width + 800, ld = length + 800;
    *grid = GroundDetailGrid{};
    for (int32_t r = 0; r < PITCH_DETAILROWS; r++) {
        for (int32_t c = 0; c < PITCH_DETAILCOLUMNS; c++) {
            int32_t i = r * PITCH_DETAILCOLUMNS + c;
            grid->points[i][0] = (float)r * wd / 9 - wd / 2;
            grid->points[i][2] = (float)c * ld / 19 - ld / 2;
            grid->uv[i][0] = (float)r * 13.4f;
            // v scales with ld / wd to keep the texture nearly as dense along the pitch as across
            // it: over a distance of wd, u gains 120.6 and v about 127.3.
            grid->uv[i][1] = (float)c * 134 * ld / (wd * 20);
        }
    }
}

int32_t PITCH_detailAlpha(float focal, float depth)
{
    float s = depth >= 1 ? focal / depth : 0;
    if (s < kNearScale)
        return 0;
    // Rises linearly between the two scales: 0.95, half way, gives about 35.
    if (s <= kFullScale)
        return (int32_t)((s - kNearScale) * (float)kAlpha / (kFullScale - kNearScale));
    return kAlpha;
}

bool PITCH_cellDrawn(const uint32_t colours[4])
{
    // Bit 27 is masked out, so a cell whose four alphas are each 0 or 8 counts as not drawn.
    return ((colours[0] | colours[1] | colours[2] | colours[3]) & 0xF7000000u) != 0;
}
