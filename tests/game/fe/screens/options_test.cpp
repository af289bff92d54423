// The options screen over a layout of real value lists, sliders and the
// code-word box: the arrows' limits, the in-match page skip, practice mode,
// the language list, code words, RSET and SAVE, the ways out and the
// lock-step of a scripted network session.
#include "game/fe/screens/options.h"

#include "game/comm/netloop.h"
#include "tests/support/netpeer.h"
#include "game/data/save/save.h"
#include "game/data/save/savelayout.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/msgflow.h"
#include "game/fe/screens/screenkit.h"
#include "game/match/settings.h"
#include "tests/game/fe/kinds/kinds_fixture.h"
#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/pack_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using fetest::FrontEnd;

// Indexed by position and then direction, 0 for back and 1 for forward. Position 0 is the page
// selector, 1 to 9 are the rows of a page. The numbering isn't regular: in the last pair the
// forward arrow has the higher number, so an id can't be computed from its position.
constexpr const char *ARROWS[10][2] = {{"AR20", "AR19"}, {"AR02", "AR01"}, {"AR04", "AR03"}, {"AR06", "AR05"},
                                       {"AR08", "AR07"}, {"AR10", "AR09"}, {"AR12", "AR11"}, {"AR14", "AR13"},
                                       {"AR16", "AR15"}, {"AR17", "AR18"}};
// Shares its index with ARROWS: the arrows at position p step the list at position p.
constexpr const char *LISTS[10] = {"TYP1", "SEL1", "SEL2", "SEL3", "SEL4", "SEL5", "SEL6", "SEL7", "SEL8", "SEL9"};

// The audio hook is a plain function and can't reach the fixture, so the levels it hears are kept
// here. SetUp empties the list for each test.
std::vector<int32_t> g_audio;
void audioHook(int32_t category, int32_t level)
{
    // Levels of other categories are dropped, so that the last entry is the last music level.
    if (category == 1)
        g_audio.push_back(level);
}

