// The user data file's settings area: its pieces written and read back,
// loaded and applied at front-end entry, and refused one by one when a
// piece is damaged, cut short or never written.
#include "game/data/save/save.h"
#include "game/data/save/savelayout.h"

#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "engine/util/crc.h"
#include "tests/support/netpeer.h"
#include "game/data/db/kvdb_changes.h"
#include "game/data/db/msetup.h"
#include "game/match/settings.h"
#include "tests/game/data/kvdb_edits.h"
#include "tests/game/data/save_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr int32_t TABLES[4] = {KVDB_TRANSFERS, KVDB_SQUADS, KVDB_EDITEDTEAMS, KVDB_EDITEDPLAYERS};

// One sum over the four edit tables; the tests compare it before and after a load instead of
// comparing rows.
uint32_t counts()
{
    uint32_t sum = 0;
    for (int32_t t : TABLES)
        sum += KVDB_table(t)->count;
    return sum;
}

// Gives each test a small database with filled edit tables and default settings. The offsets used
// below follow from the file's layout: the team header at 8400 (16 bytes), the settings record at
// 8416 (101), then change area 1 at 8517, area 2 at 32557, area 4 at 54997 and area 8 at 75437.
class SaveSettings : public SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        attach(kvdbSmallWorld());
        // The edits need the attached database, and they must exist or the table counts would
        // prove nothing.
        ASSERT_TRUE(kvdbFillEdits());
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        // The images are attached from memory: a language the database does
        // not know keeps a restored record from switching to files.
        SETTINGS_setLanguage(SETTINGS_get(), 99);
    }

    // Every piece written with the current state: teams 5/6 of leagues 13/19,
    // half length 7 and the edits.
    void writeAll()
    {
        MSETUP_setLeague(0, 13);
        MSETUP_setTeam(0, 5);
        MSETUP_setLeague(1, 19);
        MSETUP_setTeam(1, 6);
        SETTINGS_setHalfLength(SETTINGS_get(), 7);
        SAVE_writeSettings();
        // The result word tells of the latest call, so it is checked after each write. A failed
        // ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(SAVE_getResult(), 1);
        SAVE_writeTeamHeader();
        ASSERT_EQ(SAVE_getResult(), 1);
        for (auto writer : {SAVE_writeDbChanges1, SAVE_writeDbChanges2, SAVE_writeDbChanges4, SAVE_writeDbChanges8}) {
            writer();
            ASSERT_EQ(SAVE_getResult(), 1);
        }
    }

    // Forgets what was written: other teams, other settings, empty tables.
    void forget()
    {
        // Each value differs from the one writeAll stores (teams 1 and 2 against 5 and 6, half
        // length 3 against 7), so a piece that was not restored shows.
        MSETUP_setTeam(0, 1);
        MSETUP_setTeam(1, 2);
        SETTINGS_setHalfLength(SETTINGS_get(), 3);
        KVDB_clearTables();
    }
};

TEST_F(SaveSettings, FreshFolderLoadsNothingAndTheFirstWriteMakesAZeroFile)
{
    SETTINGS_setHalfLength(SETTINGS_get(), 7);
    EXPECT_EQ(SAVE_loadSettings(), SAVE_MISSING);
    EXPECT_EQ(SETTINGS_getHalfLength(SETTINGS_get()), 7) << "a missing file leaves the settings";
    EXPECT_GT(counts(), 0u) << "and the tables";

    SAVE_writeSettings();
    EXPECT_EQ(SAVE_getResult(), 1);
    Bytes file = userFile();
    ASSERT_EQ(file.size(), (size_t)SAVE_USERFILE_SIZE);
    for (size_t i = 0; i < file.size(); i++) {
        // Bytes 8416 to 8516 are the 101 bytes of the settings record. The rest stays zero even
        // though the edit tables hold rows, because writing the settings stores no other piece.
        if (i < 8416 || i >= 8517) {
            ASSERT_EQ(file[i], 0) << "byte " << i;
        }
    }
    // Moves the setting away from 7, so the 7 read below must come from the file.
    SETTINGS_setHalfLength(SETTINGS_get(), 3);
    EXPECT_EQ(SAVE_loadSettings(), 1);
    EXPECT_EQ(SETTINGS_getHalfLength(SETTINGS_get()), 7);
    EXPECT_EQ(counts(), 0u) << "untagged change areas empty their tables";
}

