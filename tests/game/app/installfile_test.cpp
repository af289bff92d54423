/*
 * Exercises loading, saving and looking up files by install name: the optional CRC trailer,
 * unpacking, the caller's buffer against a new heap block, and names marked with "!". The cases
 * write small files under the temporary install folder and load them through the layer that SetUp
 * has started. A load without a destination returns a block the caller must give to MEM_free. The
 * file fixture records file steps and can make one fail, which is how the retries and the failed
 * save are seen.
 */
#include "game/app/installfile.h"

#include "engine/file/pack.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "engine/util/crc.h"
#include "game/app/appfile.h"
#include "game/data/db/kvdb_files.h"
#include "game/fe/res/feres.h"
#include "game/fe/text/lang.h"
#include "tests/game/app/install_fixture.h"
#include "tools/zantdata/loc_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

// Adds eight bytes: the four-byte mark, then the CRC. The CRC is taken before the insert, so it
// covers the data and not the trailer. Damaging flips the lowest bit of the stored CRC, which
// makes a mismatch certain whatever the data is.
Bytes withtrailer(Bytes data, bool damaged = false)
{
    uint32_t crc = CRC_calc16(data.data(), (int32_t)data.size()) ^ (damaged ? 1 : 0);
    data.insert(data.end(), {0x00, 'c', 'R', 'C', 0, 0, 0, 0});
    MEM_putle(data.data() + data.size() - 4, crc, 4);
    return data;
}

// Compresses in two passes: the call with a null output only returns the length, which sizes the
// buffer for the call that writes.
Bytes packed(const Bytes &data)
{
    int32_t length = PACK_compress(data.data(), (int32_t)data.size(), nullptr, 0);
    Bytes out((size_t)length);
    PACK_compress(data.data(), (int32_t)data.size(), out.data(), 1);
    return out;
}

class InstallFileTest : public InstallTest {
protected:
    void SetUp() override
    {
        InstallTest::SetUp();
        installed();
    }
    void put(const std::string &name, const Bytes &bytes) { folder.write("install/" + name, bytes); }
    // Counts the recorded steps of kind 0; call clearsteps first, or steps from earlier work are
    // counted too.
    size_t reads() { return steps(0).size(); }
};

TEST_F(InstallFileTest, ATrailerOverOneByteLoadsAsOneByte)
{
    // One data byte and eight trailer bytes make nine, the shortest file whose trailer is
    // recognised; the eight-byte file in a later case is taken as plain data.
    Bytes nine = withtrailer({0x42});
    ASSERT_EQ(9u, nine.size());
    put("one.dat", nine);
    int32_t size = -1;
    auto *data = static_cast<uint8_t *>(INSTALL_loadfile("one.dat", nullptr, 0, 0, 0, 0, &size));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(1, size);
    EXPECT_EQ(0x42, data[0]);
    MEM_free(data);
}

TEST_F(InstallFileTest, ADamagedCrcFailsAfterThreeAttempts)
{
    put("bad.dat", withtrailer({1, 2, 3, 4}, true));
    clearsteps();
    int32_t size = -1;
    EXPECT_EQ(nullptr, INSTALL_loadfile("bad.dat", nullptr, 0, 0, 0, 0, &size));
    EXPECT_EQ(0, size);
    EXPECT_EQ(3u, reads());
    // Measured after the first failed load, so that only blocks lost by the second one could
    // change the total.
    int32_t free = MEM_totalfree();
    EXPECT_EQ(nullptr, INSTALL_loadfile("bad.dat", nullptr, 0, 0, 0, 0));
    EXPECT_EQ(free, MEM_totalfree()) << "every attempt's block is freed";
}

