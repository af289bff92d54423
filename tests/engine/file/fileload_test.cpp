/*
 * Exercises loading and saving of whole files, positioned reads, archive headers and packed files
 * against real files in a temporary folder. Most tests write a file, call one loader, then compare
 * the returned block, the captured aborts and the logged transfer steps. The tests of long reads
 * replace the transfer hook with one that also runs a test's own action on the device thread, in
 * the middle of the read. Loaded blocks belong to the caller and are given back with MEM_free.
 */
#include "engine/file/fileload.h"

#include "engine/file/big.h"
#include "engine/file/file.h"
#include "engine/file/loadpack.h"
#include "engine/file/pack.h"
#include "engine/mem/heap.h"
#include "tests/engine/file/file_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class FileLoadTest : public FileSysTest {
protected:
    // The length comes from the heap's own record of the block, so comparing the result with the
    // expected bytes checks the size as well as the contents.
    Bytes block(void *data)
    {
        const uint8_t *bytes = static_cast<const uint8_t *>(data);
        return Bytes(bytes, bytes + MEM_blocksize(data));
    }
};

TEST_F(FileLoadTest, LoadsAWholeFileInChainsOf8192)
{
    // 20000 splits into 8192 + 8192 + 3616, so the last step starts at 16384.
    Bytes data = pattern(20000);
    std::string path = folder.write("twenty.dat", data);
    void *loaded = FILE_load(path.c_str(), 0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(block(loaded), data);
    MEM_free(loaded);
    std::vector<TransferStep> reads = steps(0);
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[0].count, 8192u);
    EXPECT_EQ(reads[1].count, 8192u);
    EXPECT_EQ(reads[2].count, 3616u);
    EXPECT_EQ(reads[2].position, 16384u);
    EXPECT_EQ(FILE_size(path.c_str()), 20000u);
}

TEST_F(FileLoadTest, ReadPastTheEndStopsAtTheEnd)
{
    std::string path = folder.write("short.dat", pattern(10000));
    int32_t handle;
    ASSERT_EQ(FILE_open(path.c_str(), FILEOPEN_READ, 100, &handle), 1);
    Bytes buffer(20000);
    // Drops whatever the open may have logged, so the count below covers this one read.
    clearsteps();
    EXPECT_EQ(FILE_read(handle, 0, buffer.data(), 20000, 100), 10000u);
    EXPECT_EQ(steps(0).size(), 2u); // 8192, then a short 1808 that ends the chain
    // 9990 + 100 runs past 10000, so the 10 bytes left are returned. A start beyond the end gives
    // 0 and is no error.
    EXPECT_EQ(FILE_read(handle, 9990, buffer.data(), 100, 100), 10u);
    EXPECT_EQ(FILE_read(handle, 50000, buffer.data(), 100, 100), 0u);
    EXPECT_EQ(FILE_close(handle, 100), 1);
}

// Runs on the device thread at every read step the host layer is asked for,
// after the step is recorded.
std::function<void()> g_onreadstep;

// The log's lock is already released when the action runs, so the action may cause further steps
// or read the log without deadlock. It runs before the answer goes back, while this step is still
// under way.
int actonread(int32_t handle, int write, uint32_t position, uint32_t count)
{
    int allowed = recordtransfer(handle, write, position, count);
    if (!write && g_onreadstep)
        g_onreadstep();
    return allowed;
}

// Holds a file six chain steps long, open for reading, with got as the target buffer. The path
// stays available so that a test can change the file behind the open reader.
class ReadStepTest : public FileLoadTest {
protected:
    void SetUp() override
    {
        FileLoadTest::SetUp();
        data = pattern(6 * FILE_CHAINSTEP);
        path = folder.write("six.dat", data);
        ASSERT_EQ(FILE_open(path.c_str(), FILEOPEN_READ, 100, &reader), 1);
        got.assign(data.size(), 0);
    }
    void TearDown() override
    {
        // The plain hook goes back before the action is cleared, so the device thread no longer
        // looks at g_onreadstep while it changes. The reader is closed while the file system is
        // still up.
        filesettransferhook(recordtransfer);
        g_onreadstep = nullptr;
        FILE_close(reader, 100);
        FileLoadTest::TearDown();
    }
    // Acts at the nth read step from now.
    void atreadstep(int n, std::function<void()> act)
    {
        clearsteps();
        g_onreadstep = [n, act, seen = 0]() mutable {
            if (++seen == n)
                act();
        };
        filesettransferhook(actonread);
    }
    // Reads and writes together in the order they were asked for, which steps() cannot show
    // because it picks one kind.
    std::vector<TransferStep> allsteps()
    {
        std::lock_guard<std::mutex> hold(transferlog().guard);
        return transferlog().steps;
    }

