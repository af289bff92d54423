/*
 * Checks where the per-user folder is looked for and what is reported when there is none.
 * ZANT_USER_DIR is used as given, then XDG_DATA_HOME and last HOME, each of these two with the
 * program's own subfolder added. Each case sets the environment through EnvValue, whose scope puts
 * the old values back before the next one.
 */
#include "platform/user/userdir.h"

#include "tests/support/env_value.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

bool isFolder(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

TEST(UserDir, OrderOfTheEnvironmentAndFoldersMade)
{
    TempFolder temp;
    ASSERT_TRUE(temp.ok());
    char path[512];
    {
        EnvValue own("ZANT_USER_DIR", (temp.path() + "/own/deeper/").c_str());
        EnvValue xdg("XDG_DATA_HOME", (temp.path() + "/xdg").c_str());
        ASSERT_TRUE(USERDIR_get(path, sizeof path));
        // The trailing slash is dropped, and both missing levels, own and deeper, are made.
        EXPECT_EQ(temp.path() + "/own/deeper", path);
        EXPECT_TRUE(isFolder(path));
    }
    {
        // An empty value counts as unset, so the choice falls to XDG_DATA_HOME.
        EnvValue own("ZANT_USER_DIR", "");
        EnvValue xdg("XDG_DATA_HOME", (temp.path() + "/xdg").c_str());
        ASSERT_TRUE(USERDIR_get(path, sizeof path));
        EXPECT_EQ(temp.path() + "/xdg/zant2001", path);
    }
    {
        EnvValue own("ZANT_USER_DIR", nullptr);
        EnvValue xdg("XDG_DATA_HOME", nullptr);
        EnvValue home("HOME", (temp.path() + "/home").c_str());
        ASSERT_TRUE(USERDIR_get(path, sizeof path));
        EXPECT_EQ(temp.path() + "/home/.local/share/zant2001", path);
    }
}

TEST(UserDir, RefusesWhatDoesNotFitOrCannotBeMade)
{
    TempFolder temp;
    ASSERT_TRUE(temp.ok());
    char small[8];
    EnvValue own("ZANT_USER_DIR", (temp.path() + "/long-enough").c_str());
    EXPECT_FALSE(USERDIR_get(small, sizeof small));
    // On failure the buffer holds an empty string, not a cut path.
    EXPECT_STREQ("", small);

    temp.write("file", {1});
    // Covers the same variable as own above; destruction runs in reverse, so the value from before
    // the test is restored last.
    EnvValue blocked("ZANT_USER_DIR", temp.file("file").c_str());
    char path[512];
    EXPECT_FALSE(USERDIR_get(path, sizeof path));
}

TEST(UserDir, TheProblemIsToldAsItIs)
{
    TempFolder temp;
    temp.write("file", {1});
    char problem[512];
    struct Case {
        std::string own; // empty: unset
        std::string says;
    } cases[] = {
        {temp.path(), ""},
        {temp.file("file"), "ZANT_USER_DIR names " + temp.file("file") + ", which is not a folder"},
        {temp.file("file") + "/below", "cannot make the per-user folder " + temp.file("file") + "/below: Not a directory"},
        {"", "no per-user folder: set ZANT_USER_DIR or HOME"},
    };
    for (const Case &c : cases) {
        EnvValue own("ZANT_USER_DIR", c.own.empty() ? nullptr : c.own.c_str());
        // With both fallbacks unset, only ZANT_USER_DIR can supply a folder, and the last case has
        // nothing at all.
        EnvValue xdg("XDG_DATA_HOME", nullptr);
        EnvValue home("HOME", nullptr);
        USERDIR_problem(problem, sizeof problem);
        EXPECT_EQ(c.says, problem);
    }
}

} // namespace
