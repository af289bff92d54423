/*
 * Feeds chunked data from memory to a stream and checks how chunks are routed to taps, held in the
 * ring, taken and given back. Data goes in through STREAM_queuemem, the filters pick a tap by tag,
 * STREAM_get hands out a chunk in the ring, and STREAM_release returns its space, which can
 * restart a request that did not fit. Memory requests are handled within these calls, so no test
 * has to wait. Reported errors land in a captured list, which the tests compare as text and in
 * order.
 */
#include "engine/file/stream.h"

#include "engine/mem/byteorder.h"
#include "tests/support/abortcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Tags are stored low byte first, so 0x41544144 lies in memory as 44 41 54 41, its letters in
// reading order.
constexpr uint32_t kData = 0x41544144; // "DATA"
constexpr uint32_t kAudio = 0x4F445541; // "AUDO"
constexpr uint32_t kEnd = 0x21444E45;   // "END!"

// A chunk of size bytes, header included; its payload repeats fill.
void chunk(Bytes *out, uint32_t tag, uint32_t size, uint8_t fill = 0x5A)
{
    // The header overwrites the first 8 filled bytes, so size must be at least 8; a test that
    // needs a smaller size in the header has to write that header by hand.
    size_t at = out->size();
    out->resize(at + size, fill);
    MEM_putle(out->data() + at, tag, 4);
    MEM_putle(out->data() + at + 4, size, 4);
}

uint32_t tagof(const void *chunk) { return MEM_getle(chunk, 4); }
uint32_t sizeof_(const void *chunk) { return MEM_getle(static_cast<const uint8_t *>(chunk) + 4, 4); }

class StreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        capturedaborts().clear();
        previous_ = DBG_setabort(captureabort);
    }
    void TearDown() override
    {
        // The stream goes first, while the capturing handler is still installed and buffer_ still
        // holds its memory.
        if (handle_)
            STREAM_destroy(handle_);
        DBG_setabort(previous_);
    }

    // A stream of 4 requests, 3 filters and 2 taps: "DATA" to tap 1, "AUDO"
    // to tap 2, anything else to the last filter's tap.
    StreamHandle make(int32_t ring = STREAM_MINRING, int32_t last = STREAM_ABORTTAP)
    {
        // The stream lives inside buffer_, so assigning the buffer again under an open handle
        // would wipe or move its memory. Destroy the old handle before a second make().
        buffer_.assign((size_t)(STREAM_overhead(4, 3, 2) + ring), 0);
        handle_ = STREAM_create(4, 3, 2, buffer_.data(), (int32_t)buffer_.size());
        if (handle_) {
            STREAM_setfilter(handle_, 0, 0xFFFFFFFF, kData, 1);
            STREAM_setfilter(handle_, 1, 0xFFFFFFFF, kAudio, 2);
            // Mask 0 with value 0 matches any tag, so this filter has to come last and takes what
            // the first two leave.
            STREAM_setfilter(handle_, 2, 0, 0, last);
        }
        return handle_;
    }

    // Takes and releases every chunk pending on tap n; returns their tags.
    std::vector<uint32_t> drain(int32_t n)
    {
        std::vector<uint32_t> tags;
        StreamHandle tap = STREAM_taphandle(handle_, n);
        while (void *c = STREAM_get(tap)) {
            tags.push_back(tagof(c));
            STREAM_release(handle_, c);
        }
        return tags;
    }

    std::vector<uint8_t> buffer_;
    StreamHandle handle_ = nullptr;
    DbgAbortHandler previous_ = nullptr;
};

TEST_F(StreamTest, BufferOfOverheadPlusMinimumRingIsAcceptedOneByteLessIsNot)
{
    for (int32_t taps : {1, 2}) {
        int32_t overhead = STREAM_overhead(2, 2, taps);
        // For one tap this is 496 + 592 + 24 + 16 = 1128, for two 1144. A record that changes size
        // shows up here.
        EXPECT_EQ(496 + 2 * 296 + 2 * 12 + taps * 16, overhead);
        std::vector<uint8_t> buffer((size_t)(overhead + STREAM_MINRING));
        StreamHandle exact = STREAM_create(2, 2, taps, buffer.data(), overhead + STREAM_MINRING);
        ASSERT_NE(nullptr, exact);
        EXPECT_GE(STREAM_buffersize(exact), STREAM_MINRING - 128);
        STREAM_destroy(exact);
        EXPECT_EQ(nullptr, STREAM_create(2, 2, taps, buffer.data(), overhead + STREAM_MINRING - 1));
    }
    EXPECT_EQ(capturedaborts(), (std::vector<std::string>(2, "STREAM_create - stream buffer too small\n")));
}