    Bytes data, got;
    std::string path;
    int32_t reader = 0;
};

// However the device moves a long read's bytes, a more urgent operation
// queued during one of its steps runs right after that step, and the steps
// after it read the file as that operation left it.
TEST_F(ReadStepTest, AnUrgentWriteRunsBetweenStepsAndTheLaterStepsSeeIt)
{
    int32_t writer;
    ASSERT_EQ(FILE_open(path.c_str(), 0, 100, &writer), 1);
    Bytes marker(100, 0xA5);
    // The target lies 50 bytes into the fifth step, which has not been read when the action runs
    // at the second. Had the device fetched ahead, the marker would be absent from got.
    uint32_t position = 4 * FILE_CHAINSTEP + 50, written = 0;
    // Priority 0 is more urgent than the read's 100. The action just queues the write and must not
    // wait for it, since it runs on the thread that has to carry it out.
    atreadstep(2, [&] { written = FILESYS_write(writer, position, marker.data(), 100, 0, 0); });
    EXPECT_EQ(FILE_read(reader, 0, got.data(), (uint32_t)got.size(), 100), got.size());
    std::vector<TransferStep> order = allsteps();
    // Six reads and one write. The write is entry 2, so reads after it sit one place later than
    // their step number: entry 3 is the read at 2 * FILE_CHAINSTEP.
    ASSERT_EQ(order.size(), 7u);
    for (size_t i = 0; i < order.size(); i++) {
        bool write = i == 2;
        uint32_t at = write ? position : (uint32_t)(i - (i > 2)) * FILE_CHAINSTEP;
        EXPECT_EQ(order[i].write, write ? 1 : 0) << i;
        EXPECT_EQ(order[i].position, at) << i;
    }
    Bytes expected = data;
    std::fill(expected.begin() + position, expected.begin() + position + 100, 0xA5);
    EXPECT_EQ(got, expected);
    // The write was queued without waiting, so it still has to be collected; its result is the
    // number of bytes written.
    ASSERT_EQ(FILESYS_waitop(written), 1);
    EXPECT_EQ(FILESYS_completeop(written), 100);
    FILE_close(writer, 100);
}

// A step cancelled while it runs ends the read after that step, and a read
// that picks up where the next step would have gone reads the file as it is
// by then, not bytes fetched before the cancel.
TEST_F(ReadStepTest, ACancelledStepEndsTheReadAndLeavesNothingStale)
{
    // Fixing the serial makes the step's id known beforehand. Nothing may be queued between this
    // and the read, or it would take one of these numbers.
    FILE_setserial(FILESYS_handledevice(reader), 500); // the read's steps: serials 500, 501, ...
    // An id is the serial shifted left by five with the device number in the low five bits: 502 on
    // device 0 is 16064.
    uint32_t third = 502u << 5 | (uint32_t)FILESYS_handledevice(reader);
    atreadstep(3, [&] { EXPECT_EQ(FILESYS_cancelop(third), 1); });
    // The third step is asked for and logged, but its bytes do not count, so the result covers two
    // steps.
    EXPECT_EQ(FILE_read(reader, 0, got.data(), (uint32_t)got.size(), 100), 2 * FILE_CHAINSTEP);
    EXPECT_EQ(steps(0).size(), 3u);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 2 * FILE_CHAINSTEP, data.begin()));

    // Seed 77 instead of 1 shifts every byte by 76, so no byte of the old contents can pass for a
    // new one.
    Bytes later = pattern(data.size(), 77);
    folder.write("six.dat", later); // rewritten in place: the open handle sees it
    // The fourth step's place. The action from above is still hooked in, but its count is already
    // past 3, so it stays quiet here.
    uint32_t from = 3 * FILE_CHAINSTEP;
    EXPECT_EQ(FILE_read(reader, from, got.data() + from, 3 * FILE_CHAINSTEP, 100), 3 * FILE_CHAINSTEP);
    EXPECT_TRUE(std::equal(got.begin() + from, got.end(), later.begin() + from));
}

TEST_F(FileLoadTest, AnEmptyFileLoadsAsAnEmptyBlock)
{
    std::string path = folder.write("empty.dat", {});
    void *loaded = FILE_load(path.c_str(), 0);
    // An empty file still yields a block, which has to be freed; null is kept for failure.
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(MEM_blocksize(loaded), 0);
    MEM_free(loaded);
    EXPECT_TRUE(capturedaborts().empty());
}

