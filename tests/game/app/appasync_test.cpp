/*
 * Exercises the application's asynchronous file reads against a temporary folder and the real
 * heap, timer and file thread. Each read names frontendcallback, which copies and frees what it is
 * handed and appends a record to g_done. The cases start reads, poll until the expected number of
 * records is there, then compare them with the handle and busy state the APP_ calls reported.
 */
#include "game/app/appfile.h"

#include "engine/file/asyncfile.h"
#include "engine/mem/heap.h"
#include "engine/sys/poll.h"
#include "engine/thread/thread.h"
#include "engine/timer/timer.h"
#include "tests/engine/file/file_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Completion {
    void *data;
    int32_t handle;
    bool onmain;
    std::string bytes;
};
std::vector<Completion> g_done;

int32_t frontendcallback(void *data, int32_t handle)
{
    // Thread and handle are noted at the time of the call, since the checks run later from the
    // test body.
    Completion done{data, handle, THREAD_ismain(THREAD_MAIN) != 0, ""};
    if (data) {
        // The length is the heap block's, not the file's, so the test compares only the first four
        // bytes. The copy must come before MEM_free; afterwards the stored pointer is good only
        // for a null check.
        done.bytes.assign(static_cast<const char *>(data), (size_t)MEM_blocksize(data));
        MEM_free(data);
    }
    g_done.push_back(done);
    return 7;
}

class AppAsync : public FileSysTest {
protected:
    void SetUp() override
    {
        FileSysTest::SetUp();
        THREAD_init(0);
        ASSERT_GT(TIMER_init(100), 0);
        ASYNCFILE_init(16, 0);
        // g_done is global to the process, so records of an earlier case would otherwise count
        // here.
        APP_freeasyncslots();
        g_done.clear();
    }
    void TearDown() override
    {
        ASYNCFILE_shutdown();
        FileSysTest::TearDown();
    }
    std::string name(const std::string &file) { return "!" + folder.file(file); }
    // The main thread's polling runs the completions.
    void pollfor(size_t completions)
    {
        // Gives up after 2000 rounds of at least a millisecond, so a lost completion fails the
        // caller's size check instead of hanging.
        for (int i = 0; i < 2000 && g_done.size() < completions; i++) {
            POLL_system(0);
            THREAD_sleep(1);
        }
    }
};

TEST_F(AppAsync, CompletionRunsOnTheMainThreadWithTheData)
{
    folder.write("a.bin", {'z', 'a', 'n', 't'});
    int32_t handle = 0;
    ASSERT_EQ(APP_asyncread(name("a.bin").c_str(), 0, frontendcallback, &handle), 1);
    EXPECT_NE(handle, -1);
    EXPECT_EQ(APP_asyncbusy(), 1);
    pollfor(1);
    ASSERT_EQ(g_done.size(), 1u);
    EXPECT_TRUE(g_done[0].onmain);
    EXPECT_EQ(g_done[0].handle, handle);
    EXPECT_EQ(g_done[0].bytes.substr(0, 4), "zant");
    EXPECT_EQ(APP_asyncbusy(), 0);
}

// An empty file completes with null data, and its block is not left behind.
TEST_F(AppAsync, EmptyFileGivesNullDataAndFreesItsBlock)
{
    folder.write("empty.bin", {});
    // The callback frees nothing when data is null, so an equal total means the reading side
    // returned the block.
    int32_t before = MEM_totalfree();
    int32_t handle = 0;
    ASSERT_EQ(APP_asyncread(name("empty.bin").c_str(), 0, frontendcallback, &handle), 1);
    pollfor(1);
    ASSERT_EQ(g_done.size(), 1u);
    EXPECT_EQ(g_done[0].data, nullptr);
    EXPECT_EQ(MEM_totalfree(), before);
}

TEST_F(AppAsync, MissingFileGivesNullData)
{
    int32_t handle = 0;
    // Either outcome is accepted: a read that starts and completes with null, or one refused at
    // once with handle -1.
    if (APP_asyncread(name("missing.bin").c_str(), 0, frontendcallback, &handle) == 1) {
        pollfor(1);
        ASSERT_EQ(g_done.size(), 1u);
        EXPECT_EQ(g_done[0].data, nullptr);
    } else {
        EXPECT_EQ(handle, -1);
    }
    EXPECT_EQ(APP_asyncbusy(), 0);
}

TEST_F(AppAsync, CancellingAnUnknownHandleGivesMinusOne)
{
    EXPECT_EQ(APP_asynccancel(12345), -1);
    EXPECT_EQ(APP_asynccancel(-1), -1);
}

TEST_F(AppAsync, CancelFreesTheSlotAndNoCompletionFollows)
{
    folder.write("b.bin", std::vector<uint8_t>(100000, 1));
    int32_t handle = 0;
    ASSERT_EQ(APP_asyncread(name("b.bin").c_str(), 0, frontendcallback, &handle), 1);
    EXPECT_EQ(APP_asynccancel(handle), 1);
    EXPECT_EQ(APP_asyncbusy(), 0);
    // Fifty further polls give a stray completion time to show itself.
    for (int i = 0; i < 50; i++) {
        POLL_system(0);
        THREAD_sleep(1);
    }
    EXPECT_TRUE(g_done.empty());
}

// With all eight slots busy a ninth read does not start.
TEST_F(AppAsync, NinthReadIsRefused)
{
    folder.write("c.bin", {1, 2, 3});
    std::vector<int32_t> handles(9, 0);
    // Nothing polls in this loop, so no completion can free a slot before the ninth request.
    for (int i = 0; i < 8; i++)
        ASSERT_EQ(APP_asyncread(name("c.bin").c_str(), 0, frontendcallback, &handles[i]), 1);
    EXPECT_EQ(APP_asyncread(name("c.bin").c_str(), 0, frontendcallback, &handles[8]), 0);
    EXPECT_EQ(handles[8], -1);
    pollfor(8);
    EXPECT_EQ(g_done.size(), 8u);
}

} // namespace