TEST_F(StreamTest, CreateRefusesBadCounts)
{
    // Large enough that the size is no cause for refusal: by the formula above, 257 requests take
    // 496 + 257 * 296 = 76,568 bytes before filters, taps and ring.
    std::vector<uint8_t> buffer(200000);
    int32_t size = (int32_t)buffer.size();
    EXPECT_EQ(nullptr, STREAM_create(1, 1, 1, buffer.data(), size));
    EXPECT_EQ(nullptr, STREAM_create(257, 1, 1, buffer.data(), size));
    EXPECT_EQ(nullptr, STREAM_create(2, 0, 1, buffer.data(), size));
    EXPECT_EQ(nullptr, STREAM_create(2, 17, 1, buffer.data(), size));
    EXPECT_EQ(nullptr, STREAM_create(2, 2, 3, buffer.data(), size));
    EXPECT_EQ(capturedaborts(), (std::vector<std::string>{
                                    "STREAM_create - a minimum of two requests is required\n",
                                    "STREAM_create - too many requests (257)\n",
                                    "STREAM_create - invalid number of filters (0)\n",
                                    "STREAM_create - invalid number of filters (17)\n",
                                    "STREAM_create - invalid number of taps (3)\n",
                                }));
}

TEST_F(StreamTest, FilterAndHandleMisuseIsReported)
{
    ASSERT_NE(nullptr, make());
    capturedaborts().clear();
    STREAM_setfilter(handle_, 3, 0, 0, 1);
    STREAM_setfilter(handle_, 2, 1, 0, 1);
    STREAM_setfilter(handle_, 0, 0, 0, 3);
    EXPECT_EQ(nullptr, STREAM_taphandle(handle_, 3));
    // A readable address in the stream's own buffer that is no tap, so the refusal has to come
    // from checking the handle and not from a bad memory access.
    StreamTap *bogus = reinterpret_cast<StreamTap *>(buffer_.data() + buffer_.size() - 64);
    EXPECT_EQ(nullptr, STREAM_get(bogus));
    EXPECT_EQ(capturedaborts(), (std::vector<std::string>{
                                    "STREAM_setfilter - invalid filter number\n",
                                    "STREAM_setfilter - last filter must be null\n",
                                    "STREAM_setfilter - invalid tap number\n",
                                    "STREAM_taphandle - invalid tap number\n",
                                    "STREAM_get - invalid stream handle\n",
                                }));
    EXPECT_EQ(2, STREAM_tapnum(STREAM_taphandle(handle_, 2)));
}

