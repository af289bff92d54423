// The pitch-side objects: the boards and their clear-day shadow by detail,
// the kick arrow's aim and bend, the assistants' flags posed for their
// hands, and the corner flags placed from the match's records.
#include "game/present/pitchside/pitchside.h"
#include "tests/game/present/stadium/surroundings.h"

#include "game/match/pitch.h"
#include "game/match/props.h"
#include "game/present/players/pmodelattach.h"
#include "game/present/r3d/instance.h"
#include "game/present/r3d/modelfile.h"
#include "game/present/r3d/r3dmodel.h"
#include "game/present/scene/sceneobjects.h"
#include "tools/zantdata/scenery/props.h"

#include <cmath>

namespace {

constexpr float PI = 3.14159265358979323846f;

} // namespace

TEST_F(Surroundings, BoardsAndTheirShadowByWeatherTimeAndDetail)
{
    // The shadow is expected for one pair alone, weather 0 at time 0; a change in either value
    // drops it.
    const struct {
        int32_t weather, time;
        const char *shadowName;
        bool shadow;
    } cases[] = {{0, 0, "adbds04cd.rav", true}, {0, 1, "", false}, {2, 0, "", false}, {2, 1, "", false}};
    // Both model files are planted in every case, so a null second instance can't come from an
    // absent file: the weather and time must have ruled it out. Naming comes before loading
    // because the load works from the names set for this case.
    for (const auto &c : cases) {
        WORLD_sceneDescription()->weather = c.weather;
        WORLD_sceneDescription()->timeOfDay = c.time;
        WORLD_nameBoards();
        EXPECT_STREQ(RES_record(25)->name, c.shadowName);
        EXPECT_STREQ(RES_record(26)->name, "adbord14.fsh");
        plant(24, PROPS_boards(8));
        plant(25, PROPS_boardShadow());
        WORLD_loadBoards();
        ASSERT_NE(BOARDS_instance(0), nullptr);
        EXPECT_EQ(BOARDS_instance(1) != nullptr, c.shadow) << c.weather << c.time;
        // The limit is 20, so 19 tests the first level that hides the boards. The level takes
        // effect on the instances through WORLD_showBoards, not through a reload.
        for (int32_t level : {100, 19}) {
            WORLD_setDetailLevel(level);
            WORLD_showBoards();
            EXPECT_EQ(BOARDS_instance(0)->visible, level >= 20) << level;
            if (BOARDS_instance(1)) {
                EXPECT_EQ(BOARDS_instance(1)->visible, level >= 20) << level;
            }
        }
        R3D_freeScene();
    }
}

TEST_F(Surroundings, TheArrowsAimAndBend)
{
    // A full turn is 1024 units and the zero lies a quarter turn back: aim * 2 PI / 1024 - PI / 2,
    // wrapped. Aim 256 gives 0; aim -512 gives -3 PI / 2, which wraps to PI / 2, the same as 512;
    // aim -256 gives -PI and is reported as PI.
    const struct {
        float aim, angle;
    } aims[] = {{512, PI / 2}, {-512, PI / 2}, {0, -PI / 2}, {256, 0}, {-256, PI}};
    for (const auto &a : aims)
        EXPECT_NEAR(ARROW_aimAngle(a.aim), a.angle, 1e-5f) << a.aim;
    plant(28, PROPS_arrow());
    plant(29, PROPS_arrowShadow());
    WORLD_loadArrow();
    RenderInstance *arrow = ARROW_instance(0), *shadow = ARROW_instance(1);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(shadow, nullptr);
    // Loading leaves the arrow hidden; it appears only once the description asks for it and
    // WORLD_updateArrow has run.
    EXPECT_FALSE(arrow->visible);
    MatchSceneDescription &d = *WORLD_sceneDescription();
    d.arrowShown = 1;
    d.arrowAim = 512;
    d.arrowPosition[0] = 100, d.arrowPosition[2] = -40;
    // Nodes 1 to 5 take the bends, while node 0 carries the position, so the loops start at 1.
    for (int32_t k = 1; k <= 5; k++)
        d.arrowBend[k] = 0.1f * (float)k;
    WORLD_updateArrow();
    EXPECT_TRUE(arrow->visible && shadow->visible);
    EXPECT_FLOAT_EQ(shadow->local[0].m[9], 100);
    EXPECT_FLOAT_EQ(shadow->local[0].m[11], -40);
    for (RenderInstance *i : {arrow, shadow})
        for (int32_t k = 1; k <= 5; k++) {
            // A turn of -bend about the vertical: cos in m0, -sin(-bend) in m2.
            EXPECT_NEAR(i->local[k].m[0], std::cos(0.1f * (float)k), 1e-5f) << k;
            EXPECT_NEAR(i->local[k].m[2], std::sin(0.1f * (float)k), 1e-5f) << k;
        }
    d.arrowShown = 0;
    WORLD_updateArrow();
    EXPECT_FALSE(arrow->visible || shadow->visible);
}

