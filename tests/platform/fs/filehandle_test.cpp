/*
 * Runs the file layer on real files in a temporary folder: handles, mappings, memory files,
 * creation, replacement, name lookup, drive questions and wildcard searches. The handle tests
 * share a fixture that points ZANT_USER_DIR into that folder before fileinit and shuts the layer
 * down before removing the variable. Handles are negative numbers and 0 stands for a failed open,
 * which is what most checks compare against. The drive and search tests do not call fileinit.
 */
#include "platform/fs/filehandle.h"

#include "platform/fs/filedrive.h"
#include "platform/fs/filefind.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Since 13 is odd, the bytes repeat only after 256 places, so data read from a nearby wrong offset
// does not match.
Bytes pattern(size_t size)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; i++)
        bytes[i] = (uint8_t)(i * 13 + 1);
    return bytes;
}

// Starting and stopping the layer around each test empties the handle table, which lets a test
// expect the first handle to be -1.
class FileHandleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        setenv("ZANT_USER_DIR", folder.file("home").c_str(), 1);
        ASSERT_EQ(fileinit(0), 1);
    }
    void TearDown() override
    {
        fileshutdown();
        unsetenv("ZANT_USER_DIR");
    }

    // The result of fileopen is dropped: the handle starts at 0, so a failed open shows as 0.
    int32_t open(const std::string &path, uint32_t mode)
    {
        int32_t handle = 0;
        fileopen(path.c_str(), mode, 0, &handle);
        return handle;
    }

    TempFolder folder;
};

constexpr uint32_t kRead = FILEMODE_READ | FILEMODE_SHAREREAD;

TEST_F(FileHandleTest, TheFirstHandleIsMinusOneAndIsReusedAfterClose)
{
    std::string path = folder.write("a.dat", pattern(10));
    int32_t first = open(path, kRead);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(open(path, kRead), -2);
    EXPECT_EQ(fileclose(first), 1);
    // -2 is still open, so this is the freed place being taken again and not a fresh table.
    EXPECT_EQ(open(path, kRead), -1);
    // Cleared first, so that EBADF can only come from the close below.
    errno = 0;
    EXPECT_EQ(fileclose(-40), 0);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(fileread(0, nullptr, 1), 0u);
}

TEST_F(FileHandleTest, ReadsStopAtTheEnd)
{
    Bytes data = pattern(1000);
    // Plain reads and a mapping take different ways to the data but must behave alike at the end
    // of the file.
    for (uint32_t mode : {kRead, kRead | FILEMODE_MAP}) {
        int32_t handle = open(folder.write("r.dat", data), mode);
        ASSERT_NE(handle, 0);
        Bytes buffer(100);
        EXPECT_EQ(fileseek(handle, 990), 1);
        EXPECT_EQ(fileread(handle, buffer.data(), 100), 10u) << mode;
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 10, data.begin() + 990));
        // Seeking past the end succeeds but stops at the size: 5000 becomes 1000.
        EXPECT_EQ(fileseek(handle, 5000), 1);
        EXPECT_EQ(filetell(handle), 1000u);
        EXPECT_EQ(fileread(handle, buffer.data(), 100), 0u);
        EXPECT_EQ(filetell(handle), 1000u);
        fileclose(handle);
    }
}

TEST_F(FileHandleTest, MappingFallsBackToReadsWhenTheFileCannotBeMapped)
{
    // An empty file cannot be mapped: the open still succeeds, unmapped.
    int32_t handle = open(folder.write("empty.dat", {}), kRead | FILEMODE_MAP);
    ASSERT_NE(handle, 0);
    // Starting at 9 proves that fileinfo wrote the 0 expected below.
    uint32_t mode = 0, size = 9;
    fileinfo(handle, &mode, nullptr, &size);
    // The flag is taken out of the mode when mapping fails, so a caller can tell from it, or from
    // the null view, that it has to use fileread.
    EXPECT_EQ(mode & FILEMODE_MAP, 0u);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(fileview(handle), nullptr);
    fileclose(handle);
    handle = open(folder.write("full.dat", pattern(64)), kRead | FILEMODE_MAP);
    fileinfo(handle, &mode, nullptr, nullptr);
    EXPECT_NE(mode & FILEMODE_MAP, 0u);
    ASSERT_NE(fileview(handle), nullptr);
    EXPECT_EQ(std::memcmp(fileview(handle), pattern(64).data(), 64), 0);
    fileclose(handle);
}

