/*
 * Exercises the operation queue beneath the file calls, then the archives that file names can
 * reach into. An operation is queued under an id, runs on a device by priority, is waited for with
 * FILESYS_waitop and is given back with FILESYS_completeop. To make the order predictable, tests
 * queue from inside FILESYS_atomic, which holds the device so that nothing queued there starts
 * early. Callbacks write to globals shared with the device thread, guarded by g_orderguard. The
 * archive tests open several archives and check which one answers a name.
 */
#include "engine/file/filesys.h"

#include "engine/file/file.h"
#include "engine/file/fileload.h"
#include "engine/mem/heap.h"
#include "engine/thread/thread.h"
#include "tests/engine/file/file_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

std::mutex g_orderguard;
std::vector<uintptr_t> g_order;
std::vector<int32_t> g_statuses;

// Called for finished and cancelled operations alike. Both lists grow under one lock, so the same
// index in each belongs to the same operation.
void record(uint32_t, int32_t status, uintptr_t user)
{
    std::lock_guard<std::mutex> hold(g_orderguard);
    g_order.push_back(user);
    g_statuses.push_back(status);
}

// The record lists are globals and outlive a test, so they are emptied before each one.
class FileSysDeviceTest : public FileSysTest {
protected:
    void SetUp() override
    {
        FileSysTest::SetUp();
        g_order.clear();
        g_statuses.clear();
    }

    // Queues markers (priority, user) while an atomic step at priority 0
    // holds the device, so none runs before all are queued; then lets them
    // run and returns their users in the order they ran.
    std::vector<uintptr_t> run(const std::vector<std::pair<int32_t, uintptr_t>> &markers, uint32_t serial = 0)
    {
        // The step is passed as a plain function pointer, so its lambda can capture nothing and
        // everything travels through this struct. The atomic call returns after the step has run,
        // so keeping the struct on the stack is enough.
        struct Args {
            const std::vector<std::pair<int32_t, uintptr_t>> *markers;
            std::vector<uint32_t> ids;
            uint32_t serial;
        } args = {&markers, {}, serial};
        FILESYS_atomic(
            [](int32_t, void *argument) -> intptr_t {
                Args &a = *static_cast<Args *>(argument);
                // Set while the device is held, so the first marker gets exactly this serial. Zero
                // leaves the numbering alone.
                if (a.serial)
                    FILE_setserial(0, a.serial);
                for (auto [priority, user] : *a.markers) {
                    uint32_t id = FILESYS_marker(0, priority, user);
                    // Attaching the callback after queuing works here because the device cannot
                    // reach the marker until the step returns.
                    FILESYS_callbackop(id, record);
                    a.ids.push_back(id);
                }
                // Status 0 means still waiting, which proves that none of the markers slipped
                // through early.
                for (uint32_t id : a.ids)
                    EXPECT_EQ(FILESYS_status(id), 0);
                return 0;
            },
            0, 0, &args);
        for (uint32_t id : args.ids) {
            EXPECT_EQ(FILESYS_waitop(id), 1);
            // A marker moves no data, so its result is 0 even on success; success shows in the 1
            // from the wait.
            EXPECT_EQ(FILESYS_completeop(id), 0);
        }
        std::lock_guard<std::mutex> hold(g_orderguard);
        return g_order;
    }
};

TEST_F(FileSysDeviceTest, OperationsRunByPriorityThenInOrderOfQueuing)
{
    // A lower number is more urgent: the 20s run first (3, 5), then the 50s (1, 2, 4), then the 90
    // (6).
    std::vector<uintptr_t> order = run({{50, 1}, {50, 2}, {20, 3}, {50, 4}, {20, 5}, {90, 6}});
    EXPECT_EQ(order, (std::vector<uintptr_t>{3, 5, 1, 2, 4, 6}));
}