TEST_F(InstallFileTest, FilesWithoutATrailerAreUsedAsTheyAre)
{
    // The mark is there but 9 9 9 9 stands where the CRC would be, so the load succeeds only
    // because no trailer is looked for.
    const Bytes eight = {0, 'c', 'R', 'C', 9, 9, 9, 9}; // 8 bytes: too short to hold a trailer
    put("eight.dat", eight);
    int32_t size = 0;
    void *data = INSTALL_loadfile("eight.dat", nullptr, 0, 0, 0, 0, &size);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(8, size);
    MEM_free(data);
    put("empty.dat", {});
    EXPECT_EQ(nullptr, INSTALL_loadfile("empty.dat", nullptr, 0, 0, 0, 0)) << "an empty file reads nothing";
    EXPECT_EQ(nullptr, INSTALL_loadfile("missing.dat", nullptr, 0, 0, 0, 0));
}

TEST_F(InstallFileTest, TheMarkedFormOpensAFullPath)
{
    folder.write("outside.dat", {7, 8, 9});
    std::string marked = "!" + folder.file("outside.dat");
    int32_t size = 0;
    void *data = INSTALL_loadfile(marked.c_str(), nullptr, 0, 0, 0, 0, &size);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(3, size);
    MEM_free(data);
    EXPECT_EQ(nullptr, INSTALL_loadfile("outside.dat", nullptr, 0, 0, 0, 0)) << "not in the install folder";
}

TEST_F(InstallFileTest, UnpackingAndCopyingRespectTheDestination)
{
    Bytes text(3000);
    for (size_t i = 0; i < text.size(); i++)
        text[i] = (uint8_t)("kick off "[i % 9]);
    // The trailer goes round the packed bytes, so the CRC is checked and cut off before unpacking.
    // The reported size is that of the unpacked text, 3000.
    put("packed.dat", withtrailer(packed(text)));
    put("plain.dat", text);
    int32_t size = 0;
    auto *block = static_cast<uint8_t *>(INSTALL_loadfile("packed.dat", nullptr, 0, 0, 0, 1, &size));
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(3000, size);
    EXPECT_EQ(0, std::memcmp(block, text.data(), text.size()));
    MEM_free(block);

    Bytes into(3000);
    // With a destination given, the result is that same pointer and there is no block to free.
    EXPECT_EQ(into.data(), INSTALL_loadfile("packed.dat", into.data(), 3000, 0, 0, 1));
    EXPECT_EQ(text, into);
    EXPECT_EQ(nullptr, INSTALL_loadfile("packed.dat", into.data(), 2999, 0, 0, 1)) << "does not fit";
    Bytes copied(3000);
    EXPECT_EQ(copied.data(), INSTALL_loadfile("plain.dat", copied.data(), 3000, 0, 0, 0));
    EXPECT_EQ(text, copied);
    // The fill of 7 would show a write made before the load was refused.
    Bytes untouched(3000, 7);
    EXPECT_EQ(nullptr, INSTALL_loadfile("plain.dat", untouched.data(), 3000, 0, 0, 1)) << "not packed: nothing to unpack";
    EXPECT_EQ(Bytes(3000, 7), untouched);
    EXPECT_EQ(nullptr, INSTALL_loadfile("plain.dat", copied.data(), 100, 0, 0, 0));
}

TEST_F(InstallFileTest, NothingLoadsOutsideTheStartedLayer)
{
    put("one.dat", {1});
    // TearDown shuts the layer down again, so INSTALL_shutdown has to accept a second call.
    INSTALL_shutdown();
    EXPECT_EQ(nullptr, INSTALL_loadfile("one.dat", nullptr, 0, 0, 0, 0));
}

TEST_F(InstallFileTest, ExistsSizeAndHandles)
{
    // Stored in mixed case with slashes and looked up in lower case with backslashes: lookup has
    // to bridge both.
    put("data/cmn/fe/Found.DAT", {1, 2, 3, 4, 5});
    EXPECT_EQ(1, INSTALL_fileexists("data\\cmn\\fe\\found.dat"));
    EXPECT_EQ(1, INSTALL_fileexists("data\\cmn\\fe"));
    EXPECT_EQ(0, INSTALL_fileexists("data\\cmn\\fe\\lost.dat"));
    EXPECT_EQ(5u, INSTALL_filesize("data\\cmn\\fe\\found.dat"));
    EXPECT_EQ(0u, INSTALL_filesize("data\\cmn\\fe\\lost.dat"));
    EXPECT_TRUE(capturedaborts().empty()) << "a missing file is no abort";
    EXPECT_EQ(0, INSTALL_openfile("data\\cmn\\fe\\found.dat", FILEOPEN_READ)) << "not an archive";
    EXPECT_EQ(0, INSTALL_openfile("lost.dat", FILEOPEN_READ));
}

