/*
 * Runs the data tool's command line in-process to write the AI tuning file, then checks the text
 * and what the game's own loader makes of it. The tests call the tool through one helper that
 * builds an argument list as a shell would. The file is compared with the builder's text, loaded
 * into the live tuning, and looked for in a full install tree.
 */
#include "tools/zantdata/aimain_command.h"

#include "tools/zantdata/commands.h"

#include "game/match/aidefaults.h"
#include "game/match/aituning.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/support/printcapture.h"
#include "tests/support/speech_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class AimainTest : public FileSysTest {
protected:
    int run(std::vector<std::string> words)
    {
        words.insert(words.begin(), "zantdata");
        std::vector<char *> argv;
        // The pointers lead into the strings of words, so the list must not grow or change after
        // this loop.
        for (std::string &word : words)
            argv.push_back(word.data());
        // Closes the list as for main; the count passed on leaves it out.
        argv.push_back(nullptr);
        return ZANTDATA_run((int)words.size(), argv.data());
    }
};

} // namespace

TEST_F(AimainTest, WritesEveryKeyOnce)
{
    std::string path = folder.file("aimain.ini");
    ASSERT_EQ(run({"aimain", path}), 0);
    std::vector<uint8_t> bytes = folder.read("aimain.ini");
    std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text, AIMAINW_text());
    for (const AiTuningDefault &entry : AI_TUNING_DEFAULTS) {
        // The line break in front and the " = " behind keep a key from matching inside a longer
        // one.
        std::string key = std::string("\n") + entry.key + " = ";
        size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << entry.key;
        EXPECT_EQ(text.find(key, at + 1), std::string::npos) << entry.key;
    }
    EXPECT_NE(text.find("\nBALL_GRAVITY = -0.142222\n"), std::string::npos);
    EXPECT_NE(text.find("\nOFFSIDE_TRAP_MARGIN = 240\n"), std::string::npos);
    // A word too many is a usage error, exit code 2.
    EXPECT_EQ(run({"aimain", path, "extra"}), 2);
}

// The game's reader takes the builder's file whole: no key missing, nothing
// out of range, every variable set.
TEST_F(AimainTest, TheGameReadsTheBuildersFile)
{
    std::string path = folder.file("aimain.ini");
    ASSERT_EQ(run({"aimain", path}), 0);
    startprintcapture(PRINT_ALERT);
    // Clears the tuning first, so the values checked below come from the file.
    AI_clearTuning();
    ASSERT_EQ(AI_loadTuning(path.c_str()), 0);
    EXPECT_TRUE(capturedprints().empty());
    PRINT_shutdown();
    const AiTuning &t = *AI_getTuning();
    // Speeds are held times 65536, so 43 is stored as 2818048.
    EXPECT_EQ(t.maxSpeedXZ, 43 * 65536);
    EXPECT_EQ(t.maxSpeedY, 21 * 65536);
    EXPECT_FLOAT_EQ(t.airResistanceXZ, 0.012f);
    EXPECT_FLOAT_EQ(t.airResistanceY, 0.012f);
    EXPECT_FLOAT_EQ(t.gravityValue, -0.142222f);
    EXPECT_FLOAT_EQ(t.weather[AI_WEATHER_CLEAR][AI_BOUNCE_XZ], 0.9f);
    EXPECT_FLOAT_EQ(t.weather[AI_WEATHER_CLEAR][AI_BOUNCE_Y], 0.7f);
    EXPECT_FLOAT_EQ(t.weather[AI_WEATHER_CLEAR][AI_ROLLING], 0.985f);
    EXPECT_EQ(t.smoothBlipMultiplier, 3);
    EXPECT_EQ(t.offsideTrapCancelDist, 960);
    EXPECT_EQ(t.offsideTrapCancelTime, 120);
    EXPECT_EQ(t.offsideTrapMargin, 240);
    EXPECT_EQ(t.rainbowHeight, 160);
    EXPECT_EQ(t.rainbowDistance, 480);
    EXPECT_EQ(t.lobPeakRatio, 12);
    EXPECT_EQ(t.tackleBlipMultiplier, 1);
    EXPECT_EQ(t.crossPeakRatio, 16);
}

TEST_F(AimainTest, TheInstallTreeGetsItWhereTheGameReadsIt)
{
    std::string root = folder.file("install");
    TEST_seedSpeechCache(folder);
    ASSERT_EQ(run({"data", root}), 0);
    std::vector<uint8_t> bytes = folder.read(std::string("install/") + AI_TUNING_FILE);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), AIMAINW_text());
}
