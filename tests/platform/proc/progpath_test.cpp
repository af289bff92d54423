#include "platform/proc/progpath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(ProgramPath, WholePathOrNothing)
{
    std::string expected = std::filesystem::read_symlink("/proc/self/exe").string();
    ASSERT_FALSE(expected.empty());
    // Room for the terminator exactly, then one byte short: a cut path
    // would name another file.
    std::vector<char> exact(expected.size() + 1, 'x');
    ASSERT_EQ(PROC_programpath(exact.data(), exact.size()), 1);
    EXPECT_EQ(std::string(exact.data()), expected);
    std::vector<char> shortby1(expected.size(), 'x');
    EXPECT_EQ(PROC_programpath(shortby1.data(), shortby1.size()), 0);
    EXPECT_EQ(shortby1[0], 0);
    EXPECT_EQ(PROC_programpath(nullptr, 10), 0);
}

} // namespace
