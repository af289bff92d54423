// Open play and chances heard by the commentary in real matches: zant-match
// plays the scenarios open_play.txt (passes, runs, challenges the script
// starts, a caution and a free kick) and chances.txt (saves by both
// keepers, long shots, shots off the post), and each phrase log is a
// golden text (ZANT_UPDATE_GOLDENS=1 rewrites them).
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CommentaryScenarios, EachScriptedMatchReadsAsItsGolden)
{
    struct Case {
        const char *script, *options, *golden;
        const char *printed; // a line of the match's own report the script relies on
    } cases[] = {
        {"open_play.txt", "--strictness 10", "open_play_match.txt", "card yellow for player 3"},
        {"chances.txt", "", "chances_match.txt", "tick 2327: shot by team 1 slot 9"},
    };
    for (const Case &c : cases) {
        TempFolder folder;
        std::string log = folder.file("commentary.txt"), out = folder.file("out.txt");
        std::string script = std::string(ZANT_ASSETS_DIR) + "/../tools/zant-match/scenarios/" + c.script;
        std::string command = std::string(ZANT_MATCH_PATH) + " --seed 5 --halves 2 " + c.options +
                              " --print-events --scenario " + script + " --commentary-log " + log + " > " + out;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::string text = slurp(log), printed = slurp(out);
        EXPECT_NE(printed.find(c.printed), std::string::npos) << c.script;
        std::filesystem::path golden = std::filesystem::path(ZANT_GOLDEN_DIR) / "commentary" / c.golden;
        const char *update = std::getenv("ZANT_UPDATE_GOLDENS");
        if (update && std::string(update) == "1")
            std::ofstream(golden, std::ios::binary) << text;
        EXPECT_EQ(text, slurp(golden.string())) << c.script;
    }
}

} // namespace
