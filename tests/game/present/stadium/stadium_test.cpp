// The surroundings: the names built from stadium, weather and time; the sky's
// colours, its horizon and its three modes; the stadium shown only when the
// view needs it and the crowd's track by effect level; the trophy moved once
// into its holder's grip and shown while it is held.
#include "game/present/stadium/stadium.h"

#include "engine/clip/clip.h"
#include "tests/game/present/stadium/surroundings.h"

#include "game/present/r3d/instance.h"
#include "game/present/r3d/modelfile.h"
#include "game/present/r3d/r3dmodel.h"
#include "game/present/players/pmodelattach.h"
#include "game/present/scene/sceneobjects.h"
#include "tools/zantdata/scenery/props.h"
#include "tools/zantdata/scenery/stadia.h"

#include <cmath>

namespace {

// These tests drive the stadium, sky and trophy code through the shared scene description: each
// one sets its fields, has the names built or generated files planted at manifest entries, calls
// the loaders, then updates or draws and reads the results back. The tables run in order against
// state that persists between rows, so a row must set every field it depends on, and some rows
// rely on what the row before left. The fixture clears that state between tests.
constexpr float PI = 3.14159265358979323846f;

// Parses one small stadium of two stands and its colours. The tests give the same geometry to
// stadiums 4 and 5, so a difference between them comes from the scene description. at(0) throws if
// the parse yields nothing, which fails the test at once.
StadiumSource source()
{
    std::vector<StadiumSource> out;
    std::string error;
    STADIA_parse("stadium 4\nstand long steps gap=260 depth=1000 height=520 rows=10 roof=260\n"
                 "stand end slope gap=320 depth=760 height=380 rows=8\n"
                 "colours concrete=9c9a94 seats=b02828 roof=d8d8e0\n",
                 "test", &out, &error);
    return out.at(0);
}

// Reads the name held in the manifest record, so call it after the builder that writes that entry.
const char *name(int32_t entry)
{
    return RES_record(entry)->name;
}

} // namespace

TEST_F(Surroundings, NamesFollowStadiumWeatherTimeAndDriver)
{
    // Two digits give the stadium, then a letter for weather and one for time: stadium 5, weather
    // 2, time 1 gives "05rn", while stadium 8, weather 3, time 0 gives "08sd". The software row
    // also changes the shape file's prefix from stad to stsw.
    const struct {
        int32_t stadium, weather, time, software, crowd;
        const char *sky, *stadium_, *shapes, *cover, *crowdName;
    } cases[] = {
        {4, 0, 0, 0, 2, "sky04cd.rav", "stad04cd.rav", "stad04cd.fsh", "cov04cd.fsh", "crwd04cd.rav"},
        {5, 2, 1, 0, 2, "sky05rn.rav", "stad05rn.rav", "stad05rn.fsh", "", "crwd05rn.rav"},
        {8, 3, 0, 0, 0, "sky08sd.rav", "stad08sd.rav", "stad08sd.fsh", "", ""},
        {6, 0, 0, 1, 2, "", "stad06cd.rav", "stsw06cd.fsh", "", "crwd06cd.rav"},
    };
    for (const auto &c : cases) {
        // Every input is set again for each row, since the description and the profile keep the
        // previous row's values.
        MatchSceneDescription &d = *WORLD_sceneDescription();
        d.stadium = c.stadium, d.weather = c.weather, d.timeOfDay = c.time, d.crowdSetting = c.crowd;
        profile().word[0] = c.software;
        STADIUM_initNames();
        SKY_initNames();
        EXPECT_STREQ(name(79), c.sky) << c.stadium;
        EXPECT_STREQ(name(81), c.stadium_) << c.stadium;
        EXPECT_STREQ(name(82), c.shapes) << c.stadium;
        EXPECT_STREQ(name(84), c.cover) << c.stadium;
        EXPECT_STREQ(name(75), c.crowdName) << c.stadium;
    }
}