TEST_F(InstallFileTest, MarkedNamesAreEntriesOfAnOpenArchive)
{
    // A marked name without a path is searched for in the open archive, and only while the handle
    // from INSTALL_openfile is open: the same name fails before the open and after the close.
    put("data/cmn/fe/kits.big", bigarchive({{"pk001.fsh", "kit"}}));
    EXPECT_EQ(nullptr, INSTALL_loadfile("!pk001.fsh", nullptr, 0, 0, 0, 0)) << "no archive open";
    int32_t handle = INSTALL_openfile("data\\cmn\\fe\\kits.big", FILEOPEN_READ);
    ASSERT_NE(0, handle);
    int32_t size = 0;
    void *data = INSTALL_loadfile("!pk001.fsh", nullptr, 0, 0, 0, 0, &size);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(0, std::memcmp(data, "kit", 3));
    EXPECT_EQ(3, size);
    MEM_free(data);
    EXPECT_EQ(nullptr, INSTALL_loadfile("!pk002.fsh", nullptr, 0, 0, 0, 0));
    INSTALL_closefile(handle);
    EXPECT_EQ(nullptr, INSTALL_loadfile("!pk001.fsh", nullptr, 0, 0, 0, 0)) << "closed with its handle";
}

TEST_F(InstallFileTest, AFailedSaveKeepsTheOldFile)
{
    Bytes old = {1, 2, 3};
    put("user.sav", old);
    Bytes fresh(20000, 0x77);
    // Makes a step of the save fail; failstep(0) below turns the failure off. The old three bytes
    // must survive, so a save may not destroy the old file before the new one is complete.
    failstep(2);
    EXPECT_EQ(0, INSTALL_savefile("user.sav", fresh.data(), (int32_t)fresh.size()));
    EXPECT_EQ(old, folder.read("install/user.sav"));
    failstep(0);
    EXPECT_EQ(20000, INSTALL_savefile("user.sav", fresh.data(), (int32_t)fresh.size()));
    EXPECT_EQ(fresh, folder.read("install/user.sav"));
}

using InstallFileDeathTest = InstallFileTest;

// In the threadsafe style the child runs this test from its start, so the texts are set up again
// there before the load ends the program. The fifth argument of INSTALL_loadfile, 1 here, is what
// makes a failed load fatal instead of returning null.
TEST_F(InstallFileDeathTest, AFatalLoadShowsText1064AndEnds)
{
    // Loading the texts starts the file system's threads: the child must
    // start afresh rather than be forked from them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The language's texts current, as they are once the front end has run.
    Bytes loc;
    std::string error;
    ASSERT_TRUE(LOCW_build({{1064, u"Reinstall, file 1064 is gone"}}, &loc, &error)) << error;
    put("data/cmn/fe/english.loc", withtrailer(loc));
    // Sends the front end's loads through APP_loadfile, and has to be in place before
    // KVDB_setLanguage loads english.loc.
    FERES_setLoadHook(0, APP_loadfile);
    FERES_init(0, "data\\cmn\\fe\\", "data\\feart\\", "user\\");
    KVDB_setLanguage(0);
    ASSERT_EQ(std::u16string(u"Reinstall, file 1064 is gone"), LANG_text(1064));
    EXPECT_EXIT(INSTALL_loadfile("missing.dat", nullptr, 0, 0, 1, 0), ::testing::ExitedWithCode(1),
                "Reinstall, file 1064 is gone");
    KVDB_freeAllFiles();
    FERES_shutdown();
}

TEST_F(InstallFileDeathTest, AFatalLoadBeforeAnyTextsShowsNoData)
{
    EXPECT_EXIT(INSTALL_loadfile("missing.dat", nullptr, 0, 0, 1, 0), ::testing::ExitedWithCode(1), "no data");
}

} // namespace
