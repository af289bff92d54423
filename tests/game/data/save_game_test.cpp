// Saved competitions: the slot's game file and its directory entry written,
// read back and checked; damaged, cut or foreign files refused with nothing
// changed; and saves cut off at every write step leaving a slot that loads
// its old save or its new one.
#include "game/data/save/save.h"
#include "game/data/save/savelayout.h"

#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_rounds.h"
#include "game/data/tourn/tourn_saveblock.h"
#include "game/data/tourn/tourn_savecup.h"
#include "game/match/settings.h"
#include "tests/game/data/save_fixture.h"
#include "tests/game/data/tourn_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Starts each test with a cup three rounds in, so there is real progress to save. Tests save it,
// call play() to move it on, and compare cupState() to tell the saved cup from the later one.
class SaveGame : public SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        attach(tournSmallWorld({{13, tournIds(1, 20)}}));
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        SETTINGS_setLanguage(SETTINGS_get(), 99); // no switch to files: the images are in memory
        FETM_initCup(0, 0);
        ASSERT_TRUE(FETM_hasCup());
        CupSetup setup{};
        // Type 32 shows the name typed for it, here "ZC", which the header checks look for.
        setup.cupType = 32;
        setup.userTeamCount = 1;
        // Teams 1 to 10 enter, and the user has the last of them, team 10.
        for (int32_t i = 0; i < 10; ++i)
            setup.cupTeams[i] = (uint16_t)(i + 1);
        setup.userTeams[0] = 10;
        setup.userTeamTotal = 10;
        setup.userGroups = 1;
        setup.userMeetings = 2;
        setup.name[0] = u'Z';
        setup.name[1] = u'C';
        // Fixed seeds (3, 10, 17 and so on) make the cup start the same way in every run.
        for (int32_t i = 0; i < TOURN_SEEDS; ++i)
            setup.seeds[i] = (uint32_t)(7 * i + 3);
        FETM_startCup(FETM_getCup(), &setup);
        play(3);
    }

    void TearDown() override
    {
        // The cup is purged before the base class takes down the save system and the database
        // under it. The check covers a set-up that stopped before there was a cup.
        if (FETM_hasCup())
            FETM_purgeCup();
        SaveTest::TearDown();
    }

    // Each turn advances the cup and plays the user's fixture, unless the advance set the stop
    // flag; the flag is then cleared so the next turn can go on. It ends early once the cup is
    // finished.
    void play(int32_t rounds)
    {
        TournamentRecord *cup = FETM_getCup();
        for (int32_t r = 0; r < rounds && !cup->finished; ++r) {
            TOURN_advance(cup);
            if (!cup->stop)
                TOURN_playUserFixture(cup);
            cup->stop = 0;
        }
    }

    // What the cup holds now, as its save block shows it (without the
    // settings record the block carries).
    Bytes cupState()
    {
        // The buffer starts as zeros, so bytes the save does not write compare equal between two
        // calls.
        Bytes block(KVTM_SAVE);
        TOURN_saveCup(FETM_getCup(), block.data(), nullptr, 0, 1);
        std::fill(block.begin() + TOURN_SAVE_SETTINGS, block.begin() + TOURN_SAVE_SETTINGS + SETTINGS_SIZE, 0);
        return block;
    }

    Bytes gameFile(int32_t slot) const
    {
        char name[32];
        // Slot 3 becomes home/game0003.01 in the test's own folder.
        std::snprintf(name, sizeof name, "home/game%04d.01", (int)slot);
        return folder.read(name);
    }

    void writeGameFile(int32_t slot, const Bytes &bytes) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "home/game%04d.01", (int)slot);
        folder.write(name, bytes);
    }

    // Drops the directory held in memory and reads it from the user file again, as a new start of
    // the game would. Tests that change files directly need this, or the old entries would still
    // be used.
    int32_t reloadDirectory()
    {
        SAVE_resetDirectory();
        return SAVE_readDirectory(0);
    }
};