TEST_F(Surroundings, TrophyNamesOnlyForTheFourKinds)
{
    // Beyond the four kinds, 4 lies just past the end, -1 below the start and 77 far outside.
    const struct {
        int32_t kind;
        const char *model;
    } cases[] = {{0, "wcup.rav"}, {1, "euro.rav"}, {2, "copp.rav"}, {3, "u22.rav"}, {4, ""}, {-1, ""}, {77, ""}};
    for (const auto &c : cases) {
        WORLD_sceneDescription()->competitionKitSet = c.kind;
        TROPHY_initNames();
        EXPECT_STREQ(name(114), c.model) << c.kind;
        // Entry 116 must be named exactly when entry 114 is; its text isn't checked.
        EXPECT_EQ(std::string(name(116)).empty(), std::string(c.model).empty()) << c.kind;
    }
    // A kind read back from a highlight file past the table loads nothing.
    WORLD_sceneDescription()->competitionKitSet = 77;
    // A valid model is planted so that the null instance comes from the refused kind and not from
    // a lack of data.
    plant(114, PROPS_trophy("wcup"));
    TROPHY_load();
    EXPECT_EQ(TROPHY_instance(), nullptr);
}

TEST_F(Surroundings, SkyColoursByTimeAndWeatherAndThePreviousOnesOtherwise)
{
    // The order of the rows matters. The fourth leaves 323250 in all three colours, and the last
    // two expect to find it unchanged, so a row put between them would alter their result.
    const struct {
        int32_t time, weather;
        uint32_t top, middle, bottom;
    } cases[] = {
        {0, 0, 0xFF5A94C5u, 0xFF78A5DCu, 0xFFCDE6FFu}, {1, 0, 0xFF281E46u, 0xFF1E0A3Cu, 0xFF501E3Cu},
        {0, 2, 0xFF78788Cu, 0xFF5A5A64u, 0xFF5A5A64u}, {1, 2, 0xFF323250u, 0xFF323250u, 0xFF323250u},
        {0, 1, 0xFF323250u, 0xFF323250u, 0xFF323250u}, // hot: the last match's
        {1, 3, 0xFF323250u, 0xFF323250u, 0xFF323250u}, // snow: the same
    };
    for (const auto &c : cases) {
        WORLD_sceneDescription()->timeOfDay = c.time;
        WORLD_sceneDescription()->weather = c.weather;
        SKY_initColours();
        const uint32_t *s = SKY_colours();
        EXPECT_EQ(s[0], c.top) << c.time << c.weather;
        EXPECT_EQ(s[1], c.middle) << c.time << c.weather;
        EXPECT_EQ(s[2], c.bottom) << c.time << c.weather;
        // The top colour must also reach state 3 of layer 0; the cast brings the stored value to
        // the table's unsigned 32 bits.
        EXPECT_EQ((uint32_t)*R3D_findState(&R3D_getLayer(0)->states, 3), c.top);
    }
}

// The horizon from the far ground points: off the top of the screen for a
// camera looking down on the pitch, inside it looking along the pitch.
TEST_F(Surroundings, TheHorizonLineOfTheView)
{
    SKY_load();
    // Just short of straight down, from 3000 above the centre.
    look(PI / 2 - 0.05f, 0, 0, 3000, 0);
    EXPECT_LE(SKY_horizonLine(), 0.0f) << "looking down: no sky";
    // About 8.6 degrees below level, from 300 up and 3000 back. Screen rows count downward, so a
    // horizon between 0 and 240 lies in the upper half.
    look(0.15f, 0, 0, 300, -3000);
    float line = SKY_horizonLine();
    EXPECT_GT(line, 0.0f);
    EXPECT_LT(line, 480.0f / 2) << "looking along the pitch: the sky above the middle";
}

