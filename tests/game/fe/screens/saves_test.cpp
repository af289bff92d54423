// The save and load screens over the save system in a folder of their own:
// every slot listed, the overwrite question, refused slots, the report after
// 100 ticks, the list read again after a save, a failed save that keeps
// every slot, input swallowed while busy, and a loaded game's next screen.
#include "game/fe/screens/saves.h"
#include "game/fe/screens/saves/browser.h"

#include "engine/file/filesys.h"
#include "engine/timer/timer.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_rounds.h"
#include "engine/util/crc.h"
#include "game/data/db/msetup.h"
#include "game/data/save/savelayout.h"
#include "game/present/hilite.h"
#include "game/app/install.h"
#include "game/match/replay.h"
#include "platform/registry/registry.h"
#include "game/present/replay.h"
#include "tests/game/present/replay/moving_frames.h"
#include "game/fe/core/fe.h"
#include "game/fe/res/feres.h"
#include "game/fe/core/screen.h"
#include "game/fe/core/widget.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/comm/fenet.h"
#include "game/fe/screens/tmgmt/tmgmt_internal.h"
#include "game/match/settings.h"
#include "platform/fs/filehandle.h"
#include "tests/game/fe/screens/screen_world.h"
#include "tests/game/data/tourn_world.h"
#include "tests/game/fe/kinds/kinds_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using fetest::FrontEnd;

// Drives the save, load and highlight screens from a choice in their list to the box, file or next
// screen that results. The main fixture puts a small database, a running cup and the save system
// over a temporary folder, and its helpers simulate ticks and frames until the browser rests or a
// box asks. A typical test opens a screen, chooses a slot, waits for the box, answers it and lets
// the browser settle before it looks at files and item states. Two derived fixtures add highlight
// files and a recorded replay. The flag here is shared between the write hook and the tests.
int g_failWrites = 0;
// Returns 0, which fails the transfer, just for a write while the flag is set. Reads still pass
// then: write = 1 with the flag at 1 gives 0, write = 0 gives 1.
int failingWrite(int32_t, int write, uint32_t, uint32_t)
{
    return !write || !g_failWrites;
}

