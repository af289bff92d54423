// Render parameters and the texture tint: groups of five tokens read in any
// case, groups that name nothing or carry a bad value skipped, the record of
// the match's weather and time chosen, and colours tinted through HSV.
#include "game/present/scene/renderparams.h"

#include "game/app/resmanifest.h"
#include "game/present/scene/scenedesc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
    RenderParamsCount count;
    std::vector<RenderParams> table;
};

Parsed parse(const std::string &text)
{
    Parsed p{{}, std::vector<RenderParams>(RENDER_RECORDS, RenderParams{})};
    // A buffer of the text's own size: nothing past it is read.
    std::vector<char> bytes(text.begin(), text.end());
    p.count = WORLD_parseRenderParams(bytes.data(), (uint32_t)bytes.size(), p.table.data());
    return p;
}

TEST(RenderParams, GroupsOfFiveTokensFillTheirRecords)
{
    struct Case {
        const char *what;
        std::string text;
        int32_t groups, stored;
        int32_t record, position;
        uint32_t value;
    } cases[] = {
        {"names in any case", "RAIN Night pitch NLINESARGB ff808080", 1, 1, 8, 29, 0xFF808080u},
        {"a 0x prefix, tabs and line ends", "clear\tday\r\nsky argbmiddle 0x12345678\n", 1, 1, 0, 62, 0x12345678u},
        {"the sky's rows fill their own positions", "snow dusk sky argbbottom 7", 1, 1, 10, 60, 7},
        {"a later group overwrites", "hot day ball fog:mode 1 hot day ball fog:mode 2", 2, 2, 3, 15, 2},
        {"an unknown weather skips its five", "fog day ball fog:mode 1 hot day ball fog:mode 3", 2, 1, 3, 15, 3},
        {"an unknown key", "hot day ball fog:colour 1", 1, 0, 3, 15, 0},
        {"a key of another object", "hot day net fog:modes 1", 1, 0, 3, 46, 0},
        {"a value not all hex", "hot day net fog:mode 12g4", 1, 0, 3, 46, 0},
        {"a value over 32 bits", "hot day net fog:mode 1FFFFFFFF", 1, 0, 3, 46, 0},
        {"a bare 0x", "hot day net fog:mode 0x", 1, 0, 3, 46, 0},
        {"a text ending inside a group", "hot day net fog:mode 1 hot day net", 1, 1, 3, 46, 1},
        {"an empty text", "", 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Parsed p = parse(c.text);
        EXPECT_EQ(p.count.groups, c.groups) << c.what;
        EXPECT_EQ(p.count.stored, c.stored) << c.what;
        EXPECT_EQ(p.table[c.record].value[c.position], c.value) << c.what;
    }
}

TEST(RenderParams, TheMatchsWeatherAndTimeChooseTheRecord)
{
    RES_init(); // no text loaded: the records stay 0
    MatchSceneDescription *scene = WORLD_sceneDescription();
    struct Case {
        int32_t weather, time, record;
    } cases[] = {
        {2, 1, 8},  // rain at night
        {0, 0, 0},  {3, 0, 9}, {1, 1, 5},
        {1, 7, 5},  // another scene time keeps the previous index (night)
        {9, 0, 0},  // a weather past the table reads the first
        {-1, 1, 2},
    };
    for (const Case &c : cases) {
        scene->weather = c.weather;
        scene->timeOfDay = c.time;
        WORLD_loadRenderParams();
        EXPECT_EQ(WORLD_getRenderParamsRecord(), c.record) << c.weather << " " << c.time;
    }
    EXPECT_EQ(WORLD_getRenderParams()->value[RENDER_NEARLINES], 0u);
    scene->weather = 0;
    scene->timeOfDay = 0;
    RES_unloadall();
}

TEST(RenderParams, TheTintFollowsTheSeasonAndShiftsThroughHsv)
{
    MatchSceneDescription *scene = WORLD_sceneDescription();
    const uint32_t modes[] = {0, 0, 2, 2, 1, 1, 0, 0};
    for (int32_t stage = 0; stage < 8; stage++) {
        scene->seasonStage = stage == 7 ? -1 : stage;
        WORLD_initTextureTint();
        EXPECT_EQ(WORLD_getTextureTint(), modes[stage]) << stage;
    }
    struct Case {
        int32_t stage;
        uint32_t in, out;
    } cases[] = {
        {4, 0xFFFF0000u, 0xFFF5B167u}, // hue 22, saturation 147, value 245
        {2, 0xFFFF0000u, 0xFFFAAFAEu}, // its own hue, saturation 76, value 250
        {4, 0x80FF0000u, 0x80F5B167u}, // the alpha byte kept
        {4, 0x000000C8u, 0x000000C8u}, // a palette index
        {2, 0x000000C8u, 0x000000C8u},
        {0, 0xFF123456u, 0xFF123456u},
        {4, 0xFF050505u, 0xFF000000u}, // value - 10 stops at 0
    };
    for (const Case &c : cases) {
        scene->seasonStage = c.stage;
        WORLD_initTextureTint();
        EXPECT_EQ(WORLD_tintColour(c.in), c.out) << std::hex << c.in << " in stage " << c.stage;
    }
    scene->seasonStage = 4;
    WORLD_initTextureTint();
    float r, g, b;
    WORLD_tintFloatColour(1.0f, 0.0f, 0.0f, &r, &g, &b);
    EXPECT_FLOAT_EQ(r, 245.0f / 255);
    EXPECT_FLOAT_EQ(g, 177.0f / 255);
    EXPECT_FLOAT_EQ(b, 103.0f / 255);
    scene->seasonStage = 0;
    WORLD_initTextureTint();
    WORLD_tintFloatColour(0.25f, 1.5f, -1.0f, &r, &g, &b);
    EXPECT_EQ(r, 0.25f);
    EXPECT_EQ(g, 1.5f) << "mode 0 copies";
    EXPECT_EQ(b, -1.0f);
}

} // namespace
