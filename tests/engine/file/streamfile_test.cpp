// File requests of chunked streams, read through the file system's device
// threads.
#include "engine/file/stream.h"

#include "engine/mem/byteorder.h"
#include "platform/timer/systime.h"
#include "tests/engine/file/file_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kData = 0x41544144; // "DATA"
constexpr uint32_t kEnd = 0x21444E45;  // "END!"

void chunk(Bytes *out, uint32_t tag, uint32_t size, uint8_t fill)
{
    size_t at = out->size();
    out->resize(at + size, fill);
    MEM_putle(out->data() + at, tag, 4);
    MEM_putle(out->data() + at + 4, size, 4);
}

// The stream is built on top of the base fixture's file system: that one starts first, and the
// stream is destroyed before it shuts down.
class StreamFileTest : public FileSysTest {
protected:
    void SetUp() override
    {
        FileSysTest::SetUp();
        buffer_.assign((size_t)(STREAM_overhead(4, 1, 1) + STREAM_MINRING), 0);
        handle_ = STREAM_create(4, 1, 1, buffer_.data(), (int32_t)buffer_.size());
        ASSERT_NE(nullptr, handle_);
        // The only filter is also the last one, so it has to be null. It sends end chunks to tap 1
        // as well, which is why consume() returns them as {8, 0}.
        STREAM_setfilter(handle_, 0, 0, 0, 1);
    }
    void TearDown() override
    {
        STREAM_destroy(handle_);
        FileSysTest::TearDown();
    }

    // Takes and releases chunks until the stream has ended (or 10 s have
    // passed); the sizes and first payload bytes (0 for none) of the chunks in order.
    std::vector<std::pair<uint32_t, uint8_t>> consume()
    {
        std::vector<std::pair<uint32_t, uint8_t>> got;
        // A null from STREAM_get only means that nothing has arrived yet, since the reads run on
        // other threads; the end is asked for separately. The counter rises on empty 1 ms polls
        // only, so the limit is on idle time.
        for (int waited = 0; waited < 10000 && !STREAM_isendofstream(handle_);) {
            void *c = STREAM_get(handle_);
            if (!c) {
                SYS_sleepms(1);
                waited++;
                continue;
            }
            // Size and payload byte are read before the release, after which the ring may use the
            // space again. A chunk of 8 bytes is all header and has no payload to read.
            uint32_t size = MEM_getle(static_cast<uint8_t *>(c) + 4, 4);
            got.push_back({size, size > 8 ? static_cast<uint8_t *>(c)[8] : 0});
            STREAM_release(handle_, c);
        }
        return got;
    }

    Bytes buffer_;
    StreamHandle handle_ = nullptr;
};

TEST_F(StreamFileTest, FileChunksArriveInOrderAcrossReads)
{
    Bytes data;
    // Ten chunks of 9000 and twenty of 1500 make 120,000 bytes. The fill numbers the chunks, so
    // their order can be read back from the first payload byte.
    for (int i = 0; i < 30; i++)
        chunk(&data, kData, i % 3 == 0 ? 9000 : 1500, (uint8_t)i);
    std::string name = folder.write("stream.dat", data);
    ASSERT_NE(0u, STREAM_queuefile(handle_, name.c_str(), 0, kEnd));
    std::vector<std::pair<uint32_t, uint8_t>> got = consume();
    ASSERT_EQ(30u, got.size());
    for (int i = 0; i < 30; i++) {
        EXPECT_EQ(i % 3 == 0 ? 9000u : 1500u, got[i].first);
        EXPECT_EQ(i, got[i].second);
    }
    // A long chunk must not lead to a longer transfer: the recorded steps stay within
    // STREAM_READSIZE.
    for (const TransferStep &step : steps(0))
        EXPECT_LE(step.count, STREAM_READSIZE);
    EXPECT_TRUE(capturedaborts().empty());
}

TEST_F(StreamFileTest, ChunksThatFillTheRingAloneAreReadOneAtATime)
{
    // Each chunk takes most of the ring: only releasing it makes room for the next.
    uint32_t size = (uint32_t)STREAM_buffersize(handle_) - STREAM_READSIZE - 8;
    Bytes data;
    for (int i = 0; i < 4; i++)
        chunk(&data, kData, size, (uint8_t)(10 + i));
    ASSERT_NE(0u, STREAM_queuefile(handle_, folder.write("big.dat", data).c_str(), 0, kEnd));
    std::vector<std::pair<uint32_t, uint8_t>> got = consume();
    std::vector<std::pair<uint32_t, uint8_t>> expected = {{size, 10}, {size, 11}, {size, 12}, {size, 13}};
    EXPECT_EQ(expected, got);
    EXPECT_TRUE(capturedaborts().empty());
}