class SaveScreens : public FrontEnd {
protected:
    void SetUp() override
    {
        FrontEnd::SetUp();
        // A saved game and the user file are loaded whole beside the cup.
        ASSERT_TRUE(folder.ok());
        // The user folder must point into the temporary folder before the file system starts, so
        // that saves land under home, where gameFile() looks for them.
        setenv("ZANT_USER_DIR", folder.file("home").c_str(), 1);
        ASSERT_EQ(FILESYS_init(0, 0, 0), 1);
        // The flag is a global and outlives a test, so one that stopped early with writes failing
        // must not affect the next.
        g_failWrites = 0;
        filesettransferhook(failingWrite);
        std::string error;
        ASSERT_TRUE(world.attach(tournSmallWorld({{13, tournIds(1, 20)}}), &error)) << error;
        SAVE_init();
        SAVE_initFrontEnd();
        start();
        FE_registerScreens();
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        SETTINGS_setLanguage(SETTINGS_get(), 99); // the images are in memory
        startCup();
    }
    // The cup and the front end go before the systems they rest on, and the database lets go of
    // its images while the world member still owns their bytes. Clearing the hook keeps this
    // test's failure switch out of later file work.
    void TearDown() override
    {
        if (FETM_hasCup())
            FETM_purgeCup();
        FE_shutdown();
        SAVE_shutdown();
        kvdbReleaseAll();
        filesettransferhook(nullptr);
        FILESYS_shutdown();
        unsetenv("ZANT_USER_DIR");
        FrontEnd::TearDown();
    }
    // Starts a cup of ten teams, ids 1 to 10, with team 10 as the one user team, so that a save
    // has a tournament to store. The seeds follow 7 * i + 3, giving 3, 10, 17 and so on, and do
    // not vary between runs.
    static void startCup()
    {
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
        setup.name[0] = u'Z';
        for (int32_t i = 0; i < TOURN_SEEDS; ++i)
            setup.seeds[i] = (uint32_t)(7 * i + 3);
        FETM_startCup(FETM_getCup(), &setup);
    }
    // Puts a list box layout in memory, goes to the screen and returns once its browser rests. The
    // first letter picks the folder: "save" becomes savegame/save.lbi, while "load" becomes
    // loadgame/load.lbi. The layout has to exist before FE_gotoScreen() asks for the screen.
    void open(const char *screen)
    {
        kindtest::Fields f(3120);
        f.text(2306, "w40{%s}w200{%s}w200{%s}");
        for (auto [at, v] : {std::pair{2836, 120}, {2838, 1}, {2840, 30}, {2842, 20}, {2844, 440}, {2846, 1},
                             {2848, 4}})
            f.u8((size_t)at, (uint8_t)v);
        f.u8(2837, 0);
        lbi::Object list = object("TXT1");
        list.kind = KIND_LISTBOX;
        list.kindBytes = f.bytes;
        layout(std::string(screen[0] == 's' ? "savegame/" : "loadgame/") + screen + ".lbi", {},
               {list, object("ARR1"), object("ARL1"), object("IBAC")});
        FE_gotoScreen(screen, 0);
        FE_update();
        FE_update();
        ASSERT_STREQ(FE_currentScreenName(), screen);
        rest();
    }
    // Frames (and ticks) until the browser rests.
    static void rest(int most = 400)
    {
        for (int k = 0; k < most; k++) {
            SaveBrowserState *s = SAVEBR_state();
            // Resting means step 18 with no rescan pending and no box open. A null state counts as
            // still busy. When the rounds run out the loop just ends, so the caller's own checks
            // have to notice a browser that never settled.
            if (s && s->step == 18 && !s->rescan && !(s->flags & SAVEBR_BOXOPEN))
                return;
            TIMER_simulatetick();
            FE_update();
        }
    }
    // Looks under the top screen that is not a popup, so the list is found even while a message
    // box lies over it.
    static FrontEndObject *list() { return FEOBJ_findChild(SCREEN_topNonPopup(), lbi::id("TXT1")); }
    static uint8_t itemState(int32_t item) { return (uint8_t)FEOBJ_send(list(), LIST_GETSTATE, item, 0); }
    // Selects the row first and then reports the activation to the screen, since the message
    // carries the list but not the slot number.
    static void choose(int32_t slot)
    {
        FEOBJ_send(list(), LIST_SELECT, 0, slot);
        SCREEN_send(SCREEN_topNonPopup(), SMSG_ACTIVATED, (intptr_t)list(), 0x40000);
    }
    // The box's answer reaches its owner and the box closes.
    static void answer(intptr_t value)
    {
        // The reply tag is read from the box at this moment, so a box must be up when answer() is
        // called. The tag tells the owner which question the value belongs to.
        SCREEN_send(SCREEN_topNonPopup(), SMSG_ANSWER, MSGBOX_state()->replyTag, value);
        // Stops at the first screen that is not a popup, or when the stack is empty.
        while (SCREEN_top() && SCREEN_top()->popup)
            SCREEN_pop();
    }
    // Ticks until a box asks; the number of ticks it took.
    static int untilBox(int most = 400)
    {
        for (int k = 0; k < most; k++) {
            // The flag is checked before the tick, so a box that is already open gives 0 and k
            // equals the ticks really spent. Running out of rounds gives -1, which also fails a
            // check for a minimum time.
            if (SAVEBR_state()->flags & SAVEBR_BOXOPEN)
                return k;
            TIMER_simulatetick();
            FE_update();
        }
        return -1;
    }
    // Reads the file a slot is saved to: slot 2 is home/game0002.01. The tests take an empty
    // result to mean that nothing was saved there.
    Bytes gameFile(int32_t slot) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "home/game%04d.01", (int)slot);
        return folder.read(name);
    }
    TempFolder folder;
    // Owns the bytes the attached database reads, so it has to live until TearDown() has released
    // the tables.
    ScreenWorld world;
};

TEST_F(SaveScreens, ASaveIsReportedAfterAHundredTicksAndTheListShowsIt)
{
    open("save");
    ASSERT_EQ(FEOBJ_send(list(), LIST_COUNT, 0, 0), SAVE_SLOTS);
    EXPECT_EQ(itemState(2) & SAVEBR_INUSE, 0);
    choose(2);
    int ticks = untilBox();
    EXPECT_GE(ticks, 100);
    EXPECT_EQ(MSGBOX_state()->replyTag, 11u);
    // The file is already written while the report is still waiting for its answer.
    EXPECT_FALSE(gameFile(2).empty());
    answer(1);
    rest();
    EXPECT_NE(itemState(2) & SAVEBR_INUSE, 0) << "the list was read again";
}

