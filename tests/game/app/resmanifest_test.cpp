/*
 * Checks the resource manifest, a table of numbered records that say which file or archive entry
 * to load and how: into a heap block, as a file mapping or as an open handle. The relocation cases
 * work on blocks built by hand. The fixture then installs a manifest of nine records over small
 * files, and the cases load, reload and unload them while watching free memory and ownership. The
 * last case reads the built-in manifest without loading its files. An entry refers to its archive
 * by record number, so the archive has to be loaded first.
 */
#include "game/app/resmanifest.h"

#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "tests/game/app/install_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes each value low byte first, so the blocks are the same whatever the byte order of the
// machine.
Bytes words(std::initializer_list<uint32_t> values)
{
    Bytes b;
    for (uint32_t v : values)
        b.push_back((uint8_t)v), b.push_back((uint8_t)(v >> 8)), b.push_back((uint8_t)(v >> 16)),
            b.push_back((uint8_t)(v >> 24));
    return b;
}

// The first word is the offset of the list, and the data returned starts just after it. The list
// 4, 8, 0 names the words at bytes 4 and 8 and ends at the zero. Offsets count from the block's
// start, not from the data: word 4 holds 24, and byte 24 holds 0xAB. RES_resolve takes the data
// pointer and allows for those four bytes.
TEST(ResRelocate, TheListIsCheckedAndTheOffsetsKept)
{
    // List at 12: words 4 and 8 hold offsets 24 and 28.
    Bytes block = words({12, 24, 28, 4, 8, 0, 0xAB, 0xCD});
    Bytes before = block;
    uint8_t *data = static_cast<uint8_t *>(RES_relocate(block.data(), (uint32_t)block.size()));
    ASSERT_EQ(block.data() + 4, data);
    EXPECT_EQ(before, block) << "no word is patched: 64-bit addresses do not fit them";
    EXPECT_EQ(0xABu, MEM_getle(RES_resolve(data, MEM_getle(data, 4)), 4));
    EXPECT_EQ(0xCDu, MEM_getle(RES_resolve(data, MEM_getle(data + 4, 4)), 4));
    EXPECT_EQ(data, RES_relocate(block.data(), (uint32_t)block.size())) << "relocating again is the same";

    Bytes empty = words({4, 0});
    EXPECT_EQ(empty.data() + 4, RES_relocate(empty.data(), 8)) << "an empty list";
}

TEST(ResRelocate, ListsAndOffsetsOutsideTheBlockAreRefused)
{
    // Each block breaks one rule. In {8, 0, 13, 0}, 16 bytes long, the listed word would cover
    // bytes 13 to 16, one too far; in {8, 0, 1, 0} it would overlap the list word at bytes 0 to 3;
    // in {8, 4, 4} the block ends at byte 12 before a closing zero.
    const std::pair<const char *, Bytes> cases[] = {
        {"list past the end", words({64, 0})},
        {"list on the list word", words({0, 0})},
        {"no end before the block's end", words({8, 4, 4})},
        {"listed word past the end", words({8, 0, 13, 0})},
        {"listed word on the list word", words({8, 0, 1, 0})},
        {"offset held past the block", words({8, 100, 4, 0})},
    };
    for (const auto &[what, block] : cases) {
        Bytes copy = block;
        EXPECT_EQ(nullptr, RES_relocate(copy.data(), (uint32_t)copy.size())) << what;
    }
    EXPECT_EQ(nullptr, RES_relocate(nullptr, 8));
}

// Runs on its own manifest. Group 1 holds records 0, 1, 3 and 4, and the same pack.big is reached
// in four ways: read into memory, mapped read-only, mapped for writing and kept open as a handle.
class ResManifestTest : public InstallTest {
protected:
    void SetUp() override
    {
        InstallTest::SetUp();
        installed();
        std::strcpy(directories_[0].path, "data\\cmn\\be");
        std::strcpy(directories_[1].path, "data\\Player");
        std::memset(records_, 0, sizeof records_);
        setrecord(0, "one.dat", 1, 0, RES_FILE, 0);
        setrecord(1, "two.dat", 1, 0, RES_FILE, 0);
        setrecord(2, "tex.fsh", 2, 0, RES_FILE, 0x10);
        setrecord(3, "pack.big", 1, 1, RES_FILE, 0);
        // For an entry the directory field is a record number: 3 is the pack.big record above, not
        // a directory.
        setrecord(4, "Inner.rav", 1, 3, RES_ENTRY, RES_RELOCATE);
        setrecord(5, "pack.big", 3, 1, RES_FILE, RES_MAP | RES_READONLY);
        setrecord(6, "pack.big", 3, 1, RES_FILE, RES_MAP);
        setrecord(7, "pack.big", 4, 1, RES_HANDLE, FILEOPEN_READ);
        setrecord(8, "inner.rav", 5, 0, RES_ASGIVEN, 0);
        manifest_ = {9, records_, 0, directories_, 2};
        RES_setmanifest(&manifest_);
        put("data/cmn/be/one.dat", {1, 1, 1});
        put("data/cmn/be/two.dat", {2, 2});
        put("data/cmn/be/tex.fsh", {3});
        // The entry's first word, 4, points at a list that is just the closing zero, so relocation
        // succeeds and the data starts four bytes in. The length 8 is passed because the text
        // contains zero bytes.
        put("data/player/pack.big", bigarchive({{"inner.rav", std::string("\x04\0\0\0\0\0\0\0", 8)}}));
    }
    void TearDown() override
    {
        // Gives back blocks, mappings and handles while the install layer is still running; the
        // base TearDown stops it.
        RES_unloadall();
        InstallTest::TearDown();
    }
    void setrecord(int n, const char *name, uint8_t group, int16_t directory, uint32_t kind, uint32_t flags)
    {
        std::strcpy(records_[n].name, name);
        records_[n].group = group;
        records_[n].directory = directory;
        records_[n].kind = kind;
        records_[n].flags = flags;
    }
    // Hides the base class's put to create the parent folders first, as these files lie deeper
    // than the folders SetUp makes.
    void put(const std::string &name, const Bytes &bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(folder.file("install/" + name)).parent_path());
        folder.write("install/" + name, bytes);
    }

    // The layer works on these arrays in place and writes data pointers and handles into them, so
    // they must stay alive until RES_unloadall. The sizes must match the counts given in SetUp.
    ResRecord records_[9];
    ResDirectory directories_[2];
    ResManifest manifest_;
};