TEST_F(FileLoadTest, MissingFilesAreQuietOnlyInTheTryForms)
{
    std::string path = folder.file("missing.dat");
    EXPECT_EQ(FILE_tryload(path.c_str(), 0), nullptr);
    // A size of 0 from the try form does not tell a missing file from an empty one.
    EXPECT_EQ(FILE_trysize(path.c_str()), 0u);
    EXPECT_EQ(FILE_tryloadbigheader(path.c_str(), 0), nullptr);
    EXPECT_TRUE(capturedaborts().empty());
    EXPECT_EQ(FILE_load(path.c_str(), 0), nullptr);
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "FILE_load - unable to open file " + path + "\n");
    EXPECT_EQ(FILE_exists(path.c_str()), 0);
}

TEST_F(FileLoadTest, AFileTooBigForTheHeapIsReportedAndClosed)
{
    // 9 << 20 is 9437184 bytes, more than the 8388608 of the heap, so the open succeeds and the
    // reservation fails.
    std::string path = folder.write("huge.dat", pattern(9 << 20)); // the heap holds 8 MB
    EXPECT_EQ(FILE_tryload(path.c_str(), 0), nullptr);
    EXPECT_TRUE(capturedaborts().empty());
    EXPECT_EQ(FILE_load(path.c_str(), 0), nullptr);
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "FILE_load - unable to reserve memory for file " + path + "\n");
    EXPECT_TRUE(steps(0).empty()); // nothing was read
    // Both loads closed their file: the first handle is free again.
    int32_t handle;
    ASSERT_EQ(FILE_open(path.c_str(), FILEOPEN_READ, 100, &handle), 1);
    // Handles count down from -1, so had either load left its file open, this one would get a
    // lower number.
    EXPECT_EQ(handle, -1);
    FILE_close(handle, 100);
}

TEST_F(FileLoadTest, NamesIgnoreCaseAndTakeBackslashes)
{
    std::filesystem::create_directories(folder.file("Data/Cmn"));
    Bytes data = pattern(300);
    folder.write("Data/Cmn/Kits.DAT", data);
    // Each part of the name differs in case from the one on disk, folders included, so matching
    // the last part alone would not find the file.
    std::string name = folder.path() + "\\data\\CMN\\kits.dat";
    void *loaded = FILE_load(name.c_str(), 0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(block(loaded), data);
    MEM_free(loaded);
    EXPECT_EQ(FILE_exists((folder.path() + "/DATA/cmn/KITS.dat").c_str()), 1);
    // A file made after the folder was first listed is still found.
    folder.write("Data/Cmn/Later.Dat", data);
    EXPECT_EQ(FILE_size((folder.path() + "\\data\\cmn\\LATER.DAT").c_str()), 300u);
}

TEST_F(FileLoadTest, LoadAtHonoursTheLimit)
{
    std::string path = folder.write("at.dat", pattern(5000));
    Bytes buffer(5000, 0xEE);
    EXPECT_EQ(FILE_loadat(path.c_str(), buffer.data(), 1000), 1000u);
    // The first byte past the limit. The file has 0x5C there, so a load that ran one byte over
    // would change it.
    EXPECT_EQ(buffer[1000], 0xEE);
    // A limit of 0 means none: the whole file is loaded, so the buffer has to be large enough.
    EXPECT_EQ(FILE_loadat(path.c_str(), buffer.data(), 0), 5000u);
    EXPECT_EQ(buffer, pattern(5000));
}

TEST_F(FileLoadTest, ScatterLoadLeavesNullForAFailedName)
{
    std::string a = folder.write("a.dat", pattern(10)), missing = folder.file("none.dat");
    const char *names[] = {a.c_str(), missing.c_str()};
    void *blocks[2] = {};
    // One failed name makes the result 0 but does not undo the others. Blocks that did load stay
    // with the caller, who has to free them.
    EXPECT_EQ(FILE_tryscatterload(2, names, blocks, 0), 0);
    ASSERT_NE(blocks[0], nullptr);
    EXPECT_EQ(blocks[1], nullptr);
    MEM_free(blocks[0]);
    // Zero names also give 0, so the result alone does not show that something failed.
    EXPECT_EQ(FILE_tryscatterload(0, names, blocks, 0), 0);
    EXPECT_TRUE(capturedaborts().empty());
    // Overwrites both slots, which is why the first block was freed above. The name after the
    // failed one's abort message shows which file was at fault.
    FILE_scatterload(2, names, blocks, 0);
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "FILE_scatterload - unable to load file " + missing + "\n");
    MEM_free(blocks[0]);
}