TEST_F(SaveGame, SavingIntoSlot3WritesItsFileAndOnlyItsEntry)
{
    ASSERT_EQ(SAVE_saveGame(0, 3), 1);
    EXPECT_EQ(gameFile(3).size(), (size_t)SAVE_GAMEFILE_SIZE);
    Bytes file = userFile();
    ASSERT_EQ(file.size(), (size_t)SAVE_USERFILE_SIZE);
    for (size_t i = 0; i < file.size(); i++) {
        // Each slot has 280 bytes in the user file, so slot 3 covers 840 up to 1120. Nothing else
        // has been saved yet, so every byte outside that must be zero.
        if (i < 840 || i >= 1120) {
            ASSERT_EQ(file[i], 0) << "byte " << i;
        }
    }
    EXPECT_EQ(MEM_getle(file.data() + 840 + SAVE_ENTRY_TAG, 4), SAVE_TAG_ZANT);
    EXPECT_EQ(MEM_getle(file.data() + 840 + SAVE_ENTRY_TOURNSIZE, 4), (uint32_t)SAVE_TOURN_SIZE);
}

TEST_F(SaveGame, ALoadBringsBackTheSavedCup)
{
    Bytes saved = cupState();
    ASSERT_EQ(SAVE_saveGame(0, 5), 1);
    play(2);
    // Guards the test itself: if the two rounds changed nothing, the comparison after the load
    // would prove nothing.
    ASSERT_NE(cupState(), saved);
    reloadDirectory();
    EXPECT_EQ(SAVE_loadGame(0, 5), 1);
    EXPECT_EQ(cupState(), saved);
    uint8_t header[256];
    EXPECT_EQ(SAVE_getSlotHeader(5, header), 1);
    // The header is handed out from byte 16 of the entry on, so entry offsets are lowered by 16 to
    // read it.
    EXPECT_EQ(MEM_getle(header + SAVE_ENTRY_CUPTYPE - 16, 4), 32u);
    EXPECT_EQ(MEM_getle(header + SAVE_ENTRY_COMPNAME - 16, 2), (uint32_t)u'Z') << "type 32 shows its own name";
}

// Files that must be refused: the result, and nothing changed.
TEST_F(SaveGame, BadFilesAreRefusedAndChangeNothing)
{
    ASSERT_EQ(SAVE_saveGame(0, 4), 1);
    Bytes good = gameFile(4);
    Bytes user0 = userFile();
    Bytes entry(user0.begin() + 4 * 280, user0.begin() + 5 * 280);
    // The stored size of the database part, used to cut the file one byte before that part ends.
    uint32_t db = MEM_getle(entry.data() + SAVE_ENTRY_DBSIZE, 4);
    play(2);
    Bytes now = cupState();
    // Each case edits its own copies of the game file and the directory entry, and names the
    // result the load must give.
    struct Case {
        std::string what;
        std::function<void(Bytes &file, Bytes &entry)> damage;
        int32_t result;
    };
    const Case cases[] = {
        {"a cup byte", [](Bytes &f, Bytes &) { f[1000] ^= 1; }, SAVE_NOTHING},
        {"a database byte", [](Bytes &f, Bytes &) { f[SAVE_TOURN_SIZE + 40] ^= 1; }, SAVE_NOTHING},
        {"cut inside the database part", [db](Bytes &f, Bytes &) { f.resize(SAVE_TOURN_SIZE + db - 1); }, SAVE_MISSING},
        {"cut inside the cup", [](Bytes &f, Bytes &) { f.resize(1000); }, SAVE_MISSING},
        {"empty", [](Bytes &f, Bytes &) { f.clear(); }, SAVE_MISSING},
        {"a tournament size too large",
         [](Bytes &, Bytes &e) { MEM_putle(e.data() + SAVE_ENTRY_TOURNSIZE, SAVE_TOURN_SIZE + 4, 4); }, SAVE_MISSING},
        {"a database size past the copy",
         [](Bytes &, Bytes &e) { MEM_putle(e.data() + SAVE_ENTRY_DBSIZE, SAVE_DBPART_MAX + 1, 4); }, SAVE_MISSING},
        {"a size of 0", [](Bytes &, Bytes &e) { MEM_putle(e.data() + SAVE_ENTRY_DBSIZE, 0, 4); }, SAVE_MISSING},
        {"the data checksum", [](Bytes &, Bytes &e) { e[SAVE_ENTRY_DATACRC] ^= 1; }, 1},
        {"the data checksum and the copy",
         [](Bytes &f, Bytes &e) {
             // The case before this one damages only the directory's checksum and still loads,
             // because the copy of the entry inside the game file matches the data. Here both are
             // changed alike, so they agree with each other but not with the data, and the load is
             // refused.
             e[SAVE_ENTRY_DATACRC] ^= 1;
             f[SAVE_COPY_ENTRY + SAVE_ENTRY_DATACRC] ^= 1;
         },
         SAVE_NOTHING},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh copies for every case, so one kind of damage does not carry over into the next.
        Bytes file = good, e = entry;
        c.damage(file, e);
        writeGameFile(4, file);
        Bytes user = userFile();
        std::copy(e.begin(), e.end(), user.begin() + 4 * 280);
        // The header checksum still holds: only the sizes and checksums changed.
        writeUserFile(user);
        reloadDirectory();
        // The number of edited players and squads stands for the database half of a save, which a
        // refused load must leave alone just like the cup.
        uint32_t tables = KVDB_table(KVDB_EDITEDPLAYERS)->count + KVDB_table(KVDB_SQUADS)->count;
        EXPECT_EQ(SAVE_loadGame(0, 4), c.result);
        if (c.result != 1) {
            EXPECT_EQ(cupState(), now);
            EXPECT_EQ(KVDB_table(KVDB_EDITEDPLAYERS)->count + KVDB_table(KVDB_SQUADS)->count, tables);
        } else {
            // A load that succeeds puts the saved cup in place, so the refused cases after it must
            // be compared with that one.
            now = cupState();
        }
    }
}

