// The scene's detail level: the detail table walked up to a level, the AI
// update rate it gives (or the registry's), the driver's adjustments, and the
// viewport.
#include "game/present/scene/worldparts.h"
#include "game/present/world.h"

#include "engine/drv/regquery.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Rows run in table order and a later row overwrites an earlier one with the same index. Entry 2,
// for example, holds 50 at level 0, 60 at level 10 and 110 at level 100.
struct SceneDetailRow {
    uint8_t minLevel;
    uint8_t index;
    uint32_t value;
};

// The walk tests the end mark in index. In minLevel alone it would stop only levels below 255.
constexpr uint8_t ROW_END = 255;

// The walk stops at the first row above the level, so a row placed after
// higher rows (entry 10's level-20 row after the level-30 rows) only applies
// from that higher level.
constexpr SceneDetailRow g_detailTable[] = {
    {0, 1, 3},      {0, 2, 50},     {0, 5, 1},      {0, 8, 1},      {0, 27, 1},      {10, 2, 60},
    {10, 25, 1},    {20, 1, 2},     {20, 2, 70},    {20, 8, 0},     {20, 11, 1},     {20, 14, 1},
    {20, 43, 1},    {30, 3, 1},     {30, 27, 0},    {20, 10, 1},    {40, 2, 80},     {40, 30, 40},
    {40, 31, 40},   {40, 40, 30},   {40, 41, 1},    {40, 44, 1},    {50, 1, 1},      {50, 2, 90},
    {50, 5, 0},     {50, 6, 1},     {50, 16, 1},    {50, 32, 50},   {50, 39, 100},   {60, 17, 1},
    {60, 40, 50},   {70, 2, 100},   {70, 26, 1},    {70, 32, 100},  {80, 30, 80},    {80, 31, 80},
    {80, 35, 100},  {80, 40, 100},  {90, 12, 1},    {90, 29, 50},   {90, 33, 100},   {90, 34, 100},
    {90, 44, 2},    {100, 2, 110},  {100, 13, 1},   {100, 14, 2},   {100, 15, 1},    {100, 29, 100},
    {100, 30, 100}, {100, 31, 100}, {100, 36, 100}, {100, 37, 100}, {100, 38, 100},  {ROW_END, ROW_END, 0},
};

enum : int { W_SOFTWARE = 0, W_MHZ = 1, W_VIDEOKB = 6, W_BOARD = 7, W_CLASS = 8, W_FEATURES = 11 };
constexpr int32_t FEATURE_BLEND = 0x400;
constexpr int32_t BOARD_3DFX = 1;
constexpr int32_t CLASS_NODETAIL = 14;
constexpr uint32_t SHADOW_HARDWARE = 0x40000000u;
constexpr uint32_t SHADOW_SOFTWARE = 254; // the palette's translucent-shadow index
constexpr int32_t REGISTRY_BYTES = 32;

SceneViewSettings g_view;

int32_t profileword(int n)
{
    return DISPLAY_machineprofile()->word[n];
}

// The registry's rate: its first byte as a signed number, or the low byte of
// the integer the text gives.
bool registryrate(int32_t *rate)
{
    char value[REGISTRY_BYTES] = {};
    if (!DRV_regquery("AI Update Rate", value, sizeof value))
        return false;
    char *end = nullptr;
    long number = std::strtol(value, &end, 10);
    // The text counts as an integer only if strtol consumes the whole of it. "2" gives 2, "257"
    // gives its low byte 1, and "200" becomes -56 as a signed byte and is raised to 1. A raw byte
    // 2 is no digit, so it is taken directly. "2x" falls back to the character code 50 and is
    // capped at 3.
    bool integer = value[0] && *end == 0;
    int32_t byte = (int8_t)(integer ? (uint8_t)(number & 0xFF) : (uint8_t)value[0]);
    *rate = byte < 1 ? 1 : byte > 3 ? 3 : byte;
    return true;
}

// Starts from the rate the table walk has just left, so the walk must come first. From a table
// rate of 3, a W_MHZ of 250 keeps 3, 350 gives 2, and 450 gives 1 at level 0 but 2 at higher
// levels.
void airate(int32_t level)
{
    int32_t rate = g_view.detail[DETAIL_AIRATE];
    // A registry rate overrides both the table and the clock speed rules. On failure rate is
    // untouched and still holds the table's value.
    if (registryrate(&rate)) {
        g_view.detail[DETAIL_AIRATE] = rate;
        return;
    }
    int32_t mhz = profileword(W_MHZ);
    if (mhz < 300) {
        if (rate < 2)
            rate = 2;
    } else {
        if (rate > 2)
            rate = 2;
        if (mhz >= 400 && level == 0)
            rate = 1;
    }
    g_view.detail[DETAIL_AIRATE] = rate;
}