// The three modes: flat clears, the gradient draws one quad when the horizon
// is above the middle and two below it, a night in rain is always flat.
TEST_F(Surroundings, SkyModesDrawWhatTheyShould)
{
    SKY_load();
    // The layer's depth range and clip view, as its draw sets them.
    RenderStateBlock range;
    // The same far distance goes to both calls, here as 20000 and to the clipper as 1 / 20000;
    // change them together.
    R3D_setStatef(&range, R3D_CORE + R3D_STATE_FARZ, 20000.0f);
    R3D_applyStates(&range);
    CLIP_setview(0, 0, 640, 480, 1 / 10.0f, 1 / 20000.0f);
    // Level 50 draws the gradient and level 20 is flat. Pitch 0.15 looks down and puts the horizon
    // above the middle, for one quad; -0.4 looks up and puts it below, for two. The last two rows
    // show that a higher level doesn't bring the gradient back on a rainy night.
    const struct {
        int32_t level, time, weather;
        float pitch;
        size_t quads;
    } cases[] = {{50, 0, 0, 0.15f, 1}, {50, 0, 0, -0.4f, 2}, {20, 0, 0, 0.15f, 0}, {50, 1, 2, 0.15f, 0},
                 {100, 1, 2, 0.15f, 0}};
    for (const auto &c : cases) {
        WORLD_setDetailLevel(c.level);
        WORLD_sceneDescription()->timeOfDay = c.time;
        WORLD_sceneDescription()->weather = c.weather;
        SKY_initColours();
        look(c.pitch, 0, 0, 300, -3000);
        // Pending states are committed before the log is cleared, so the counts below cover only
        // what the draw itself sends.
        R3D_commitStates();
        stub_.clearlog();
        SKY_draw(0);
        EXPECT_EQ(count("drawquad"), c.quads) << c.level << " " << c.pitch << "\n" << stub_.log();
        EXPECT_GE(count("clearwindow"), c.quads ? 1u : 2u) << "the depth, and the page when flat";
    }
}

TEST_F(Surroundings, TheStadiumIsShownWhenTheViewNeedsIt)
{
    STADIUM_initNames();
    StadiumSource s = source();
    plant(81, STADIA_stadium(s));
    plant(80, STADIA_sides(s));
    STADIUM_load();
    ASSERT_NE(STADIUM_instance(0), nullptr);
    const float *r = STADIUM_rectangle();
    // The rectangle is the pitch corners scaled by 1.5: 1700 becomes 2550 and 2500 becomes 3750.
    EXPECT_FLOAT_EQ(r[1], 1700 * 1.5f);
    EXPECT_FLOAT_EQ(r[3], 2500 * 1.5f);
    // Looking almost straight down from 2000, the view needs no stadium; the two lower pitches do.
    const struct {
        float pitch, height;
        bool shown;
    } cases[] = {{PI / 2 - 0.01f, 2000, false}, {0.15f, 300, true}, {0.6f, 1500, true}};
    for (const auto &c : cases) {
        // Only the first row's pitch exceeds 1, so it alone stands over the centre; the others
        // stand 2000 back.
        look(c.pitch, 0, 0, c.height, c.pitch > 1 ? 0 : -2000);
        STADIUM_update();
        EXPECT_EQ(STADIUM_instance(0)->visible, c.shown) << c.pitch;
        EXPECT_EQ(STADIUM_instance(1)->visible, c.shown) << c.pitch;
    }
}

TEST_F(Surroundings, StadiumFiveScalesItsRectangleButNotItsCover)
{
    WORLD_sceneDescription()->stadium = 5;
    STADIUM_initNames();
    StadiumSource s = source();
    plant(81, STADIA_stadium(s));
    plantShapes(84, -1, STADIA_cover(s));
    STADIUM_load();
    // The factor is 1.2 here, giving 2040, where stadium 4 has 1.5.
    EXPECT_FLOAT_EQ(STADIUM_rectangle()[1], 1700 * 1.2f);
    const RenderLight *light = WORLD_manager().light;
    ASSERT_NE(light->grid, nullptr) << "the cover on a clear day";
    const LightGrid *grid = light->grid->grid;
    // The 64 cells span 3400, twice the corner's 1700. A grid built on the scaled rectangle would
    // give 64 / 4080 instead.
    EXPECT_FLOAT_EQ(grid->cellsPerUnitX, 64.0f / 3400.0f) << "the pitch corners' own width";
}