TEST_F(SaveScreens, ASlotInUseIsSavedOverOnlyAfterYes)
{
    open("save");
    choose(4);
    untilBox();
    answer(1);
    rest();
    Bytes first = gameFile(4);
    TournamentRecord *cup = FETM_getCup();
    // Moves the cup on so that a second save has different contents. Without this step the file
    // could match the first one even after a yes.
    TOURN_advance(cup);
    choose(4);
    untilBox();
    // Tag 3 marks the overwrite question, while tag 11 marks the report of a finished save.
    EXPECT_EQ(MSGBOX_state()->replyTag, 3u);
    EXPECT_EQ(MSGBOX_state()->kind, 8);
    answer(0);
    rest();
    EXPECT_EQ(gameFile(4), first) << "no";
    choose(4);
    untilBox();
    answer(1);
    // Waits for a second box: the yes starts the save, and its report comes up under tag 11.
    untilBox();
    EXPECT_EQ(MSGBOX_state()->replyTag, 11u);
    EXPECT_NE(gameFile(4), first) << "yes";
}

TEST_F(SaveScreens, AFailedSaveIsReportedAndEverySlotStaysAsItWas)
{
    open("save");
    choose(1);
    untilBox();
    answer(1);
    rest();
    Bytes before = gameFile(1);
    Bytes user = folder.read("home/ZANT01");
    // Writes start to fail only after slot 1 has been saved and both files copied, so the copies
    // are a good state to compare with. The flag stays up until the browser rests again, which
    // covers writes made after the box is answered.
    g_failWrites = 1;
    choose(7);
    untilBox();
    EXPECT_EQ(MSGBOX_state()->replyTag, 0u) << "text 1068's box";
    answer(1);
    rest();
    g_failWrites = 0;
    EXPECT_EQ(gameFile(1), before);
    EXPECT_TRUE(gameFile(7).empty());
    EXPECT_EQ(folder.read("home/ZANT01"), user);
    EXPECT_EQ(itemState(7) & SAVEBR_INUSE, 0);
}

TEST_F(SaveScreens, TheLoadListRefusesEmptySlotsWithSoundSix)
{
    open("save");
    choose(5);
    untilBox();
    answer(1);
    rest();
    FE_gotoScreen("load", 0);
    FE_update();
    FE_update();
    open("load");
    EXPECT_EQ(itemState(5) & SAVEBR_REFUSED, 0);
    for (int32_t slot : {0, 6, 29}) {
        EXPECT_NE(itemState(slot) & SAVEBR_REFUSED, 0) << slot;
        // Drops sounds requested earlier, so that the comparison sees just the one this choice
        // makes.
        WIDGET_clearRequests();
        choose(slot);
        EXPECT_EQ(sounds(), std::vector<int32_t>{6}) << slot;
        // No tick has run since the choice, so step 18 here means that the refusal started no work
        // at all.
        EXPECT_EQ(SAVEBR_state()->step, 18u);
    }
}

TEST_F(SaveScreens, ADamagedSlotIsRefusedOnLoadAndLeftAsItWas)
{
    open("save");
    choose(5);
    untilBox();
    answer(1);
    rest();
    // The slot's directory entry no longer matches its checksum.
    Bytes user = folder.read("home/ZANT01");
    ASSERT_GT(user.size(), (size_t)SAVE_DIRECTORY_SIZE);
    // Changes one byte inside the entry of slot 5. An XOR with a value other than zero is certain
    // to alter the byte, and the stored checksum is left alone, so the two disagree.
    user[5 * SAVE_ENTRY_SIZE + SAVE_ENTRY_HOME] ^= 0x5A;
    folder.write("home/ZANT01", user);
    open("load");
    EXPECT_NE(itemState(5) & SAVEBR_REFUSED, 0);
    uint8_t texts[SAVE_HEADER_SIZE];
    // An empty slot is refused as well, so the flag alone would not prove the cause. The header
    // call names the checksum as the reason.
    EXPECT_EQ(SAVE_getSlotHeader(5, texts), SAVE_BADCRC) << "the list read the damaged entry";
    WIDGET_clearRequests();
    choose(5);
    EXPECT_EQ(sounds(), std::vector<int32_t>{6});
    EXPECT_EQ(SAVEBR_state()->step, 18u) << "nothing is loaded";
    EXPECT_EQ(folder.read("home/ZANT01"), user) << "the damaged entry is left as it was";
}