TEST_F(FileHandleTest, AWritableMappingIsTheProcesssOwnCopy)
{
    Bytes data = pattern(64);
    int32_t handle = open(folder.write("cow.dat", data), FILEMODE_READ | FILEMODE_WRITE | FILEMODE_MAP);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(filewrite(handle, "xyz", 3), 3u);
    EXPECT_EQ(std::memcmp(fileview(handle), "xyz", 3), 0);
    // Two bytes are left of 64, so two of the four are written.
    fileseek(handle, 62);
    EXPECT_EQ(filewrite(handle, "1234", 4), 2u); // a mapped file never grows
    fileclose(handle);
    // The writes reached the mapping alone; the file on disk keeps its old bytes.
    EXPECT_EQ(folder.read("cow.dat"), data);
}

TEST_F(FileHandleTest, MemoryHandlesReadAndNeverGrow)
{
    const char text[] = "memory";
    int32_t handle = 0;
    // Size 6 leaves out the terminating zero. The 3 is the device number that filedevice gives
    // back.
    ASSERT_EQ(filememopen(text, 6, 3, 0, &handle), 1);
    EXPECT_EQ(filedevice(handle), 3);
    char buffer[10] = {};
    EXPECT_EQ(fileread(handle, buffer, 10), 6u);
    EXPECT_STREQ(buffer, "memory");
    fileseek(handle, 0);
    // There is room at position 0, yet nothing is written: the handle refuses the write itself,
    // not just growth.
    EXPECT_EQ(filewrite(handle, "x", 1), 0u);
    uint32_t size = 0;
    fileinfo(handle, nullptr, nullptr, &size);
    EXPECT_EQ(size, 6u);
    fileclose(handle);
}

TEST_F(FileHandleTest, CreateModesAndSetEnd)
{
    std::string path = folder.file("made.dat");
    EXPECT_EQ(open(path, FILEMODE_READ | FILEMODE_WRITE), 0); // must exist
    int32_t handle = open(path, FILEMODE_READ | FILEMODE_WRITE | FILEMODE_CREATE);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(filewrite(handle, "abcdef", 6), 6u);
    fileclose(handle);
    EXPECT_EQ(open(path, FILEMODE_READ | FILEMODE_WRITE | FILEMODE_CREATE), 0); // only if new
    handle = open(path, FILEMODE_READ | FILEMODE_WRITE);
    // The cut falls at position 4 and leaves "abcd"; the argument 1 is where the position goes
    // afterwards, not the new size.
    fileseek(handle, 4);
    EXPECT_EQ(filesetend(handle, 1), 1); // ends at the position, then moves it
    EXPECT_EQ(filetell(handle), 1u);
    fileclose(handle);
    EXPECT_EQ(folder.read("made.dat"), (Bytes{'a', 'b', 'c', 'd'}));
    // Without the create flag, truncating empties a file that exists.
    handle = open(path, FILEMODE_READ | FILEMODE_WRITE | FILEMODE_TRUNCATE);
    uint32_t size = 1;
    fileinfo(handle, nullptr, nullptr, &size);
    EXPECT_EQ(size, 0u);
    fileclose(handle);
    EXPECT_EQ(filedelete(path.c_str()), 1);
    EXPECT_EQ(filedelete(path.c_str()), 0);
    EXPECT_EQ(open(folder.path(), kRead), 0); // a folder is no file
}

