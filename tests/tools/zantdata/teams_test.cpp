/*
 * Parses team sources, writes them in the game's binary form and reads them back with the game's
 * own reader. The sources are the small made-up team, spoilt copies of it and the clubs in the
 * project's assets. A good source must survive the trip unchanged, and a bad one must be refused
 * with its file and line. Through the command, a refusal must also leave no output file.
 */
#include "tools/zantdata/teams_command.h"

#include "tests/support/temp_folder.h"
#include "tests/tools/zantdata/teams_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

TEST(TeamsWriter, ASourceRoundTripsThroughTheGamesReader)
{
    TeamsFileTeam source{};
    std::string error;
    ASSERT_TRUE(TEAMSW_parse(teamSource(), "test.txt", &source, &error)) << error;
    // The same team goes in twice and the second copy is checked, so a wrong record size would
    // show up as shifted fields.
    std::vector<uint8_t> bytes = TEAMSW_write({source, source});
    // Static storage keeps the whole file structure off the stack.
    static TeamsFile file;
    char why[200] = {};
    ASSERT_EQ(TEAMS_parse(bytes.data(), bytes.size(), &file, why, sizeof why), 1) << why;
    ASSERT_EQ(file.count, 2);
    const TeamsFileTeam &t = file.teams[1];
    EXPECT_EQ(t.id, 7);
    EXPECT_STREQ(t.name, "Test Wanderers");
    EXPECT_EQ(t.formationCode, 2);
    EXPECT_EQ(t.squadSize, 16);
    // The third tactic set is 0-5-4-1, a line-up without a keeper, so its descriptor starts 0, 5.
    EXPECT_EQ(t.sets[2].descriptor[0], 0);
    EXPECT_EQ(t.sets[2].descriptor[1], 5);
    EXPECT_EQ(t.sets[1].mentality, 3);
    EXPECT_EQ(t.sets[2].settings[4], 3);
    // The fifth taker in the source is the word none, which is stored as 255.
    EXPECT_EQ(t.takers[4], 255);
    EXPECT_EQ(t.takers[8], 109);
    EXPECT_EQ(t.players[2].sceneWord, 120);
    EXPECT_EQ(t.players[5].injured, 1);
    // The last of the sixteen has k = 15: id 101 + 15, class 15 % 19 and rating 50 + 15.
    EXPECT_EQ(t.players[15].id, 116);
    EXPECT_EQ(t.players[15].positionClass, 15);
    EXPECT_EQ(t.players[15].rating, 65);
    EXPECT_EQ(t.players[6].skills[0], 6);
    EXPECT_EQ(t.players[6].skills[11], 4);
    // Compares the whole structure, which also covers the fields without a line of their own
    // above.
    EXPECT_EQ(std::memcmp(&t, &source, sizeof t), 0);
}

TEST(TeamsWriter, TheClubSourcesOfTheInstallAreValid)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // This file is tests/tools/zantdata/teams_test.cpp.
    std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
    ASSERT_TRUE(TEAMSW_compile((root / "assets" / "teams").string(), &bytes, &error)) << error;
    static TeamsFile file;
    char why[200] = {};
    ASSERT_EQ(TEAMS_parse(bytes.data(), bytes.size(), &file, why, sizeof why), 1) << why;
    // The count is that of the clubs in assets/teams and has to change along with them.
    EXPECT_EQ(file.count, 3);
}

struct BadSource {
    const char *what;
    std::string text;
    const char *where; // "FILE:LINE:"
};

TEST(TeamsWriter, ABadSourceIsRefusedWithItsFileAndLine)
{
    std::string good = teamSource();
    // Changes the first match only and leaves good as it was. The searched text must occur in the
    // source: otherwise find gives npos and replace throws.
    auto replaced = [&](const std::string &from, const std::string &to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    const BadSource cases[] = {
        {"a skill of 7", replaced("skills 0 1 2", "skills 7 1 2"), "bad.txt:8:"},
        {"a class of 19", replaced("class 3 rating", "class 19 rating"), "bad.txt:11:"},
        {"a line of six", replaced("1-4-4-2", "1-6-2-2"), "bad.txt:4:"},
        {"rows of another formation", replaced("rows 2 4 1", "rows 2 4 3"), "bad.txt:4:"},
        {"a row outside its table", replaced("rows 1 9 2", "rows 1 14 2"), "bad.txt:5:"},
        {"a keeper flag without a keeper", replaced("keeper 0", "keeper 1"), "bad.txt:6:"},
        {"two keepers", replaced("1-3-5-2", "2-3-4-1"), "bad.txt:5:"},
        {"an unknown line", replaced("formation 2", "formations 2"), "bad.txt:3:"},
        {"a taker word", replaced("takers 102", "takers someone"), "bad.txt:7:"},
        {"a second tactic set 0", replaced("tactics 1 1-3-5-2", "tactics 0 1-3-5-2"), "bad.txt:5:"},
        {"a player twice", teamSource(7, "player 101 class 1 rating 1 profile 0 scene 0 skills 1 1 1 1 1 1 1 1 1 1 1 1\n"),
         "bad.txt:24:"},
        {"a short squad", good.substr(0, good.find("player 116")), "bad.txt:23:"},
        {"no team line first", "formation 2\n" + good, "bad.txt:1:"},
    };
    for (const BadSource &c : cases) {
        TeamsFileTeam team;
        std::string error;
        EXPECT_FALSE(TEAMSW_parse(c.text, "bad.txt", &team, &error)) << c.what;
        // Searching backwards from position 0 can match at the very start only, so the message has
        // to begin with the file and line.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.what << ": " << error;
    }
}

TEST(TeamsWriter, TheCommandRefusesABadSourceAndWritesNothing)
{
    TempFolder folder;
    std::string bad = teamSource();
    // Nine characters are replaced, the length of "rating 50", which belongs to the first player.
    bad.replace(bad.find("rating 50"), 9, "rating 500");
    folder.write("club.txt", std::vector<uint8_t>(bad.begin(), bad.end()));
    std::string sources = folder.path(), out = folder.file("teams.bin");
    // The command takes the source folder and the output file, with no program name before them.
    // The strings must outlive the call because argv points into them.
    char *argv[] = {sources.data(), out.data()};
    EXPECT_EQ(TEAMS_command(2, argv), 1);
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