TEST_F(StreamTest, ChunksGoToTheirTapsInOrder)
{
    ASSERT_NE(nullptr, make());
    Bytes data;
    chunk(&data, kData, 16, 1);
    chunk(&data, kAudio, 100, 2);
    chunk(&data, kData, 9000, 3);
    chunk(&data, 0x3F3F3F3F, 8);
    chunk(&data, kEnd, 8);
    StreamHandle tap2 = STREAM_taphandle(handle_, 2);
    EXPECT_EQ(nullptr, STREAM_get(tap2)) << "nothing pending before any request";
    // Parsing is done by the time this returns, so reports, state and usage can be checked at
    // once. Usage is 16 + 100 + 9000 = 9116: the two 8-byte chunks without a tap take up no room.
    uint32_t id = STREAM_queuemem(handle_, data.data(), (uint32_t)data.size(), kEnd);
    ASSERT_NE(0u, id);
    EXPECT_EQ(capturedaborts(), (std::vector<std::string>(2, "STREAM - chunk received at abort tap\n")))
        << "the unknown tag and the end chunk have no tap";
    EXPECT_EQ(STREAM_IDLE, STREAM_state(handle_));
    EXPECT_EQ(16 + 100 + 9000, STREAM_bufferusage(handle_));
    EXPECT_EQ(id, STREAM_taprequestid(handle_));

    void *first = STREAM_get(handle_);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(kData, tagof(first));
    // The tap byte is the top byte of the size word, which is why sizes are limited to 24 bits and
    // why it must be 0 again when the consumer reads the size.
    EXPECT_EQ(16u, sizeof_(first)) << "the tap byte is cleared";
    void *big = STREAM_get(handle_);
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(9000u, sizeof_(big)) << "a chunk over 8192 bytes arrives whole";
    EXPECT_EQ(3, static_cast<uint8_t *>(big)[8999]);
    EXPECT_EQ(nullptr, STREAM_get(handle_));
    void *audio = STREAM_get(tap2);
    ASSERT_NE(nullptr, audio);
    EXPECT_EQ(kAudio, tagof(audio));
    // The release order differs from the arrival order, in which audio came before big, and usage
    // still falls to 0.
    for (void *c : {first, big, audio})
        STREAM_release(handle_, c);
    EXPECT_EQ(0, STREAM_bufferusage(handle_));
    EXPECT_EQ(1, STREAM_isendofstream(handle_));
    EXPECT_EQ(STREAM_REQREAD, STREAM_requeststate(handle_, id));
}

TEST_F(StreamTest, ReleasingAChunkOfAFullRingRestartsReading)
{
    ASSERT_NE(nullptr, make());
    Bytes data;
    for (int i = 0; i < 40; i++)
        chunk(&data, kData, 4096, (uint8_t)i);
    // 40 * 4096 = 163,840 bytes do not fit the ring, so reading stops with part of the request
    // left. A release below makes room and reads on before it returns. The loop ends at the first
    // null, so a missed restart would show as a count below 40.
    STREAM_queuemem(handle_, data.data(), (uint32_t)data.size(), kEnd);
    EXPECT_EQ(STREAM_WAITING, STREAM_state(handle_));
    int got = 0;
    while (void *c = STREAM_get(handle_)) {
        EXPECT_EQ(got, static_cast<uint8_t *>(c)[100]) << "chunks arrive in order, whole";
        STREAM_release(handle_, c);
        got++;
    }
    EXPECT_EQ(40, got);
    EXPECT_EQ(STREAM_IDLE, STREAM_state(handle_));
    EXPECT_EQ(1, STREAM_isendofstream(handle_));
    EXPECT_TRUE(capturedaborts().empty());
}

TEST_F(StreamTest, AChunkLongerThanTheRingHalfFullIsStillDelivered)
{
    ASSERT_NE(nullptr, make());
    Bytes data;
    // Lengths of 3000 and 14000 in turn move the free space to uneven places in the ring while 6 *
    // 17000 = 102,000 bytes pass through. A stall would end the loop below with fewer than 12
    // sizes.
    for (int i = 0; i < 6; i++) {
        chunk(&data, kData, 3000, 1);
        chunk(&data, kData, 14000, 2);
    }
    STREAM_queuemem(handle_, data.data(), (uint32_t)data.size(), kEnd);
    std::vector<uint32_t> sizes;
    while (void *c = STREAM_get(handle_)) {
        sizes.push_back(sizeof_(c));
        STREAM_release(handle_, c);
    }
    EXPECT_EQ(12u, sizes.size());
    EXPECT_EQ(STREAM_IDLE, STREAM_state(handle_));
    EXPECT_TRUE(capturedaborts().empty());
}

TEST_F(StreamTest, ReleaseChecksTheChunk)
{
    ASSERT_NE(nullptr, make());
    Bytes data;
    chunk(&data, kData, 32);
    STREAM_queuemem(handle_, data.data(), (uint32_t)data.size(), kEnd);
    void *c = STREAM_get(handle_);
    ASSERT_NE(nullptr, c);
    capturedaborts().clear();
    STREAM_release(handle_, c);
    STREAM_release(handle_, c);
    // This is the source memory and not the copy in the ring, so it gets the other report.
    STREAM_release(handle_, data.data());
    EXPECT_EQ(capturedaborts(), (std::vector<std::string>{
                                    "STREAM_release - chunk has already been released\n",
                                    "STREAM_release - chunk does not belong to specified stream\n",
                                }));
}

