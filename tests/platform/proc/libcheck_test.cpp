/*
 * Checks that a complete 64-bit ELF object is accepted and that cut, foreign or unreadable files
 * are refused with a reason. The running test program supplies the sample: prefix takes its first
 * bytes, write puts them into a temporary file, and SYS_checklibraryfile judges that file.
 */
#include "platform/proc/libcheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::vector<char> prefix(const std::string &path, uintmax_t bytes)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> data(bytes);
    in.read(data.data(), (std::streamsize)bytes);
    // Keeps just what was read, so a short file is not padded with zeros.
    data.resize((size_t)in.gcount());
    return data;
}

void write(const std::string &path, const std::vector<char> &data)
{
    // Opening empties an earlier, longer cut, and the unnamed stream closes at the end of this
    // statement, so the bytes are in the file before it is checked.
    std::ofstream(path, std::ios::binary).write(data.data(), (std::streamsize)data.size());
}

// This test's own program is a whole ELF object; every cut of it is refused,
// whether the cut falls in the header, the program headers or the segments.
TEST(LibraryCheck, AWholeObjectPassesAndEveryCutIsRefused)
{
    std::string self = fs::read_symlink("/proc/self/exe").string();
    uintmax_t size = fs::file_size(self);
    char why[96] = "";
    ASSERT_EQ(SYS_checklibraryfile(self.c_str(), why, sizeof why), 1);

    std::string cut = (fs::temp_directory_path() / ("libcheck-" + std::to_string(::getpid()))).string();
    // A 64-bit ELF header takes 64 bytes and a program header 56: 63 is one byte short of the
    // header, 120 has room for a single program header, and size - 1 lacks just the last byte.
    for (uintmax_t length : {uintmax_t(0), uintmax_t(10), uintmax_t(63), uintmax_t(64 + 56), size / 2, size - 1}) {
        write(cut, prefix(self, length));
        // Cleared so that the reason given for the previous cut cannot pass for this one's.
        why[0] = 0;
        EXPECT_EQ(SYS_checklibraryfile(cut.c_str(), why, sizeof why), 0) << length;
        EXPECT_NE(why[0], 0) << length;
    }
    write(cut, {'n', 'o', 't', ' ', 'E', 'L', 'F'});
    EXPECT_EQ(SYS_checklibraryfile(cut.c_str(), why, sizeof why), 0);
    EXPECT_STREQ(why, "is not a 64-bit library");
    fs::remove(cut);

    EXPECT_EQ(SYS_checklibraryfile(fs::temp_directory_path().c_str(), why, sizeof why), 0);
    EXPECT_STREQ(why, "is not a regular file");
    EXPECT_EQ(SYS_checklibraryfile("/nonexistent/refz.so", why, sizeof why), 0);
    EXPECT_STREQ(why, "cannot be read");
}

} // namespace