TEST_F(FileSysDeviceTest, ARequeuedOperationTakesItsNewPlace)
{
    uint32_t ids[3] = {};
    FILESYS_atomic(
        [](int32_t, void *argument) -> intptr_t {
            uint32_t *ids = static_cast<uint32_t *>(argument);
            for (uintptr_t user = 1; user <= 3; user++) {
                ids[user - 1] = FILESYS_marker(0, 50, user);
                FILESYS_callbackop(ids[user - 1], record);
            }
            // The third marker was queued last at 50. Moving it to 10 must move it in the queue
            // too, not just change its number, so it runs first.
            FILESYS_setpriority(ids[2], 10);
            return 0;
        },
        0, 0, ids);
    for (uint32_t id : ids) {
        FILESYS_waitop(id);
        FILESYS_completeop(id);
    }
    EXPECT_EQ(g_order, (std::vector<uintptr_t>{3, 1, 2}));
}

TEST_F(FileSysDeviceTest, ANestedStepMayNotBeLessUrgent)
{
    intptr_t result = FILESYS_atomic(
        [](int32_t, void *) -> intptr_t {
            intptr_t same = FILESYS_atomic([](int32_t p, void *) -> intptr_t { return p; }, 0, 50, nullptr);
            intptr_t lower = FILESYS_atomic([](int32_t p, void *) -> intptr_t { return p; }, 0, 60, nullptr);
            // The allowed call returns its priority, 50, and the refused one returns 0, so 50 *
            // 1000 + 0 tells both outcomes in one number.
            return same * 1000 + lower;
        },
        0, 50, nullptr);
    EXPECT_EQ(result, 50000);
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "FILESYS_atomic - CALLED AT PRIORITY (60) LOWER THAN CURRENT DEVICE PRIORITY (50).\n");
    // TearDown shuts the file system down once more, so a second shutdown has to do no harm.
    FILESYS_shutdown();
    FILESYS_atomic([](int32_t, void *) -> intptr_t { return 1; }, 0, 50, nullptr);
    EXPECT_EQ(capturedaborts().back(), "FILESYS_atomic - FILE SYSTEM NOT INITIALIZED, CALL FILESYS_init().\n");
}

TEST_F(FileSysDeviceTest, OrderWithinAPriorityHoldsAcrossTheSerialWrap)
{
    // Serials 0xFFFFFE, 0xFFFFFF, then 1, 2 after the wrap.
    std::vector<uintptr_t> order = run({{50, 1}, {50, 2}, {50, 3}, {50, 4}, {40, 5}}, 0xFFFFFE);
    EXPECT_EQ(order, (std::vector<uintptr_t>{5, 1, 2, 3, 4}));
}

TEST_F(FileSysDeviceTest, TheSerialSkipsZeroWhenItWraps)
{
    // The largest serial: 24 bits, above the five bits of device number in an id.
    FILE_setserial(0, 0xFFFFFF);
    uint32_t last = FILESYS_marker(0, 10, 0);
    uint32_t first = FILESYS_marker(0, 10, 0);
    EXPECT_EQ(last >> 5, 0xFFFFFFu);
    // Serial 0 on device 0 would make the id 0, which is what the queuing calls return when they
    // fail.
    EXPECT_EQ(first >> 5, 1u);
    EXPECT_EQ(FILESYS_opdevice(first), 0);
    FILESYS_waitop(last);
    FILESYS_waitop(first);
    FILESYS_completeop(last);
    FILESYS_completeop(first);
}

TEST_F(FileSysDeviceTest, CancellingAPendingReadCallsBackWithMinusOne)
{
    std::string path = folder.write("cancel.dat", pattern(100));
    int32_t handle;
    ASSERT_EQ(FILE_open(path.c_str(), FILEOPEN_READ, 100, &handle), 1);
    Bytes buffer(100);
    struct Args {
        int32_t handle;
        void *buffer;
        uint32_t read = 0, close = 0;
    } args = {handle, buffer.data()};
    FILESYS_atomic(
        [](int32_t, void *argument) -> intptr_t {
            Args &a = *static_cast<Args *>(argument);
            a.read = FILESYS_read(a.handle, 0, a.buffer, 100, 50, 7);
            FILESYS_callbackop(a.read, record);
            // Cancelling succeeds at once because the held device has not started the read. The
            // callback still runs, with status -1, so whoever waits on it is told.
            EXPECT_EQ(FILESYS_cancelop(a.read), 1);
            a.close = FILESYS_close(a.handle, 50, 8);
            EXPECT_EQ(FILESYS_cancelop(a.close), 0); // a close cannot be cancelled
            return 0;
        },
        0, 0, &args);
    // A cancelled operation still has to be completed. Its status stays -1 until then, and its
    // result is 0 bytes.
    EXPECT_EQ(FILESYS_status(args.read), -1);
    EXPECT_EQ(FILESYS_waitop(args.read), -1);
    EXPECT_EQ(FILESYS_completeop(args.read), 0);
    EXPECT_EQ(FILESYS_waitop(args.close), 1);
    EXPECT_EQ(FILESYS_completeop(args.close), 1);
    // One entry, because the close was given no callback.
    ASSERT_EQ(g_order.size(), 1u);
    EXPECT_EQ(g_order[0], 7u);
    EXPECT_EQ(g_statuses[0], -1);
}