TEST_F(ResManifestTest, GroupsLoadAndFreeByName)
{
    int32_t free = MEM_totalfree();
    RES_loadgroup(1);
    ASSERT_NE(nullptr, RES_data(0));
    EXPECT_EQ(1, static_cast<uint8_t *>(RES_data(0))[0]);
    EXPECT_EQ(2, static_cast<uint8_t *>(RES_data(1))[0]);
    EXPECT_EQ(nullptr, RES_data(2)) << "another group";
    EXPECT_NE(nullptr, RES_data(4)) << "the entry of a record loaded before it";
    RES_loadgroup(2);
    EXPECT_NE(0, MEM_blockflags(RES_data(2)) & 0x10) << "textures come from the high end";
    RES_unloadgroup(1);
    for (int n : {0, 1, 3, 4})
        EXPECT_EQ(nullptr, RES_data(n)) << n;
    EXPECT_NE(nullptr, RES_data(2));
    RES_unloadgroup(2);
    EXPECT_EQ(free, MEM_totalfree());
}

TEST_F(ResManifestTest, AnArchiveEntryPointsIntoItsArchive)
{
    EXPECT_EQ(nullptr, RES_load(4)) << "its archive is not loaded";
    uint8_t *archive = static_cast<uint8_t *>(RES_load(3));
    ASSERT_NE(nullptr, archive);
    uint8_t *entry = static_cast<uint8_t *>(RES_load(4));
    ASSERT_NE(nullptr, entry);
    // Strictly greater, as the archive's header comes before its entries. The entry has no block
    // of its own, so "owned" is null and unloading it must leave the archive alone.
    EXPECT_GT(entry, archive);
    EXPECT_LT(entry, archive + RES_record(3)->size);
    EXPECT_EQ(nullptr, RES_record(4)->owned);
    int32_t free = MEM_totalfree();
    RES_unload(4);
    EXPECT_EQ(free, MEM_totalfree()) << "unloading an entry frees nothing";
    EXPECT_NE(nullptr, RES_data(3));
}

TEST_F(ResManifestTest, ReloadingGivesBackWhatWasHeld)
{
    ASSERT_NE(nullptr, RES_load(0));
    // Taken with one copy already loaded, so reloads should leave it about level. Losing the
    // three-byte file 200 times would cost at least 600 bytes, well over the 128 allowed.
    int32_t free = MEM_totalfree();
    for (int i = 0; i < 200; i++)
        ASSERT_NE(nullptr, RES_load(0));
    EXPECT_GE(MEM_totalfree(), free - 128) << "200 lost blocks would show";
    for (int n : {5, 6, 7})
        for (int i = 0; i < 50; i++)
            RES_load(n); // mappings and handles: each reload releases the one before
    EXPECT_NE(0, RES_record(7)->filehandle);
}

TEST_F(ResManifestTest, MappedRecordsAndHandles)
{
    auto *view = static_cast<uint8_t *>(RES_load(5));
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(0xC0, view[0]);
    // A mapping is not a heap block, so "owned" stays null although there is data.
    EXPECT_EQ(nullptr, RES_record(5)->owned);
    auto *copy = static_cast<uint8_t *>(RES_load(6));
    ASSERT_NE(nullptr, copy);
    copy[0] = 0x11; // copy-on-write: the file keeps its byte
    RES_unload(6);
    EXPECT_EQ(0xC0, folder.read("install/data/player/pack.big")[0]);
    EXPECT_EQ(nullptr, RES_load(7)) << "a kept-open record has a handle, no data";
    EXPECT_NE(0, RES_record(7)->filehandle);
    RES_unloadall();
    EXPECT_EQ(0, records_[7].filehandle) << "unloading everything closes handles too";
    EXPECT_EQ(nullptr, records_[5].data);
}

