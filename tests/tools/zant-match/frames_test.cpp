// Frames of a real match drawn through refz at 16 and 32 bits against their
// goldens: the teams from the side camera by day, the close camera on the
// players by day and at night, under four floodlight shadows each; the
// surroundings at the kick-off by day and at night in rain; the boards
// hidden at a low detail level; a shot into the net, as it strikes, and 10
// and 40 frames later as the net bulges and settles; a corner kick being
// aimed, its arrow on the grass from the close camera; a replay at half speed;
// the fade after a goal and its action replay, its camera scene behind the
// goal, and the panel after it; the
// goal's build-up played back from the end camera and the shot list; the
// overlays of open play with every toggle on, and with a shot's power
// gauge full and an offside trap's marker, and the arrow toward a restart's
// taker out of view; a user's throw-in cursor on the grass. Some
// of them also through the software driver at 8 bits, through the palette
// the scene builds; and two matches through the two drivers in one
// process.
#include "tests/support/source_tree.h"
#include "tools/imageio/imageio.h"
#include "tools/zant-match/inputscript.h"
#include "tools/zant-match/runner.h"
#include "tools/zant-match/scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct FrameCase {
    const char *name;
    int64_t tick;
    int32_t timeOfDay, camera;
    int32_t weather = 0, detail = -1;
    const char *scenario = nullptr;
    // A playback of the last frames started at the tick, at a speed (16.16),
    // pictured a few steps in: the players between their recorded places.
    int32_t replayFrames = 0, replaySpeed = 0x10000;
    // Another match (its seed and half length), pictured frames after the
    // tick has come: the ticks stand still while an action replay plays.
    uint32_t seed = 5;
    int32_t halves = -1;
    int64_t framesAfter = 0;
    int32_t width = 640, height = 480;
    // Every overlay toggle on, with a user on the home team (his player's
    // marker, name and energy gauge), who holds his pad as the file says.
    bool hud = false;
    const char *input = nullptr;
};

