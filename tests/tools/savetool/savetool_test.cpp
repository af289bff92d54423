// savetool's checks against files the save system wrote: a sound file
// verifies, and each piece damaged by savetool corrupt is the one piece
// verify names.
#include "tools/savetool/savecheck.h"

#include "game/data/fetm/fetm.h"
#include "game/data/save/save.h"
#include "game/data/save/savelayout.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_rounds.h"
#include "game/match/settings.h"
#include "tests/game/data/kvdb_edits.h"
#include "tests/game/data/save_fixture.h"
#include "tests/game/data/tourn_world.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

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
        for (int32_t i = 0; i < 10; ++i)
            setup.cupTeams[i] = (uint16_t)(i + 1);
        setup.userTeams[0] = 10;
        setup.userTeamTotal = 10;
        setup.userGroups = 1;
        setup.userMeetings = 2;
        FETM_startCup(FETM_getCup(), &setup);
        TOURN_advance(FETM_getCup());
        SAVE_writeSettings();
        SAVE_writeTeamHeader();
        for (auto writer : {SAVE_writeDbChanges1, SAVE_writeDbChanges2, SAVE_writeDbChanges4, SAVE_writeDbChanges8})
            writer();
        ASSERT_EQ(SAVE_saveGame(0, 2), 1);
        user_ = userFile();
        game_ = folder.read("home/game0002.01");
    }

    void TearDown() override
    {
        FETM_purgeCup();
        SaveTest::TearDown();
    }

    SaveBytes user_, game_;
};

TEST_F(Savetool, SoundFilesVerify)
{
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
    const Case cases[] = {
        {SaveFileKind::USER, "slot02"},   {SaveFileKind::USER, "slot17"},   {SaveFileKind::USER, "teams"},
        {SaveFileKind::USER, "settings"}, {SaveFileKind::USER, "changes1"}, {SaveFileKind::USER, "changes2"},
        {SaveFileKind::USER, "changes4"}, {SaveFileKind::USER, "changes8"}, {SaveFileKind::GAME, "copy"},
        {SaveFileKind::GAME, "database"}, {SaveFileKind::GAME, "data"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.piece);
        SaveBytes file = c.kind == SaveFileKind::USER ? user_ : game_;
        ASSERT_TRUE(SAVETOOL_flipPiece(c.kind, file, c.piece));
        EXPECT_EQ(SAVETOOL_verify(c.kind, file), Names{c.piece});
    }
}

TEST_F(Savetool, CorruptRefusesWhatDoesNotFit)
{
    SaveBytes file = user_;
    EXPECT_FALSE(SAVETOOL_flipPiece(SaveFileKind::USER, file, "nothing"));
    EXPECT_FALSE(SAVETOOL_flipAt(file, (int64_t)file.size()));
    EXPECT_FALSE(SAVETOOL_cut(file, (int64_t)file.size()));
    EXPECT_EQ(file, user_) << "a refused corruption leaves the copy whole";
}

TEST_F(Savetool, CutFilesNameTheSizeAndThePiecesTheyLose)
{
    SaveBytes file = user_;
    ASSERT_TRUE(SAVETOOL_cut(file, 8500));
    Names bad = SAVETOOL_verify(SaveFileKind::USER, file);
    EXPECT_EQ(bad.front(), "size");
    EXPECT_NE(std::find(bad.begin(), bad.end(), "settings"), bad.end());
    EXPECT_EQ(std::find(bad.begin(), bad.end(), "teams"), bad.end());
    SaveBytes game = game_;
    ASSERT_TRUE(SAVETOOL_cut(game, SAVE_TOURN_SIZE));
    EXPECT_EQ(SAVETOOL_verify(SaveFileKind::GAME, game), Names{"size"});
}

TEST_F(Savetool, DumpShowsEachPiece)
{
    std::string user = SAVETOOL_dump(SaveFileKind::USER, user_);
    for (const char *text : {"slot 02: tagged state 1", "slot 03: empty", "teams: crc", "settings: crc", "changes 8: crc",
                             "table 4: "})
        EXPECT_NE(user.find(text), std::string::npos) << text << "\n" << user.substr(0, 2000);
    std::string game = SAVETOOL_dump(SaveFileKind::GAME, game_);
    for (const char *text : {"save block: cup type 32", "database part:", "entry copy of slot 2:"})
        EXPECT_NE(game.find(text), std::string::npos) << text << "\n" << game;
}

} // namespace