TEST_F(SaveSettings, EveryPieceRoundTrips)
{
    writeAll();
    // Taken before forget() empties the tables.
    uint32_t edits = counts();
    forget();
    EXPECT_EQ(SAVE_loadSettings(), 1);
    EXPECT_EQ(MSETUP_getTeam(0), 5);
    EXPECT_EQ(MSETUP_getLeague(0), 13);
    EXPECT_EQ(MSETUP_getTeam(1), 6);
    EXPECT_EQ(MSETUP_getLeague(1), 19);
    EXPECT_EQ(SETTINGS_getHalfLength(SETTINGS_get()), 7);
    EXPECT_EQ(counts(), edits);
}

// One byte of the file changed: the load's result and which pieces still came back.
TEST_F(SaveSettings, ADamagedPieceIsRefusedAloneWhileTheOthersLoad)
{
    struct Case {
        const char *what;
        int32_t offset;
        int32_t result;
        bool teams, settings, tables;
    };
    // A changed tag makes a piece count as not written, so the load still answers 1; a changed
    // byte behind an intact tag fails the checksum. The checksum covers an area's padding too.
    // Byte 339478 belongs to no piece, so changing it has no effect.
    const Case cases[] = {
        {"a team id", 8400 + 10, SAVE_BADCRC, false, true, true},
        {"the team header's tag", 8400 + 4, 1, false, true, true},
        {"a settings byte", 8416 + 40, SAVE_BADCRC, true, false, true},
        {"the settings tag", 8416 + 4, 1, true, false, true},
        {"area 8's padding", 75437 + 264000, SAVE_BADCRC, true, true, false},
        {"area 1's padding", 8517 + 24000, SAVE_BADCRC, true, true, false},
        {"an unused byte", 339478, 1, true, true, true},
    };
    writeAll();
    Bytes good = userFile();
    uint32_t edits = counts();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from the good file again, so each case has exactly one damaged byte; XOR with a
        // nonzero value is sure to change it.
        Bytes bad = good;
        bad[(size_t)c.offset] ^= 0x5A;
        writeUserFile(bad);
        forget();
        EXPECT_EQ(SAVE_loadSettings(), c.result);
        EXPECT_EQ(MSETUP_getTeam(0) == 5, c.teams);
        EXPECT_EQ(SETTINGS_getHalfLength(SETTINGS_get()) == 7, c.settings);
        if (c.tables) {
            EXPECT_EQ(counts(), edits);
        } else {
            // The refused table stays as empty as forget() left it while the other three fill
            // again, so the sum falls short.
            EXPECT_LT(counts(), edits);
        }
    }
}

TEST_F(SaveSettings, ARefusedAreaLeavesItsTableAsItWas)
{
    writeAll();
    Bytes bad = userFile();
    // forget() is not called here, so the table still holds its rows when the load refuses the
    // area. An area without a tag would empty the table instead.
    bad[75437 + 264000] ^= 1; // area 8: edited players
    writeUserFile(bad);
    uint32_t players = KVDB_table(KVDB_EDITEDPLAYERS)->count;
    ASSERT_GT(players, 0u);
    EXPECT_EQ(SAVE_loadSettings(), SAVE_BADCRC);
    EXPECT_EQ(KVDB_table(KVDB_EDITEDPLAYERS)->count, players);
}

