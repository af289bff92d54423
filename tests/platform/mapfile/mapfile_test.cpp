/*
 * Checks that a mapped file shows its bytes, that changes made in a copy-on-write view stay in
 * memory, and that a file with nothing to map gives no view.
 */
#include "platform/mapfile/mapfile.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

std::vector<uint8_t> bytes(const std::string &text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(MapFile, ACopyOnWriteViewOfAReadOnlyFileNeverReachesIt)
{
    TempFolder temp;
    std::string path = temp.write("Data.BIN", bytes("original"));
    // The file allows no writing, yet the view must be writable, so the mapping may not depend on
    // write access to the file.
    chmod(path.c_str(), 0444);
    void *view = nullptr;
    MapFileHandles handles;
    // The game's spelling: backslashes and another letter case.
    std::string name = temp.path() + "\\data.bin";
    ASSERT_EQ(1, MAPFILE_open(name.c_str(), true, &view, &handles));
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(8u, handles.length);
    EXPECT_EQ(0, std::memcmp(view, "original", 8));
    std::memcpy(view, "replaced", 8);
    MAPFILE_close(&handles);
    EXPECT_EQ(bytes("original"), temp.read("Data.BIN"));
    // Closing also resets the handles, so they keep no stale address or descriptor.
    EXPECT_EQ(nullptr, handles.view);
    EXPECT_EQ(-1, handles.file);
}

TEST(MapFile, MissingAndEmptyFilesGiveNoView)
{
    TempFolder temp;
    temp.write("empty", {});
    for (const char *name : {"empty", "missing"}) {
        // Starts as a non-null value, so the check below proves that a failed open stores null
        // itself.
        void *view = reinterpret_cast<void *>(1);
        MapFileHandles handles;
        EXPECT_EQ(MAPFILE_NOFILE, MAPFILE_open(temp.file(name).c_str(), false, &view, &handles)) << name;
        EXPECT_EQ(nullptr, view) << name;
        // Closing after a failed open must be harmless, so callers need no separate path for it.
        MAPFILE_close(&handles);
    }
    EXPECT_EQ(nullptr, MAPFILE_view(-1, 16, false));
    EXPECT_EQ(nullptr, MAPFILE_view(0, 0, false));
}

} // namespace
