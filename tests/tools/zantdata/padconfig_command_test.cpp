/*
 * Runs the padconfig command and checks the file it writes in two ways. Each line is first taken
 * apart by hand into joystick name, button count, pad name, a zero and twelve map numbers. The
 * game's own reader then looks up the same joystick in the whole text and must arrive at the same
 * pad, buttons and map. A record thus has to be well formed and also mean the same to the game.
 */
#include "tools/zantdata/padconfig_command.h"

#include "game/app/config.h"
#include "tools/zantdata/commands.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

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
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line); count++) {
        // "joystick" buttons "pad" 0 map x 12
        size_t open1 = line.find('"'), close1 = line.find('"', open1 + 1);
        size_t open2 = line.find('"', close1 + 1), close2 = line.find('"', open2 + 1);
        ASSERT_EQ(open1, 0u) << line;
        ASSERT_NE(close2, std::string::npos) << line;
        // What stands between the two quoted names is the button count.
        std::istringstream middle(line.substr(close1 + 1, open2 - close1 - 1));
        int buttons = 0;
        ASSERT_TRUE(middle >> buttons) << line;
        EXPECT_GE(buttons, 2) << line;
        EXPECT_LE(buttons, 12) << line;
        EXPECT_EQ(known.count(line.substr(open2 + 1, close2 - open2 - 1)), 1u) << line;
        std::istringstream numbers(line.substr(close2 + 1));
        int spare = -1, value = 0, values = 0;
        ASSERT_TRUE(numbers >> spare) << line;
        EXPECT_EQ(spare, 0) << line;
        uint8_t written[CONFIG_MAPSIZE] = {};
        // Every number is counted but only those that fit are stored, so a line with too many
        // fails the count below without writing past the array.
        for (; numbers >> value; values++) {
            EXPECT_GE(value, 0) << line;
            // The upper limit is inclusive: a pad with 4 buttons may use 0 to 4.
            EXPECT_LE(value, buttons) << line;
            if (values < CONFIG_MAPSIZE)
                written[values] = (uint8_t)value;
        }
        EXPECT_EQ(values, 12) << line;
        // Reading must have stopped at the end of the line and not at a word that is no number.
        EXPECT_TRUE(numbers.eof()) << line;

        // The game's own reader finds the record in the whole file.
        std::string joystick = line.substr(1, close1 - 1);
        std::string pad = line.substr(open2 + 1, close2 - open2 - 1);
        int32_t read = 0;
        uint8_t map[CONFIG_MAPSIZE] = {};
        EXPECT_EQ(CONFIG_scanpadfile(text.data(), text.size(), joystick.c_str(), &read, map),
                  CONFIG_padbyname(pad.c_str(), buttons))
            << line;
        EXPECT_EQ(read, buttons) << line;
        // Both strings are built from a start and an end, so zero bytes in the map are compared
        // too.
        EXPECT_EQ(std::string(map, map + CONFIG_MAPSIZE), std::string(written, written + CONFIG_MAPSIZE)) << line;
    }
    // An empty file would pass the loop without a single check.
    EXPECT_GT(count, 0);
}

TEST(PadConfigCommand, WantsOneOutput)
{
    std::string words[] = {"zantdata", "padconfig"};
    char *argv[] = {words[0].data(), words[1].data(), nullptr};
    EXPECT_EQ(ZANTDATA_run(2, argv), 2);
}

} // namespace