TEST_F(FileSysDeviceTest, ACallbackGivenWithTheOperationRunsOnTheDeviceThread)
{
    // However soon the device ends it: the callback is attached before the
    // operation is queued, not by the caller afterwards.
    static std::atomic<int> onmain;
    static std::atomic<uintptr_t> seen;
    // Repeated so that the device gets many chances to finish a marker before the call that queued
    // it returns.
    for (int i = 0; i < 50; i++) {
        // -1 stands for not called yet; the callback stores 0 when it is off the main thread.
        onmain.store(-1);
        uint32_t id = FILESYS_marker(0, 100, 40 + i, [](uint32_t, int32_t status, uintptr_t user) {
            onmain.store(THREAD_ismain(THREAD_MAIN));
            seen.store(status == 1 ? user : 0);
        });
        ASSERT_NE(id, 0u);
        EXPECT_EQ(FILESYS_waitop(id), 1);
        // The callback follows the operation's move to the completed list.
        for (int wait = 0; wait < 5000 && onmain.load() == -1; wait++)
            THREAD_sleep(1);
        FILESYS_completeop(id);
        EXPECT_EQ(onmain.load(), 0);
        EXPECT_EQ(seen.load(), 40u + i);
    }
}

// A chain whose every callback queues the next step on the other device,
// a moment later: the wait ends only once the whole chain has run.
TEST_F(FileSysDeviceTest, WaitingForIdleWaitsOutChainsAcrossDevices)
{
    // Starts from an idle system, so the count covers this chain alone.
    FILESYS_waitidle();
    static std::atomic<int> steps;
    static std::vector<uint32_t> ids;
    steps.store(0);
    ids.clear();
    // Static so that the lambda can name itself when it queues the next step.
    static FileOpCallback next = [](uint32_t, int32_t, uintptr_t) {
        int n = steps.fetch_add(1) + 1;
        if (n >= 10)
            return;
        // During this pause neither device has a marker of the chain queued. A wait that looked
        // just at the queues, and not at callbacks still running, would end here.
        THREAD_sleep(2);
        std::lock_guard<std::mutex> hold(g_orderguard);
        // n % 2 alternates the devices. Nine callbacks queue a successor and the tenth stops, so
        // with the first marker there are ten ids.
        ids.push_back(FILESYS_marker(n % 2, 100, (uintptr_t)n, next));
    };
    ids.push_back(FILESYS_marker(0, 100, 0, next));
    FILESYS_waitidle();
    EXPECT_EQ(steps.load(), 10);
    std::lock_guard<std::mutex> hold(g_orderguard);
    ASSERT_EQ(ids.size(), 10u);
    for (uint32_t id : ids) {
        EXPECT_EQ(FILESYS_status(id), 1);
        FILESYS_completeop(id);
    }
}