const FrameCase kFrames[] = {
    {"day_side", 250, 0, 0},
    {"night_close", 150, 1, 7},
    {"day_close", 300, 0, 7},
    {"kickoff_day", 1, 0, 0},
    {"kickoff_night_rain", 1, 1, 0, 1},
    {"boards_hidden", 250, 0, 0, 0, 15},
    // netshot.txt's shot strikes the net at tick 1692.
    {"net_strike_0", 1692, 0, 7, 0, -1, "netshot.txt"},
    {"net_strike_10", 1702, 0, 7, 0, -1, "netshot.txt"},
    {"net_strike_40", 1732, 0, 7, 0, -1, "netshot.txt"},
    // Seed 9's corner, restarted at tick 6009: its taker aims from tick
    // 6070 until 6161, the arrow shown over the grass by the corner flag.
    {"corner_arrow", 6130, 0, 7, 0, -1, nullptr, 0, 0x10000, 9},
    {"replay_half_speed", 565, 0, 0, 0, -1, nullptr, 120, 0x8000},
    // Seed 4's goal at tick 7448: the fade before its action replay, and
    // the replay at the half speed of its script 100 frames in.
    {"goal_fade", 7516, 0, 0, 0, -1, nullptr, 0, 0x10000, 4, 2, 0},
    {"goal_replay_slow", 7539, 0, 0, 0, -1, nullptr, 0, 0x10000, 4, 2, 100},
    // Its replay camera scene, from behind the goal (no camera held, so the
    // director's scene camera runs): the eye inside the ground at the end
    // the goal was scored, looking at the scorer's shot.
    {"goal_replay_camera", 7539, 0, -1, 0, -1, nullptr, 0, 0x10000, 4, 2, 120},
    // The score panel the director sends in after that replay, shown.
    {"goal_panel", 7617, 0, 0, 0, -1, nullptr, 0, 0x10000, 4, 2, 0},
    // That goal's build-up, its last 300 frames played back: from the end
    // camera behind the ball as the shot goes in, and from the shot list's
    // kick-off shot, held at its end.
    {"goal_buildup_end_camera", 7448, 0, 23, 0, -1, nullptr, 300, 0x10000, 4, 2, 290},
    {"goal_buildup_shot_list", 7448, 0, 22, 0, -1, nullptr, 300, 0x10000, 4, 2, 60},
    // Open play with the radar, the clock and score, the tactic label, and
    // the user's player's ground marker, name and energy gauge.
    {"hud", 2500, 0, 0, 0, -1, nullptr, 0, 0x10000, 5, -1, 0, 640, 480, true},
    // A user's shot charged to full: the power gauge held full, and the
    // away team's offside trap marker.
    {"hud_full_gauge", 740, 0, 0, 0, -1, "hudshot.txt", 0, 0x10000, 3, -1, 0, 640, 480, true, "hudshot_input.txt"},
    // The away team's free-kick taker out of view while the user's player
    // has the ball: the arrow at the screen's edge toward him.
    {"hud_edge_arrow", 636, 0, 7, 0, -1, "edgearrow.txt", 0, 0x10000, 3, -1, 0, 640, 480, true},
    // A user's throw-in (the input check's script): the target on the
    // grass where his cursor has come to, 320 along the line from where it
    // started, 240 inside the touchline, as the thrower faces it.
    {"throwin_cursor", 812, 0, 7, 0, -1, "../../data/input/throwin.scn", 0, 0x10000, 3, -1, 0, 640, 480, true,
     "../../data/input/throwin.txt"},
    // The televised frame: the teams lined up from the main camera by day;
    // at night from the high camera under the floodlights' flares (one lamp
    // behind the far stand draws none); rain by day; the kick-off at 1024 x 768.
    {"kickoff_main_day", 50, 0, 0},
    {"night_flares", 50, 1, 1},
    {"rain_day", 250, 0, 0, 1},
    {"kickoff_1024", 50, 0, 0, 0, -1, nullptr, 0, 0x10000, 5, -1, 0, 1024, 768},
};

// Through softdrawz: the kick-off by day, at night in rain, and the close
// camera on the players; the goal panel after the fade and the replay (the
// palette the fade left); and at night in rain the first lightning of the
// match, 572 frames in, lit and gone two frames later.
const FrameCase kSoftFrames[] = {
    {"kickoff_main_day", 50, 0, 0},
    {"kickoff_night_rain", 1, 1, 0, 1},
    {"day_close", 300, 0, 7},
    {"goal_panel", 7617, 0, 0, 0, -1, nullptr, 0, 0x10000, 4, 2, 0},
    {"lightning_flash", 1, 1, 0, 1, -1, nullptr, 0, 0x10000, 5, -1, 572},
    {"lightning_after", 1, 1, 0, 1, -1, nullptr, 0, 0x10000, 5, -1, 574},
};

