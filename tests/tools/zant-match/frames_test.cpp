// Frames of a real match drawn through refz at 16 and 32 bits against their
// goldens: the teams from the side camera by day, the close camera on the
// players by day and at night, under four floodlight shadows each.
#include "tools/imageio/imageio.h"
#include "tools/zant-match/runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct FrameCase {
    const char *name;
    int64_t tick;
    int32_t timeOfDay, camera;
};

const FrameCase kFrames[] = {
    {"day_side", 250, 0, 0},
    {"night_close", 150, 1, 7},
    {"day_close", 300, 0, 7},
};

class MatchFrames : public ::testing::TestWithParam<std::tuple<FrameCase, int32_t>> {};

TEST_P(MatchFrames, MatchTheirGoldens)
{
    const auto &[frame, bits] = GetParam();
    std::string name = std::string("match_") + frame.name + "_" + (bits == 16 ? "565" : "8888");
    std::string path = IMAGEIO_outputpath(name + ".frame.png");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    RunOptions options;
    options.seed = 5;
    options.ticks = frame.tick + 1;
    options.renderPath = path;
    options.renderAt = frame.tick;
    options.bits = bits;
    options.timeOfDay = frame.timeOfDay;
    options.weather = 0;
    options.camera = frame.camera;
    RunResult result;
    std::string error;
    ASSERT_TRUE(RUN_match(options, &result, &error)) << error;
    Picture picture;
    ASSERT_TRUE(IMAGEIO_read(path, &picture, &error)) << error;
    std::string report;
    EXPECT_TRUE(IMAGEIO_golden(name, picture, 1, 307, &report)) << report;
}

INSTANTIATE_TEST_SUITE_P(Frames, MatchFrames, ::testing::Combine(::testing::ValuesIn(kFrames), ::testing::Values(16, 32)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

} // namespace
