// The clip script reader and "zantdata motions": every mistake names its file
// and line and writes nothing; the assets compile into a "BIGF" archive.
#include "tools/zantdata/motion_script.h"

#include "engine/file/big.h"
#include "tests/support/heap_zero.h"
#include "tests/support/source_tree.h"
#include "tests/support/temp_folder.h"
#include "tools/zantdata/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The clip scripts kept in the source tree, so the archive test compiles the real assets.
const std::string kScripts = sourcetree("assets/motions").string();

std::string skeleton()
{
    std::string text = "skeleton\n";
    // Each bone's parent has a lower number than the bone itself, and -1 marks the root. Bones 12
    // and 16 start chains at the root, the other chains leave from bone 1.
    const int parents[20] = {-1, 0, 1, 2, 1, 4, 5, 6, 1, 8, 9, 10, 0, 12, 13, 14, 0, 16, 17, 18};
    // Bone 5, for example, becomes "bone 5 b5 4 2 75 1": number, name, parent 4, then 5 % 3, 100 -
    // 25 and 5 % 2.
    for (int i = 0; i < 20; i++)
        text += "bone " + std::to_string(i) + " b" + std::to_string(i) + " " + std::to_string(parents[i]) + " " +
                std::to_string(i % 3) + " " + std::to_string(100 - 5 * i) + " " + std::to_string(i % 2) + "\n";
    return text + "end\npose p\n b5 10 20 0\nend\n";
}

// Each case first reads the good skeleton and then the faulty text into the same script, so the
// error can't come from a missing skeleton. Lines are counted afresh for x.mot, and a block left
// open is reported at the last line read. TOOLONGNAME has 11 characters against the 9 allowed.
TEST(MotionScript, MistakesNameTheirFileAndLine)
{
    struct Case {
        const char *text;
        const char *expected;
    } cases[] = {
        {"clip TOOLONGNAME\nend\n", "x.mot:1: clip name TOOLONGNAME longer than 9 characters"},
        {"pose q\n nobone 1 2 3\nend\n", "x.mot:2: expected BONE PITCH ROLL TWIST"},
        {"clip A\n keys 2\n root 0 1 2\nend\n", "x.mot:3: cannot read clip line:  root 0 1 2"},
        {"end\n", "x.mot:1: end outside a block"},
        {"clip A\n keys 3\n", "x.mot:2: block not ended"},
        {"motion A\n", "x.mot:1: expected skeleton, pose NAME or clip NAME, not motion"},
        {"keeper K1 top 0 16 parry jump under\n", "x.mot:1: unknown keeper word under"},
    };
    for (const Case &c : cases) {
        MotionScript script;
        std::string error;
        ASSERT_TRUE(MOTSCRIPT_parse(skeleton(), "s.mot", &script, &error)) << error;
        EXPECT_FALSE(MOTSCRIPT_parse(c.text, "x.mot", &script, &error)) << c.text;
        // The whole message is compared here, so any change of wording has to be made in the table
        // as well.
        EXPECT_EQ(error, c.expected);
    }
}

TEST(MotionScript, BuildNeedsASkeletonAndKnownPoses)
{
    MotionScript script;
    std::string error;
    // This parses although neither a skeleton nor pose p exists yet. References are looked up by
    // the build, so the files of a script may come in any order.
    ASSERT_TRUE(MOTSCRIPT_parse("clip A\n keys 2\n key 0 p\nend\n", "a.mot", &script, &error));
    EXPECT_FALSE(MOTSCRIPT_build(&script, &error));
    EXPECT_EQ(error, "no skeleton");
    ASSERT_TRUE(MOTSCRIPT_parse(skeleton() + "clip B\n keys 2\n key 0 nosuch\nend\n", "b.mot", &script, &error));
    EXPECT_FALSE(MOTSCRIPT_build(&script, &error));
    EXPECT_EQ(error, "b.mot:26: clip B: no pose nosuch");
}

TEST(MotionScript, MirrorImageNegatesTheTracksAndFollowsItsClip)
{
    MotionScript script;
    std::string error;
    ASSERT_TRUE(MOTSCRIPT_parse(skeleton() + "clip A\n keys 2\n key 0 p\n root 1 10 50 20\n heading 100\n"
                                             " mirror AM\nend\n",
                                "m.mot", &script, &error))
        << error;
    ASSERT_TRUE(MOTSCRIPT_build(&script, &error)) << error;
    // One clip in the text makes three: the build puts AAAAAA in front, then comes A, then its
    // mirror image AM.
    ASSERT_EQ(script.clips.size(), 3u);
    EXPECT_EQ(script.clips[0].name, "AAAAAA");
    // The same key of both clips. Words 2 and 4 change sign in the mirror image, 320 becoming
    // -320, and word 6 is kept.
    const auto &a = script.clips[1].words.keys[1], &m = script.clips[2].words.keys[1];
    EXPECT_EQ(script.clips[2].name, "AM");
    EXPECT_EQ(a[4], 320);
    EXPECT_EQ(m[4], -320);
    EXPECT_EQ(m[2], -a[2]);
    EXPECT_EQ(m[6], a[6]);
}

// The test framework makes a new fixture object for each test, so every test has a temporary
// folder of its own.
class MotionsCommand : public HeapZeroTest {
protected:
    int run(std::vector<std::string> words)
    {
        // Both words go in before the pointers are collected, as the insertion moves the strings.
        words.insert(words.begin(), {"zantdata", "motions"});
        std::vector<char *> argv;
        for (std::string &w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        return ZANTDATA_run((int)words.size(), argv.data());
    }

    TempFolder folder;
};

TEST_F(MotionsCommand, WritesTheArchiveOfTheAssets)
{
    ASSERT_EQ(run({kScripts, folder.file("moai.viv")}), 0);
    std::vector<uint8_t> bytes = folder.read("moai.viv");
    // A return of 0 means that the archive is accepted.
    EXPECT_EQ(BIG_check(bytes.data(), bytes.size(), bytes.size()), 0);
    // AAAAAA is the clip the mirror test sees the build add by itself, so it must turn up in the
    // archive too.
    EXPECT_NE(BIG_entrydata(bytes.data(), bytes.size(), "AAAAAA"), nullptr);
    EXPECT_NE(BIG_entrydata(bytes.data(), bytes.size(), "DIVEHIR"), nullptr);
}

TEST_F(MotionsCommand, ABrokenScriptWritesNothing)
{
    // A clip line without a name, which the parser must refuse.
    folder.write("a.mot", std::vector<uint8_t>{'c', 'l', 'i', 'p', '\n'});
    EXPECT_EQ(run({folder.path(), folder.file("out.viv")}), 1);
    // The output must not even be created when a script fails, so a failed run can't leave half an
    // archive behind.
    EXPECT_FALSE(std::filesystem::exists(folder.file("out.viv")));
    EXPECT_EQ(run({folder.file("none"), folder.file("out.viv")}), 1);
    // One word more than the run that succeeds above. This returns 1, where the db command returns
    // 2 when called without its folder.
    EXPECT_EQ(run({"a", "b", "c"}), 1);
}

} // namespace
