// The image library binding: without a library everything answers 0; with
// one, only the entries it exports are called, and open falls back to the
// three-argument entry.
#include "engine/ploxa/ploxa.h"

#include "engine/sys/library.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Runs the PLOXA wrappers from a fresh temporary folder, first with nothing in it, then with a
// fake library copied there as ploxa.so. Both tests move the process's current directory into that
// folder before PLOXA_load and put the old path back at the end, since the directory is shared by
// the whole process. The wrapper calls sit between PLOXA_load and PLOXA_unload.
TEST(Ploxa, WithoutTheLibraryEveryWrapperAnswersZero)
{
    TempFolder folder;
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    EXPECT_EQ(PLOXA_load(), 0);
    PloxaEntryTable table = {};
    EXPECT_EQ(PLOXA_bind(&table), nullptr);
    EXPECT_EQ(PLOXA_about(), 0);
    EXPECT_EQ(PLOXA_open(1, 2, 3, 4), 0);
    EXPECT_EQ(PLOXA_count(), 0);
    PLOXA_set(5);
    PLOXA_unload();
    std::filesystem::current_path(before);
}

TEST(Ploxa, ALibraryOfFourEntriesIsBoundAndCalled)
{
    TempFolder folder;
    std::filesystem::copy_file(ZANT_FAKE_PLOXA, folder.file("ploxa.so"));
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    // Cleared first, so that the "1" read after the unload cannot be left over from the
    // environment.
    unsetenv("ZANT_FAKE_PLOXA_RESTORED");
    EXPECT_EQ(PLOXA_load(), 41) << "init's answer";
    EXPECT_EQ(PLOXA_about(), 0x504C4F58);
    EXPECT_EQ(PLOXA_open(1, 2, 3, 4), 123) << "through the three-argument open";
    EXPECT_EQ(PLOXA_is(7), 0);
    EXPECT_EQ(PLOXA_read(1, 2, 3, 4), 0);
    PLOXA_freebitmap(1);
    PloxaEntryTable table = {};
    void *module = PLOXA_bind(&table);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(table.word[0], nullptr);
    EXPECT_EQ(table.word[3], nullptr);
    EXPECT_NE(table.word[20], nullptr);
    EXPECT_EQ(table.word[21], nullptr) << "no plain PLOXAabout";
    // The handle from PLOXA_bind is closed here, separately from the load that PLOXA_unload ends.
    SYS_closelibrary(module);
    PLOXA_unload();
    EXPECT_STREQ(std::getenv("ZANT_FAKE_PLOXA_RESTORED"), "1");
    EXPECT_EQ(PLOXA_about(), 0) << "gone after the unload";
    std::filesystem::current_path(before);
}

} // namespace