class Options : public FrontEnd {
protected:
    // A network session or queued control value left from earlier would change how the screen
    // behaves, so both are cleared here as well as in TearDown.
    void SetUp() override
    {
        FrontEnd::SetUp();
        NETPEER_stop();
        NETLOOP_clearControls();
        g_audio.clear();
    }
    // The save calls, the audio hook and the defaults' language are set outside the front end
    // object, so each is undone here before the base class takes the front end down.
    void TearDown() override
    {
        MSGFLOW_setSaveCalls(nullptr);
        FE_setAudioHook(nullptr);
        NETPEER_stop();
        NETLOOP_clearControls();
        SETTINGS_setDefaultsLanguage(0);
        FrontEnd::TearDown();
    }
    static lbi::Object list(const char *id)
    {
        kindtest::Fields f(3120);
        f.text(2306, "w100{%s}");
        // Same offsets as the list box in the picker fixture: 32 characters per item, one item per
        // row, 12 rows, rows 100 wide. Each value is written as a single byte, so one above 255
        // would be cut by the cast.
        for (auto [at, v] : {std::pair{2836, 32}, {2838, 1}, {2840, 12}, {2842, 20}, {2844, 100}, {2846, 1}, {2848, 1}})
            f.u8((size_t)at, (uint8_t)v);
        lbi::Object o = object(id);
        o.kind = KIND_LISTBOX;
        o.kindBytes = f.bytes;
        return o;
    }
    // The largest value is part of the layout bytes. The screen's own limit is separate, which the
    // clamping test shows by raising the slider's maximum afterwards.
    static lbi::Object slider(const char *id, int32_t most)
    {
        kindtest::Fields f(344);
        f.u32(336, (uint32_t)most);
        f.f32(328, 100);
        lbi::Object o = object(id);
        o.kind = 9;
        o.kindBytes = f.bytes;
        return o;
    }
    static lbi::Object editBox()
    {
        kindtest::Fields f(412);
        f.u8(384, 32);
        lbi::Object o = object("EDIT");
        o.kind = 14;
        o.kindBytes = f.bytes;
        return o;
    }
    // The options screen entered over the layout (in a match with inmatch).
    void open(int32_t mode = 0, int32_t inmatch = 0)
    {
        start(inmatch);
        FE_registerScreens();
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        // Comes after the defaults, which would otherwise overwrite the mode.
        SETTINGS_setGameMode(SETTINGS_get(), mode);
        std::vector<lbi::Object> objects;
        for (int p = 0; p < 10; p++) {
            objects.push_back(list(LISTS[p]));
            objects.push_back(object(ARROWS[p][0]));
            objects.push_back(object(ARROWS[p][1]));
        }
        for (const char *id : {"OP01", "OP02", "OP03", "OP04", "STD1", "TITL", "RSET", "SAVE", "EXIT", "IBAC"})
            objects.push_back(object(id));
        objects.push_back(slider("THUM", 10));
        objects.push_back(slider("THU2", 10));
        objects.push_back(editBox());
        layout("options/options.lbi", {}, objects);
        // The plain layout built above is packed into the archive, and the front end is then
        // started a second time to read it from there. The settings are not written again, so the
        // mode passed in relies on the record outliving FE_shutdown.
        if (inmatch) {
            // Inside a match the layouts come packed from the pause archive.
            BigMember member{"options.lbp", {}};
            const std::vector<uint8_t> &plain = fetest::files()["options/options.lbi"];
            PACKW_pack(plain.data(), plain.size(), &member.data);
            std::vector<uint8_t> archive;
            std::string error;
            BIGW_write(2, {member}, &archive, &error);
            fetest::files()["pause.big"] = archive;
            FE_shutdown();
            start(inmatch);
            // The archive has to be stored under its name before it is opened, and opened before
            // the screen is entered and asks for its layout.
            FERES_openPauseArchive();
            FE_registerScreens();
        }
        enter();
    }
    // Also used on its own after commitBack, to come back with a new copy of the active record
    // without resetting that record to the defaults.
    static void enter()
    {
        FE_gotoScreen("options", 0);
        FE_update();
        FE_update();
        ASSERT_STREQ(FE_currentScreenName(), "options");
    }
    // Back commits; the screen is left.
    static void commitBack()
    {
        // This is not the same way out as activating IBAC, which asks under reply tag 2 when the
        // copy was changed.
        SCREEN_send(SCREEN_top(), SMSG_BACK, 0, 0);
        FE_update();
    }
    static FrontEndObject *find(const char *id) { return FEOBJ_findChild(SCREEN_top(), lbi::id(id)); }
    // Passes the value as the second argument and 0 as the first. Messages that carry a pointer in
    // the first argument need FEOBJ_send directly.
    static int32_t send(const char *id, int32_t message, intptr_t b = 0) { return FEOBJ_send(find(id), message, 0, b); }
    static void activate(const char *id, intptr_t value = 0x40000)
    {
        SCREEN_send(SCREEN_top(), SMSG_ACTIVATED, (intptr_t)find(id), value);
    }
    // What the layout's arrows do: step the value list, then report.
    static void arrow(int32_t position, int32_t direction)
    {
        const char *l = LISTS[position];
        int32_t count = send(l, LIST_COUNT);
        int32_t v = send(l, LIST_CLAMPSELECTION) + (direction ? 1 : -1);
        send(l, LIST_SELECT, count ? (v + count) % count : 0);
        activate(ARROWS[position][direction]);
    }
    static int32_t page() { return send("TYP1", LIST_CLAMPSELECTION); }
    // The page is selected first and the forward arrow reported after it, so the screen finds the
    // selector already on page n and builds that page.
    static void toPage(int32_t n)
    {
        send("TYP1", LIST_SELECT, n);
        activate("AR19");
    }
    static bool disabled(const char *id) { return (find(id)->flags & FEOBJ_DISABLED) != 0; }
    static bool hidden(const char *id) { return (find(id)->flags & FEOBJ_HIDDEN) != 0; }
    static SettingsRecord *active() { return SETTINGS_get(); }
    static void type(const char16_t *text)
    {
        // The null text comes first, so nothing of the previous word is left when the next one is
        // set.
        send("EDIT", 1601, 0);
        FEOBJ_send(find("EDIT"), 1601, (intptr_t)text, 0);
        activate("EDIT", 13);
    }
    // Sends the reply without needing a message box on screen. Tag 1 belongs to the reset question
    // and tag 2 to the discard question; a value of 1 agrees and 0 declines.
    static void answer(intptr_t tag, intptr_t value) { SCREEN_send(SCREEN_top(), SMSG_ANSWER, tag, value); }
};

