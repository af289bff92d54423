// savetool's checks against files the save system wrote: a sound file
// verifies, and each piece damaged by savetool corrupt is the one piece
// verify names; a highlight file's text and verdict, sound or damaged.
#include "tools/savetool/savecheck.h"

#include "engine/mem/byteorder.h"
#include "engine/util/crc.h"
#include "game/data/fetm/fetm.h"
#include "game/data/save/save.h"
#include "game/data/save/savelayout.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_rounds.h"
#include "game/fe/res/feres.h"
#include "game/match/event.h"
#include "game/match/settings.h"
#include "game/present/hilite.h"
#include "game/present/replay.h"
#include "game/present/replay/replayint.h"
#include "tests/game/app/install_fixture.h"
#include "tests/game/data/kvdb_edits.h"
#include "tests/game/data/save_fixture.h"
#include "tests/game/data/tourn_world.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using Names = std::vector<std::string>;

// Plays a small cup far enough to be saved and keeps the bytes of the two files that result, so
// the checks run on real output of the save system. A test that damages a file works on a copy,
// never on the members.
class Savetool : public SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        attach(tournSmallWorld({{13, tournIds(1, 20)}}));
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        SETTINGS_setLanguage(SETTINGS_get(), 99);
        FETM_initCup(0, 0);
        CupSetup setup{};
        setup.cupType = 32;
        setup.userTeamCount = 1;
        // Entry i holds team id i + 1, so cupTeams[9] is 10 and the user's team set below is one
        // of the entrants.
        for (int32_t i = 0; i < 10; ++i)
            setup.cupTeams[i] = (uint16_t)(i + 1);
        setup.userTeams[0] = 10;
        setup.userTeamTotal = 10;
        setup.userGroups = 1;
        setup.userMeetings = 2;
        FETM_startCup(FETM_getCup(), &setup);
        TOURN_advance(FETM_getCup());
        // The settings, the team header and the four change tables are separate pieces of the user
        // file. All are written before the file is read back, because the cases below damage each
        // of them in turn.
        SAVE_writeSettings();
        SAVE_writeTeamHeader();
        for (auto writer : {SAVE_writeDbChanges1, SAVE_writeDbChanges2, SAVE_writeDbChanges4, SAVE_writeDbChanges8})
            writer();
        // A fatal failure in SetUp also keeps the test body from running, so no test goes on with
        // empty files.
        ASSERT_EQ(SAVE_saveGame(0, 2), 1);
        // The user file is read only after the save, so that it holds the entry for slot 2 that
        // the dump test looks for.
        user_ = userFile();
        game_ = folder.read("home/game0002.01");
    }

    void TearDown() override
    {
        // The cup is reached through FETM_getCup and is not owned by the fixture, so it must be
        // purged here or it would outlast the test.
        FETM_purgeCup();
        SaveTest::TearDown();
    }

    SaveBytes user_, game_;
};

TEST_F(Savetool, SoundFilesVerify)
{
    // The result lists the damaged pieces, so an empty list is the verdict for a sound file.
    EXPECT_EQ(SAVETOOL_verify(SaveFileKind::USER, user_), Names{});
    EXPECT_EQ(SAVETOOL_verify(SaveFileKind::GAME, game_), Names{});
    EXPECT_EQ(SAVETOOL_verify(SaveFileKind::USER, SaveBytes(SAVE_USERFILE_SIZE, 0)), Names{}) << "never written";
}

TEST_F(Savetool, VerifyNamesExactlyThePieceCorruptDamaged)
{
    struct Case {
        SaveFileKind kind;
        const char *piece;
    };
    // SetUp saves only to slot 2, so slot17 shows that an entry without a saved game is checked as
    // well.
    const Case cases[] = {
        {SaveFileKind::USER, "slot02"},   {SaveFileKind::USER, "slot17"},   {SaveFileKind::USER, "teams"},
        {SaveFileKind::USER, "settings"}, {SaveFileKind::USER, "changes1"}, {SaveFileKind::USER, "changes2"},
        {SaveFileKind::USER, "changes4"}, {SaveFileKind::USER, "changes8"}, {SaveFileKind::GAME, "copy"},
        {SaveFileKind::GAME, "database"}, {SaveFileKind::GAME, "data"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.piece);
        // Each case starts from a fresh copy. Damage left from an earlier case would put a second
        // name in the list.
        SaveBytes file = c.kind == SaveFileKind::USER ? user_ : game_;
        ASSERT_TRUE(SAVETOOL_flipPiece(c.kind, file, c.piece));
        // Comparing the whole list proves two things at once: the damaged piece is named, and no
        // sound piece is named with it.
        EXPECT_EQ(SAVETOOL_verify(c.kind, file), Names{c.piece});
    }
}

