/*
 * Runs the data tool's command line inside the test process and checks its exit code, its messages
 * and the files it leaves. Each test writes its inputs into a temporary folder, passes a list of
 * words to the tool's entry point, and reads the outputs back, with the engine's own unpacker and
 * archive reader where the format matters. Exit code 0 is success, 1 is a well-formed request that
 * could not be carried out, and 2 is a usage error.
 */
#include "tools/zantdata/commands.h"

#include "tools/zantdata/crc_trailer.h"

#include "engine/file/big.h"
#include "engine/file/pack.h"
#include "tests/support/heap_zero.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The test framework builds a new fixture object for each test, so folder_ is a new folder each
// time and no file carries over.
class CommandsTest : public HeapZeroTest {
protected:
    std::string path(const char *name) { return folder_.file(name); }

    void write(const char *name, const std::string &content) { folder_.write(name, Bytes(content.begin(), content.end())); }

    Bytes read(const char *name) { return folder_.read(name); }

    // Builds an argument vector like the one main gets: the program name, the words, then a null
    // pointer that the count leaves out. Two words give a count of 3 and four pointers.
    int run(std::initializer_list<std::string> words)
    {
        std::vector<std::string> storage = {"zantdata"};
        storage.insert(storage.end(), words);
        std::vector<char *> argv;
        // The pointers aim into the strings held by storage, so they are taken only once it has
        // stopped growing. A later insertion could move the strings and leave argv dangling.
        for (std::string &word : storage)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        return ZANTDATA_run((int)storage.size(), argv.data());
    }

    TempFolder folder_;
};

TEST_F(CommandsTest, PackWritesAType10Block)
{
    ASSERT_TRUE(folder_.ok());
    std::string content;
    // Nine characters repeated 300 times make 2700 bytes of very repetitive text.
    for (int i = 0; i < 300; i++)
        content += "throw-in ";
    write("in.txt", content);
    ASSERT_EQ(run({"pack", path("in.txt"), path("out.pak")}), 0);
    Bytes packed = read("out.pak");
    // Stops the test before the first byte of a missing or stunted output is read.
    ASSERT_GT(packed.size(), 5u);
    EXPECT_EQ(packed[0], 0x10);
    Bytes out(content.size());
    EXPECT_EQ(PACK_unpack(packed.data(), (int32_t)packed.size(), out.data(), (int32_t)out.size()),
              (int32_t)content.size());
    EXPECT_EQ(std::string(out.begin(), out.end()), content);
}

