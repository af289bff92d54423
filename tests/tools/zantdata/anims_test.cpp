/*
 * Builds the animation table from text and reads the bytes back, checking its layout, its refusals
 * and the installed file. The tests reach into the image through word and nameAt, which rest on
 * one shape: an 8-byte head holding the directory's offset, then 20 bytes per row in id order,
 * with names reached by offset. Some tests use the source tree's own table, others a small one
 * made by table, where changed rows bring out one rule at a time.
 */
#include "tools/zantdata/anims_command.h"

#include "engine/file/big.h"
#include "engine/mem/byteorder.h"
#include "tests/support/heap_zero.h"
#include "tests/support/temp_folder.h"
#include "tools/zantdata/motions_command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

std::string sourceFolder()
{
    return ZANT_SOURCE_DIR;
}

// A file that can't be opened gives an empty string, not an error, so the first test asserts that
// the text is not empty before it builds from it.
std::string sourceTable()
{
    std::ifstream in(sourceFolder() + "/assets/anims/aiseqs.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Rows for every id: each a standing row falling back on id 1, which is always
// playable; the overrides replace whole rows.
std::string table(const std::vector<std::pair<int, std::string>> &overrides)
{
    std::string text;
    for (int id = 0; id < 525; id++) {
        std::string row = std::to_string(id) + (id == 1 ? " STAND 1 1 0 8 6 loco,always" : " KICK 1 1 0 6 4 -");
        for (auto &[which, replacement] : overrides)
            if (which == id)
                row = replacement;
        // An empty override leaves the id out of the text altogether, which is how the missing id
        // is made.
        if (!row.empty())
            text += row + "\n";
    }
    return text;
}

// n is the width in bytes, 2 or 4 here. A signed field comes back unsigned and needs a cast, as
// the -20 below does.
uint32_t word(const Bytes &b, size_t at, int n)
{
    return MEM_getle(b.data() + at, n);
}

// The offset counts from the start of the image, and the name must end in a zero byte.
std::string nameAt(const Bytes &b, uint32_t at)
{
    return std::string(reinterpret_cast<const char *>(b.data() + at));
}

TEST(AnimsWriter, TheGameTableCoversEveryIdWithAResidentFallback)
{
    std::string text = sourceTable();
    ASSERT_FALSE(text.empty());
    Bytes out;
    std::string error;
    ASSERT_TRUE(ANIMSW_build(text, nullptr, &out, &error)) << error;
    EXPECT_NE(word(out, 0, 4), 0u) << "not yet installed";
    uint32_t directory = word(out, 4, 4);
    ASSERT_LT(directory, out.size());
    std::set<std::string> listed;
    // Entries are 24 bytes apart and a zero first byte ends the list. At most 10 bytes are read as
    // the name, so a full field without a terminator does not run on into its entry.
    for (uint32_t at = directory; out[at]; at += 24)
        listed.insert(std::string(reinterpret_cast<const char *>(&out[at]), strnlen((const char *)&out[at], 10)));
    EXPECT_TRUE(listed.count("AAAAAA")) << "the default pose is always in the directory";
    EXPECT_GE(listed.size(), 40u);
    EXPECT_LE(listed.size(), 200u); // the goalkeeper's family holds some 70 clips
    int mirrored = 0;
    for (int id = 0; id < 525; id++) {
        size_t at = 8 + id * 20;
        EXPECT_EQ(word(out, at, 2), (uint32_t)id);
        EXPECT_TRUE(listed.count(nameAt(out, word(out, at + 8, 4)))) << id;
        mirrored += (word(out, at + 16, 4) & 0x8000) != 0;
        // Follows the fallback ids until a row has the 0x80 flag. The count stops the walk after
        // 525 steps, more than a chain without repeats can need, so a loop fails the check below
        // instead of hanging.
        int chain = id, steps = 0;
        while (!(word(out, 8 + chain * 20 + 16, 4) & 0x80) && steps++ < 525)
            chain = (int)word(out, 8 + chain * 20 + 4, 2);
        EXPECT_TRUE(word(out, 8 + chain * 20 + 16, 4) & 0x80) << "id " << id;
    }
    EXPECT_GT(mirrored, 50) << "mirrored pairs share their clips";
    const int locomotion[] = {1, 6, 15, 29, 34, 35, 56, 58, 385};
    for (int id : locomotion)
        EXPECT_TRUE(word(out, 8 + id * 20 + 16, 4) & 0x4) << "locomotion id " << id;
}

class AnimsWithClips : public HeapZeroTest {};

TEST_F(AnimsWithClips, EveryMotionOfTheGameTableIsAmongTheGameClips)
{
    Bytes archive;
    std::string error;
    ASSERT_TRUE(MOTIONS_compile(sourceFolder() + "/assets/motions", &archive, &error)) << error;
    std::vector<std::string> clips;
    char name[64];
    // The name lookup fails past the last entry, which ends the loop.
    for (int32_t i = 0; BIG_entryname(archive.data(), archive.size(), i, name, sizeof name); i++)
        clips.push_back(name);
    ASSERT_GT(clips.size(), 40u);
    Bytes out;
    EXPECT_TRUE(ANIMSW_build(sourceTable(), &clips, &out, &error)) << error;
}

TEST(AnimsWriter, TheInstallTreeGetsTheTable)
{
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::string error;
    ASSERT_TRUE(ANIMS_writeInstall(folder.path(), &error)) << error;
    Bytes written = folder.read("data/cmn/be/aiseqs.tbi");
    Bytes built;
    ASSERT_TRUE(ANIMSW_build(sourceTable(), nullptr, &built, &error)) << error;
    EXPECT_EQ(written, built);
}

TEST(AnimsWriter, RefusesTablesTheGameCannotPlay)
{
    struct Case {
        const char *what;
        std::vector<std::pair<int, std::string>> rows;
    };
    // A replacement takes the place of the whole row, so the repeated id and the id of 525 leave
    // 300 missing as well. The test asks for a refusal with some message, not for a particular
    // one.
    const Case cases[] = {
        {"a missing id", {{300, ""}}},
        {"a repeated id", {{300, "299 KICK 1 1 0 6 4 -"}}},
        {"an id of 525", {{300, "525 KICK 1 1 0 6 4 -"}}},
        {"a follow-up of 525", {{300, "300 KICK 525 1 0 6 4 -"}}},
        {"a fallback of 600", {{300, "300 KICK 1 600 0 6 4 -"}}},
        {"a fallback chain that loops without a playable row", {{300, "300 KICK 1 301 0 6 4 -"}, {301, "301 KICK 1 300 0 6 4 -"}}},
        {"a name of 10 characters", {{300, "300 KICKKICKKI 1 1 0 6 4 -"}}},
        {"an unknown flag", {{300, "300 KICK 1 1 0 6 4 loud"}}},
        {"a short row", {{300, "300 KICK 1 1 0 6"}}},
    };
    for (const Case &c : cases) {
        Bytes out;
        std::string error;
        EXPECT_FALSE(ANIMSW_build(table(c.rows), nullptr, &out, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // The unchanged table must build, or the cases above could be refused for something they all
    // share.
    Bytes out;
    std::string error;
    EXPECT_TRUE(ANIMSW_build(table({}), nullptr, &out, &error)) << error;
}

TEST(AnimsWriter, MotionsMustBeInTheArchiveWhenOneIsGiven)
{
    Bytes out;
    std::string error;
    std::vector<std::string> clips = {"AAAAAA", "stand", "KICK"};
    EXPECT_TRUE(ANIMSW_build(table({}), &clips, &out, &error)) << "names compare ignoring case: " << error;
    clips = {"AAAAAA", "STAND"};
    EXPECT_FALSE(ANIMSW_build(table({}), &clips, &out, &error));
    EXPECT_NE(error.find("KICK"), std::string::npos) << error;
    clips = {"STAND", "KICK"};
    EXPECT_FALSE(ANIMSW_build(table({}), &clips, &out, &error)) << "the default pose is needed";
}

TEST(AnimsWriter, FieldsLandWhereTheTableReaderLooks)
{
    Bytes out;
    std::string error;
    ASSERT_TRUE(ANIMSW_build(table({{7, "7 RUN 9 1 -20 12 3 loco,start,mirror"}}), nullptr, &out, &error)) << error;
    // Row 7 starts at 8 + 7 * 20 = 148.
    size_t at = 8 + 7 * 20;
    EXPECT_EQ(word(out, at, 2), 7u);
    EXPECT_EQ(word(out, at + 2, 2), 9u);
    EXPECT_EQ(word(out, at + 4, 2), 1u);
    EXPECT_EQ((int16_t)word(out, at + 6, 2), -20);
    EXPECT_EQ(nameAt(out, word(out, at + 8, 4)), "RUN");
    EXPECT_EQ(word(out, at + 12, 2), 12u);
    EXPECT_EQ(word(out, at + 14, 2), 3u);
    // loco is 0x4, start 0x10 and mirror 0x8000, together 0x8014.
    EXPECT_EQ(word(out, at + 16, 4), 0x8014u);
}

} // namespace
