/*
 * Checks how game paths written with backslashes become host paths, and how a name in the wrong
 * letter case is matched to what is on disk. The fixture points ZANT_USER_DIR at "home" inside a
 * temporary folder, and the tests compare the text that FSPATH_translate or FSPATH_findcase gives
 * back. The install folder and the environment variable are state shared by the whole process, so
 * a test sets them before translating and the fixture takes them back afterwards.
 */
#include "platform/fs/fspath.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

namespace {

class FsPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        setenv("ZANT_USER_DIR", folder.file("home").c_str(), 1);
    }
    void TearDown() override
    {
        // Without this reset the next test would start with this test's install folder already
        // known.
        FSPATH_setinstall(nullptr);
        unsetenv("ZANT_USER_DIR");
    }

    std::string translate(const std::string &name)
    {
        char out[PATH_MAX];
        // A refused name is recorded as a failure but does not stop the test, since ASSERT_EQ
        // cannot be used in a function that returns a value.
        EXPECT_EQ(FSPATH_translate(name.c_str(), out, sizeof out), 1);
        return out;
    }

    TempFolder folder;
};

TEST_F(FsPathTest, UserNamesBelowTheInstallFolderGoToTheUserFolder)
{
    std::string home = folder.file("home");
    EXPECT_EQ(translate("user\\config.dat"), home + "/config.dat");
    EXPECT_EQ(translate("User\\saves\\game0001.01"), home + "/saves/game0001.01");
    EXPECT_EQ(translate("user"), home);
    // The folder name must match as a whole: "users" begins with "user" but stays, with just its
    // backslash turned.
    EXPECT_EQ(translate("users\\x"), "users/x");
    std::string install = folder.file("install");
    EXPECT_EQ(translate(install + "\\user\\ZANT01"), install + "/user/ZANT01"); // install folder not yet known
    // The folder may be given with a trailing backslash. From here on install/user maps to home,
    // while a "user" further down, as in data/user, does not.
    FSPATH_setinstall((install + "\\").c_str());
    EXPECT_EQ(translate(install + "\\user\\ZANT01"), home + "/ZANT01");
    EXPECT_EQ(translate(install + "/data/user/x"), install + "/data/user/x");
    EXPECT_EQ(translate("/elsewhere/user/x"), "/elsewhere/user/x");
}

TEST_F(FsPathTest, APathAlreadyInAUserFolderBelowTheInstallFolderStays)
{
    std::string install = folder.file("install");
    // Here the user folder lies inside install/user, so mapping its own paths once more would give
    // install/user/me/me/registry.ini.
    std::string user = install + "/user/me";
    setenv("ZANT_USER_DIR", user.c_str(), 1);
    FSPATH_setinstall(install.c_str());
    EXPECT_EQ(translate(user + "/registry.ini"), user + "/registry.ini");
    EXPECT_EQ(translate(user), user);
    EXPECT_EQ(translate(install + "\\user\\registry.ini"), user + "/registry.ini");
    // "meter" begins with "me" but is another name, so it is mapped like the rest of install/user.
    EXPECT_EQ(translate(install + "/user/meter"), user + "/meter");
}

TEST_F(FsPathTest, MissingSpellingsAreFoundIgnoringCase)
{
    std::filesystem::create_directories(folder.file("Data/CMN"));
    folder.write("Data/CMN/Teams.Dbi", {});
    char path[PATH_MAX];
    std::string asked = folder.path() + "/data/cmn/TEAMS.DBI";
    std::snprintf(path, sizeof path, "%s", asked.c_str());
    ASSERT_EQ(FSPATH_findcase(path, sizeof path, 0), 1);
    EXPECT_EQ(std::string(path), folder.file("Data/CMN/Teams.Dbi"));
    // The folders exist but the file does not. A last argument of 0 reports that as a miss; 1
    // accepts it, correcting data/cmn to Data/CMN and keeping new.dat as asked.
    std::snprintf(path, sizeof path, "%s/data/cmn/new.dat", folder.path().c_str());
    EXPECT_EQ(FSPATH_findcase(path, sizeof path, 0), 0);
    ASSERT_EQ(FSPATH_findcase(path, sizeof path, 1), 1);
    EXPECT_EQ(std::string(path), folder.file("Data/CMN/new.dat"));
    // A listing read before a file was made is read again on a miss.
    folder.write("Data/CMN/Later.Dat", {});
    std::snprintf(path, sizeof path, "%s/DATA/cmn/later.dat", folder.path().c_str());
    ASSERT_EQ(FSPATH_findcase(path, sizeof path, 0), 1);
    EXPECT_EQ(std::string(path), folder.file("Data/CMN/Later.Dat"));
    // The path is longer than 8 bytes, so the call fails and leaves an empty string, not a cut
    // path that would name something else.
    char small[8] = "x";
    EXPECT_EQ(FSPATH_translate(asked.c_str(), small, sizeof small), 0);
    EXPECT_EQ(small[0], 0);
}

} // namespace
