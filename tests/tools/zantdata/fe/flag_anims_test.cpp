// The animated flags' sequence files: the table that names each to its
// team, the frames of one flag, and the install's files against the
// folder the game reads them from.
#include "tools/zantdata/fe/flag_anims.h"

#include "engine/shape/shapefile.h"
#include "engine/shape/shpdir.h"
#include "game/fe/kinds/animflag.h"
#include "tests/support/temp_folder.h"
#include "tools/toolfile/toolfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Tests the reader of the flag table, one sequence built in memory, and the whole set as written
// to an install folder. The reader gets each faulty text through a file in a temporary folder and
// must refuse it with the right line number. The sequence is judged by the pixels of its frames,
// and the install by asking the game's own lookup for the folder of each file found.
TEST(FlagAnims, TheTableRefusesLinesThatNameNoFileAndTeam)
{
    TempFolder folder;
    struct Case {
        const char *text, *error;
    } cases[] = {
        {"flagital.ssh\n", ":1: a line is"},
        {"flagital.fsh 12\n", ":1: a line is"},
        {"# note\nflagital.ssh 12 13\n", ":2: a line is"},
        {"flagital.ssh 0\n", ":1: a line is"},
        {"averyverylongname.ssh 4\n", ":1: a line is"},
        {"flagital.ssh 4\nflagital.ssh 5\n", ":2: flagital.ssh is given twice"},
    };
    for (const Case &c : cases) {
        // strlen leaves out the closing zero, so the file holds the text alone.
        folder.write("flags.txt", std::vector<uint8_t>(c.text, c.text + std::strlen(c.text)));
        std::vector<std::pair<std::string, int32_t>> table;
        std::string error;
        EXPECT_FALSE(FLAGANIM_readtable(folder.file("flags.txt"), &table, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(FlagAnims, AFlagWavesThroughItsFramesInItsColours)
{
    const uint32_t colours[3] = {0xFFFF0000u, 0xFFFFFFFFu, 0xFF0000FFu};
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(FLAGANIM_sequence(colours, false, &file, &error)) << error;
    ASSERT_TRUE(SHAPE_checkfile(file.data(), (int32_t)file.size()));
    ASSERT_EQ(SHPDIR_count(file.data()), FLAGANIM_FRAMES);
    // Equal frames fall together in a set, so two that are alike leave it smaller than
    // FLAGANIM_FRAMES.
    std::set<std::vector<uint8_t>> frames;
    for (int32_t f = 0; f < FLAGANIM_FRAMES; f++) {
        const uint8_t *shape = static_cast<const uint8_t *>(SHPDIR_data(file.data(), f));
        // The pixels start 16 bytes into the shape and take four bytes each. The header is left
        // out, so a difference there cannot make two equal pictures count as two.
        frames.insert(std::vector<uint8_t>(shape + 16, shape + 16 + FLAGANIM_WIDTH * FLAGANIM_HEIGHT * 4));
    }
    EXPECT_EQ(frames.size(), (size_t)FLAGANIM_FRAMES) << "every frame differs: the wave moves";
}

TEST(FlagAnims, TheInstallHoldsEveryFlagTheGameReadsFromItsFlagsFolder)
{
    TempFolder root;
    std::string error;
    ASSERT_TRUE(FLAGANIM_writeinstall(root.path(), std::string(ZANT_ASSETS_DIR) + "/fe", &error)) << error;
    int32_t files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(root.file("data/feart/flags"))) {
        std::string name = entry.path().filename().string();
        EXPECT_STREQ(WIDGET_flagFolder(name.c_str()), "flags") << name;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(TOOLFILE_read(entry.path().string(), &bytes));
        EXPECT_TRUE(SHAPE_checkfile(bytes.data(), (int32_t)bytes.size())) << name;
        files++;
    }
    // The loop would also pass on an empty folder, so the number is fixed here and has to change
    // when a flag is added or taken away.
    EXPECT_EQ(files, 23);
}

} // namespace