TEST_F(CommandsTest, BigNamesEntriesAndListShowsThem)
{
    write("a.txt", "first");
    write("b.txt", "second entry");
    // A bare path is stored under its file name, while "name=path" gives the entry a name of its
    // own.
    ASSERT_EQ(run({"big", "-k", "2", "-o", path("out.big"), path("a.txt"), "data\\B.TXT=" + path("b.txt")}), 0);
    Bytes archive = read("out.big");
    EXPECT_EQ(BIG_kind(archive.data(), archive.size()), 2);
    // The entry was added as a.txt, so finding it as A.TXT shows that the lookup ignores case.
    EXPECT_NE(BIG_entrydata(archive.data(), archive.size(), "A.TXT"), nullptr);
    const void *b = BIG_entrydata(archive.data(), archive.size(), "data\\b.txt");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::string(static_cast<const char *>(b), 12), "second entry");

    testing::internal::CaptureStdout();
    EXPECT_EQ(run({"list", path("out.big")}), 0);
    std::string listing = testing::internal::GetCapturedStdout();
    EXPECT_NE(listing.find("kind 2, 2 entries"), std::string::npos) << listing;
    // The space before the size matters: without it, a wrong size such as 15 would match as well.
    EXPECT_NE(listing.find(" 5 a.txt\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find(" 12 data\\B.TXT\n"), std::string::npos) << listing;
}

TEST_F(CommandsTest, CrcAppendsOnce)
{
    write("data.bin", "abc");
    ASSERT_EQ(run({"crc", path("data.bin"), path("checked.bin")}), 0);
    Bytes checked = read("checked.bin");
    // Three bytes of content and a trailer of eight.
    EXPECT_EQ(checked.size(), 11u);
    EXPECT_TRUE(CRCW_check(checked.data(), checked.size()));
    // A file that already ends in a valid trailer is refused and left as it was, so a second run
    // cannot stack another trailer on it.
    EXPECT_EQ(run({"crc", path("checked.bin")}), 1);
    EXPECT_EQ(read("checked.bin"), checked);
    // Without an output path the input file itself is rewritten, with the same bytes the two-path
    // form gave.
    ASSERT_EQ(run({"crc", path("data.bin")}), 0);
    EXPECT_EQ(read("data.bin"), checked);
}

TEST_F(CommandsTest, BadRequestsFailWithoutWriting)
{
    write("a.txt", "x");
    // The two names differ only in case. They can be two files on disk, but not two entries of one
    // archive.
    write("A.TXT", "y");
    struct Case {
        std::initializer_list<std::string> words;
        int code;
    } cases[] = {
        {{}, 2},
        {{"unpack", path("a.txt")}, 2},
        {{"pack", path("a.txt")}, 2},
        {{"pack", path("missing"), path("out")}, 1},
        {{"big", "-o", path("out"), path("a.txt")}, 2},
        {{"big", "-k", "3", "-o", path("out"), path("a.txt")}, 2},
        {{"big", "-k", "1", "-o", path("out"), path("a.txt"), path("A.TXT")}, 1},
        {{"list", path("a.txt")}, 1},
        {{"crc"}, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.words), c.code);
    // The cases share one output name, so a single look at the end covers them all.
    EXPECT_TRUE(read("out").empty());
}

// Inputs that are not regular files end with a message naming them (a
// folder read as a file threw, and /dev/zero was read without end); an
// option without its value is a usage error.
TEST_F(CommandsTest, InputsThatAreNoFilesAndMissingOptionValuesAreRefused)
{
    write("a.txt", "x");
    std::filesystem::create_directory(path("folder"));
    const std::string folder = path("folder") + ": is a directory";
    struct Case {
        std::vector<std::string> words;
        int code;
        std::string says;
    } cases[] = {
        {{"pack", path("folder"), path("out")}, 1, folder},
        {{"crc", path("folder"), path("out")}, 1, folder},
        {{"big", "-k", "1", "-o", path("out"), path("folder")}, 1, folder},
        {{"anims", path("folder"), path("out")}, 1, folder},
        {{"crc", "/dev/zero", path("out")}, 1, "/dev/zero: is not a regular file"},
        {{"pack", "/dev/null", path("out")}, 1, "/dev/null: is not a regular file"},
        {{"pack", path("missing"), path("out")}, 1, path("missing") + ": No such file or directory"},
        {{"big", "-k"}, 2, "usage: "},
        {{"big", "-k", "1", "-o"}, 2, "usage: "},
        {{"big", path("a.txt"), "-k", "1", "-o"}, 2, "usage: "},
    };
    for (const Case &c : cases) {
        std::vector<std::string> words = c.words;
        words.insert(words.begin(), "zantdata");
        std::vector<char *> argv;
        for (std::string &word : words)
            argv.push_back(word.data());
        testing::internal::CaptureStderr();
        // The shortest case has two words, so words[2] exists once the program name stands in
        // front.
        EXPECT_EQ(ZANTDATA_run((int)argv.size(), argv.data()), c.code) << words[1] << " " << words[2];
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
    // Asks for the path itself, so even an empty output file would count as a failure.
    EXPECT_FALSE(std::filesystem::exists(path("out")));
}

// Outputs go through the replacing write: a write that cannot be made leaves
// the old file and no temporary beside it.
TEST_F(CommandsTest, AnOutputThatCannotBeWrittenLeavesTheOldOne)
{
    write("a.txt", "x");
    write("out", "old");
    // A folder standing where the output should go is the write that cannot be made.
    std::filesystem::create_directory(path("out.d"));
    EXPECT_EQ(run({"pack", path("a.txt"), path("out.d")}), 1);
    EXPECT_TRUE(std::filesystem::is_directory(path("out.d")));
    EXPECT_EQ(run({"pack", path("a.txt"), path("out")}), 0);
    EXPECT_NE(read("out"), Bytes({'o', 'l', 'd'}));
    int files = 0;
    // Only regular files directly in the folder are counted, so out.d is left out and a forgotten
    // temporary would raise the count to three.
    for (const auto &entry : std::filesystem::directory_iterator(folder_.path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 2) << "a.txt and out, no temporary";
}

} // namespace
