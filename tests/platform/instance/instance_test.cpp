/*
 * Checks that one process at a time can hold an instance name, and that a second one can leave a
 * request for the holder. Forked children play the second copy and report through their exit
 * codes. They inherit ZANT_USER_DIR, so parent and child work in the same folder.
 */
#include "platform/instance/instance.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the claim in a second process; its exit code is the claim's result + 10.
int claiminchild(const char *name)
{
    // The child leaves through _exit, so it does not go on to run the remaining tests. The offset
    // keeps small negative results within an exit code's 0 to 255: -1 would travel as 9.
    pid_t child = fork();
    if (child == 0)
        _exit(INSTANCE_claim(name) + 10);
    int status = 0;
    waitpid(child, &status, 0);
    // An exit code less 10 is at least -10, so -100 cannot be mistaken for a claim's result.
    return WIFEXITED(status) ? WEXITSTATUS(status) - 10 : -100;
}

class Instance : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        setenv("ZANT_USER_DIR", folder.path().c_str(), 1);
    }
    void TearDown() override
    {
        INSTANCE_release();
        unsetenv("ZANT_USER_DIR");
    }
    TempFolder folder;
};

TEST_F(Instance, SecondProcessFindsTheInstanceTakenUntilItIsReleased)
{
    EXPECT_EQ(INSTANCE_claim("ZANT 2001"), 1);
    EXPECT_EQ(INSTANCE_claim("ZANT 2001"), 1) << "the holder claims again";
    EXPECT_EQ(claiminchild("ZANT 2001"), 0);
    EXPECT_EQ(claiminchild("Another game"), 1) << "another name is another instance";
    INSTANCE_release();
    EXPECT_EQ(claiminchild("ZANT 2001"), 1);
}

TEST_F(Instance, SecondCopysRequestReachesTheHolderOnce)
{
    ASSERT_EQ(INSTANCE_claim("ZANT 2001"), 1);
    EXPECT_EQ(INSTANCE_takerequest(), 0);
    // The child exits with 0 only if it found the name taken and its request was accepted. Waiting
    // for it first makes sure the request is there before the holder looks.
    pid_t child = fork();
    if (child == 0)
        _exit(INSTANCE_claim("ZANT 2001") == 0 && INSTANCE_notify("ZANT 2001") ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(INSTANCE_takerequest(), 1);
    EXPECT_EQ(INSTANCE_takerequest(), 0);
}

TEST_F(Instance, NameBecomesOneFileInsideTheFolder)
{
    // Dots, slashes and the space turn into underscores, so "../" becomes "___" and the name
    // cannot climb out of the folder.
    ASSERT_EQ(INSTANCE_claim("../up/and away"), 1);
    EXPECT_TRUE(std::filesystem::exists(folder.file("___up_and_away.lock")));
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/../up"));
}

} // namespace