TEST_F(SaveScreens, InputWhileBusyIsSwallowedWithItsSound)
{
    open("save");
    choose(3);
    // No tick has run since choose(), so the browser is still in the middle of the save when the
    // input arrives.
    ASSERT_NE(SAVEBR_state()->step, 18u);
    // A sound is put in the queue by hand, so that -1 afterwards shows the busy screen removed it.
    WIDGET_playSound(4, 0);
    SCREEN_send(SCREEN_top(), SMSG_RELEASE, 0, 0x40000);
    EXPECT_EQ(WIDGET_pendingSound(), -1);
    EXPECT_STREQ(FE_currentScreenName(), "save") << "not gone back";
}

TEST_F(SaveScreens, ALoadedGameOpensTheScreenOfItsMode)
{
    open("save");
    choose(0);
    untilBox();
    answer(1);
    rest();
    open("load");
    choose(0);
    // Leaves as soon as the screen changes. The limit of 400 rounds turns a load that never
    // finishes into a failed comparison instead of a hang.
    for (int k = 0; k < 400 && std::string(FE_currentScreenName()) == "load"; k++) {
        TIMER_simulatetick();
        FE_update();
    }
    EXPECT_STREQ(FE_currentScreenName(), "fteam") << "a game of mode 0";
}

} // namespace

namespace {

// Reuses the folder, cup and list helpers of the save screens for the highlight list, which has
// its own layout and needs no wait for the browser to rest before it is used.
class Highlights : public SaveScreens {
protected:
    void openHighlights()
    {
        kindtest::Fields f(3120);
        f.text(2306, "w40{%s}w200{%s}w10{%s}");
        for (auto [at, v] : {std::pair{2836, 80}, {2838, 1}, {2840, 30}, {2842, 20}, {2844, 250}, {2846, 1},
                             {2848, 4}})
            f.u8((size_t)at, (uint8_t)v);
        lbi::Object list = object("TXT1");
        list.kind = KIND_LISTBOX;
        list.kindBytes = f.bytes;
        layout("highlite/highlite.lbi", {}, {list, object("FRWD"), object("IBAC")});
        FE_gotoScreen("highlite", 0);
        FE_update();
        FE_update();
        ASSERT_STREQ(FE_currentScreenName(), "highlite");
    }
};

TEST_F(Highlights, TheListShowsEachTitleCutAndAnUnplayableHighlightIsReported)
{
    FERES_setPath(2, "user\\");
    // A highlight file whose header holds but whose recording is empty.
    Bytes file((size_t)HILITE_fileSize(), 0);
    // Each character takes two bytes, low byte first, so the 18 letters fill bytes 0 to 35 and the
    // ids start right behind them at 36.
    for (int i = 0; i < 18; i++)
        file[2 * i] = (uint8_t)('A' + i); // a title of 18 characters, unterminated past 16
    const uint16_t ids[4] = {13, 13, 3, 7};
    for (int i = 0; i < 4; i++)
        file[36 + 2 * i] = (uint8_t)ids[i];
    // Stores a value low byte first: 0x12345678 becomes 78 56 34 12.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++)
            file[at + i] = (uint8_t)(v >> (8 * i));
    };
    put32(HILITE_TAG, HILITE_TITLETAG);
    // The checksum covers HILITE_bodySize() bytes from HILITE_BODY, so a later change to that
    // range would make the header fail. Just its low 16 bits are kept.
    put32(HILITE_CRC, CRC_calc16(file.data() + HILITE_BODY, HILITE_bodySize()) & 0xFFFF);
    std::filesystem::create_directories(folder.file("home"));
    folder.write("home/hilite04.sav", file);
    // Known values that differ from the file's 3 and 7, so a highlight that was wrongly set up
    // would show in the last check.
    MSETUP_setAltTeam(0, 1);
    MSETUP_setAltTeam(1, 2);
    SAVESCR_setHighlightPlayback(0);
    openHighlights();
    EXPECT_EQ(FEOBJ_send(list(), LIST_COUNT, 0, 0), SAVE_SLOTS);
    EXPECT_NE(itemState(3) & SAVEBR_REFUSED, 0);
    EXPECT_EQ(itemState(4) & SAVEBR_REFUSED, 0);
    const char16_t *row = nullptr;
    FEOBJ_send(list(), LIST_ITEMTEXT, (intptr_t)&row, 4);
    ASSERT_NE(row, nullptr);
    // The row holds its column strings one after another, each ended by a zero, so the title
    // begins one past the end of the first.
    const char16_t *title = row + std::u16string(row).size() + 1;
    EXPECT_EQ(std::u16string(title), u"ABCDEFGHIJKLMNOP") << "the title to its 16 characters";
    choose(3);
    FE_update();
    EXPECT_STREQ(FE_currentScreenName(), "highlite");
    choose(4);
    FE_update();
    EXPECT_EQ(MSGBOX_state()->replyTag, 4u) << "text 1059's box";
    EXPECT_STREQ(FE_currentScreenName(), "highlite");
    EXPECT_EQ(SAVESCR_isHighlightPlayback(), 0);
    EXPECT_EQ(MSETUP_getAltTeam(0), 1) << "nothing set up";
}

} // namespace