std::string fixture(const char *name, std::string *path)
{
    *path = sourcetree("tests/tools/zant-match").string() + "/" + name;
    std::ifstream in(*path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::vector<ScenarioLine> scenario(const char *name)
{
    std::vector<ScenarioLine> lines;
    if (!name)
        return lines;
    std::string path, error, text = fixture(name, &path);
    EXPECT_TRUE(SCEN_parse(text, path, &lines, &error)) << error;
    return lines;
}

std::vector<InputLine> input(const char *name)
{
    std::vector<InputLine> lines;
    if (!name)
        return lines;
    std::string path, error, text = fixture(name, &path);
    EXPECT_TRUE(INPUT_parse(text, path, &lines, &error)) << error;
    return lines;
}

std::string goldenName(const FrameCase &frame, int32_t bits)
{
    return std::string("match_") + frame.name + "_" + (bits == 8 ? "softdraw" : bits == 16 ? "565" : "8888");
}

// The case's match played to its frame, the frame drawn and read back.
void renderFrame(const FrameCase &frame, int32_t bits, ImagePicture *picture)
{
    std::string path = IMAGEIO_outputpath(goldenName(frame, bits) + ".frame.png");
    RunOptions options;
    options.seed = frame.seed;
    options.halves = frame.halves;
    // Frames after the tick may be ticks of play too: the match lasts for them.
    options.ticks = frame.tick + 1 + frame.framesAfter;
    options.renderFramesAfter = frame.framesAfter;
    options.renderPath = path;
    options.renderAt = frame.tick;
    options.bits = bits;
    if (bits == 8)
        options.driver = "softdraw";
    options.timeOfDay = frame.timeOfDay;
    options.weather = frame.weather;
    options.detail = frame.detail;
    options.camera = frame.camera;
    options.width = frame.width;
    options.height = frame.height;
    options.scenario = scenario(frame.scenario);
    if (frame.hud) {
        std::fill(std::begin(options.hud), std::end(options.hud), 1);
        options.users.push_back(RunOptions::User{});
        options.input = input(frame.input);
    }
    if (frame.replayFrames) {
        options.replay.at = frame.tick;
        options.replay.frames = frame.replayFrames;
        options.replay.speed = frame.replaySpeed;
    }
    RunResult result;
    std::string error;
    ASSERT_TRUE(RUN_match(options, &result, &error)) << error;
    ASSERT_TRUE(IMAGEIO_read(path, picture, &error)) << error;
    // A mismatch leaves the picture again as the actual one; the folder
    // goes when nothing else is in it.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::filesystem::remove(std::filesystem::path(path).parent_path(), ignored);
}

void expectGolden(const FrameCase &frame, int32_t bits, const ImagePicture &picture)
{
    std::string report;
    // One channel step off, on at most 0.1 % of the pixels.
    EXPECT_TRUE(IMAGEIO_golden(goldenName(frame, bits), picture, 1, frame.width * frame.height / 1000, &report))
        << report;
}

class MatchFrames : public ::testing::TestWithParam<std::tuple<FrameCase, int32_t>> {};

TEST_P(MatchFrames, MatchTheirGoldens)
{
    const auto &[frame, bits] = GetParam();
    ImagePicture picture;
    renderFrame(frame, bits, &picture);
    if (!HasFatalFailure())
        expectGolden(frame, bits, picture);
}

// Two matches in one process, the second through the other driver: both
// play and draw, the first its golden, and the process then ends cleanly
// (ctest runs the case alone, so an end by a signal fails it). The second
// driver is loaded after the display first started, so the host's exit
// handler gives its display back after the driver's static destructors
// have run: its state must outlast them (freed first, it was freed twice).
TEST(MatchFramesInOneProcess, AMatchThroughTheOtherDriverAfterAnotherPlaysAndTheProcessEndsCleanly)
{
    auto named = [](const auto &table, const char *name) {
        return std::find_if(std::begin(table), std::end(table),
                            [name](const FrameCase &c) { return std::strcmp(c.name, name) == 0; });
    };
    const FrameCase &frame = *named(kSoftFrames, "day_close");
    ImagePicture first, second;
    renderFrame(frame, 8, &first);
    ASSERT_FALSE(HasFatalFailure());
    expectGolden(frame, 8, first);
    renderFrame(*named(kFrames, "day_close"), 16, &second);
    EXPECT_EQ(second.width, frame.width);
}

INSTANTIATE_TEST_SUITE_P(Frames, MatchFrames, ::testing::Combine(::testing::ValuesIn(kFrames), ::testing::Values(16, 32)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });
INSTANTIATE_TEST_SUITE_P(Software, MatchFrames, ::testing::Combine(::testing::ValuesIn(kSoftFrames), ::testing::Values(8)),
                         [](const auto &info) { return std::string(std::get<0>(info.param).name) + "_8"; });

} // namespace