// A file cut short: the readers answer -7 for a piece past its end and the
// load applies only the pieces it holds whole.
TEST_F(SaveSettings, AShortFileGivesOnlyThePiecesItHoldsWhole)
{
    struct Case {
        int32_t length;
        bool teams, settings;
        int32_t area1; // reader result of change area 1
    };
    // The lengths sit on the edges of the pieces. 8410 ends inside the team header and 8416 right
    // behind it; 8516 lacks the last byte of the settings and 8517 has it; 32557 is the end of
    // area 1. 339476 is four bytes less than the full 339480, yet area 1 still reads.
    const Case cases[] = {
        {0, false, false, SAVE_MISSING},
        {8410, false, false, SAVE_MISSING},
        {8416, true, false, SAVE_MISSING},
        {8516, true, false, SAVE_MISSING},
        {8517, true, true, SAVE_MISSING},
        {32557, true, true, 1},
        {339476, true, true, 1},
    };
    writeAll();
    Bytes good = userFile();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        writeUserFile(Bytes(good.begin(), good.begin() + c.length));
        forget();
        SAVE_loadSettings();
        EXPECT_EQ(MSETUP_getTeam(0) == 5, c.teams);
        EXPECT_EQ(SETTINGS_getHalfLength(SETTINGS_get()) == 7, c.settings);
        // Reads the area by itself, so the result word checked next belongs to this reader and not
        // to the load. The block handed back is the caller's to free.
        uint8_t *area = SAVE_readDbChanges1(0);
        EXPECT_EQ(SAVE_getResult(), c.area1);
        if (area)
            MEM_free(area);
        uint8_t *header = SAVE_readTeamHeader(0);
        EXPECT_EQ(header != nullptr, c.teams);
        if (header)
            MEM_free(header);
    }
}

TEST_F(SaveSettings, ReadersHandBackCheckedPieces)
{
    writeAll();
    struct Case {
        const char *what;
        std::function<uint8_t *()> read;
        int32_t size;
        int32_t damageAt; // in the file
    };
    // Each damage offset is the piece's start plus a distance inside it: 32557 + 22000 lies within
    // the 22440 bytes of area 2.
    const Case cases[] = {
        {"settings", [] { return SAVE_readSettingsRecord(0); }, 101, 8416 + 60},
        {"teams", [] { return SAVE_readTeamHeader(0); }, 16, 8400 + 14},
        {"area 2", [] { return SAVE_readDbChanges2(0); }, 22440, 32557 + 22000},
        {"area 4", [] { return SAVE_readDbChanges4(0); }, 20440, 54997 + 20000},
    };
    Bytes good = userFile();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeUserFile(good);
        uint8_t *piece = c.read();
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(SAVE_getResult(), 1);
        // The heap block is exactly as large as the piece.
        EXPECT_EQ(MEM_blocksize(piece), c.size);
        MEM_free(piece);
        Bytes bad = good;
        bad[(size_t)c.damageAt] ^= 0x10;
        writeUserFile(bad);
        // A refused piece gives null, so there is no block to free on this path.
        EXPECT_EQ(c.read(), nullptr);
        EXPECT_EQ(SAVE_getResult(), SAVE_BADCRC);
    }
}

TEST_F(SaveSettings, StoringAnEmptyTableStillWritesATaggedBlock)
{
    KVDB_clearTables();
    uint32_t crc = SAVE_storeDbChanges(4);
    // Area 4 starts at 54997 in the file and the settings area at 8400, which leaves 46597 as its
    // offset in memory.
    const uint8_t *area = SAVE_getSettingsArea() + 46597;
    EXPECT_EQ(MEM_getle(area + 4, 4), SAVE_TAG_KVDB);
    EXPECT_EQ(MEM_getle(area + 8, 4), SAVE_DBVERSION);
    EXPECT_EQ(MEM_getle(area, 4), crc);
    // The checksum sits in the first four bytes and covers everything behind them, tag and version
    // included, so it must be stored last.
    EXPECT_EQ(crc, CRC_calc16(area + 4, 20440 - 4) & 0xFFFF);
    // The count takes the low three bytes of this word, so the top byte is masked off.
    EXPECT_EQ(MEM_getle(area + 36, 4) & 0xFFFFFF, 0u) << "a count of 0";
}

TEST_F(SaveSettings, LoadDuringANetworkSessionChangesNothing)
{
    writeAll();
    forget();
    // Puts a known value in the result word. Finding it unchanged after the refused load shows
    // that the refusal is told by the return value alone.
    SAVE_readDbChanges(0, 3); // leaves the result word at -7
    NETPEER_start(1, 1);
    EXPECT_EQ(SAVE_loadSettings(), SAVE_REFUSED_NET);
    NETPEER_stop();
    EXPECT_EQ(SAVE_getResult(), SAVE_MISSING);
    // Team 1 is what forget() set; the file holds team 5.
    EXPECT_EQ(MSETUP_getTeam(0), 1);
}

