// The scripted league match heard by the commentary: zant-match plays
// scenarios/commentary.txt (saves, a shot off the bar, two fouls and a
// caution, a substitution, goals either side and a late equaliser, full
// time over a league table) and its phrase log is a golden text
// (ZANT_UPDATE_GOLDENS=1 rewrites it). And the scenario commands that make
// it possible refuse what they cannot do, by line.
#include "tools/zant-match/scenario.h"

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

TEST(CommentaryMatch, TheScriptedLeagueMatchReadsAsItsGolden)
{
    TempFolder folder;
    std::string log = folder.file("commentary.txt"), out = folder.file("out.txt");
    std::string script = std::string(ZANT_ASSETS_DIR) + "/../tools/zant-match/scenarios/commentary.txt";
    std::string command = std::string(ZANT_MATCH_PATH) +
                          " --seed 5 --halves 2 --game-mode 8 --strictness 10 --scenario " + script +
                          " --commentary-log " + log + " > " + out;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::string text = slurp(log), printed = slurp(out);
    // The match the script plays: both halves to the end, one all.
    EXPECT_NE(printed.find("score 1-1 after"), std::string::npos) << printed;
    EXPECT_NE(printed.find("period 1: second half"), std::string::npos);
    std::filesystem::path golden = std::filesystem::path(ZANT_GOLDEN_DIR) / "commentary" / "league_match.txt";
    const char *update = std::getenv("ZANT_UPDATE_GOLDENS");
    if (update && std::string(update) == "1")
        std::ofstream(golden, std::ios::binary) << text;
    EXPECT_EQ(text, slurp(golden.string()));
}

TEST(CommentaryMatch, TheSideFoulAndPlayOnCommandsRefuseWhatTheyCannotDo)
{
    struct Case {
        const char *line, *why;
    } cases[] = {
        {"at 0 side 2 position 4", "a team is 0 or 1"},
        {"at 0 side 0 height 4", "\"height\" is not a word \"side\" takes"},
        {"at 0 side 0 position 256", "a side record's table word is from 0 to 255"},
        {"at 0 side 0 position", "the command is \"side T WORD N\""},
        {"at 0 stage -1", "a stage is from 0 to 255"},
        {"at 0 foul 0 4 0 7 4", "a foul is on an opponent, of an incident kind from 0 to 6"},
        {"at 0 foul 0 4 1 7 7", "a foul is on an opponent, of an incident kind from 0 to 6"},
        {"at 0 foul 0 11 1 7 4", "a player is a team 0 or 1 and a slot from 0 to 10"},
        {"at 0 playon 1", "the command is \"playon\""},
        {"at 0 tackle 0 4 4", "a challenge is of kind 0 to 3"},
    };
    for (const Case &c : cases) {
        std::vector<ScenarioLine> lines;
        std::string error;
        EXPECT_FALSE(SCEN_parse(std::string("# head\n") + c.line + "\n", "s.txt", &lines, &error)) << c.line;
        EXPECT_EQ(error, std::string("s.txt:2: ") + c.why);
    }
    std::vector<ScenarioLine> lines;
    std::string error;
    ASSERT_TRUE(SCEN_parse("at 0 side 1 bestDraw 4\nat 0 stage 5\nat 3 foul 0 4 1 7 6\nat 9 playon\n", "s.txt",
                           &lines, &error))
        << error;
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].args, (std::vector<int32_t>{1, 9, 4})) << "bestDraw is the tenth word";
    EXPECT_EQ(lines[3].command, "playon");
}

} // namespace
