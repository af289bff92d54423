/*
 * Runs the asynchronous loader against files with known bytes and checks what its release, cancel
 * and callback calls give back. The fixture starts the loader on top of the file system fixture
 * before a test and stops it afterwards. A typical test starts a request, keeps its id, then lets
 * ASYNCFILE_release wait for the end and hand over block and size, which the test frees with
 * MEM_free. Callbacks may run on another thread, so they report through atomic globals that SetUp
 * clears.
 */
#include "engine/file/asyncfile.h"

#include "engine/file/file.h"
#include "engine/file/filesys.h"
#include "engine/mem/heap.h"
#include "engine/sys/poll.h"
#include "engine/thread/thread.h"
#include "engine/timer/timer.h"
#include "tests/engine/file/file_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

std::atomic<int> g_calls{0};
std::atomic<uint32_t> g_calledid{0};
std::atomic<bool> g_onmain{false};

void called(uint32_t id)
{
    // The count goes up last, so a thread that sees the new count also sees the id and the thread
    // flag that belong to it.
    g_calledid = id;
    g_onmain = THREAD_ismain(THREAD_MAIN) != 0;
    g_calls++;
}

class AsyncFileTest : public FileSysTest {
protected:
    void SetUp() override
    {
        // The loader needs the file system running, so the base goes first here and last in
        // TearDown.
        FileSysTest::SetUp();
        g_calls = 0;
        g_calledid = 0;
        g_onmain = false;
        ASYNCFILE_init(8, 0);
    }
    void TearDown() override
    {
        ASYNCFILE_shutdown();
        FileSysTest::TearDown();
    }

    // Stops on any answer but 0, so an unknown id, which gives -1, ends the wait as well and does
    // not hang the test.
    void waitdone(uint32_t id)
    {
        while (ASYNCFILE_isdone(id) == 0)
            THREAD_sleep(1);
    }

    // Operations queued on device 0 since the last call (a marker's serial
    // counts them).
    uint32_t opssince()
    {
        uint32_t id = FILESYS_marker(0, 10, 0);
        FILESYS_waitop(id);
        FILESYS_completeop(id);
        // The marker takes a serial itself, hence the minus 1: with markers at serials 10 and 16,
        // five operations lay between them.
        uint32_t serial = id >> 5, ops = serial - lastserial - 1;
        lastserial = serial;
        return ops;
    }

    // Starts at 0, so the first opssince() in a test only sets the baseline and its result means
    // nothing.
    uint32_t lastserial = 0;
};

TEST_F(AsyncFileTest, LoadsAWholeFile)
{
    Bytes data = pattern(20000);
    std::string path = folder.write("whole.dat", data);
    uint32_t id = ASYNCFILE_load(path.c_str(), 0);
    EXPECT_GE(id, 256u);
    void *block = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(ASYNCFILE_release(id, &block, &size), 1);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(size, 20000u);
    EXPECT_EQ(Bytes(static_cast<uint8_t *>(block), static_cast<uint8_t *>(block) + size), data);
    MEM_free(block);
}

// Reads go in steps of 8192 bytes, and only a short read ends the chain. A file of 8192 bytes thus
// takes open, size, a full read, an empty read and close, which is 5, while 8191 bytes end in the
// first read and take 4. An empty file still costs one read.
TEST_F(AsyncFileTest, AFullLastStepAsksForOneMoreRead)
{
    struct Case {
        size_t size;
        uint32_t ops; // open, size, reads, close
    } cases[] = {{8192, 5}, {8191, 4}, {16384, 6}, {0, 4}};
    for (const Case &c : cases) {
        std::string path = folder.write("step.dat", pattern(c.size));
        opssince();
        uint32_t id = ASYNCFILE_load(path.c_str(), 0);
        void *block = nullptr;
        // Not 0, so that the empty file shows that the size is really written.
        uint32_t size = 9;
        EXPECT_EQ(ASYNCFILE_release(id, &block, &size), 1);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(opssince(), c.ops) << c.size;
        EXPECT_NE(block, nullptr);
        MEM_free(block);
    }
}

TEST_F(AsyncFileTest, AReleaseRightAfterTheStartWaitsForTheWholeChain)
{
    // The release may come while a step runs between two operations, before
    // the next is queued: the request is not done then.
    Bytes data = pattern(16385);
    // 16385 bytes are two full steps and one byte more, so the chain has several gaps between
    // operations for the release to fall into.
    std::string path = folder.write("race.dat", data);
    for (int round = 0; round < 100; round++) {
        uint32_t id = ASYNCFILE_load(path.c_str(), 0);
        void *block = nullptr;
        uint32_t size = 0;
        ASSERT_EQ(ASYNCFILE_release(id, &block, &size), 1) << round;
        ASSERT_EQ(size, data.size()) << round;
        EXPECT_EQ(std::memcmp(block, data.data(), data.size()), 0);
        MEM_free(block);
    }
}

