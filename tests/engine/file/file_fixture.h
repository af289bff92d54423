// A fixture for tests of the file system: a fresh heap 0, a temporary folder
// with its own per-user folder, the file system set up over them, aborts
// captured, and a record of every host transfer step.
#pragma once

#include "engine/debug/abort.h"
#include "engine/file/filesys.h"
#include "platform/fs/filehandle.h"
#include "tests/support/abortcapture.h"
#include "tests/support/heap_zero.h"
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

// One transfer as the host layer asked for it, before its outcome is known: count is the size
// requested.
struct TransferStep {
    int write;
    uint32_t position;
    uint32_t count;
};

// Steps seen by the host layer, and the step (counted from 1) to fail.
struct TransferLog {
    std::mutex guard;
    std::vector<TransferStep> steps;
    int failat = 0;
};

// One log for the whole program, since the hook is a plain function with no fixture to reach. It
// outlives each test, so SetUp has to empty it.
inline TransferLog &transferlog()
{
    static TransferLog log;
    return log;
}

// Logs the step before deciding, so a refused step is counted too. With failat 2, the first step
// gives 1 < 2 and passes; the second gives 2 < 2 and is refused, as is each later one until the
// log is cleared.
inline int recordtransfer(int32_t, int write, uint32_t position, uint32_t count)
{
    TransferLog &log = transferlog();
    std::lock_guard<std::mutex> hold(log.guard);
    log.steps.push_back({write, position, count});
    return log.failat == 0 || (int)log.steps.size() < log.failat;
}

class FileSysTest : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        ASSERT_TRUE(folder.ok());
        setenv("ZANT_USER_DIR", folder.file("home").c_str(), 1);
        capturedaborts().clear();
        previous = DBG_setabort(captureabort);
        ASSERT_EQ(FILESYS_init(0, 0, 0), 1);
        {
            std::lock_guard<std::mutex> hold(transferlog().guard);
            transferlog().steps.clear();
            transferlog().failat = 0;
        }
        filesettransferhook(recordtransfer);
    }

    void TearDown() override
    {
        // Unhooked first, so transfers made during shutdown are not logged. The abort handler goes
        // back after shutdown, so an abort raised there is still captured.
        filesettransferhook(nullptr);
        FILESYS_shutdown();
        DBG_setabort(previous);
        unsetenv("ZANT_USER_DIR");
        HeapZeroTest::TearDown();
    }

    std::vector<TransferStep> steps(int write)
    {
        std::lock_guard<std::mutex> hold(transferlog().guard);
        std::vector<TransferStep> out;
        for (const TransferStep &step : transferlog().steps) {
            if (step.write == write)
                out.push_back(step);
        }
        return out;
    }

    void clearsteps()
    {
        std::lock_guard<std::mutex> hold(transferlog().guard);
        transferlog().steps.clear();
    }

    // Clearing the log restarts the count, so n is measured from this call. Zero lets every step
    // through again.
    void failstep(int n)
    {
        std::lock_guard<std::mutex> hold(transferlog().guard);
        transferlog().steps.clear();
        transferlog().failat = n;
    }

    std::vector<uint8_t> pattern(size_t size, uint8_t seed = 1)
    {
        // Without i >> 8 the bytes would repeat every 256, because 7 * 256 is a multiple of 256.
        // With it, bytes 0 and 256 differ (1 and 2 for seed 1), so a block read from the wrong
        // place shows.
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; i++)
            bytes[i] = (uint8_t)(i * 7 + seed + (i >> 8));
        return bytes;
    }

    TempFolder folder;
    DbgAbortHandler previous = nullptr;
};

// A kind-1 BIG archive of the given entries (names and contents).
inline std::vector<uint8_t> bigarchive(const std::vector<std::pair<std::string, std::string>> &entries)
{
    // Six fixed bytes, then per entry a 3-byte offset, a 3-byte size and the name with its zero.
    // One entry "a" holding "x" gives 6 + 8 = 14; the length field stores 14 - 4 = 10, and the
    // contents start at 14. The count goes into one byte, so at most 255 entries fit.
    size_t directory = 6;
    for (const auto &entry : entries)
        directory += 6 + entry.first.size() + 1;
    std::vector<uint8_t> out = {0xC0, 0xFB, (uint8_t)((directory - 4) >> 8), (uint8_t)(directory - 4), 0,
                                (uint8_t)entries.size()};
    size_t offset = directory;
    for (const auto &entry : entries) {
        size_t size = entry.second.size();
        uint8_t fields[6] = {(uint8_t)(offset >> 16), (uint8_t)(offset >> 8), (uint8_t)offset,
                             (uint8_t)(size >> 16),   (uint8_t)(size >> 8),   (uint8_t)size};
        out.insert(out.end(), fields, fields + 6);
        out.insert(out.end(), entry.first.begin(), entry.first.end());
        out.push_back(0);
        offset += size;
    }
    for (const auto &entry : entries)
        out.insert(out.end(), entry.second.begin(), entry.second.end());
    return out;
}