TEST_F(FileSysDeviceTest, UnknownIdsAndBadArguments)
{
    EXPECT_EQ(FILESYS_waitop(0), -3);
    EXPECT_EQ(FILESYS_status(0), -3);
    // The id is well formed, serial 5 on device 7, so the lookup has to cope with a device that
    // has no thread.
    EXPECT_EQ(FILESYS_waitop(5u << 5 | 7), -3); // device 7 never started
    // Five bits hold devices 0 to 31, so 32 is the first that cannot be named. Queuing there
    // quietly returns 0, while FILESYS_atomic aborts on a bad device.
    EXPECT_EQ(FILESYS_marker(32, 10, 0), 0u);
    EXPECT_EQ(FILESYS_closearchive(-9, 10, 0), 0u);
    EXPECT_TRUE(capturedaborts().empty());
    FILESYS_completeop(12345u << 5);
    FILESYS_callbackop(FILESYS_marker(0, 10, 0), nullptr);
    ASSERT_EQ(capturedaborts().size(), 2u);
    EXPECT_EQ(capturedaborts()[0], "FILESYS_completeop - OPERATION NOT FOUND IN COMPLETED LIST.\n");
    EXPECT_EQ(capturedaborts()[1], "FILESYS_callbackop - can not specify a NULL callback.\n");
    FILESYS_atomic([](int32_t, void *) -> intptr_t { return 0; }, 40, 10, nullptr);
    EXPECT_EQ(capturedaborts().back(), "FILESYS_atomic - CALLED WITH ILLEGAL FILE DEVICE (40).\n");
}

TEST_F(FileSysDeviceTest, AFailedOpenCarriesTheHostError)
{
    uint32_t id = FILESYS_open(folder.file("nothing").c_str(), FILEOPEN_READ, 10, 0);
    // -2 is a failed operation, apart from -1 for a cancelled one and -3 for an id nobody knows.
    EXPECT_EQ(FILESYS_waitop(id), -2);
    // Asked before FILESYS_completeop, which takes the operation off the completed list.
    EXPECT_NE(FILESYS_operror(id), 0u);
    EXPECT_EQ(FILESYS_completeop(id), 0);
}

TEST_F(FileSysDeviceTest, OverlongNamesAreRefusedSoftly)
{
    std::string deep(FILESYS_NAMESIZE + 10, 'd');
    // Refused before anything is queued: the id is 0, so there is nothing to wait for or complete.
    EXPECT_EQ(FILESYS_open(deep.c_str(), FILEOPEN_READ, 10, 0), 0u);
    EXPECT_EQ(FILE_tryload(deep.c_str(), 0), nullptr);
    std::string longish = folder.path() + "/" + std::string(300, 'x') + "/" + std::string(300, 'y');
    EXPECT_EQ(FILE_exists(longish.c_str()), 0);
    char small[8];
    // The directory does not fit in eight bytes, so the call reports failure and no abort.
    EXPECT_EQ(FILESYS_getdirectory(small, sizeof small), 0);
    EXPECT_TRUE(capturedaborts().empty());
}

TEST_F(FileSysDeviceTest, TheLastOpFreedIsReportedWhenThePoolRunsOut)
{
    // SetUp has already started the file system with its default pool, so it has to be stopped
    // before a pool of two can be asked for.
    FILESYS_shutdown();
    ASSERT_EQ(FILESYS_init(0, 0, 2), 1);
    struct Args {
        uint32_t ids[3];
    } args = {};
    FILESYS_atomic(
        [](int32_t, void *argument) -> intptr_t {
            Args &a = *static_cast<Args *>(argument);
            // Held back by the atomic step, no marker can finish and free its place, so the third
            // finds the pool empty and gets 0. The step itself uses up neither of the two.
            for (uint32_t &id : a.ids)
                id = FILESYS_marker(0, 50, 0);
            return 0;
        },
        0, 0, &args);
    EXPECT_EQ(args.ids[2], 0u);
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "FILE_allocateop - NO FREE OPS LEFT TO ALLOCATE.\n");
    for (int i = 0; i < 2; i++) {
        FILESYS_waitop(args.ids[i]);
        FILESYS_completeop(args.ids[i]);
    }
}

class FileArchiveTest : public FileSysTest {};