// Runs on top of the table, so the plain assignments win at every level: entry 5 goes off although
// a level 0 row sets it, and entries 25 and 26 come on below their own levels.
void hardware()
{
    int32_t *d = g_view.detail;
    d[5] = 0;
    d[25] = 1;
    d[26] = 1;
    int32_t video = profileword(W_VIDEOKB);
    // The two limits build on each other: 3500 sets entry 27 alone, 2048 sets 27 and 8. At 4096 or
    // more both keep what the table gave.
    if (video < 4096)
        d[27] = 1;
    if (video < 3072)
        d[8] = 1;
    if (profileword(W_BOARD) != BOARD_3DFX) {
        d[12] = 0;
        d[7] = 0;
    }
    // This can only take entry 15 away. With the feature bit present and another class, the table
    // still decides, and it sets the entry only from level 100.
    if (!(profileword(W_FEATURES) & FEATURE_BLEND) || profileword(W_CLASS) == CLASS_NODETAIL)
        d[15] = 0;
    // WORLD_setView uses row 1 of both arrays when the scene's timeOfDay is 1, and row 0
    // otherwise.
    const float colour[2][3] = {{1.3f, 1.2f, 1.2f}, {2.5f, 2.5f, 2.5f}};
    const int32_t ambient[2][3] = {{7, 10, 23}, {0, 25, 62}};
    std::memcpy(g_view.lightColour, colour, sizeof colour);
    std::memcpy(g_view.lightAmbient, ambient, sizeof ambient);
    g_view.lightAngles[0] = -0.8f;
    g_view.lightAngles[1] = -0.7f;
    g_view.lightAngles[2] = -0.3f;
    g_view.cutSceneLightAngles[0] = 0.55f;
    g_view.cutSceneLightAngles[1] = -0.8f;
    // The field has two meanings: a 32-bit colour here, a palette index in software(). Code that
    // reads it must know which driver is active.
    g_view.shadowColour = SHADOW_HARDWARE;
    g_view.pixelCentreX = g_view.pixelCentreY = 0.5f;
}

// Only switches entries off; the others keep their table values. The light settings are not
// written here.
void software()
{
    for (int32_t n : {3, 6, 12, 13, 15, 16, 17, 38, 44})
        g_view.detail[n] = 0;
    g_view.shadowColour = SHADOW_SOFTWARE;
    g_view.pixelCentreX = g_view.pixelCentreY = 0.0f;
}

} // namespace

void WORLD_applyDetailTable(int32_t level)
{
    // Clearing first keeps entries of a higher level from surviving a change to a lower one, since
    // the table has few rows that write zero.
    std::memset(g_view.detail, 0, sizeof g_view.detail);
    for (const SceneDetailRow &row : g_detailTable) {
        if (row.index == ROW_END || row.minLevel > level)
            break;
        g_view.detail[row.index] = (int32_t)row.value;
    }
}

SceneViewSettings &WORLD_view()
{
    return g_view;
}

const SceneViewSettings *WORLD_viewSettings()
{
    return &g_view;
}

int32_t WORLD_detail(int32_t n)
{
    // An index out of range reads as 0, the same as an entry that is switched off.
    return n >= 0 && n < SCENE_DETAILS ? g_view.detail[n] : 0;
}

// The order matters: the table rebuilds the whole array, the rate is worked out from it, and the
// driver's adjustments go last because a later table walk would wipe them.
void WORLD_setDetailLevel(int32_t level)
{
    g_view.detailLevel = level;
    WORLD_applyDetailTable(level);
    airate(level);
    if (profileword(W_SOFTWARE))
        software();
    else
        hardware();
}

uint32_t WORLD_getAIUpdateRate()
{
    return (uint32_t)g_view.detail[DETAIL_AIRATE];
}

// The size is copied, not followed, so this has to run again after the display changes size;
// WORLD_openView does so.
void WORLD_setViewSize()
{
    g_view.viewWidth = DISPLAY_width();
    g_view.viewHeight = DISPLAY_height();
    g_view.viewX = g_view.viewY = 0;
    float centre = profileword(W_SOFTWARE) ? 0.0f : 0.5f;
    g_view.pixelCentreX = g_view.pixelCentreY = centre;
}

void WORLD_resetViewport()
{
    // The clear must come first, as the two calls below refill the details, lights and view size
    // it wipes.
    g_view = SceneViewSettings{};
    WORLD_setDetailLevel(100);
    WORLD_setViewSize();
}