// The report is the whole message, with the 8 header bytes as they lie in memory: 60000 is 0xEA60
// and shows as 60 ea 00 00.
struct DamagedCase {
    const char *what;
    uint32_t tag, size;
    const char *report;
};

TEST_F(StreamTest, DamagedChunksEndTheRequestInsteadOfHanging)
{
    const DamagedCase cases[] = {
        {"size below the header", kData, 4, "STREAM - invalid chunk (44 41 54 41 04 00 00 00)\n"},
        {"size 0", kData, 0, "STREAM - invalid chunk (44 41 54 41 00 00 00 00)\n"},
        {"size above 24 bits", kData, 0x1000000, "STREAM - invalid chunk (44 41 54 41 00 00 00 01)\n"},
        {"larger than the ring", kData, 60000, "STREAM - invalid chunk (44 41 54 41 60 ea 00 00)\n"},
        {"the wrap tag", STREAM_WRAPTAG, 16, "STREAM - invalid chunk (ff ff ff ff 10 00 00 00)\n"},
    };
    for (const DamagedCase &c : cases) {
        SCOPED_TRACE(c.what);
        if (handle_)
            STREAM_destroy(handle_);
        ASSERT_NE(nullptr, make());
        Bytes damaged, good;
        chunk(&damaged, kData, 16, 7);
        // After 16 bytes of good chunk come a bare header and 64 zero bytes, 88 in all. The header
        // is written by hand at 16 and 20 because chunk() cannot make sizes below 8.
        damaged.resize(damaged.size() + 8 + 64, 0);
        MEM_putle(damaged.data() + 16, c.tag, 4);
        MEM_putle(damaged.data() + 20, c.size, 4);
        chunk(&good, kAudio, 24);
        capturedaborts().clear();
        uint32_t bad = STREAM_queuemem(handle_, damaged.data(), (uint32_t)damaged.size(), kEnd);
        uint32_t next = STREAM_queuemem(handle_, good.data(), (uint32_t)good.size(), kEnd);
        // One report per case: what follows the damaged header is dropped and not parsed for more
        // chunks.
        EXPECT_EQ(capturedaborts(), (std::vector<std::string>{c.report}));
        EXPECT_EQ(STREAM_REQREAD, STREAM_requeststate(handle_, bad));
        EXPECT_EQ(STREAM_REQREAD, STREAM_requeststate(handle_, next));
        EXPECT_EQ(std::vector<uint32_t>{kData}, drain(1)) << "the chunk before the damage is kept";
        EXPECT_EQ(std::vector<uint32_t>{kAudio}, drain(2)) << "the next request parses from its own start";
        EXPECT_EQ(STREAM_IDLE, STREAM_state(handle_));
    }
}

TEST_F(StreamTest, EndTagEndsTheRequestAndDropsWhatFollows)
{
    // The discard tap takes the end chunk without the report the abort tap would give; the check
    // for an empty list at the end depends on this.
    ASSERT_NE(nullptr, make(STREAM_MINRING, STREAM_DISCARDTAP));
    Bytes first, second;
    chunk(&first, kData, 20);
    chunk(&first, kEnd, 8);
    first.insert(first.end(), {1, 2, 3, 4, 5}); // not a chunk
    chunk(&second, kAudio, 12);
    STREAM_queuemem(handle_, first.data(), (uint32_t)first.size(), kEnd);
    STREAM_queuemem(handle_, second.data(), (uint32_t)second.size(), kEnd);
    EXPECT_EQ(std::vector<uint32_t>{kData}, drain(1));
    EXPECT_EQ(std::vector<uint32_t>{kAudio}, drain(2));
    EXPECT_TRUE(capturedaborts().empty());
}