// Each flag of its own file, posed once for its hand: one vertex through
// both poses' matrices.
TEST_F(Surroundings, TheAssistantsFlagsArePosedForTheirHands)
{
    RavFile file = PROPS_lineFlag();
    plant(12, file);
    WORLD_loadLinesmanFlags();
    ASSERT_NE(LINESMAN_flag(0), nullptr);
    ASSERT_NE(LINESMAN_flag(1), nullptr);
    EXPECT_EQ(PMODEL_linesmanFlag(1), LINESMAN_flag(1));
    EXPECT_FALSE(LINESMAN_flag(0)->visible) << "until an assistant holds it";
    // The arguments R3D_matrixFromAngles takes for each flag, written out here so that the
    // expected vertex is worked out apart from the pose under test. A deliberate change of a pose
    // needs the same change here.
    const float poses[2][6] = {{0.195f, -0.25f, 1.0f, 19.5f, -10.0f, 9.0f}, {-0.105f, 0.275f, 1.0f, -18.5f, -10.0f, 12.5f}};
    for (int32_t k = 0; k < 2; k++) {
        uint32_t n = 0;
        const float *pose = LINESMAN_flagPose(k, &n);
        ASSERT_NE(pose, nullptr);
        ASSERT_GT(n, 0u);
        // The first vertex the mesh draws, as the file holds it.
        const std::vector<float> &drawn = LINESMAN_flag(k)->lods[0].meshes[0]->record->drawn;
        // The record keeps two copies: the positions as the file holds them, which stay at rest,
        // and the drawn array, which has the pose applied. Multiplying the drawn copy again would
        // pose the flag twice.
        const MeshRecordView &mesh = *LINESMAN_flag(k)->lods[0].meshes[0]->record;
        const float *rest = reinterpret_cast<const float *>(mesh.sets[0].positions);
        float v[3] = {rest[0], rest[1], rest[2]};
        const float *p = poses[k];
        // The nine turn values lie row by row in m[0] to m[8], and the translation in m[9] to
        // m[11].
        const float *m = R3D_matrixFromAngles(p[0], p[1], p[2], p[3], p[4], p[5])->m;
        float expected[3] = {v[0] * m[0] + v[1] * m[1] + v[2] * m[2] + m[9], v[0] * m[3] + v[1] * m[4] + v[2] * m[5] + m[10],
                             v[0] * m[6] + v[1] * m[7] + v[2] * m[8] + m[11]};
        for (int32_t a = 0; a < 3; a++) {
            EXPECT_NEAR(pose[a], expected[a], 1e-4f) << k;
            EXPECT_NEAR(drawn[(size_t)a], expected[a], 1e-4f) << "flag " << k << " is drawn in its pose";
        }
    }
    WORLD_freeLinesmanFlags();
    // Starting from 7 proves that the call itself writes the zero count when there is no pose
    // left.
    uint32_t n = 7;
    EXPECT_EQ(LINESMAN_flagPose(0, &n), nullptr);
    EXPECT_EQ(n, 0u);
}

TEST_F(Surroundings, CornerFlagsStandAtTheMatchsRecords)
{
    // The match's pitch and props are set up before the flags load, because the flags take their
    // places from the match's records.
    PITCH_init(0);
    PROPS_init();
    plant(11, PROPS_cornerFlag());
    WORLD_loadCornerFlags();
    for (int32_t i = 0; i < 4; i++) {
        RenderInstance *flag = CORNERFLAG_instance(i);
        ASSERT_NE(flag, nullptr) << i;
        int32_t at[3];
        MATCH_getCornerFlag(i, at, nullptr, nullptr);
        EXPECT_NE(at[0], 0) << "at a corner of the pitch";
        // The match counts in 16.16 fixed point and the renderer in floats, so a record of 131072
        // stands at 2.0. Only x and z are compared, not the height.
        EXPECT_NEAR(flag->local[0].m[9], (float)at[0] / 65536.0f, 1e-3f) << i;
        EXPECT_NEAR(flag->local[0].m[11], (float)at[2] / 65536.0f, 1e-3f) << i;
    }
    EXPECT_EQ(CORNERFLAG_instance(4), nullptr);
}