TEST_F(AsyncFileTest, ALateCallbackIsCalledAtOnceAndOnlyOneMayBeInstalled)
{
    std::string path = folder.write("late.dat", pattern(100));
    uint32_t id = ASYNCFILE_load(path.c_str(), 0);
    waitdone(id);
    EXPECT_EQ(ASYNCFILE_isdone(id), 1);
    ASYNCFILE_setcallback(id, called);
    // No wait is needed here: on a finished request the callback runs inside
    // ASYNCFILE_setcallback.
    EXPECT_EQ(g_calls.load(), 1);
    EXPECT_EQ(g_calledid.load(), id);
    // The second install is refused although the first callback has already run, because a request
    // keeps its callback until it is released.
    ASYNCFILE_setcallback(id, called);
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "ASYNCFILE_setcallback - callback already installed\n");
    void *block;
    uint32_t size;
    EXPECT_EQ(ASYNCFILE_release(id, &block, &size), 1);
    MEM_free(block);
    ASYNCFILE_setcallback(12345, called);
    EXPECT_EQ(capturedaborts().back(), "ASYNCFILE_setcallback - unknown request handle\n");
}

TEST_F(AsyncFileTest, ADoubleReleaseIsReportedAndAStaleIdIsUnknown)
{
    // Restarts the loader with a single record, so that the next load must reuse the one just
    // released.
    ASYNCFILE_shutdown();
    ASYNCFILE_init(1, 0);
    std::string path = folder.write("twice.dat", pattern(10));
    uint32_t first = ASYNCFILE_load(path.c_str(), 0);
    void *block;
    uint32_t size;
    EXPECT_EQ(ASYNCFILE_release(first, &block, &size), 1);
    MEM_free(block);
    // While the record has not been reused, the loader still knows the id and can report the
    // second release. After the reuse the same call gives -1 without a report.
    EXPECT_EQ(ASYNCFILE_release(first, &block, &size), -1);
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "ASYNCFILE_release - release called more than once for this request\n");
    EXPECT_NE(ASYNCFILE_load(path.c_str(), 0), 0u);
    EXPECT_EQ(ASYNCFILE_load(path.c_str(), 0), 0u); // the one record is taken
    EXPECT_EQ(capturedaborts().back(), "ASYNCFILE_load - out of async request blocks\n");
    // The record is reused under a new id: the old one is unknown.
    EXPECT_EQ(ASYNCFILE_isdone(first), -1);
    EXPECT_EQ(ASYNCFILE_cancel(first), -1);
    size_t reports = capturedaborts().size();
    EXPECT_EQ(ASYNCFILE_release(first, &block, &size), -1);
    EXPECT_EQ(capturedaborts().size(), reports);
}

TEST_F(AsyncFileTest, AFailedOpenHandsOutNoData)
{
    // The load itself succeeds and gives an id; the missing file shows only in the 0 from the
    // release.
    uint32_t id = ASYNCFILE_load(folder.file("missing.dat").c_str(), 0);
    ASSERT_NE(id, 0u);
    // A pointer that is not null proves that a failed load clears the caller's variables.
    void *block = reinterpret_cast<void *>(1);
    uint32_t size = 7;
    EXPECT_EQ(ASYNCFILE_release(id, &block, &size), 0);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(capturedaborts().empty());
}

std::atomic<int> g_slowreads{0};

// Slows reads down by at least a millisecond, so that a cancel can arrive while the load is still
// running. Returning 1 lets the transfer go on.
int slowread(int32_t, int write, uint32_t, uint32_t)
{
    if (!write) {
        g_slowreads++;
        THREAD_sleep(1);
    }
    return 1;
}