TEST_F(FileHandleTest, AReplacementTakesThePlaceOfTheFileOnlyWhenCommitted)
{
    Bytes old = pattern(100);
    std::string path = folder.write("r.dat", old);
    uint32_t replace = FILEMODE_READ | FILEMODE_WRITE | FILEMODE_CREATE | FILEMODE_TRUNCATE | FILEMODE_REPLACE;
    int32_t handle = open(path, replace);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(filewrite(handle, "new", 3), 3u);
    // Until the commit the new bytes lie in a file of their own, so a reader of this name still
    // finds the old contents.
    EXPECT_EQ(folder.read("r.dat"), old);
    fileclose(handle); // no commit: the old file stays, the new one goes
    EXPECT_EQ(folder.read("r.dat"), old);
    handle = open(path, replace);
    filewrite(handle, "new", 3);
    EXPECT_EQ(filecommit(handle), 1);
    fileclose(handle);
    EXPECT_EQ(folder.read("r.dat"), (Bytes{'n', 'e', 'w'}));
    size_t files = 0;
    // One abandoned and one committed replacement have run; a single regular file shows that
    // neither left its temporary behind.
    for (auto &entry : std::filesystem::directory_iterator(folder.path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);
    // The handle is closed by now, so there is nothing to commit.
    EXPECT_EQ(filecommit(handle), 0);
}

TEST_F(FileHandleTest, CancelStopsOnlyARunningRead)
{
    int32_t handle = open(folder.write("c.dat", pattern(10)), kRead);
    // No read is under way, so there is nothing to stop and the answer is 0.
    EXPECT_EQ(filecancel(handle), 0);
    fileclose(handle);
}

TEST_F(FileHandleTest, NamesIgnoreCaseAndUserNamesGoToTheUserFolder)
{
    std::filesystem::create_directories(folder.file("Data/Sub"));
    folder.write("Data/Sub/File.Txt", {'x'});
    // Backslashes count as separators, and each part of the path is matched without regard to
    // case.
    int32_t handle = open(folder.path() + "\\DATA\\sub\\file.txt", kRead);
    EXPECT_NE(handle, 0);
    fileclose(handle);
    // Creating a name that differs only in case writes the file that is there.
    handle = open(folder.path() + "/data/SUB/FILE.TXT", FILEMODE_WRITE | FILEMODE_CREATE | FILEMODE_TRUNCATE);
    ASSERT_NE(handle, 0);
    filewrite(handle, "yz", 2);
    fileclose(handle);
    EXPECT_EQ(folder.read("Data/Sub/File.Txt"), (Bytes{'y', 'z'}));
    // This holds on a file system that tells case apart, where a second file could have been made
    // beside the first.
    EXPECT_FALSE(std::filesystem::exists(folder.file("Data/Sub/FILE.TXT")));

    // The "user" prefix is replaced by the folder in ZANT_USER_DIR, which SetUp set to "home".
    handle = open("user\\config.dat", FILEMODE_WRITE | FILEMODE_CREATE | FILEMODE_TRUNCATE);
    ASSERT_NE(handle, 0);
    fileclose(handle);
    EXPECT_TRUE(std::filesystem::exists(folder.file("home/config.dat")));
}

TEST_F(FileHandleTest, OverlongNamesAreRefusedSoftly)
{
    // 5000 characters are more than Linux allows for a single name or a whole path.
    std::string deep = folder.path() + "/" + std::string(5000, 'z');
    EXPECT_EQ(open(deep, kRead), 0);
    EXPECT_EQ(open(deep, FILEMODE_WRITE | FILEMODE_CREATE), 0);
    char small[4];
    // A path that does not fit gives 0 and an empty string, not a shortened path that could name
    // something else.
    EXPECT_EQ(getdirectory(small, sizeof small), 0);
    EXPECT_EQ(small[0], 0);
    char path[16];
    EXPECT_EQ(fullpathname(deep.c_str(), path, sizeof path), 0);
}

TEST(FileDrive, NoDrivesAndEveryNameOnDeviceZero)
{
    EXPECT_EQ(driveletter("archive.big|entry"), 0);
    EXPECT_EQ(drivedevice("archive.big|entry"), 0);
    EXPECT_EQ(drivedevice("C:\\games\\zant"), 0);
    EXPECT_EQ(isseparator('\\'), 1);
    EXPECT_EQ(isseparator('/'), 1);
    EXPECT_EQ(isseparator(':'), 0);
    char root[8];
    EXPECT_EQ(pathdrive("/tmp", root, sizeof root), 0);
    EXPECT_STREQ(root, "/");
    EXPECT_GT(diskfree("/tmp"), 0u);
    EXPECT_GT(diskfree("/tmp/not/yet/made"), 0u); // the filesystem the path would be on
    char full[4096];
    // The dot parts are resolved and the backslash becomes a slash: "a/.." cancels out and leaves
    // /tmp/b/c.
    ASSERT_EQ(fullpathname("/tmp/./a/../b\\c", full, sizeof full), 1);
    EXPECT_STREQ(full, "/tmp/b/c");
}

TEST(FileFindTest, FindsMatchesIgnoringCase)
{
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    folder.write("GAME0001.01", {1, 2, 3});
    folder.write("game0002.01", {});
    folder.write("other.txt", {});
    std::filesystem::create_directory(folder.file("Sub"));
    FileFind find;
    std::vector<std::string> names;
    for (int more = FILE_findfirst((folder.path() + "\\game*.01").c_str(), &find); more; more = FILE_findnext(&find)) {
        names.push_back(find.name);
        if (names.back() == "GAME0001.01") {
            EXPECT_EQ(find.size, 3u);
        }
    }
    FILE_findclose(&find);
    // A folder lists its entries in no fixed order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"GAME0001.01", "game0002.01"}));
    // "Sub" is the one name starting with s in either case, and folders are reported along with
    // files.
    ASSERT_EQ(FILE_findfirst((folder.path() + "/s*").c_str(), &find), 1);
    EXPECT_EQ(find.attributes & FILEATTR_DIRECTORY, FILEATTR_DIRECTORY);
    FILE_findclose(&find);
    int count = 0;
    for (int more = FILE_findfirst((folder.path() + "/*.*").c_str(), &find); more; more = FILE_findnext(&find))
        count++;
    FILE_findclose(&find);
    // Three files and "Sub": "*.*" also matches a name without a dot, and the entries "." and ".."
    // are not reported.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(FILE_findfirst((folder.path() + "/none*").c_str(), &find), 0);
    FILE_findclose(&find); // nothing open: nothing done
}

} // namespace