TEST_F(Options, StrictnessAndDetailArrowsStopAtTheirEndsAndMoveTheSliders)
{
    open();
    toPage(2);
    // The slider runs from 0 to 10, so 14 presses go past the end from any starting value. The
    // same holds for the way back down.
    for (int k = 0; k < 14; k++)
        arrow(4, 1);
    activate("IBAC");
    EXPECT_EQ(MSGBOX_state()->replyTag, 2u) << "a changed copy asks before it is thrown away";
    // Declining keeps the screen and the changed copy, so the slider can still be read at its end.
    answer(2, 0);
    EXPECT_EQ(send("THUM", 1301), 10);
    for (int k = 0; k < 14; k++)
        arrow(4, 0);
    EXPECT_EQ(send("THUM", 1301), 0);
    toPage(5);
    std::vector<int32_t> shown;
    // Detail starts at 100, shown as 10. The first press gives 9, the tenth 0, and the eleventh
    // must stay at 0 instead of wrapping to the top.
    for (int k = 0; k < 11; k++) {
        arrow(1, 0);
        shown.push_back(send("THU2", 1301));
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0}));
    // One step up from 0 is slider value 1, which is stored as 10.
    arrow(1, 1);
    commitBack();
    EXPECT_EQ(SETTINGS_getDetailLevel(active()), 10) << "steps of ten";
    enter();
    toPage(5);
    // From 1, nine presses reach 10; the other three must change nothing.
    for (int k = 0; k < 12; k++)
        arrow(1, 1);
    commitBack();
    EXPECT_EQ(SETTINGS_getDetailLevel(active()), 100);
}

TEST_F(Options, ASliderOutsideItsRangeIsClampedToTheRowsChoices)
{
    open();
    toPage(2);
    FEOBJ_send(find("THUM"), 1303, 0, 40); // a layout's maximum past the row's choices
    // The slider now accepts 30 because its maximum was raised to 40. Sending the change report by
    // hand makes the screen read that value, and it has to cut it to 10 before the commit.
    send("THUM", 1300, 30);
    SCREEN_send(SCREEN_top(), SMSG_CHANGED, (intptr_t)find("THUM"), 0);
    commitBack();
    EXPECT_EQ(SETTINGS_getRefereeStrictness(active()), 10);
}

// The arrow helper only moves to the neighbouring list entry. Going from 5 to 2 and from 2 to 5
// therefore has to be the screen's correction.
TEST_F(Options, InAMatchTheSelectorRunsOverPagesTwoToFiveOnly)
{
    open(2, 1);
    ASSERT_EQ(page(), 2);
    std::vector<int32_t> forwards, backwards;
    for (int k = 0; k < 4; k++) {
        arrow(0, 1);
        forwards.push_back(page());
    }
    for (int k = 0; k < 4; k++) {
        arrow(0, 0);
        backwards.push_back(page());
    }
    EXPECT_EQ(forwards, (std::vector<int32_t>{3, 4, 5, 2}));
    EXPECT_EQ(backwards, (std::vector<int32_t>{5, 4, 3, 2}));
}

TEST_F(Options, PracticeDisablesTheRulesAndTurnsItsOptionsOffInBothRecords)
{
    // Game mode 4 is practice. The mode is in the record before the screen is entered, so the rows
    // are already disabled when page 2 is built.
    open(4);
    toPage(2);
    EXPECT_TRUE(disabled("SEL1") == false) << "the control type is no rule";
    for (const char *id : {"SEL3", "SEL4", "SEL5", "SEL6", "SEL7"})
        EXPECT_TRUE(disabled(id)) << id;
    toPage(3);
    commitBack();
    // The getters are read from the active record after the commit. They sit in one braced list,
    // so a getter added here needs the same signature as the others.
    for (auto get : {SETTINGS_getBookings, SETTINGS_getOffside, SETTINGS_getChoreoOption, SETTINGS_getHudFlagA})
        EXPECT_EQ(get(active()), 0);
}

TEST_F(Options, TheDefaultsLanguagesOfferedAloneGiveOneDisabledEntry)
{
    struct Case {
        uint32_t language;
        int32_t entries;
        bool off;
    } cases[] = {{2, 1, true}, {4, 1, true}, {9, 1, true}, {10, 1, true}, {11, 1, true},
                 {12, 1, true}, {0, 7, false}, {3, 7, false}, {8, 7, false}};
    for (const Case &c : cases) {
        // Must come before open, which fills the active record from the defaults and then builds
        // the language list.
        SETTINGS_setDefaultsLanguage(c.language);
        open();
        EXPECT_EQ(send("SEL2", LIST_COUNT), c.entries) << c.language;
        EXPECT_EQ(disabled("SEL2"), c.off) << c.language;
        FE_shutdown();
    }
}