TEST_F(StreamFileTest, AChunkTheRingCannotHoldIsADamagedStream)
{
    Bytes data;
    chunk(&data, kData, 100, 1);
    // This chunk is as large as the whole ring, so waiting for room would never end; it has to be
    // reported as damage and end the request.
    chunk(&data, kData, (uint32_t)STREAM_buffersize(handle_), 2);
    uint32_t id = STREAM_queuefile(handle_, folder.write("huge.dat", data).c_str(), 0, kEnd);
    std::vector<std::pair<uint32_t, uint8_t>> got = consume();
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint8_t>>{{100, 1}}), got) << "and no stall";
    EXPECT_EQ(STREAM_REQREAD, STREAM_requeststate(handle_, id));
    ASSERT_EQ(1u, capturedaborts().size());
    // A find() of 0 means that the report starts with this text. The size bytes after the tag
    // depend on the ring and are left out.
    EXPECT_EQ(0u, capturedaborts()[0].find("STREAM - invalid chunk (44 41 54 41"));
    EXPECT_EQ(0u, STREAM_queuefile(handle_, std::string(300, 'n').c_str(), 0, kEnd)) << "a name too long to hold";
}

TEST_F(StreamFileTest, ACancelledFileRequestStopsAndTheNextOneRuns)
{
    Bytes data, other;
    for (int i = 0; i < 40; i++)
        chunk(&data, kData, 4000, 1);
    chunk(&other, kData, 50, 2);
    uint32_t first = STREAM_queuefile(handle_, folder.write("long.dat", data).c_str(), 0, kEnd);
    void *c = nullptr;
    // Waiting for a first chunk makes sure the cancel meets a request whose reading is under way.
    for (int waited = 0; !(c = STREAM_get(handle_)) && waited < 10000; waited++)
        SYS_sleepms(1);
    ASSERT_NE(nullptr, c);
    STREAM_release(handle_, c);
    STREAM_cancelrequest(handle_, first);
    EXPECT_EQ(STREAM_REQCANCELLED, STREAM_requeststate(handle_, first));
    ASSERT_NE(0u, STREAM_queuefile(handle_, folder.write("other.dat", other).c_str(), 0, kEnd));
    std::vector<std::pair<uint32_t, uint8_t>> got = consume();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ((std::pair<uint32_t, uint8_t>{50, 2}), got.back()) << "the next request's chunk, after no more of the first";
    for (size_t i = 0; i + 1 < got.size(); i++)
        EXPECT_EQ(1, got[i].second);
    // Chunks already read may still come out after the cancel, but the file holds 40 of them, so a
    // longer list would mean that the request had read on.
    EXPECT_LE(got.size(), 8u) << "at most what was read before the cancel arrived";
}

TEST_F(StreamFileTest, TwoRequestsOfOneFileReadOnFromTheirOffsets)
{
    Bytes data;
    chunk(&data, kData, 100, 1);
    chunk(&data, kEnd, 8, 0);
    chunk(&data, kData, 200, 2);
    chunk(&data, kEnd, 8, 0);
    std::string name = folder.write("two.dat", data);
    ASSERT_NE(0u, STREAM_queuefile(handle_, name.c_str(), 0, kEnd));
    // Offset 108 is 100 + 8, just past the first end chunk. The file has only 316 bytes, so a read
    // for the first request may reach into this part; those bytes must not be delivered for it.
    ASSERT_NE(0u, STREAM_queuefile(handle_, name.c_str(), 108, kEnd));
    std::vector<std::pair<uint32_t, uint8_t>> got = consume();
    std::vector<std::pair<uint32_t, uint8_t>> expected = {{100, 1}, {8, 0}, {200, 2}, {8, 0}};
    EXPECT_EQ(expected, got) << "the bytes after the first end chunk are not read twice";
}

TEST_F(StreamFileTest, AMissingFileIsReportedAndEndsItsRequest)
{
    uint32_t id = STREAM_queuefile(handle_, folder.file("missing.dat").c_str(), 0, kEnd);
    // A missing file is accepted when queued and gets an id. The failure comes later, as one
    // report and a request that counts as read, so the stream still ends.
    ASSERT_NE(0u, id);
    EXPECT_TRUE(consume().empty());
    EXPECT_EQ(STREAM_REQREAD, STREAM_requeststate(handle_, id));
    ASSERT_EQ(1u, capturedaborts().size());
    EXPECT_EQ("STREAM - unable to open file '" + folder.file("missing.dat") + "'\n", capturedaborts()[0]);
}

} // namespace