// A kind-2 header of 5000 bytes: its directory runs past the first read.
Bytes bigheader5000()
{
    // 16 fixed bytes, the last four being the header length: 0x1388 is 5000. The single entry adds
    // 8 bytes of offset and size, and its name is stretched to 5000 - 24 - 1 = 4975 letters so
    // that the closing zero is byte 4999. The four data bytes follow, 5004 in all.
    Bytes out = {'B', 'I', 'G', 'F', 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0x13, 0x88};
    uint32_t offset = 5000;
    Bytes entry = {(uint8_t)(offset >> 24), (uint8_t)(offset >> 16), (uint8_t)(offset >> 8), (uint8_t)offset, 0, 0, 0, 4};
    out.insert(out.end(), entry.begin(), entry.end());
    std::string name(5000 - out.size() - 1, 'n');
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    return out;
}

TEST_F(FileLoadTest, ABigHeaderIsReadIn2704AndTheRest)
{
    Bytes archive = bigheader5000();
    std::string path = folder.write("long.big", archive);
    clearsteps();
    void *header = FILE_loadbigheader(path.c_str(), 0);
    ASSERT_NE(header, nullptr);
    // The block ends with the header; the four data bytes after it are left out.
    EXPECT_EQ(MEM_blocksize(header), 5000);
    EXPECT_EQ(std::memcmp(header, archive.data(), 5000), 0);
    std::vector<TransferStep> reads = steps(0);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].count, 2704u);
    EXPECT_EQ(reads[1].position, 2704u);
    // 5000 - 2704 = 2296, so the second read fetches exactly what the header still lacks.
    EXPECT_EQ(reads[1].count, 2296u);
    MEM_free(header);
}

// A short header at the front of a file longer than the first read comes
// back in that first read's block, the data after it included.
TEST_F(FileLoadTest, AShortBigHeaderInALongFileComesInTheFirstRead)
{
    Bytes archive = bigarchive({{"a", "x"}});
    // The contents are one byte, so the rest is header: 14 bytes.
    const size_t header = archive.size() - 1;
    // Padding makes the file longer than 2704, so the first read comes back full.
    archive.resize(4000, 0x5A);
    std::string path = folder.write("short.big", archive);
    clearsteps();
    void *block = FILE_loadbigheader(path.c_str(), 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(MEM_blocksize(block), 2704);
    EXPECT_EQ(BIG_headersize(block, 2704), header);
    EXPECT_EQ(std::memcmp(block, archive.data(), 2704), 0);
    EXPECT_EQ(steps(0).size(), 1u) << "no second read";
    MEM_free(block);
}

TEST_F(FileLoadTest, BigHeadersThatCannotBeRightAreRefused)
{
    Bytes archive = bigheader5000();
    Bytes cut(archive.begin(), archive.begin() + 4000); // shorter than its header says
    Bytes huge = archive;
    // The top byte of the length, which becomes 0x7F001388, over two billion. It has to be refused
    // before that much memory is asked for or read.
    huge[12] = 0x7F; // a header length far beyond the file
    Bytes tiny = bigarchive({{"a", "x"}});
    tiny[2] = 0;
    tiny[3] = 0; // kind 1 claiming 4 bytes: less than its fixed fields
    struct Case {
        const char *what;
        Bytes bytes;
    } cases[] = {{"cut", cut}, {"huge", huge}, {"tiny", tiny}, {"text", {'t', 'e', 'x', 't'}}, {"empty", {}}};
    // Compared again after all the cases: a refused header must give back the block it was first
    // read into, or the largest free piece would have shrunk.
    int32_t free = MEM_largestfreein(0);
    for (const Case &c : cases) {
        std::string path = folder.write(std::string(c.what) + ".big", c.bytes);
        EXPECT_EQ(FILE_tryloadbigheader(path.c_str(), 0), nullptr) << c.what;
        // Emptied for every case, so the count of one below belongs to the loud form alone.
        capturedaborts().clear();
        EXPECT_EQ(FILE_loadbigheader(path.c_str(), 0), nullptr) << c.what;
        ASSERT_EQ(capturedaborts().size(), 1u) << c.what;
        EXPECT_EQ(capturedaborts()[0], "FILE_loadbigheader - invalid big file header in file " + path + "\n");
    }
    EXPECT_EQ(MEM_largestfreein(0), free);
}

TEST_F(FileLoadTest, SaveReplacesTheFileWhole)
{
    // The old file is longer than the new data, so an old tail left behind would show in the
    // comparison.
    std::string path = folder.write("save.dat", pattern(30000, 9));
    Bytes data = pattern(20000, 3);
    clearsteps();
    EXPECT_EQ(FILE_save(path.c_str(), data.data(), (uint32_t)data.size()), 1);
    EXPECT_EQ(folder.read("save.dat"), data);
    std::vector<TransferStep> writes = steps(1);
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[2].count, 3616u);
    // Saving no bytes is a success that leaves an empty file.
    EXPECT_EQ(FILE_trysave(path.c_str(), data.data(), 0), 1);
    EXPECT_EQ(folder.read("save.dat").size(), 0u);
    size_t files = 0;
    for (auto &entry : std::filesystem::directory_iterator(folder.path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1u); // no temporary left beside it
}

TEST_F(FileLoadTest, AnInterruptedSaveLeavesTheOldFileByteForByte)
{
    Bytes old = pattern(30000, 9);
    std::string path = folder.write("keep.dat", old);
    Bytes data = pattern(20000, 3);
    failstep(2); // the first chain is written, the second fails
    EXPECT_EQ(FILE_trysave(path.c_str(), data.data(), (uint32_t)data.size()), 0);
    // 20000 bytes would take three steps; the save gives up at the refused second and does not try
    // the third.
    EXPECT_EQ(steps(1).size(), 2u);
    failstep(0);
    EXPECT_EQ(folder.read("keep.dat"), old);
    std::vector<std::string> names;
    // Folders are listed as well, so this demands that keep.dat is the sole entry of any kind.
    for (auto &entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"keep.dat"});
    EXPECT_TRUE(capturedaborts().empty());
    // Now the very first step is refused, and the loud form reports the failure once.
    failstep(1);
    EXPECT_EQ(FILE_save(path.c_str(), data.data(), (uint32_t)data.size()), 0);
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "FILE_save - failure writing to file " + path + "\n");
    failstep(0);
    EXPECT_EQ(folder.read("keep.dat"), old);
}

