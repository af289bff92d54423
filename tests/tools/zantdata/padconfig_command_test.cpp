#include "tools/zantdata/padconfig_command.h"

#include "tools/zantdata/commands.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

TEST(PadConfigCommand, EveryRecordNamesAKnownPadWithTwelveMapNumbers)
{
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::string out = folder.file("config.dat");
    std::string words[] = {"zantdata", "padconfig", out};
    char *argv[] = {words[0].data(), words[1].data(), words[2].data(), nullptr};
    ASSERT_EQ(ZANTDATA_run(3, argv), 0);
    std::vector<uint8_t> bytes = folder.read("config.dat");
    std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text, PADCONFIG_text());

    // Names of the game's built-in pad list that a record may use.
    const std::set<std::string> known = {"Creative Labs Blaster Gamepad", "Microsoft Sidewinder Gamepad",
                                         "Gravis GamePad Pro", "Gravis Gamepad", "Gravis GrIP", "PSX", "N64"};
    const std::regex record("\"([^\"]+)\" ([0-9]+) \"([^\"]+)\" 0((?: [0-9]+){12})");
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line); count++) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(line, parts, record)) << line;
        int buttons = std::stoi(parts[2]);
        EXPECT_GE(buttons, 2) << line;
        EXPECT_LE(buttons, 12) << line;
        EXPECT_EQ(known.count(parts[3]), 1u) << line;
        std::istringstream map(parts[4]);
        for (int value; map >> value;) {
            EXPECT_GE(value, 0) << line;
            EXPECT_LE(value, buttons) << line;
        }
    }
    EXPECT_GT(count, 0);
}

TEST(PadConfigCommand, WantsOneOutput)
{
    std::string words[] = {"zantdata", "padconfig"};
    char *argv[] = {words[0].data(), words[1].data(), nullptr};
    EXPECT_EQ(ZANTDATA_run(2, argv), 2);
}

} // namespace
