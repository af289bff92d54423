#include "tools/toolfile/toolfile.h"

#include "tests/support/temp_folder.h"
#include "tools/imageio/imageio.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isCharDevice(const char *path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISCHR(info.st_mode);
}

// What a tool is given as an input, and the reason it hears when refused.
TEST(ToolFile, InputsAreBoundedRegularFiles)
{
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    folder.write("small.txt", {'o', 'k'});
    folder.write("empty.txt", {});
    mkfifo(folder.file("pipe").c_str(), 0600);
    // Sparse: one byte past the cap costs no disk.
    int big = open(folder.file("big.bin").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(big, 0);
    ASSERT_EQ(ftruncate(big, (off_t)TOOLFILE_INPUTMAX + 1), 0);
    close(big);

    struct Case {
        std::string path;
        bool read;
        std::string why; // the end of the refusal
    } cases[] = {
        {folder.file("small.txt"), true, ""},
        {folder.file("empty.txt"), true, ""},
        {folder.path(), false, ": is a directory"},
        {"/dev/zero", false, ": is not a regular file"},
        {folder.file("pipe"), false, ": is not a regular file"},
        {folder.file("big.bin"), false, ": holds more than the 256 MB an input may"},
        {folder.file("missing.txt"), false, ": No such file or directory"},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bytes = {1, 2, 3};
        std::string error;
        EXPECT_EQ(TOOLFILE_read(c.path, &bytes, &error), c.read) << c.path;
        if (c.read) {
            EXPECT_EQ(bytes.size(), c.path.find("small") != std::string::npos ? 2u : 0u) << c.path;
        } else {
            EXPECT_TRUE(bytes.empty()) << c.path;
            EXPECT_EQ(error, c.path + c.why);
        }
    }
}

// A device named as an output is written where it is and stays a device; a
// regular file is replaced whole; a folder is refused.
TEST(ToolFile, OutputsNeverReplaceWhatIsNoRegularFile)
{
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    const std::string file = folder.write("out.bin", {9, 9, 9, 9, 9});
    std::string error;
    EXPECT_TRUE(TOOLFILE_write(file, "new", 3, &error)) << error;
    EXPECT_EQ(folder.read("out.bin"), (std::vector<uint8_t>{'n', 'e', 'w'}));

    EXPECT_TRUE(TOOLFILE_write("/dev/null", "x", 1, &error)) << error;
    EXPECT_TRUE(isCharDevice("/dev/null"));
    EXPECT_FALSE(TOOLFILE_write("/dev/full", "x", 1, &error));
    EXPECT_EQ(error, "/dev/full: No space left on device");
    EXPECT_TRUE(isCharDevice("/dev/full"));

    EXPECT_FALSE(TOOLFILE_write(folder.path(), "x", 1, &error));
    EXPECT_EQ(error, folder.path() + ": is a directory");
    EXPECT_FALSE(TOOLFILE_replaceable("/dev/null"));
    EXPECT_TRUE(TOOLFILE_replaceable(folder.file("new.bin")));
}

// The picture writer goes through the same rule: /dev/full stays a device and
// the write is a failure, not a renamed file.
TEST(ToolFile, APictureForADeviceIsWrittenInPlace)
{
    ImagePicture picture;
    picture.width = 2;
    picture.height = 2;
    picture.argb.assign(4, 0xFF808080u);
    std::string error;
    EXPECT_FALSE(IMAGEIO_writepicture("/dev/full", picture, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(isCharDevice("/dev/full"));
    EXPECT_TRUE(IMAGEIO_writepicture("/dev/null", picture, &error)) << error;
    EXPECT_TRUE(isCharDevice("/dev/null"));
}

} // namespace