TEST_F(Options, CodeWordsMatchInAnyCaseAndResetClearsThem)
{
    // A word has to match in full: one letter too many or a mere beginning is refused. The
    // repeated "northwind" shows that a second entry leaves the flag set and doesn't toggle it.
    // Sound 3 marks a match and sound 0 a refusal.
    struct Case {
        const char16_t *typed;
        int32_t flag; // -1 none
        int32_t sound;
    } cases[] = {{u"parsnip", 0, 3}, {u"WinterLy", 1, 3}, {u"NORTHWIND", 5, 3}, {u"northwind", 5, 3},
                 {u"PARSNIPS", -1, 0}, {u"PARS", -1, 0}, {u"", -1, 0}};
    open();
    for (const Case &c : cases) {
        // Drops the sounds of earlier words, so that the comparison below sees exactly one request
        // for this word.
        WIDGET_clearRequests();
        type(c.typed);
        EXPECT_EQ(sounds(), std::vector<int32_t>{c.sound}) << c.flag;
    }
    // The flags are set in the screen's copy and reach the active record only with this commit.
    commitBack();
    for (int32_t i = 0; i < 6; i++)
        EXPECT_EQ(SETTINGS_getCodeFlag(active(), i), i == 0 || i == 1 || i == 5 ? 1 : 0) << i;
    enter();
    // Agrees to the reset question directly, without pressing RSET. The cleared flags are in the
    // copy until the commit that follows.
    answer(1, 1);
    commitBack();
    for (int32_t i = 0; i < 6; i++)
        EXPECT_EQ(SETTINGS_getCodeFlag(active(), i), 0) << i;
}

// The save the SAVE button starts runs in the prompt flow; here it finds no
// file and succeeds at once, without a disk.
int32_t savedAtOnce(int32_t)
{
    return 1;
}
int32_t savedResult()
{
    return 1;
}
int32_t nothingPending()
{
    return 0;
}
int32_t noFile(int32_t, const char *)
{
    return 0;
}
// This and nothingStored are not in the table of save calls. The test puts them into the prompt
// flow's own state once SAVE has started a job.
int32_t savedJob()
{
    return 0;
}
uint8_t *nothingStored(int32_t)
{
    return nullptr;
}
// The flow is given the table's address, so the table has to outlive the test that sets it. The
// entries follow the member order of MsgflowSaveCalls.
constexpr MsgflowSaveCalls SAVED_AT_ONCE = {savedAtOnce, savedResult, nothingPending, noFile};

TEST_F(Options, ResetAndSaveFollowTheDefaultsAndTheActiveRecord)
{
    MSGFLOW_setSaveCalls(&SAVED_AT_ONCE);
    open();
    EXPECT_TRUE(disabled("RSET")) << "the defaults";
    arrow(1, 1); // half length
    FE_update(); // the change goes out as a control value
    FE_update(); // and comes back: RSET and SAVE are updated
    EXPECT_FALSE(disabled("RSET"));
    EXPECT_FALSE(disabled("SAVE"));
    activate("SAVE");
    // The job and its check are replaced together and only if the flow has a job, so that nothing
    // is started which SAVE didn't ask for.
    if (MSGFLOW_state()->job) {
        MSGFLOW_state()->job = savedJob;
        MSGFLOW_state()->check = nothingStored;
    }
    EXPECT_EQ(SETTINGS_getHalfLength(active()), 2) << "SAVE commits first";
    // The reset brings the copy back to the defaults, which disables RSET. The active record still
    // holds half length 2 from the commit, so copy and record now differ.
    answer(1, 1);
    EXPECT_TRUE(disabled("RSET"));
    FE_update();
    FE_update();
    // The copy equals the active record no more; and once SAVE was enabled
    // by a difference it stays so until a match commits.
    EXPECT_FALSE(disabled("SAVE"));
}

TEST_F(Options, AVolumeIsHeardAtOnceAndDiscardingPutsItBack)
{
    open();
    // Installed after the screen is open, so only levels sent from here on are recorded.
    FE_setAudioHook(audioHook);
    int32_t before = SETTINGS_getMusicVolume(active());
    toPage(4);
    arrow(1, 1);
    ASSERT_FALSE(g_audio.empty());
    // The row counts in steps of one and the hook gets ten times that: from a volume of 5 the
    // arrow gives 60, and discarding gives 50 again.
    EXPECT_EQ(g_audio.back(), (before + 1) * 10);
    activate("IBAC");
    ASSERT_EQ(MSGBOX_state()->replyTag, 2u);
    answer(2, 1);
    EXPECT_EQ(g_audio.back(), before * 10);
    EXPECT_EQ(SETTINGS_getMusicVolume(active()), before);
}

