/*
 * Checks a buffered file stream by comparing what its calls return with the bytes really on disk.
 * Tests put files in a temporary folder, drive the stream through its BUF_ calls, and in places
 * look at its buffer pointers to see whether a refill took place. A stream being written has to be
 * closed before the folder is read back.
 */
#include "engine/file/bufstream.h"

#include "tests/support/heap_zero.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class BufStreamTest : public HeapZeroTest {
protected:
    // Byte i holds i * 7 cut to eight bits, so a value gives away a wrong position: byte 90 is 118
    // and byte 5000 is 184.
    std::string sixthousand()
    {
        std::vector<uint8_t> bytes(6000);
        for (size_t i = 0; i < bytes.size(); i++)
            bytes[i] = (uint8_t)(i * 7);
        return temp_.write("six", bytes);
    }
    TempFolder temp_;
};

TEST_F(BufStreamTest, ReadingFillsTheBufferAtMost4096BytesAtATime)
{
    BufStream *stream = BUF_open(sixthousand().c_str());
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(6000, BUF_size(stream));
    std::vector<uint8_t> out(5000);
    EXPECT_EQ(5000, BUF_read(stream, out.data(), 5000));
    EXPECT_EQ(1904, stream->end - stream->buffer) << "the second fill holds the file's last 1904 bytes";
    EXPECT_EQ(uint8_t(4999 * 7), out[4999]);
    EXPECT_EQ(5000, BUF_tell(stream));
    EXPECT_EQ(1000, BUF_read(stream, out.data(), 5000));
    EXPECT_EQ(0, BUF_read(stream, out.data(), 10)) << "at the end of the file";
    EXPECT_EQ(1, BUF_close(stream));
    EXPECT_EQ(1, BUF_close(nullptr));
}

TEST_F(BufStreamTest, NamesAreTheGamesSpelling)
{
    temp_.write("Index.RES", std::vector<uint8_t>(10, 1));
    std::string name = temp_.path() + "\\index.res";
    BufStream *stream = BUF_open(name.c_str());
    ASSERT_NE(nullptr, stream) << "backslashes and another letter case find the file";
    EXPECT_EQ(10, BUF_size(stream));
    BUF_close(stream);

    // The file on disk holds 10 bytes, so reading 3 back under its first spelling shows both that
    // it was emptied and that no second file was made.
    std::string made = temp_.path() + "\\INDEX.res";
    stream = BUF_create(made.c_str());
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(3, BUF_write(stream, "abc", 3));
    BUF_close(stream);
    EXPECT_EQ(3u, temp_.read("Index.RES").size()) << "a new stream over an existing file takes its spelling";
}

TEST_F(BufStreamTest, SeeksInsideTheBufferKeepIt)
{
    BufStream *stream = BUF_open(sixthousand().c_str());
    ASSERT_NE(nullptr, stream);
    uint8_t byte = 0;
    std::vector<uint8_t> out(100);
    BUF_read(stream, out.data(), 100);
    EXPECT_EQ(1, BUF_seek(stream, 90));
    EXPECT_EQ(stream->buffer + 90, stream->readptr) << "kept";
    BUF_read(stream, &byte, 1);
    EXPECT_EQ(uint8_t(90 * 7), byte);
    // Byte 5000 lies past the first 4096 the buffer holds, so this seek needs another fill.
    EXPECT_EQ(1, BUF_seek(stream, 5000));
    BUF_read(stream, &byte, 1);
    EXPECT_EQ(uint8_t(5000 * 7), byte);
    // A seek outside a read stream returns 0 yet still moves: -1 lands at 0, and 7000 lands at the
    // end, 6000.
    EXPECT_EQ(0, BUF_seek(stream, -1));
    EXPECT_EQ(0, BUF_tell(stream));
    BUF_read(stream, &byte, 1);
    EXPECT_EQ(0, byte);
    EXPECT_EQ(0, BUF_seek(stream, 7000));
    EXPECT_EQ(6000, BUF_tell(stream));
    BUF_close(stream);
}

TEST_F(BufStreamTest, WriteStreamsGrowAndReadStreamsWriteAtTheirPosition)
{
    std::string name = temp_.file("out");
    BufStream *stream = BUF_create(name.c_str());
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(0, BUF_size(stream));
    EXPECT_EQ(5, BUF_write(stream, "hello", 5));
    EXPECT_EQ(5, BUF_size(stream));
    EXPECT_EQ(1, BUF_seek(stream, 10)) << "a write stream may seek past its end";
    EXPECT_EQ(3, BUF_write(stream, "end", 3));
    EXPECT_EQ(13, BUF_size(stream));
    BUF_close(stream);
    EXPECT_EQ(13u, temp_.read("out").size());

    stream = BUF_open(name.c_str());
    ASSERT_NE(nullptr, stream);
    char two[2];
    // Asking for two bytes buffers more of the 13-byte file, so the host's own position has run
    // ahead of the stream's. The write must still replace byte 2, the first l of hello.
    BUF_read(stream, two, 2);
    EXPECT_EQ(1, BUF_write(stream, "L", 1));
    BUF_close(stream);
    std::vector<uint8_t> bytes = temp_.read("out");
    EXPECT_EQ('L', bytes[2]) << "written at the position, not where the buffer left the file";
    EXPECT_EQ(nullptr, BUF_open(temp_.file("missing").c_str()));
}

} // namespace