TEST_F(ResManifestTest, AnAsGivenRecordIsAnEntryOfTheKeptOpenArchive)
{
    EXPECT_EQ(nullptr, RES_load(8)) << "no archive open";
    // Returns null even on success, as record 7 keeps a handle only; the open archive is what lets
    // record 8 be found.
    RES_load(7);
    auto *entry = static_cast<uint8_t *>(RES_load(8));
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(8u, RES_record(8)->size);
    // Record 8 has no RES_RELOCATE, so its data starts at the list word, 4, where record 4's
    // starts after it.
    EXPECT_EQ(4, entry[0]);
    EXPECT_NE(nullptr, RES_record(8)->owned) << "read into a block of its own";
    RES_unload(8);
    RES_unload(7);
    EXPECT_EQ(nullptr, RES_load(8)) << "the archive is closed";
}

// Names hold 31 characters and directories 63, one less than the refused lengths of 32 and 64. A
// null name is accepted and empties the record's name.
TEST_F(ResManifestTest, NamesAndDirectoriesAreBounded)
{
    EXPECT_EQ(1, RES_setname(0, nullptr));
    EXPECT_EQ(nullptr, RES_load(0)) << "an empty name loads nothing";
    EXPECT_EQ(0, RES_setname(1, std::string(32, 'n').c_str()));
    EXPECT_STREQ("two.dat", RES_record(1)->name) << "a refused name leaves the old one";
    EXPECT_EQ(1, RES_setname(1, std::string(31, 'n').c_str()));
    EXPECT_EQ(0, RES_setdirectory(0, std::string(64, 'd').c_str()));
    EXPECT_STREQ("data\\cmn\\be", RES_directory(0)->path);
    EXPECT_EQ(1, RES_setdirectory(0, std::string(63, 'd').c_str()));
    EXPECT_EQ(0, RES_setdirectory(2, "x")) << "no directory 2";
}

TEST_F(ResManifestTest, ExistsLooksInTheRecordsDirectory)
{
    EXPECT_EQ(1, RES_exists(0)) << "data\\cmn\\be\\one.dat";
    EXPECT_EQ(1, RES_exists(4)) << "an entry: its archive's file";
    put("elsewhere.dat", {1});
    RES_setname(1, "elsewhere.dat");
    EXPECT_EQ(0, RES_exists(1)) << "in the install folder, not the record's directory";
    RES_setname(1, "missing.dat");
    EXPECT_EQ(0, RES_exists(1));
}

TEST_F(ResManifestTest, DamagedRelocationListsLoadNothing)
{
    setrecord(0, "one.dat", 1, 0, RES_FILE, RES_RELOCATE);
    // The list offset 400 lies far outside the eight-byte file, so the file is read and then
    // refused by relocation.
    put("data/cmn/be/one.dat", words({400, 0}));
    int32_t free = MEM_totalfree();
    EXPECT_EQ(nullptr, RES_load(0));
    EXPECT_EQ(nullptr, RES_record(0)->owned);
    EXPECT_EQ(free, MEM_totalfree()) << "the refused block is freed";
}

// Needs no install folder, as only the table is read. Record 37 is an entry, so its directory 36
// is the number of its archive's record.
TEST(ResBuiltin, TheBuiltInManifest)
{
    RES_init();
    EXPECT_STREQ("moai.viv", RES_record(0)->name);
    EXPECT_EQ(RES_MAP | RES_READONLY, RES_record(0)->flags);
    EXPECT_EQ(1, RES_record(6)->directory);
    EXPECT_EQ(0, RES_record(6)->group);
    EXPECT_EQ(RES_ENTRY, RES_record(37)->kind);
    EXPECT_EQ(36, RES_record(37)->directory);
    EXPECT_EQ(87, RES_record(96)->directory);
    EXPECT_EQ(111, RES_record(113)->directory);
    EXPECT_EQ(RES_MAP, RES_record(85)->flags);
    EXPECT_EQ(RES_HANDLE, RES_record(100)->kind);
    EXPECT_EQ(RES_ASGIVEN, RES_record(105)->kind);
    // Every model is relocated: those named here, and the two the scene names
    // at run time (the boards' shadow and the trophy).
    for (int32_t n = 0; n < RES_BUILTINRECORDS; n++) {
        std::string name = RES_record(n)->name;
        // The length test also guards the subtraction: for a shorter name, such as the empty one
        // of record 84, size() - 4 would wrap round and compare would throw.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".rav") == 0) {
            EXPECT_NE(0u, RES_record(n)->flags & RES_RELOCATE) << n << " " << name;
        }
    }
    // Checked by number, because the loop finds models by their ".rav" ending and these two get
    // their names later.
    for (int32_t n : {25, 114})
        EXPECT_NE(0u, RES_record(n)->flags & RES_RELOCATE) << n;
    EXPECT_EQ(4, RES_record(83)->directory);
    EXPECT_STREQ("", RES_record(84)->name);
    EXPECT_STREQ("rparms.txt", RES_record(117)->name);
    EXPECT_STREQ("data\\player", RES_directory(5)->path);
    RES_unloadall();
}

} // namespace