TEST_F(Savetool, CorruptRefusesWhatDoesNotFit)
{
    SaveBytes file = user_;
    EXPECT_FALSE(SAVETOOL_flipPiece(SaveFileKind::USER, file, "nothing"));
    // Offsets count from 0, so the file's size is the first offset outside it. Cutting to that
    // same size would remove nothing, and that is refused too.
    EXPECT_FALSE(SAVETOOL_flipAt(file, (int64_t)file.size()));
    EXPECT_FALSE(SAVETOOL_cut(file, (int64_t)file.size()));
    EXPECT_EQ(file, user_) << "a refused corruption leaves the copy whole";
}

TEST_F(Savetool, CutFilesNameTheSizeAndThePiecesTheyLose)
{
    SaveBytes file = user_;
    // The first 8500 bytes still hold the whole teams piece but not the whole settings piece,
    // which is what the two searches below rely on.
    ASSERT_TRUE(SAVETOOL_cut(file, 8500));
    Names bad = SAVETOOL_verify(SaveFileKind::USER, file);
    EXPECT_EQ(bad.front(), "size");
    EXPECT_NE(std::find(bad.begin(), bad.end(), "settings"), bad.end());
    EXPECT_EQ(std::find(bad.begin(), bad.end(), "teams"), bad.end());
    SaveBytes game = game_;
    ASSERT_TRUE(SAVETOOL_cut(game, SAVE_TOURN_SIZE));
    // Here the length is the only complaint: the part that is left passes its own checks, unlike
    // the user file above.
    EXPECT_EQ(SAVETOOL_verify(SaveFileKind::GAME, game), Names{"size"});
}

TEST_F(Savetool, DumpShowsEachPiece)
{
    std::string user = SAVETOOL_dump(SaveFileKind::USER, user_);
    // The fragments are looked for anywhere in the text, so neither their order nor the numbers
    // after them are fixed by this test.
    for (const char *text : {"slot 02: tagged state 1", "slot 03: empty", "teams: crc", "settings: crc", "changes 8: crc",
                             "table 4: "})
        EXPECT_NE(user.find(text), std::string::npos) << text << "\n" << user.substr(0, 2000);
    std::string game = SAVETOOL_dump(SaveFileKind::GAME, game_);
    for (const char *text : {"save block: cup type 32", "database part:", "entry copy of slot 2:"})
        EXPECT_NE(game.find(text), std::string::npos) << text << "\n" << game;
}

// Frames whose tick counts the captures from 1.
int32_t g_captures;

// Stands in for the match as the source of frames. The count goes up before it is stored, so the
// third capture writes tick 3 and 3 << 12 = 12288 at REPLAY_BALL, which makes each frame differ
// from the last.
void countedFrames(uint8_t *snapshot)
{
    g_captures++;
    MEM_putle(snapshot + REPLAY_BALL, (uint32_t)g_captures << 12, 4);
    MEM_putle(snapshot + REPLAY_TICK, (uint32_t)g_captures, 4);
}

