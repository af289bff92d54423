// The install step and the install tree's data folder.
#include "tools/zantdata/commands.h"
#include "tools/zantdata/loc_writer.h"

#include "engine/mem/byteorder.h"
#include "platform/registry/registry.h"
#include "tests/support/env_value.h"
#include "tests/support/heap_zero.h"
#include "tests/support/speech_cache.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Runs zantdata commands inside the test process and checks the exit codes, files and registry
// values they leave. run() builds the argument array, textof() looks a text up in a built image,
// and value() reads one registry entry back. The InstallStep tests each point ZANT_USER_DIR into
// their own temporary folder before the first command, since that folder decides where the
// registry is kept. Within a test the registry carries over from one install to the next, which is
// how kept and replaced values are told apart.
int run(std::vector<std::string> words)
{
    // The insert comes before any pointer is taken, because it moves the strings and would leave
    // earlier pointers dangling.
    words.insert(words.begin(), "zantdata");
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    // The closing null matches what main() receives; it isn't counted, as the count comes from
    // words.
    argv.push_back(nullptr);
    return ZANTDATA_run((int)words.size(), argv.data());
}

std::string value(const char *name)
{
    char out[512];
    // A negative result means the entry couldn't be read, and the marker then makes a comparison
    // fail with a readable value.
    return REGFILE_get(name, out, sizeof out) >= 0 ? out : "(missing)";
}

// The text of an id, read from the image as its layout says.
std::u16string textof(const Bytes &image, uint16_t id)
{
    // Both the id list and the text section are found through offsets counted from the start of
    // the image.
    uint32_t list = MEM_getle(image.data() + 4, 4);
    uint32_t count = MEM_getle(image.data() + list + 8, 4);
    uint32_t section = MEM_getle(image.data() + 16, 4);
    for (uint32_t i = 0; i < count; i++) {
        // Entries are 4 bytes from list + 16, an id and then an index: for i = 1 the id is at list
        // + 20 and the index at list + 22.
        if (MEM_getle(image.data() + list + 16 + 4 * i, 2) != id)
            continue;
        uint32_t index = MEM_getle(image.data() + list + 18 + 4 * i, 2);
        // The stored offset counts from the section, not the image, so the section's start is
        // added; index 2 reads its offset at section + 24.
        size_t at = section + MEM_getle(image.data() + section + 16 + 4 * index, 4);
        std::u16string text;
        // A zero unit ends the text, so an empty text returns "" while an absent id returns
        // "(none)".
        for (; MEM_getle(image.data() + at, 2); at += 2)
            text += (char16_t)MEM_getle(image.data() + at, 2);
        return text;
    }
    return u"(none)";
}

TEST(LocWriter, TextsByIdInOneSection)
{
    Bytes image;
    std::string error;
    // The ids are given in descending order, so the check for 1064 in the first entry proves that
    // the writer sorts.
    ASSERT_TRUE(LOCW_build({{4058, u"b%d"}, {1064, u"a\u00e9"}}, &image, &error));
    EXPECT_EQ(1u, MEM_getle(image.data() + 8, 4)) << "ids are remapped";
    EXPECT_EQ(1u, MEM_getle(image.data() + 12, 2));
    EXPECT_EQ(u"a\u00e9", textof(image, 1064));
    EXPECT_EQ(u"b%d", textof(image, 4058));
    uint32_t list = MEM_getle(image.data() + 4, 4);
    EXPECT_EQ(1064u, MEM_getle(image.data() + list + 16, 2)) << "the id list is sorted";
    EXPECT_FALSE(LOCW_build({{7, u"x"}, {7, u"y"}}, &image, &error));
    EXPECT_EQ("text id 7 given twice", error);
}

class InstallStep : public HeapZeroTest {
protected:
    TempFolder temp_;
    EnvValue user_{"ZANT_USER_DIR", nullptr};
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        // Set before a test body runs, so no command or value() call can reach the user's real
        // registry.
        setenv("ZANT_USER_DIR", temp_.file("home").c_str(), 1);
    }
};

TEST_F(InstallStep, DataWritesTheStartUpTexts)
{
    std::string root = temp_.file("install");
    TEST_seedSpeechCache(temp_);
    ASSERT_EQ(0, run({"data", root}));
    Bytes english = temp_.read("install/data/cmn/fe/english.loc");
    ASSERT_FALSE(english.empty());
    for (uint16_t id : {4055, 4057, 4058, 1064})
        EXPECT_NE(u"(none)", textof(english, id)) << id;
    EXPECT_EQ(u"ZANT %d is not installed correctly. Please reinstall.", textof(english, 4055));
    EXPECT_EQ(u"ZANT %d is not installed correctly. Please reinstall.",
              textof(temp_.read("install/data/cmn/fe/american.loc"), 4055));
    EXPECT_FALSE(temp_.read("install/data/system/config.dat").empty());
    EXPECT_EQ(2, run({"data"}));
}

