/*
 * Checks the settings file registry.ini in the folder that ZANT_USER_DIR names: reading a value,
 * setting one or several, and what remains on disk after bad input, a failed write, a dead writer
 * or several writers at once. Each test makes its own temporary folder and points the variable
 * there before the first call. It then compares what the REGFILE functions answer with the raw
 * text of the file.
 */
#include "platform/registry/registry.h"

#include "platform/fs/filehandle.h"

#include "tests/support/env_value.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Copies by the string's length, so a NUL byte inside the text gets into the file as well.
std::vector<uint8_t> bytes(const std::string &text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::string text(const std::vector<uint8_t> &data) { return std::string(data.begin(), data.end()); }

TEST(RegistryFile, MissingFileOrValueIsMissing)
{
    TempFolder temp;
    EnvValue user("ZANT_USER_DIR", temp.path().c_str());
    // Holds "x" at first, so the check below shows that a miss empties the buffer.
    char out[32] = "x";
    EXPECT_EQ(-1, REGFILE_get("Language", out, sizeof out));
    EXPECT_STREQ("", out);
    temp.write("registry.ini", bytes("[Software\\TRIVANE\\ZANT 2001 Demo]\nInstall Dir=/opt/zant\n"));
    EXPECT_EQ(-1, REGFILE_get("Language", out, sizeof out));
}

TEST(RegistryFile, ReadsTheKeysValuesIgnoringCaseOfNames)
{
    TempFolder temp;
    EnvValue user("ZANT_USER_DIR", temp.path().c_str());
    temp.write("registry.ini", bytes("[Software\\TRIVANE\\ZANT 2001 Demo]\r\n"
                                     "Language=english\r\n"
                                     "Install Dir=/opt/zant 2001\r\n"
                                     "Empty=\n"
                                     "[Other Key]\n"
                                     "Blinth Driver=other\n"));
    char out[64];
    // The result is the value's length without the terminator: 7 for "english". The carriage
    // return that ends the line in the file is not part of the value.
    EXPECT_EQ(7, REGFILE_get("language", out, sizeof out));
    EXPECT_STREQ("english", out);
    EXPECT_EQ(14, REGFILE_get("Install Dir", out, sizeof out));
    EXPECT_STREQ("/opt/zant 2001", out);
    // An empty value is present and has length 0, which sets it apart from a missing one at -1.
    EXPECT_EQ(0, REGFILE_get("Empty", out, sizeof out));
    EXPECT_EQ(-1, REGFILE_get("Blinth Driver", out, sizeof out)) << "a value of another key";
}

// A damaged file with a NUL byte in a value: the value ends there, and the
// length given back is the C string's.
TEST(RegistryFile, AValueEndsAtANulByte)
{
    TempFolder temp;
    EnvValue user("ZANT_USER_DIR", temp.path().c_str());
    // The NUL is appended on its own, because a string built from a literal would end at a NUL
    // inside it.
    std::string file = "[Software\\TRIVANE\\ZANT 2001 Demo]\nLanguage=ger";
    file += '\0';
    file += "man\n";
    temp.write("registry.ini", bytes(file));
    char out[32];
    EXPECT_EQ(3, REGFILE_get("Language", out, sizeof out));
    EXPECT_STREQ("ger", out);
}

TEST(RegistryFile, AValueThatDoesNotFitIsRefused)
{
    TempFolder temp;
    EnvValue user("ZANT_USER_DIR", temp.path().c_str());
    // This line stands under no key at all and is still read as one of the game's values.
    temp.write("registry.ini", bytes("Language=english\n"));
    char out[8];
    // "english" needs 8 bytes with its terminator. With 7 the call fails and empties the buffer,
    // where a cut "englis" would look like a real value.
    EXPECT_EQ(-1, REGFILE_get("Language", out, 7));
    EXPECT_STREQ("", out);
    EXPECT_EQ(7, REGFILE_get("Language", out, 8));
}

TEST(RegistryFile, SetWritesTheKeyAndKeepsOtherLines)
{
    TempFolder temp;
    EnvValue user("ZANT_USER_DIR", temp.path().c_str());
    ASSERT_TRUE(REGFILE_set("Install Dir", "/opt/zant"));
    ASSERT_TRUE(REGFILE_set("Language", "french"));
    // Matches the first line in spite of its letter case, so the value is replaced where it stands
    // and no second line appears. The line takes the new spelling of the name.
    ASSERT_TRUE(REGFILE_set("install dir", "/srv/zant"));
    EXPECT_EQ("[Software\\TRIVANE\\ZANT 2001 Demo]\ninstall dir=/srv/zant\nLanguage=french\n",
              text(temp.read("registry.ini")));

    // Language exists here only under another key. Setting it must add the game's key and leave
    // the other line as it is.
    temp.write("registry.ini", bytes("; notes\n[Other]\nLanguage=x\n"));
    ASSERT_TRUE(REGFILE_set("Language", "german"));
    char out[32];
    EXPECT_EQ(6, REGFILE_get("Language", out, sizeof out));
    EXPECT_STREQ("german", out);
    EXPECT_NE(std::string::npos, text(temp.read("registry.ini")).find("[Other]\nLanguage=x\n"));
}

TEST(RegistryFile, SetRefusesNamesAndValuesThatWouldBreakTheFile)
{
    TempFolder temp;
    EnvValue user("ZANT_USER_DIR", temp.path().c_str());
    EXPECT_FALSE(REGFILE_set("", "x"));
    // An equals sign would end the name early when the line is read back, a name in brackets would
    // look like a key line, and a line break in a value would start a new line.
    EXPECT_FALSE(REGFILE_set("A=B", "x"));
    EXPECT_FALSE(REGFILE_set("[A]", "x"));
    EXPECT_FALSE(REGFILE_set("Name", "two\nlines"));
    EXPECT_TRUE(temp.read("registry.ini").empty());
}

// A transfer hook that lets reads through and refuses writes, so the old file can still be read
// before the new one fails.
int refusewrites(int32_t, int write, uint32_t, uint32_t) { return !write; }

TEST(RegistryFile, AFailedWriteLeavesTheOldFileAndNoTemporary)
{
    TempFolder temp;
    EnvValue user("ZANT_USER_DIR", temp.path().c_str());
    const std::string before = "[Software\\TRIVANE\\ZANT 2001 Demo]\nLanguage=english\n";
    temp.write("registry.ini", bytes(before));
    filesettransferhook(refusewrites);
    bool written = REGFILE_set("Language", "french");
    // The hook is shared by the whole process, so it is removed at once to let later writes
    // through.
    filesettransferhook(nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(before, text(temp.read("registry.ini")));
    // The lock file may stay in the folder and is left out, so a count of 1 means that
    // registry.ini is there without a temporary beside it.
    size_t files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(temp.path()))
        files += entry.is_regular_file() && entry.path().filename() != ".registry.lock";
    EXPECT_EQ(1u, files);
}

TEST(RegistryFile, SetValuesWritesAllAtOnceAndKeepsWhatIsAskedToStay)
{
    TempFolder temp;
    EnvValue user("ZANT_USER_DIR", temp.path().c_str());
    temp.write("registry.ini", bytes("[Software\\TRIVANE\\ZANT 2001 Demo]\nLanguage=german\n"));
    // The last field set to true keeps a value that is already there: Language stays german
    // although english is given. Blinth Driver has the same mark but is not in the file yet, so it
    // is written.
    const RegfileValue values[] = {
        {"Install Dir", "/opt/zant", false}, {"Language", "english", true}, {"Blinth Driver", "softdraw", true}};
    ASSERT_TRUE(REGFILE_setvalues(values, 3));
    EXPECT_EQ("[Software\\TRIVANE\\ZANT 2001 Demo]\nLanguage=german\nInstall Dir=/opt/zant\nBlinth Driver=softdraw\n",
              text(temp.read("registry.ini")));
    // One bad value refuses the whole set.
    const RegfileValue bad[] = {{"Install Dir", "/srv", false}, {"Language", "two\nlines", false}};
    // The first value is fine by itself, yet it must not be written: the whole set is checked
    // before the file changes.
    EXPECT_FALSE(REGFILE_setvalues(bad, 2));
    char out[32];
    REGFILE_get("Install Dir", out, sizeof out);
    EXPECT_STREQ("/opt/zant", out);
}

// Writers at once, each setting values of its own: under the lock each
// reads the file anew, so none loses another's values.
TEST(RegistryFile, WritersAtOnceLoseNoneOfEachOthersValues)
{
    TempFolder temp;
    EnvValue user("ZANT_USER_DIR", temp.path().c_str());
    constexpr int WRITERS = 6, EACH = 8;
    std::vector<pid_t> children;
    for (int w = 0; w < WRITERS; w++) {
        pid_t child = fork();
        if (child == 0) {
            bool ok = true;
            for (int i = 0; i < EACH; i++) {
                std::string name = "W" + std::to_string(w) + "." + std::to_string(i);
                // The call comes before "&& ok", so the remaining values are still set after one
                // has failed.
                ok = REGFILE_set(name.c_str(), "1") && ok;
            }
            _exit(ok ? 0 : 1);
        }
        // A failed fork must not reach the list, since waitpid with -1 would wait for whichever
        // child ends first.
        ASSERT_GT(child, 0);
        children.push_back(child);
    }
    // Waiting starts after the last fork, so that the writers can overlap.
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    char out[8];
    for (int w = 0; w < WRITERS; w++)
        for (int i = 0; i < EACH; i++)
            EXPECT_EQ(1, REGFILE_get(("W" + std::to_string(w) + "." + std::to_string(i)).c_str(), out, sizeof out))
                << w << "." << i;
}

// A writer killed between its write and its rename leaves a temporary: the
// next writer removes it when its writer is gone, and leaves a live one's.
TEST(RegistryFile, TemporariesOfDeadWritersAreRemoved)
{
    TempFolder temp;
    EnvValue user("ZANT_USER_DIR", temp.path().c_str());
    pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    ASSERT_GT(dead, 0);
    // An ended child keeps its process id until it is waited for. Without this wait the dead
    // writer would still seem to exist.
    waitpid(dead, nullptr, 0);
    std::string stale = ".registry.ini." + std::to_string(dead) + ".3.tmp";
    // The parent of the test program serves as the live writer: it is running, and it is not the
    // process that does the cleaning.
    std::string live = ".registry.ini." + std::to_string(getppid()) + ".4.tmp";
    temp.write(stale, bytes("Language=half"));
    temp.write(live, bytes("Language=busy"));
    ASSERT_TRUE(REGFILE_set("Language", "english"));
    EXPECT_FALSE(std::filesystem::exists(temp.file(stale)));
    EXPECT_TRUE(std::filesystem::exists(temp.file(live)));
}

// A registry file that is a symbolic link (a shared settings file) stays a
// link; its target gets the values.
TEST(RegistryFile, ALinkIsWrittenAtItsTarget)
{
    TempFolder temp;
    EnvValue user("ZANT_USER_DIR", temp.path().c_str());
    std::filesystem::create_directory(temp.file("shared"));
    temp.write("shared/real.ini", bytes("Language=german\n"));
    // The link's target is relative, so it counts from the folder of the link and not from the
    // working directory.
    std::filesystem::create_symlink("shared/real.ini", temp.file("registry.ini"));
    ASSERT_TRUE(REGFILE_set("Install Dir", "/opt/zant"));
    // A rename onto registry.ini itself would put a plain file in place of the link and leave the
    // shared file with its old values.
    EXPECT_TRUE(std::filesystem::is_symlink(temp.file("registry.ini")));
    EXPECT_EQ("[Software\\TRIVANE\\ZANT 2001 Demo]\nLanguage=german\nInstall Dir=/opt/zant\n",
              text(temp.read("shared/real.ini")));
}

} // namespace