// Records made-up frames through the replay module and saves them with HILITE_save, so the
// highlight checks read a file the game code wrote.
class SavetoolHighlight : public InstallTest {
protected:
    void SetUp() override
    {
        InstallTest::SetUp();
        installed();
        FERES_setPath(FERES_USERPATH, "user\\");
        EVENT_reset();
        // The counter is a global and keeps its value between tests; the expected first and last
        // ticks hold only if it starts from 0.
        g_captures = 0;
        REPLAY_setCaptureSource(countedFrames);
        REPLAY_create(REPLAY_MATCHBYTES);
    }
    void TearDown() override
    {
        REPLAY_destroy();
        REPLAY_setCaptureSource(nullptr);
        InstallTest::TearDown();
    }
    // Saves what was recorded as slot 5 with the header a saver fills.
    SaveBytes saved()
    {
        // The buffer starts as zeros, which also ends the title: its characters take two bytes
        // each, so "Goal" fills 8 bytes and the next pair stays 0.
        uint8_t header[48] = {};
        const char *title = "Goal";
        for (int i = 0; title[i]; i++)
            MEM_putle(header + SAVE_HILITE_NAME + 2 * i, (uint32_t)title[i], 2);
        MEM_putle(header + SAVE_HILITE_MODE, 3, 4);
        MEM_putle(header + SAVE_HILITE_LEAGUES, 13, 2);
        MEM_putle(header + SAVE_HILITE_LEAGUES + 2, 14, 2);
        MEM_putle(header + SAVE_HILITE_TEAMS, 7, 2);
        MEM_putle(header + SAVE_HILITE_TEAMS + 2, 9, 2);
        MEM_putle(header + HILITE_TAG, HILITE_TITLETAG, 4);
        char name[512];
        HILITE_makeFileName(name, 5);
        EXPECT_EQ(1, HILITE_save(header, name));
        std::ifstream in(folder.file("home") + "/hilite05.sav", std::ios::binary);
        // A file that cannot be opened reads as no bytes at all, with no failure reported here.
        return SaveBytes(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(SavetoolHighlight, ASoundFileShowsItsHeaderRecordsAndTicks)
{
    for (int i = 0; i < 40; i++)
        REPLAY_record();
    // The newest frame follows a pause: a cut, its tick kept negated.
    REPLAY_pauseRecording(1);
    REPLAY_pauseRecording(0);
    REPLAY_record();
    const SaveBytes file = saved();
    ASSERT_EQ((size_t)HILITE_fileSize(), file.size());
    std::string text;
    EXPECT_EQ(1, SAVETOOL_highlight(file, &text));
    // 41 frames were captured but 40 records are listed and the first tick is 2, so the oldest
    // frame is not among them. The last tick prints as 41 although it is stored negated; the sign
    // shows as "(cut)".
    for (const char *line : {"header: name \"Goal\" game mode 3 leagues 13/14 teams 7/9 tag 5a414e54\n",
                             "records: 40\n", "ticks: first 2 last 41 (cut)\n", "sound\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(0, REPLAY_isPlaying()) << "the look at the first tick leaves no playback running";
}

TEST_F(SavetoolHighlight, ADamagedFileIsNamedBadAndShowsNoRecords)
{
    for (int i = 0; i < 20; i++)
        REPLAY_record();
    const SaveBytes good = saved();
    struct Case {
        const char *what;
        // A plain function pointer takes only lambdas without captures. That is why reseal is
        // static: the lambdas can then use it without capturing it.
        void (*damage)(SaveBytes &);
        int32_t verdict;
        const char *message;
    };
    // The crc is made good again after a change inside the block, so only
    // the block's own check can refuse it.
    static const auto reseal = [](SaveBytes &b) {
        // The sum covers the body alone and is kept to 16 bits, then stored in four bytes with the
        // upper two zero.
        MEM_putle(b.data() + HILITE_CRC, CRC_calc16(b.data() + HILITE_BODY, HILITE_bodySize()) & 0xFFFF, 4);
    };
    // A wrong tag gives -1 and the other faults give -2. The empty file is called short and not
    // untagged, so the length is judged before the tag.
    const Case cases[] = {
        {"body byte", [](SaveBytes &b) { SAVETOOL_flipAt(b, HILITE_BODY + 3000); }, -2,
         "bad: the crc does not match the body\n"},
        {"scene byte", [](SaveBytes &b) { SAVETOOL_flipAt(b, HILITE_BODY + REPLAY_MATCHBYTES + 17); }, -2,
         "bad: the crc does not match the body\n"},
        {"one byte short", [](SaveBytes &b) { SAVETOOL_cut(b, (int64_t)b.size() - 1); }, -2,
         "bad: short file, 397352 of 397353 bytes\n"},
        {"cut inside the header", [](SaveBytes &b) { SAVETOOL_cut(b, 20); }, -2, "bad: short file, 20 of 397353 bytes\n"},
        {"empty", [](SaveBytes &b) { b.clear(); }, -2, "bad: short file, 0 of 397353 bytes\n"},
        {"tag", [](SaveBytes &b) { SAVETOOL_flipAt(b, HILITE_TAG + 1); }, -1, "bad: not a highlight file (no ZANT tag)\n"},
        {"count past the index",
         [](SaveBytes &b) {
             // The record count is the first four bytes of the body.
             MEM_putle(b.data() + HILITE_BODY, 1690, 4);
             reseal(b);
         },
         -2, "bad: the block's record count or record lengths do not fit its area\n"},
        {"record length past the area",
         [](SaveBytes &b) {
             b[HILITE_BODY + REPLAY_BLOCKHEAD] = 0x07;
             reseal(b);
         },
         -2, "bad: the block's record count or record lengths do not fit its area\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SaveBytes bad = good;
        c.damage(bad);
        std::string text;
        EXPECT_EQ(c.verdict, SAVETOOL_highlight(bad, &text));
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        EXPECT_EQ(text.find("records:"), std::string::npos) << text;
        // The bare word is searched for, so a message for a bad file must not contain "sound" in
        // any sense.
        EXPECT_EQ(text.find("sound"), std::string::npos) << text;
        EXPECT_EQ(0, REPLAY_isPlaying());
    }
}

} // namespace