TEST_F(SaveGame, AnotherSlotsFileLoadsAsADataChecksumFailure)
{
    ASSERT_EQ(SAVE_saveGame(0, 1), 1);
    play(1);
    ASSERT_EQ(SAVE_saveGame(0, 2), 1);
    // The file is whole, and slot 2 loads from the same bytes below, but slot 1's entry describes
    // other data. The copy of the entry that the file carries must not make it pass for slot 1.
    writeGameFile(1, gameFile(2));
    reloadDirectory();
    EXPECT_EQ(SAVE_loadGame(0, 1), SAVE_NOTHING);
    EXPECT_EQ(SAVE_loadGame(0, 2), 1);
}

TEST_F(SaveGame, ADamagedEntryIsRefusedAlone)
{
    for (int32_t slot : {6, 7, 8})
        ASSERT_EQ(SAVE_saveGame(0, slot), 1);
    Bytes user = userFile();
    // One bit of the entry changes and its header checksum is left as it was. The directory still
    // reads, and only slot 7 is marked bad.
    user[7 * 280 + SAVE_ENTRY_HOME] ^= 0x20;
    writeUserFile(user);
    EXPECT_EQ(reloadDirectory(), 1);
    uint8_t header[256];
    EXPECT_EQ(SAVE_getSlotHeader(7, header), SAVE_BADCRC);
    EXPECT_EQ(SAVE_getSlotHeader(6, header), 1);
    EXPECT_EQ(SAVE_getSlotHeader(8, header), 1);
    // Slot 9 was never saved, so it is reported missing and not damaged.
    EXPECT_EQ(SAVE_getSlotHeader(9, header), SAVE_MISSING);
    EXPECT_EQ(SAVE_loadGame(0, 7), SAVE_MISSING);
}

TEST_F(SaveGame, AFailedSaveKeepsTheHeaderButNotTheLoad)
{
    // The very first write step fails. The entry had already been made in memory, so the header
    // can still be shown, but there is no saved game behind it to load.
    failWrite(1);
    EXPECT_EQ(SAVE_saveGame(0, 2), SAVE_WRITEFAILED);
    failWrite(0);
    uint8_t header[256];
    EXPECT_EQ(SAVE_getSlotHeader(2, header), 1);
    EXPECT_EQ(SAVE_loadGame(0, 2), SAVE_MISSING);
}