TEST_F(Surroundings, TheCrowdsTrackFollowsTheEffectLevel)
{
    STADIUM_initNames();
    StadiumSource s = source();
    plant(81, STADIA_stadium(s));
    plant(75, STADIA_crowd(s));
    plantShapes(76, 77, STADIA_crowdShapes());
    std::vector<uint8_t> block;
    std::string error;
    // The block is planted only if it was built, so a failed build stops here with its message.
    ASSERT_TRUE(STADIA_crowdAnimation(&block, &error)) << error;
    plantBytes(78, block);
    STADIUM_load();
    ASSERT_NE(STADIUM_instance(2), nullptr);
    look(0.15f, 0, 0, 300, -2000);
    // Levels 0, 1 and 2 each have a track, and 3 shares the one of level 2.
    const struct {
        int32_t level;
        const char *track;
    } cases[] = {{0, "highx"}, {1, "medx"}, {2, "lowx"}, {3, "lowx"}};
    for (const auto &c : cases) {
        WORLD_sceneDescription()->effectLevel = c.level;
        STADIUM_update();
        ASSERT_NE(STADIUM_crowdTrack(), nullptr);
        EXPECT_STREQ(STADIUM_crowdTrack(), c.track) << c.level;
        // The update takes the level and leaves -1 in its place, so each row has to set it anew.
        EXPECT_EQ(WORLD_sceneDescription()->effectLevel, -1);
    }
}

TEST_F(Surroundings, TheTrophyIsMovedOnceIntoItsGripAndShownWhileHeld)
{
    for (int32_t kind = 0; kind < 4; kind++) {
        static const char *const kNames[4] = {"wcup", "euro", "copp", "u22"};
        WORLD_sceneDescription()->competitionKitSet = kind;
        RavFile file = PROPS_trophy(kNames[kind]);
        plant(114, file);
        TROPHY_load();
        RenderInstance *trophy = TROPHY_instance();
        ASSERT_NE(trophy, nullptr);
        EXPECT_EQ(PMODEL_trophy(), trophy) << "the players' models hang this one";
        // The drawn positions lie flat, three floats to a vertex, so vertex 1 is at 3 to 5.
        const std::vector<float> &drawn = trophy->lods[0].meshes[0]->record->drawn;
        ASSERT_GT(drawn.size(), 6u);
        const float *positions = drawn.data();
        // Vertex 1 where the row's matrix puts it, once.
        std::vector<float> expected(file.meshes[0].vertices[1].position.begin(),
                                    file.meshes[0].vertices[1].position.end());
        static const float kRows[4][6] = {{-1.74f, 0.53f, 0.2f, 17.1f, -13.34f, 12.0f},
                                          {-1.97f, -0.45f, -0.12f, 14.5f, -12.0f, 10.0f},
                                          {-1.76f, 0.255f, 0.495f, 19.6f, -11.4f, 10.5f},
                                          {-1.89f, 0.23f, 0.35f, 18.3f, -10.88f, 9.0f}};
        // The row is applied once to the unmoved vertex. A second move by the loader would carry
        // the drawn vertex away from this point.
        const float *k = kRows[kind];
        R3D_movePoints(expected.data(), 1, R3D_matrixFromAngles(k[0], k[1], k[2], k[3], k[4], k[5]));
        for (int32_t a = 0; a < 3; a++)
            EXPECT_NEAR(positions[3 + a], expected[(size_t)a], 1e-3f) << kind;
        EXPECT_EQ(trophy->visible, 0) << "hidden until the ceremony";
        // Held, released and held again, to show that the trophy can come back after being hidden.
        for (int32_t held : {1, 0, 1}) {
            WORLD_sceneDescription()->trophyHeld = held;
            TROPHY_update();
            EXPECT_EQ(trophy->visible, held != 0);
        }
        // The scene is emptied so that the next kind loads into one without this trophy.
        R3D_freeScene();
    }
}