TEST_F(StreamTest, MemoryRequestsAreMeasuredWithinABound)
{
    ASSERT_NE(nullptr, make(STREAM_MINRING, STREAM_DISCARDTAP));
    Bytes data;
    chunk(&data, kData, 40);
    chunk(&data, kEnd, 8);
    chunk(&data, kData, 40); // after the end tag: not part of the request
    // Size 0 asks the stream to find the length itself by walking the headers up to the end tag:
    // 40 + 8 = 48 of the 88 bytes here.
    EXPECT_NE(0u, STREAM_queuemem(handle_, data.data(), 0, kEnd));
    EXPECT_EQ(1u, drain(1).size());

    Bytes damaged;
    chunk(&damaged, kData, 40);
    damaged.resize(damaged.size() + 8, 0); // a header of size 0 before any end tag
    // A chunk of size 0 would never move the walk forward, so the request is refused with id 0,
    // and without a report.
    EXPECT_EQ(0u, STREAM_queuemem(handle_, damaged.data(), 0, kEnd));

    // Chunks without the end tag for more than the limit.
    Bytes endless;
    // The loop includes the limit itself, so the chunks add up to more than it. A walk that keeps
    // to the bound therefore stops while still inside the vector.
    for (uint32_t at = 0; at <= STREAM_MEASURELIMIT; at += 0x100000)
        chunk(&endless, kData, 0x100000);
    EXPECT_EQ(0u, STREAM_queuemem(handle_, endless.data(), 0, kEnd));
    EXPECT_TRUE(capturedaborts().empty());
}

TEST_F(StreamTest, CancelTakesBackWaitingChunks)
{
    ASSERT_NE(nullptr, make());
    Bytes data;
    for (int i = 0; i < 3; i++)
        chunk(&data, kData, 100);
    uint32_t id = STREAM_queuemem(handle_, data.data(), (uint32_t)data.size(), kEnd);
    void *kept = STREAM_get(handle_);
    ASSERT_NE(nullptr, kept);
    STREAM_cancelrequest(handle_, id);
    EXPECT_EQ(STREAM_REQCANCELLED, STREAM_requeststate(handle_, id));
    EXPECT_EQ(nullptr, STREAM_get(handle_));
    EXPECT_EQ(100, STREAM_bufferusage(handle_)) << "the chunk taken before stays the consumer's";
    STREAM_release(handle_, kept);
    EXPECT_EQ(1, STREAM_isendofstream(handle_));
    // An id that belongs to no request reads as state 0.
    EXPECT_EQ(0, STREAM_requeststate(handle_, 12345));
}

TEST_F(StreamTest, KillReleasesEverythingAndIdles)
{
    ASSERT_NE(nullptr, make());
    Bytes data;
    for (int i = 0; i < 40; i++)
        chunk(&data, kData, 4096);
    STREAM_queuemem(handle_, data.data(), (uint32_t)data.size(), kEnd);
    void *taken = STREAM_get(handle_);
    // Taking a chunk makes no room, only releasing it does, so the stream is still waiting here.
    ASSERT_EQ(STREAM_WAITING, STREAM_state(handle_));
    STREAM_kill(handle_);
    EXPECT_EQ(STREAM_IDLE, STREAM_state(handle_));
    EXPECT_EQ(0, STREAM_bufferusage(handle_));
    EXPECT_EQ(nullptr, STREAM_get(handle_));
    capturedaborts().clear();
    // The kill has already given this chunk back. Its address still lies in the ring, so the
    // report speaks of a second release and not of a foreign chunk.
    STREAM_release(handle_, taken);
    EXPECT_EQ(capturedaborts(), (std::vector<std::string>{"STREAM_release - chunk has already been released\n"}));

    Bytes more;
    chunk(&more, kAudio, 30);
    STREAM_queuemem(handle_, more.data(), (uint32_t)more.size(), kEnd);
    EXPECT_EQ(std::vector<uint32_t>{kAudio}, drain(2)) << "the stream works after a kill";
}

TEST_F(StreamTest, RequestRecordsAreReusedOnceConsumed)
{
    ASSERT_NE(nullptr, make(STREAM_MINRING, STREAM_DISCARDTAP));
    Bytes data;
    chunk(&data, kData, 64);
    // Fifty requests go through only 4 records. Draining the tap in each round is what lets a
    // record be used again.
    for (int i = 0; i < 50; i++) {
        ASSERT_NE(0u, STREAM_queuemem(handle_, data.data(), (uint32_t)data.size(), kEnd)) << i;
        ASSERT_EQ(1u, drain(1).size());
    }
}

} // namespace