// Every write step of a save failing in turn: the slot loads its old save or
// its new one, the other slot and the settings stay as they were.
TEST_F(SaveGame, ASaveCutAtAnyWriteStepLosesNothing)
{
    SETTINGS_setHalfLength(SETTINGS_get(), 7);
    // Settings share the user file with the slot entries, so they are written first to give the
    // later comparison real bytes to watch.
    SAVE_writeSettings();
    ASSERT_EQ(SAVE_saveGame(0, 0), 1);
    ASSERT_EQ(SAVE_saveGame(0, 1), 1);
    Bytes old = cupState();
    play(2);
    Bytes fresh = cupState();
    ASSERT_EQ(SAVE_saveGame(0, 2), 1); // the fresh state, to come back to
    const Bytes other = gameFile(0), oldGame = gameFile(1), oldUser = userFile();
    const Bytes settings(oldUser.begin() + 8400, oldUser.end());
    // The loop needs no count of a save's write steps. Each pass fails one step later, and the
    // first pass whose failing step is never reached is a complete save, which ends it.
    for (int step = 1;; step++) {
        SCOPED_TRACE("step " + std::to_string(step));
        writeGameFile(1, oldGame);
        writeUserFile(oldUser);
        reloadDirectory();
        // The pass before ended by loading slot 1, so the later state is brought back from slot 2
        // before saving again.
        ASSERT_EQ(SAVE_loadGame(0, 2), 1);
        failWrite(step);
        int32_t result = SAVE_saveGame(0, 1);
        // Read before failWrite(0), which also sets the counter back to zero.
        bool failed = saveWriteFaults().writes >= step;
        failWrite(0);
        EXPECT_EQ(result, failed ? SAVE_WRITEFAILED : 1);
        EXPECT_EQ(gameFile(0), other);
        Bytes user = userFile();
        EXPECT_EQ(Bytes(user.begin() + 8400, user.end()), settings);
        reloadDirectory();
        ASSERT_EQ(SAVE_loadGame(0, 1), 1);
        Bytes loaded = cupState();
        // A mix of the two saves would equal neither state.
        EXPECT_TRUE(loaded == old || loaded == fresh);
        if (!failed) {
            EXPECT_EQ(loaded, fresh);
            break;
        }
    }
}

TEST_F(SaveGame, ASaveCutBeforeItsEntryLoadsByTheFilesOwnCopy)
{
    ASSERT_EQ(SAVE_saveGame(0, 3), 1);
    Bytes oldUser = userFile();
    play(2);
    Bytes fresh = cupState();
    ASSERT_EQ(SAVE_saveGame(0, 3), 1);
    // Leaves the new game file beside the old directory entry, as a save stopped between the two
    // writes would.
    writeUserFile(oldUser); // the entry's write never happened
    reloadDirectory();
    EXPECT_EQ(SAVE_loadGame(0, 3), 1);
    EXPECT_EQ(cupState(), fresh);
    Bytes now = userFile();
    reloadDirectory();
    EXPECT_EQ(SAVE_loadGame(0, 3), 1) << "the copy went into the directory";
    // The first load must have written the file's copy over the old entry on disk; otherwise slot
    // 3's bytes would still equal those put back above.
    EXPECT_NE(Bytes(now.begin() + 840, now.begin() + 1120), Bytes(oldUser.begin() + 840, oldUser.begin() + 1120));
}

TEST_F(SaveGame, CompetitionNamesByCupType)
{
    uint8_t entry[280];
    TournamentRecord *cup = FETM_getCup();
    struct Case {
        int32_t cupType;
        char16_t first, second;
    };
    const Case cases[] = {{32, u'Z', u'C'}, {31, u'Z', u'C'}, {21, u' ', 0}, {1, u' ', 0}, {5, u'L', u'e'}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cupType);
        // The type is changed on the running cup and the entry is filled from it directly, so no
        // file is written.
        cup->cupType = (uint8_t)c.cupType;
        SAVE_fillSlotEntry(entry);
        EXPECT_EQ(MEM_getle(entry + SAVE_ENTRY_CUPTYPE, 4), (uint32_t)c.cupType);
        // Types 32 and 31 give the typed name "ZC", 21 and 1 a single space, and 5 a name
        // beginning "Le". The cup's own name, checked last, stays the same for every type.
        EXPECT_EQ(MEM_getle(entry + SAVE_ENTRY_COMPNAME, 2), (uint32_t)c.first);
        EXPECT_EQ(MEM_getle(entry + SAVE_ENTRY_COMPNAME + 2, 2), (uint32_t)c.second);
        EXPECT_EQ(MEM_getle(entry + SAVE_ENTRY_CUPNAME, 2), (uint32_t)u'Z');
    }
}

} // namespace
