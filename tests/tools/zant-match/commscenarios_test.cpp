// Open play and chances heard by the commentary in real matches: zant-match
// plays the scenarios open_play.txt (passes, runs, challenges the script
// starts, a caution and its scene, a second caution), chances.txt (saves by
// both keepers, long shots, shots off the post), cards.txt (a caution, a
// penalty with a caution, a second caution late in a close match, each
// card's scene said once the card has been shown), discipline.txt (a direct
// red for the side in front, its first caution later, a second caution that
// may decide the match, each with what the card means), passes.txt (a low
// cross met in front of goal, a ball through into the box), goal_area.txt (a
// low cross met inside the goal area, judged as a pass into the box),
// misses.txt (shots wide and over, one off the bar and in), setpieces.txt (a
// free kick into the wall, a penalty over the bar), clearances.txt (balls put
// into touch and over the goal line) and shootout.txt (a shoot-out kick
// wide); seeds 29 and 2 as the match plays them have a run into a one on one
// and a foul played on with advantage. Each phrase log is a golden text
// (ZANT_UPDATE_GOLDENS=1 rewrites them).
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
        const char *script, *options, *golden; // no script: the match alone
        const char *printed; // a line of the match's own report the script relies on
    } cases[] = {
        {"open_play.txt", "--seed 5 --halves 2 --strictness 10", "open_play_match.txt", "card yellow for player 3"},
        {"chances.txt", "--seed 5 --halves 2", "chances_match.txt", "tick 2327: shot by team 1 slot 9"},
        {"cards.txt", "--seed 5 --halves 2 --strictness 10", "cards_match.txt",
         "card second yellow, sent off for player 3"},
        {"discipline.txt", "--seed 5 --halves 2 --strictness 10", "discipline_match.txt",
         "tick 8834 card red for player 15"},
        {"passes.txt", "--seed 5 --halves 2 --offside 0", "passes_match.txt",
         "tick 2833: pass from team 1 slot 7 for slot 9: completed"},
        {"goal_area.txt", "--seed 5 --halves 2 --offside 0 --ticks 2400", "goal_area_match.txt",
         "tick 1900: pass from team 1 slot 10 for slot 9: completed"},
        // Four-minute halves as the match plays them: seed 29 has a run into a
        // one on one, seed 2 a foul played on with advantage and then given.
        {"", "--seed 29 --strictness 10", "seed29_match.txt", "tick 13089: shot by team 1 slot 9"},
        {"", "--seed 2 --strictness 10", "seed2_match.txt", "decision foul, offender 15, victim 10"},
        {"misses.txt", "--seed 5 --halves 4 --strictness 10 --ticks 3500", "misses_match.txt",
         "aim: team 0 slot 9's shot turned to (0, 122, -2832)"},
        {"setpieces.txt", "--seed 5 --halves 4 --strictness 10 --ticks 3300", "setpieces_match.txt",
         "aim: team 0 slot 3's shot turned to (0, 300, -2832)"},
        {"clearances.txt", "--seed 5 --halves 4 --ticks 3500", "clearances_match.txt",
         "decision corner for team 0, out at (489, -2846)"},
        {"shootout.txt", "--seed 5 --halves 4 --start-period 4 --ticks 900", "shootout_match.txt",
         "tick 724 decision goal kick for team 1"},
    };
    for (const Case &c : cases) {
        TempFolder folder;
        std::string log = folder.file("commentary.txt"), out = folder.file("out.txt");
        std::string script = *c.script ? std::string(" --scenario ") + ZANT_ASSETS_DIR +
                                             "/../tools/zant-match/scenarios/" + c.script
                                       : "";
        std::string command = std::string(ZANT_MATCH_PATH) + " " + c.options + " --print-events" + script +
                              " --commentary-log " + log + " > " + out;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::string text = slurp(log), printed = slurp(out);
        EXPECT_NE(printed.find(c.printed), std::string::npos) << c.golden;
        std::filesystem::path golden = std::filesystem::path(ZANT_GOLDEN_DIR) / "commentary" / c.golden;
        const char *update = std::getenv("ZANT_UPDATE_GOLDENS");
        if (update && std::string(update) == "1")
            std::ofstream(golden, std::ios::binary) << text;
        EXPECT_EQ(text, slurp(golden.string())) << c.golden;
    }
}

} // namespace