// A block in use lowers the largest free size of heap 0, so comparing that size with its starting
// value shows whether the block was given back.
TEST_F(AsyncFileTest, CancelFreesTheBlock)
{
    std::string path = folder.write("big.dat", pattern(1 << 20));
    int32_t free = MEM_largestfreein(0);
    g_slowreads = 0;
    filesettransferhook(slowread);
    uint32_t id = ASYNCFILE_load(path.c_str(), 0);
    while (g_slowreads.load() < 2) // the block is there once reads run
        THREAD_sleep(1);
    EXPECT_LT(MEM_largestfreein(0), free);
    EXPECT_EQ(ASYNCFILE_cancel(id), 1);
    EXPECT_EQ(ASYNCFILE_cancel(id), -1);
    // The cancel does not stop the load on the spot. Once the id is unknown, the block must
    // already be free.
    while (ASYNCFILE_isdone(id) != -1)
        THREAD_sleep(1);
    // 1 << 20 bytes are 128 steps of 8192, so a load that ran to its end would reach 128 reads.
    EXPECT_LT(g_slowreads.load(), 128); // stopped long before the end
    EXPECT_EQ(MEM_largestfreein(0), free);
    void *block;
    uint32_t size;
    EXPECT_EQ(ASYNCFILE_release(id, &block, &size), -1);

    // A finished request that is never released is freed by its cancel.
    filesettransferhook(nullptr);
    id = ASYNCFILE_load(path.c_str(), 0);
    waitdone(id);
    EXPECT_LT(MEM_largestfreein(0), free);
    EXPECT_EQ(ASYNCFILE_cancel(id), 1);
    EXPECT_EQ(MEM_largestfreein(0), free);
}

TEST_F(AsyncFileTest, ReadsStayInsideTheirBuffers)
{
    std::string path = folder.write("grow.dat", pattern(10000));
    Bytes buffer(200, 0xEE);
    uint32_t id = ASYNCFILE_loadat(path.c_str(), buffer.data(), 100);
    void *data;
    uint32_t size;
    EXPECT_EQ(ASYNCFILE_release(id, &data, &size), 1);
    EXPECT_EQ(data, buffer.data());
    EXPECT_EQ(size, 100u);
    // The limit of 100 wins over the 10000 bytes of the file, and the first byte after it keeps
    // its filler.
    EXPECT_EQ(buffer[100], 0xEE);

    // The file grows while it loads: the block holds what its size said.
    id = ASYNCFILE_load(path.c_str(), 0);
    std::ofstream(path, std::ios::binary | std::ios::app).write(std::string(30000, 'g').data(), 30000);
    EXPECT_EQ(ASYNCFILE_release(id, &data, &size), 1);
    // Whether the size was taken before or after the append is a matter of timing, so only the
    // bound is checked and not an exact size.
    EXPECT_LE(size, (uint32_t)MEM_blocksize(data));
    EXPECT_NE(MEM_checkall(), 0);
    MEM_free(data);

    int32_t handle;
    ASSERT_EQ(FILE_open(path.c_str(), FILEOPEN_READ, 100, &handle), 1);
    Bytes part(5000);
    id = ASYNCFILE_read(handle, 9000, part.data(), 1000);
    EXPECT_EQ(ASYNCFILE_release(id, &data, &size), 1);
    EXPECT_EQ(size, 1000u);
    // Reading 1000 bytes from 9000 ends at byte 9999, which the append left as it was.
    EXPECT_EQ(part[999], pattern(10000)[9999]);
    EXPECT_EQ(FILE_close(handle, 100), 1); // the loader leaves the caller's file open
}

TEST_F(AsyncFileTest, PollCallbacksRunOnTheMainThreadFromThePoll)
{
    // Without the running timer, ticks come from TIMER_simulatetick, so the test decides when a
    // poll has work to do.
    TIMER_shutdown();
    std::string path = folder.write("poll.dat", pattern(3000));
    uint32_t id = ASYNCFILE_load(path.c_str(), 0);
    ASYNCFILE_setpollcallback(id, called);
    waitdone(id);
    // Gives a callback made on the wrong thread time to show up before the count is checked.
    THREAD_sleep(5);
    EXPECT_EQ(g_calls.load(), 0); // not from the device thread
    TIMER_simulatetick();
    POLL_system(0);
    EXPECT_EQ(g_calls.load(), 1);
    EXPECT_TRUE(g_onmain.load());
    EXPECT_EQ(g_calledid.load(), id);
    // Another tick and poll must not repeat the call: a poll callback runs once per request.
    TIMER_simulatetick();
    POLL_system(0);
    EXPECT_EQ(g_calls.load(), 1);
    void *data;
    uint32_t size;
    EXPECT_EQ(ASYNCFILE_release(id, &data, &size), 1);
    MEM_free(data);

    // A callback on the device thread runs there, at the end of the load.
    id = ASYNCFILE_load(path.c_str(), 0);
    ASYNCFILE_setcallback(id, called);
    waitdone(id);
    // A finished request may not have counted its callback yet, so the test waits for the count to
    // go from 1 to 2 before the release.
    while (g_calls.load() < 2)
        THREAD_sleep(1);
    EXPECT_EQ(ASYNCFILE_release(id, &data, &size), 1);
    MEM_free(data);
}

} // namespace