TEST_F(SaveSettings, ApplyRestoresTheLatestEditsWithoutTheFile)
{
    MSETUP_setLeague(0, 13);
    MSETUP_setTeam(0, 9);
    // These calls fill the settings area in memory and leave the file alone. Of the change areas
    // just number 8, the edited players, is stored.
    SAVE_buildTeamHeader();
    SETTINGS_setHalfLength(SETTINGS_get(), 6);
    SAVE_stampSettings();
    SAVE_storeDbChanges(8);
    forget();
    SAVE_applySettings();
    EXPECT_EQ(MSETUP_getTeam(0), 1) << "nothing without a request";
    // Applying needs a request, and one apply uses it up; the flag is 1 before the call and 0
    // after it.
    SAVE_requestApply();
    EXPECT_EQ(SAVE_isApplyRequested(), 1);
    SAVE_applySettings();
    EXPECT_EQ(SAVE_isApplyRequested(), 0);
    EXPECT_EQ(MSETUP_getTeam(0), 9);
    EXPECT_EQ(SETTINGS_getHalfLength(SETTINGS_get()), 6);
    EXPECT_GT(KVDB_table(KVDB_EDITEDPLAYERS)->count, 0u);
    EXPECT_EQ(KVDB_table(KVDB_TRANSFERS)->count, 0u) << "an untagged area empties its table";
    EXPECT_TRUE(userFile().empty()) << "no file was written";
}

TEST_F(SaveSettings, FrontEndStartAndShutdown)
{
    // The fixture has already started the save system, so there is nothing left to start and the
    // answer is 0. After a shutdown the same call answers 1.
    EXPECT_EQ(SAVE_initFrontEnd(), 0) << "right after SAVE_init";
    SAVE_shutdown();
    EXPECT_EQ(SAVE_initFrontEnd(), 1);
    // Without a user file the read still answers 1 and leaves a zeroed directory; the missing file
    // shows in the result word.
    EXPECT_EQ(SAVE_readDirectory(0), 1);
    EXPECT_EQ(SAVE_getResult(), SAVE_MISSING);
    uint8_t header[256];
    for (int32_t slot = 0; slot < SAVE_SLOTS; slot++)
        EXPECT_EQ(SAVE_getSlotHeader(slot, header), 0) << "a zeroed directory";
    EXPECT_EQ(SAVE_getFileCapacity(), 339480);
    EXPECT_STREQ(SAVE_getUserFileName(), "user\\ZANT01");
}

// Each write step failing in turn: -6 and the file as it was.
TEST_F(SaveSettings, AFailedWriteLeavesTheOldFile)
{
    writeAll();
    Bytes before = userFile();
    // The state now differs from the file, so a write that got through would change its bytes.
    SETTINGS_setHalfLength(SETTINGS_get(), 2);
    KVDB_clearTables();
    struct Writer {
        const char *what;
        int32_t (*write)();
    };
    const Writer writers[] = {{"settings", SAVE_writeSettings}, {"teams", SAVE_writeTeamHeader},
                              {"area 1", SAVE_writeDbChanges1}, {"area 8", SAVE_writeDbChanges8}};
    for (const Writer &w : writers) {
        // The number of steps is not fixed here: the loop raises the failing step until a write
        // finishes with fewer steps than that. A writer of three steps fails at 1, 2 and 3 and
        // succeeds at 4.
        for (int step = 1;; step++) {
            SCOPED_TRACE(std::string(w.what) + " step " + std::to_string(step));
            failWrite(step);
            w.write();
            if (saveWriteFaults().writes < step) {
                EXPECT_EQ(SAVE_getResult(), 1) << "no step left to fail";
                // This write succeeded and changed the file, so the old bytes are put back for the
                // next writer.
                writeUserFile(before);
                break;
            }
            EXPECT_EQ(SAVE_getResult(), SAVE_WRITEFAILED);
            EXPECT_EQ(userFile(), before);
        }
    }
    failWrite(0);
}

TEST_F(SaveSettings, AFailedCreationIsAQuietWriteFailure)
{
    // The folder has no user file yet, so the first step to fail belongs to making it. The failure
    // must show in the result word without raising an abort.
    failWrite(1);
    SAVE_writeSettings();
    EXPECT_EQ(SAVE_getResult(), SAVE_WRITEFAILED);
    EXPECT_TRUE(capturedaborts().empty());
    EXPECT_TRUE(userFile().empty());
}

} // namespace
