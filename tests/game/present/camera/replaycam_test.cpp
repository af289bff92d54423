// The action replay's camera scenes, as the data builder writes them, played
// through the scene player with camera 17 current in replay mode: the eye
// that reaches the view stands where the scene puts it, inside the ground,
// and glides to the scene's second eye; the scene is turned to the goal's
// end.
#include "game/present/scenecam.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/match.h"
#include "game/match/referee.h"
#include "game/match/scenes.h"
#include "game/match/scenes/sceneplayer.h"
#include "game/match/team.h"
#include "tests/game/present/camera/camfixture.h"
#include "tools/zantdata/chore/camrep_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int32_t kOne = 0x10000;
// The playback runs at two frames a frame: the scene's keys and its camera
// clock go with it.
constexpr int32_t kPlayback = 2 * kOne;
// The stands' fronts nearest the pitch in any stadium: beyond them the eye
// would look at a stand's back.
constexpr int32_t kStandX = 3135, kStandZ = 4337;

const char *const kScenes[] = {"behindgoal", "goalline", "shaken", "scorerrun", "sideline"};

class ReplayCamTest : public CameraTest {
protected:
    MatchTeam teams[2] = {};
    MatchPlayer fouler = {};

    void SetUp() override
    {
        CameraTest::SetUp();
        start(plainSource());
        CUTSCENE_init();
        teams[1].side = 1;
        AI_getState()->phase = PHASE_GOAL;
        MATCH_getBall()->pos = {0, 0, 2872};
        REF_getIncident()->offender = nullptr;
        CAM_setReplayMode(1, 1);
        CAM_select(17, 1);
    }

    void TearDown() override
    {
        CUTSCENE_init();
        REF_getIncident()->offender = nullptr;
        AI_getState()->phase = 0;
        MATCH_getBall()->pos = {};
        CameraTest::TearDown();
    }

    // The scene's frames until it ends, each the eye the view is given.
    std::vector<std::array<int32_t, 3>> play(const std::string &name)
    {
        std::vector<uint8_t> record;
        std::string error;
        EXPECT_TRUE(CAMREPW_scene(name, &record, &error)) << error;
        EXPECT_EQ(1, CUTSCENE_playScene(record.data(), (uint32_t)record.size()));
        std::vector<std::array<int32_t, 3>> eye;
        for (int frame = 0; frame < 200 && CUTSCENE_isPlaying(); frame++) {
            CUTSCENE_step(kPlayback);
            // Without a playback running the stream's clock is moved by hand.
            CUTSCENE_getCamera()->clock += kPlayback / 60;
            CAM_update(kPlayback);
            int32_t p[3], heading = 0, pitch = 0, fov = 0;
            CAM_getView(p, &heading, &pitch, &fov, nullptr);
            eye.push_back({p[0], p[1], p[2]});
        }
        return eye;
    }
};

// Fails when the glide is asked for in the frame that places the eye: the
// camera drops it and the empty move pulls the eye down to the centre spot.
TEST_F(ReplayCamTest, TheEyeStandsWhereTheSceneSaysInsideTheGroundAndGlidesToItsSecondEye)
{
    for (const char *name : kScenes) {
        SCOPED_TRACE(name);
        const CamrepShot *shot = CAMREPW_shot(name);
        ASSERT_NE(nullptr, shot);
        auto eye = play(name);
        ASSERT_GT(eye.size(), 30u);
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(shot->eye[k] * kOne, eye[0][k]) << "axis " << k;
            // The glide lasts to the last key frame; the scene ends at it,
            // a few frames short, and the eye lags half a step behind it.
            double glide = std::abs(shot->eyeTo[k] - shot->eye[k]);
            EXPECT_NEAR(shot->eyeTo[k], eye.back()[k] / (double)kOne, 1 + glide / 20) << "axis " << k;
        }
        int32_t lowest = std::min(shot->eye[1], shot->eyeTo[1]);
        for (size_t f = 0; f < eye.size(); f++) {
            ASSERT_GE(eye[f][1] / kOne, lowest - 1) << "frame " << f;
            ASSERT_LT(std::abs(eye[f][0] / kOne), kStandX) << "frame " << f;
            ASSERT_LT(std::abs(eye[f][2] / kOne), kStandZ) << "frame " << f;
        }
    }
}

// The scenes are drawn for the goal at positive z. After a goal the incident
// record still holds the last foul, of either side: the ball in the net
// names the end.
TEST_F(ReplayCamTest, TheSceneIsTurnedToTheGoalsEnd)
{
    const struct Case {
        const char *what;
        uint32_t phase;
        int32_t foulerSide; // -1 no incident player
        int32_t ballZ;
        int32_t mirror;
    } cases[] = {
        {"goal at +z, the defenders' foul on record", PHASE_GOAL, 1, 2872, 1},
        {"goal at -z, the defenders' foul on record", PHASE_GOAL, 0, -2872, -1},
        {"goal at -z, the scorers' foul on record", PHASE_GOAL, 1, -2872, -1},
        {"goal at -z, no incident", PHASE_GOAL, -1, -2872, -1},
        {"out of a goal: the incident's team end", 9, 1, 1000, -1},
        {"out of a goal without an incident: the ball's side", 9, -1, -1000, -1},
    };
    const CamrepShot *shot = CAMREPW_shot("behindgoal");
    ASSERT_NE(nullptr, shot);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AI_getState()->phase = c.phase;
        MATCH_getBall()->pos = {0, 0, c.ballZ};
        fouler.team = c.foulerSide >= 0 ? &teams[c.foulerSide] : nullptr;
        REF_getIncident()->offender = c.foulerSide >= 0 ? &fouler : nullptr;
        auto eye = play("behindgoal");
        ASSERT_FALSE(eye.empty());
        EXPECT_EQ(c.mirror * shot->eye[2] * kOne, eye[0][2]);
        EXPECT_EQ(c.mirror, CUTSCENE_getCamera()->mirrorZ);
    }
}

} // namespace