TEST_F(Options, BackCommitsWithoutAskingAndLeavingStoresTheSettings)
{
    // The settings area has to exist before its address is taken below, and SAVE_shutdown comes
    // last because the stored bytes are read through that address.
    SAVE_init();
    open();
    const uint8_t *stored = SAVE_getSettingsArea() + SAVE_SETTINGS_AT;
    arrow(1, 1);
    commitBack();
    EXPECT_EQ(SCREEN_anyPopupOpen(), 0) << "no question";
    EXPECT_EQ(SETTINGS_getHalfLength(active()), 2);
    SettingsRecord record;
    // The getters work on a SettingsRecord, so the raw bytes are copied into one before they are
    // read.
    std::memcpy(record.bytes, stored, SETTINGS_SIZE);
    EXPECT_EQ(SETTINGS_getHalfLength(&record), 2) << "in the user file's settings area";
    EXPECT_EQ(SETTINGS_getTag(&record), SETTINGS_TITLE_WORD);
    SAVE_shutdown();
}

TEST_F(Options, TheStadiumPictureShowsForTheFiveStadiumsOnly)
{
    open();
    toPage(1);
    EXPECT_TRUE(hidden("STD1")) << "after the page is built";
    // The picture changes only when the row reports, hence the activation after each selection.
    // Stadiums 0 to 4 show it; 5 is the choice without one.
    for (int32_t stadium : {0, 1, 2, 3, 4, 5}) {
        send("SEL1", LIST_SELECT, stadium);
        activate("AR01");
        EXPECT_EQ(hidden("STD1"), stadium == 5) << stadium;
    }
}

TEST_F(Options, InASessionTheHostsComparisonDecidesAndEveryChangeUpdatesOnce)
{
    // The session has to run before the screen opens, since entering already sends the first
    // comparisons.
    NETPEER_start(1, 1);
    open();
    int32_t entered = NETPEER_sentCount();
    EXPECT_EQ(entered, 2) << "entering compares twice: RSET and SAVE";
    EXPECT_TRUE(disabled("RSET"));
    EXPECT_TRUE(disabled("SAVE"));
    arrow(1, 1);
    // Three updates are more than the exchange needs, so a second round of comparisons for the
    // same change would show in the count.
    for (int k = 0; k < 3; k++)
        FE_update();
    // This machine's control value, then the update of two comparisons.
    EXPECT_EQ(NETPEER_sentCount() - entered, 3);
    // The change came from the other side, so this machine sends no control value of its own, just
    // the two comparisons: 3 + 2 = 5.
    NETLOOP_queueControl(0x80000); // the other machine changed something
    for (int k = 0; k < 3; k++)
        FE_update();
    EXPECT_EQ(NETPEER_sentCount() - entered, 5);
    toPage(3);
    EXPECT_FALSE(disabled("SEL1")) << "the host drives the menus";
    // Changes the active record behind the screen's copy. The copy still has language 0, the reset
    // leaves that alone, and the commit writes it over the 3.
    SETTINGS_setLanguage(active(), 3);
    answer(1, 1);
    commitBack();
    EXPECT_EQ(SETTINGS_getLanguage(active()), 0) << "the copy's language, taken on entry";
}

TEST_F(Options, OnAMachineThatDoesNotDriveTheMenusItsOwnRowsAreDisabled)
{
    NETPEER_start(0, 1);
    open();
    // Leaves the screen so that language 5 can be set while no copy exists. Entering again takes
    // it into the copy, and that is the value the reset has to keep.
    commitBack();
    SETTINGS_setLanguage(active(), 5);
    enter();
    toPage(3);
    for (const char *id : {"SEL1", "SEL3", "SEL4", "SEL5"})
        EXPECT_TRUE(disabled(id)) << id;
    EXPECT_FALSE(disabled("SEL2")) << "the choreography row belongs to every machine";
    answer(1, 1);
    commitBack();
    EXPECT_EQ(SETTINGS_getLanguage(active()), 5) << "the reset keeps this machine's language";
}

} // namespace