TEST_F(FileArchiveTest, ArchivesAreNumberedDownFromMinusOne)
{
    std::string a = folder.write("a.big", bigarchive({{"Alpha.dat", "AAAA"}, {"shared", "from a"}}));
    std::string b = folder.write("b.big", bigarchive({{"beta.dat", "BB"}, {"shared", "from b"}}));
    int32_t first = 0, second = 0;
    ASSERT_EQ(FILE_openhandle(a.c_str(), 0, 100, &first), 1);
    ASSERT_EQ(FILE_openhandle(b.c_str(), 0, 100, &second), 1);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, -2);

    // The part before the bar names an open archive and the part after it an entry. The entry
    // matches in any letter case, unlike the archive.
    std::string name = b + "|BETA.DAT";
    void *entry = FILE_load(name.c_str(), 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(MEM_blocksize(entry), 2);
    EXPECT_EQ(std::memcmp(entry, "BB", 2), 0);
    MEM_free(entry);
    // An archive name must match byte for byte; the entry must be in it.
    EXPECT_EQ(FILE_tryload((a + "|beta.dat").c_str(), 0), nullptr);
    EXPECT_EQ(FILE_tryload((folder.path() + "/B.big|beta.dat").c_str(), 0), nullptr);

    // A plain name missing on disk comes from the first archive holding it.
    entry = FILE_load("shared", 0);
    ASSERT_NE(entry, nullptr);
    // The length is given because the entry has no closing zero in its block.
    EXPECT_EQ(std::string(static_cast<char *>(entry), 6), "from a");
    MEM_free(entry);
    EXPECT_EQ(FILE_exists("alpha.dat"), 1);

    EXPECT_EQ(FILE_closehandle(first, 100), 1);
    // With the first archive closed, the same plain name now falls through to the second.
    entry = FILE_load("shared", 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::string(static_cast<char *>(entry), 6), "from b");
    MEM_free(entry);
    // The number is no longer in use, so closing it again returns 0 without an abort.
    EXPECT_EQ(FILE_closehandle(first, 100), 0);
    EXPECT_EQ(FILE_closehandle(second, 100), 1);
    EXPECT_EQ(FILE_exists("shared"), 0);
}

TEST_F(FileArchiveTest, DamagedOrMissingArchivesDoNotOpen)
{
    Bytes archive = bigarchive({{"one", "1"}});
    // The low byte of the entry's 3-byte offset. It goes from 16 to 112 in an archive of 17 bytes.
    archive[8] = 0x70; // the entry's data lies beyond the archive
    std::string damaged = folder.write("damaged.big", archive);
    // Starts as neither 0 nor a valid number, so the check shows that a failed open writes 0 over
    // it.
    int32_t number = 7;
    EXPECT_EQ(FILE_openhandle(damaged.c_str(), 0, 100, &number), 0);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(FILE_openhandle(folder.file("none.big").c_str(), 0, 100, &number), 0);
    std::string good = folder.write("good.big", bigarchive({{"one", "1"}}));
    EXPECT_EQ(FILE_openhandle(good.c_str(), 0, 100, &number), 1);
    EXPECT_EQ(number, -1); // failed opens take no number
}

TEST_F(FileArchiveTest, AnEntryOpensAsAReadOnlyView)
{
    std::string a = folder.write("v.big", bigarchive({{"view", "0123456789"}}));
    int32_t number;
    ASSERT_EQ(FILE_openhandle(a.c_str(), 0, 100, &number), 1);
    int32_t handle;
    ASSERT_EQ(FILE_open((a + "|view").c_str(), FILEOPEN_READ, 100, &handle), 1);
    EXPECT_NE(FILESYS_handleview(handle), nullptr);
    char buffer[20] = {};
    // Seven bytes into a ten-byte entry leaves three. The read stops at the entry's end, not at
    // the end of the archive.
    EXPECT_EQ(FILE_read(handle, 7, buffer, 20, 100), 3u);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(FILE_getsize(handle, 100), 10u);
    // A view refuses to write and returns 0 bytes; reading the start again shows that the contents
    // are unchanged.
    EXPECT_EQ(FILE_write(handle, 0, "zz", 2, 100), 0u);
    FILE_read(handle, 0, buffer, 2, 100);
    EXPECT_EQ(std::string(buffer, 2), "01");
    EXPECT_EQ(FILE_close(handle, 100), 1);
    // Only reading opens search archives.
    EXPECT_EQ(FILE_open((a + "|view").c_str(), FILEOPEN_CREATE, 100, &handle), 0);
}

} // namespace