// A tree holding the texts of the given languages.
std::string datatree(const TempFolder &temp, const std::string &name, std::vector<std::string> files)
{
    std::filesystem::create_directories(temp.file(name + "/data/cmn/fe"));
    // One byte per file is enough, since install succeeds on it: these tests depend on which files
    // exist, not on their contents.
    for (const std::string &file : files)
        temp.write(name + "/data/cmn/fe/" + file, {'t'});
    return temp.file(name);
}

TEST_F(InstallStep, InstallPointsTheRegistryAtTheFolderAndKeepsTheUsersChoices)
{
    std::string root = datatree(temp_, "install", {"english.loc"});
    ASSERT_EQ(0, run({"install", root}));
    EXPECT_EQ(root, value("Install Dir"));
    EXPECT_EQ("english", value("Language"));
    EXPECT_EQ("ref", value("Blinth Driver"));
    ASSERT_TRUE(REGFILE_set("Language", "french"));
    std::string other = datatree(temp_, "other", {"english.loc", "german.loc"});
    ASSERT_EQ(0, run({"install", other}));
    EXPECT_EQ(other, value("Install Dir"));
    // The second tree has no french.loc, yet the install succeeds: a kept language isn't checked
    // against the tree, only one named in the command.
    EXPECT_EQ("french", value("Language")) << "kept";
    ASSERT_EQ(0, run({"install", other, "GERMAN"}));
    // The name matches german.loc whatever its case, but is stored as typed.
    EXPECT_EQ("GERMAN", value("Language"));
    EXPECT_EQ(2, run({"install"}));
}

// The shipped driver replaces an earlier install's "softdraw", whose library
// is not shipped; any other choice of the user stays.
TEST_F(InstallStep, InstallChoosesTheShippedDriverOverSoftdrawOnly)
{
    std::string root = datatree(temp_, "install", {"english.loc"});
    for (auto [before, after] : {std::pair{"softdraw", "ref"}, std::pair{"dx7", "dx7"}, std::pair{"ref", "ref"}}) {
        // Set afresh on each pass, because the install before it may have left another driver.
        ASSERT_TRUE(REGFILE_set("Blinth Driver", before));
        ASSERT_EQ(0, run({"install", root}));
        EXPECT_EQ(after, value("Blinth Driver")) << before;
    }
}

// Two installs at once, each of its own folder and language: whatever the
// interleaving, the file ends with one install's values, never a mixture.
TEST_F(InstallStep, InstallsAtOnceLeaveOneInstallsValues)
{
    // Each tree lacks the other's language, and both values differ between the installs, so folder
    // a with "french" would show up as a mixture.
    std::string a = datatree(temp_, "a", {"english.loc", "german.loc"});
    std::string b = datatree(temp_, "b", {"english.loc", "french.loc"});
    for (int round = 0; round < 10; round++) {
        pid_t children[2];
        for (int i = 0; i < 2; i++) {
            children[i] = fork();
            // _exit ends the child at once, without flushing output buffers copied from the parent
            // or going on into the rest of the test.
            if (children[i] == 0)
                _exit(i == 0 ? run({"install", a, "german"}) : run({"install", b, "french"}));
            ASSERT_GT(children[i], 0);
        }
        // Both children are waited for before the registry is read, so the pair is the final state
        // and not one between two writes.
        for (pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        std::string pair = value("Install Dir") + " " + value("Language");
        EXPECT_TRUE(pair == a + " german" || pair == b + " french") << pair;
    }
}

// A folder without the game's data, or a language whose texts the tree does
// not hold, is refused with a message, and the registry stays as it was.
TEST_F(InstallStep, InstallRefusesAFolderWithoutDataAndALanguageWithoutTexts)
{
    std::string root = datatree(temp_, "install", {"english.loc", "american.loc"});
    // This first install sets the values that all the refused cases below must leave unchanged.
    ASSERT_EQ(0, run({"install", root}));
    temp_.write("plain", {'x'});
    std::filesystem::create_directories(temp_.file("empty"));
    struct Case {
        std::vector<std::string> words;
        const char *says;
    } cases[] = {
        {{"install", temp_.file("missing")}, "is not a folder"},
        {{"install", temp_.file("plain")}, "is not a folder"},
        {{"install", temp_.file("empty")}, "holds no game data"},
        {{"install", root, "french"}, "has no texts for french (data/cmn/fe/french.loc)"},
        {{"install", root, "klingon"}, "unknown language klingon"},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(2, run(c.words)) << c.words[1];
        EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find(c.says)) << c.says;
    }
    // Checked once after the loop, so a write by any of the five cases that changed either value
    // for good would show here.
    EXPECT_EQ(root, value("Install Dir"));
    EXPECT_EQ("english", value("Language"));
    ASSERT_EQ(0, run({"install", root, "american"}));

    // The user folder now names a plain file. The install folder is still good, so the failure
    // comes from the registry's place and gives 1, where refused arguments give 2.
    setenv("ZANT_USER_DIR", temp_.file("plain").c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, run({"install", root}));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find(
                                     "ZANT_USER_DIR names " + temp_.file("plain") + ", which is not a folder"));
}

} // namespace
