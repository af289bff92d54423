// "rparms.txt" and the record it gives this match, and the texture tint.
#include "game/present/scene/renderparams.h"

#include "engine/pal/pal.h"
#include "game/app/resmanifest.h"
#include "game/present/scene/scenedesc.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns manifest entry 117 into a table of render values and copies out the record for this match,
// and separately recolours textures for the season. Both halves read the scene description, so it
// must be filled before WORLD_loadRenderParams and WORLD_initTextureTint run. What they choose
// stays in g_params, where the getters and the tint functions find it until the next load or init.
constexpr int32_t RPARMS_RECORD = 117;
constexpr int32_t MODE_STRONG = 1, MODE_LIGHT = 2;

struct RenderParamsState {
    RenderParams table[RENDER_RECORDS];
    RenderParams active;
    int32_t time;   // kept from match to match when the scene's time is neither day nor night
    int32_t record;
    uint32_t tint;
};
RenderParamsState g_params;

int32_t clampbyte(float component)
{
    float scaled = component * 255.0f;
    // Written as a negated test so that NaN also gives 0; it must not reach the integer
    // conversion.
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 255.0f ? 255 : (int32_t)scaled;
}

} // namespace

RenderParamsCount WORLD_parseRenderParams(const char *text, uint32_t size, RenderParams *table)
{
    RenderParamsCount count{0, 0};
    if (!text)
        return count;
    RenderTextCursor in{text, text + size};
    RenderGroup g;
    while (RENDER_readGroup(&in, &g)) {
        count.groups++;
        // A skipped group still counts as read; the test keeps negative indices out of the table.
        if (g.weather < 0 || g.time < 0 || g.position < 0 || !g.valid)
            continue;
        // A repeated group overwrites the earlier value, and both count as stored.
        table[g.weather * RENDER_TIMES + g.time].value[g.position] = g.value;
        count.stored++;
    }
    return count;
}

void WORLD_loadRenderParams()
{
    // Values the text does not give then read as 0, not as those of an earlier load.
    std::memset(g_params.table, 0, sizeof g_params.table);
    const ResRecord *record = RES_record(RPARMS_RECORD);
    const void *text = RES_data(RPARMS_RECORD);
    if (record && text)
        WORLD_parseRenderParams(static_cast<const char *>(text), record->size, g_params.table);
    const MatchSceneDescription *scene = WORLD_sceneDescription();
    if (scene->timeOfDay == 0)
        g_params.time = 0;
    else if (scene->timeOfDay == 1)
        g_params.time = 2;
    // A weather past the table's four would read past its records.
    int32_t weather = scene->weather >= 0 && scene->weather < RENDER_WEATHERS ? scene->weather : 0;
    // Night rain, weather 2 and time 2, picks record 2 * 3 + 2 = 8.
    g_params.record = weather * RENDER_TIMES + g_params.time;
    g_params.active = g_params.table[g_params.record];
}

const RenderParams *WORLD_getRenderParams()
{
    return &g_params.active;
}

int32_t WORLD_getRenderParamsRecord()
{
    return g_params.record;
}

void WORLD_initTextureTint()
{
    int32_t stage = WORLD_sceneDescription()->seasonStage;
    g_params.tint = stage == 4 || stage == 5 ? MODE_STRONG : stage == 2 || stage == 3 ? MODE_LIGHT : 0;
}

uint32_t WORLD_getTextureTint()
{
    return g_params.tint;
}

uint32_t WORLD_tintColour(uint32_t argb)
{
    if (g_params.tint == 0 || argb < 256)
        return argb;
    int32_t hue, saturation, value;
    PAL_rgbtohsv((int32_t)(argb >> 16 & 255), (int32_t)(argb >> 8 & 255), (int32_t)(argb & 255), &hue, &saturation,
                 &value);
    if (g_params.tint == MODE_STRONG) {
        // The conversion drops the fraction: 55 becomes 31 here and 16 in the light mode, which
        // keeps the hue.
        saturation = (int32_t)(saturation * 0.58);
        value = std::max(value - 10, 0);
        hue = 22;
    } else {
        saturation = (int32_t)(saturation * 0.3);
        value = std::max(value - 5, 0);
    }
    int32_t red, green, blue;
    PAL_hsvtorgb(hue, saturation, value, &red, &green, &blue);
    return (argb & 0xFF000000u) | (uint32_t)red << 16 | (uint32_t)green << 8 | (uint32_t)blue;
}

void WORLD_tintFloatColour(float red, float green, float blue, float *outRed, float *outGreen, float *outBlue)
{
    if (g_params.tint == 0) {
        *outRed = red;
        *outGreen = green;
        *outBlue = blue;
        return;
    }
    // The full alpha keeps dark blues off the palette path: blue 200 alone would be below 256 and
    // come back untinted.
    uint32_t argb = 0xFF000000u | (uint32_t)clampbyte(red) << 16 | (uint32_t)clampbyte(green) << 8 |
                    (uint32_t)clampbyte(blue);
    uint32_t tinted = WORLD_tintColour(argb);
    *outRed = (float)(tinted >> 16 & 255) / 255.0f;
    *outGreen = (float)(tinted >> 8 & 255) / 255.0f;
    *outBlue = (float)(tinted & 255) / 255.0f;
}