TEST_F(FileLoadTest, UserNamesBelowTheInstallFolderLandInTheUserFolder)
{
    Bytes data = pattern(64);
    // The leading user folder is replaced by the one named in ZANT_USER_DIR, which the fixture
    // sets to home. Loading it back in another letter case takes the same route.
    EXPECT_EQ(FILE_save("user\\ZANT01", data.data(), (uint32_t)data.size()), 1);
    EXPECT_EQ(folder.read("home/ZANT01"), data);
    void *loaded = FILE_load("USER\\zant01", 0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(block(loaded), data);
    MEM_free(loaded);
}

TEST_F(FileLoadTest, PackedFilesComeBackUnpacked)
{
    Bytes plain(3000, 'z');
    plain[100] = 'q';
    // With no output buffer the call just returns the packed length, which sizes the buffer for
    // the second call.
    int32_t length = PACK_compress(plain.data(), (int32_t)plain.size(), nullptr, 0);
    Bytes packed((size_t)length);
    PACK_compress(plain.data(), (int32_t)plain.size(), packed.data(), 1);
    std::string packedpath = folder.write("packed.dat", packed);
    std::string plainpath = folder.write("plain.dat", {1, 2, 3});
    void *block = FILE_loadpack(packedpath.c_str(), 0);
    ASSERT_NE(block, nullptr);
    // The local block hides the method of that name, hence this->.
    EXPECT_EQ(this->block(block), plain);
    MEM_free(block);
    // A file that is not packed comes back as it is, so callers need not know which kind they
    // have. FILE_unpacksize answers 0 for such a file.
    block = FILE_loadpack(plainpath.c_str(), 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(this->block(block), (Bytes{1, 2, 3}));
    MEM_free(block);
    Bytes buffer(10);
    // The limit counts unpacked bytes: ten come out of a file that unpacks to 3000.
    EXPECT_EQ(FILE_loadpackat(packedpath.c_str(), buffer.data(), 10), 10);
    EXPECT_EQ(buffer, Bytes(10, 'z'));
    EXPECT_EQ(FILE_unpacksize(packedpath.c_str()), 3000);
    EXPECT_EQ(FILE_unpacksize(plainpath.c_str()), 0);
    Bytes damaged = packed;
    // Half of the packed data is gone, so unpacking cannot finish. The result is null, not a
    // partly filled block.
    damaged.resize(damaged.size() / 2);
    std::string damagedpath = folder.write("damaged.dat", damaged);
    EXPECT_EQ(FILE_tryloadpack(damagedpath.c_str(), 0), nullptr);
    EXPECT_TRUE(capturedaborts().empty());
    EXPECT_EQ(FILE_loadpack(damagedpath.c_str(), 0), nullptr);
    EXPECT_EQ(capturedaborts().size(), 1u);
}

} // namespace