namespace {

// Adds what a real playback needs: an install folder found through the registry values, and a
// replay recorder fed with made-up frames.
class RecordedHighlight : public Highlights {
protected:
    void SetUp() override
    {
        Highlights::SetUp();
        // The playback reads the file through the install layer's user folder.
        std::filesystem::create_directories(folder.file("install/data/cmn/fe"));
        ASSERT_TRUE(REGFILE_set("Language", "english"));
        ASSERT_TRUE(REGFILE_set("Install Dir", folder.file("install").c_str()));
        // Runs after the folder and both registry values exist, because it works out the install
        // location from them.
        INSTALL_locate();
        replaytest::capturedFrames() = 0;
        REPLAY_setCaptureSource(replaytest::movingFrames);
        REPLAY_create(REPLAY_MATCHBYTES);
    }
    void TearDown() override
    {
        REPLAY_destroy();
        REPLAY_setCaptureSource(nullptr);
        // The test leaves a loaded recording behind in the match's global state, and it must not
        // reach a later test.
        MATCH_setHighlightBuffer(nullptr);
        INSTALL_shutdown();
        Highlights::TearDown();
    }
};

TEST_F(RecordedHighlight, AChosenHighlightSetsUpItsTeamsAndLoadsItsPlayback)
{
    FERES_setPath(2, "user\\");
    std::filesystem::create_directories(folder.file("home"));
    // Gives the recorder 40 frames, so that the saved file has a recording to play, unlike the
    // zeroed one in the test above.
    for (int i = 0; i < 40; i++)
        REPLAY_record();
    uint8_t header[48] = {};
    const char16_t title[] = u"Late winner";
    for (int i = 0; title[i]; i++)
        header[2 * i] = (uint8_t)title[i];
    // The first two ids are the leagues and the last two the teams, as the checks at the end show.
    // Each is below 256, so writing the low byte is enough in the zeroed header.
    const uint16_t ids[4] = {13, 14, 3, 7};
    for (int i = 0; i < 4; i++)
        header[36 + 2 * i] = (uint8_t)ids[i];
    REPLAY_wr32(header + HILITE_TAG, (int32_t)HILITE_TITLETAG);
    char name[512];
    // The number given here is also the row in the list, so the file for 6 is the one choose(6)
    // plays.
    HILITE_makeFileName(name, 6);
    ASSERT_EQ(HILITE_save(header, name), 1);
    SAVESCR_setHighlightPlayback(0);
    SETTINGS_setGameMode(SETTINGS_get(), 0);
    openHighlights();
    ASSERT_EQ(itemState(6) & SAVEBR_REFUSED, 0);
    choose(6);
    FE_update();
    EXPECT_STREQ(FE_currentScreenName(), "fload");
    EXPECT_EQ(SAVESCR_isHighlightPlayback(), 1);
    EXPECT_EQ(MSETUP_getAltLeague(0), 13);
    EXPECT_EQ(MSETUP_getAltLeague(1), 14);
    EXPECT_EQ(MSETUP_getAltTeam(0), 3);
    EXPECT_EQ(MSETUP_getAltTeam(1), 7);
    EXPECT_NE(MATCH_getHighlightBuffer(), nullptr) << "the recording is loaded for the playback";
}

// Leaving a network match for "matchsel" puts the team-management screens
// back on the database's teams.
TEST_F(SaveScreens, LeavingANetworkMatchEndsTheTeamManagementsMatchEdit)
{
    // Set by hand, so that the zero afterwards can come only from the leave call.
    TMGMT_context()->inMatch = 1;
    FENET_leaveToMatchSelect();
    EXPECT_EQ(TMGMT_context()->inMatch, 0u);
}

} // namespace
