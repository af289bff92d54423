// The screen change's message orders, the stack's bounds, the registry and
// the focus a screen gets back.
#include "game/fe/core/screen.h"

#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/res/feres.h"
#include "tests/game/fe/core/fe_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fetest::FrontEnd;
using Trace = std::vector<std::string>;

// The group for screens whose layouts the tests store under a bare name such as "pagea.lbi".
constexpr uint32_t NO_FOLDER = 25;

// Every test starts with only the background open. Trace lines begin with S and a screen's name or
// O and an object's id, followed by the message number.
class ScreenStack : public FrontEnd {
protected:
    void SetUp() override
    {
        FrontEnd::SetUp();
        start();
        for (const char *name : {"pagea", "pagec", "popb", "popd"})
            SCREEN_register(name, fetest::traceScreen, NO_FOLDER);
        // The default focus is BBBB and not the first object, so a test can tell a default focus
        // from a remembered AAAA.
        layout("pagea.lbi", {lbi::id("BBBB")}, {object("AAAA"), object("BBBB", 20)});
        layout("pagec.lbi", {lbi::id("EEEE")}, {object("EEEE")});
        layout("popb.lbi", {lbi::id("CCCC")}, {object("CCCC")});
    }
    // Requests one change and lets one update carry it out. Mode 0 opens a page, 1 a popup, and a
    // null name goes back. The first take() drops older lines, so the result holds this change
    // alone.
    static Trace perform(const char *name, int32_t mode)
    {
        take();
        FE_gotoScreen(name, mode);
        FE_update();
        return take();
    }
};

TEST_F(ScreenStack, AGoAPopupAndABackSendTheirMessagesInOrder)
{
    // Message 9, the tick, shows in the trace only with this switched on.
    fetest::traceTicks() = true;
    EXPECT_EQ(perform("pagea", 0), (Trace{"S pagea 41", "S pagea 28", "O AAAA 259", "O BBBB 259", "S pagea 2",
                                          "O BBBB 268", "S pagea 29", "S pagea 9 0"}));
    // The page below a popup keeps ticking; nothing tells it a popup opened.
    EXPECT_EQ(perform("popb", 1), (Trace{"S popb 41", "S popb 28", "O CCCC 259", "S popb 2", "O CCCC 268",
                                         "S popb 29", "O BBBB 269", "S popb 9 0", "S pagea 9 0"}));
    // A back reveals the page without its 2 and gives it back its focus.
    EXPECT_EQ(perform(nullptr, 0), (Trace{"S popb 4", "O CCCC 260", "S popb 1", "O CCCC 257", "S popb 42",
                                          "O BBBB 268", "S pagea 29", "S pagea 9 0"}));
    take();
    FE_update();
    // An update without a screen change ticks with 3, where those that opened or closed a screen
    // ticked with 0.
    EXPECT_EQ(take(), (Trace{"S pagea 9 3"}));
}

TEST_F(ScreenStack, AGoFromAPopupClosesEveryPageAboveTheBackground)
{
    perform("pagea", 0);
    perform("popb", 1);
    // The three are the background, pagea and popb.
    ASSERT_EQ(SCREEN_depth(), 3);
    Trace t = perform("pagec", 0);
    // The closings come first, from the top of the stack down. Ten lines cover all of popb's and
    // the start of pagea's; the rest of the trace is not compared.
    Trace closes(t.begin(), t.begin() + 10);
    EXPECT_EQ(closes, (Trace{"S popb 4", "O CCCC 260", "S popb 1", "O CCCC 257", "S popb 42", "S pagea 4",
                             "O AAAA 260", "O BBBB 260", "S pagea 1", "O AAAA 257"}));
    EXPECT_EQ(SCREEN_depth(), 2);
    EXPECT_STREQ(SCREEN_at(0)->name, "backgnd");
    EXPECT_STREQ(SCREEN_at(1)->name, "pagec");
    char previous[16];
    FE_getPreviousScreen(previous);
    // The previous screen is the page that was left, not the popup that lay on top of it.
    EXPECT_STREQ(previous, "pagea");
}

TEST_F(ScreenStack, ASixthScreenIsRefusedAndItsLayoutRequestReleased)
{
    // Four popups over the background fill the stack to its limit of five, and the same screen may
    // be opened more than once.
    for (int i = 0; i < 4; i++)
        perform("popb", 1);
    ASSERT_EQ(SCREEN_depth(), 5);
    int32_t requests = FERES_requestCount();
    Trace t = perform("popb", 1);
    EXPECT_EQ(SCREEN_depth(), 5);
    // An equal count shows that the refused screen holds on to no layout request.
    EXPECT_EQ(FERES_requestCount(), requests);
    // 41 is the first message an opening screen gets, so its absence shows that the refused one
    // was never started.
    for (const std::string &line : t)
        EXPECT_EQ(line.find(" 41"), std::string::npos) << line;
}

TEST_F(ScreenStack, BacksReleaseOneLayoutRequestPerClosedScreen)
{
    int32_t before = FERES_requestCount();
    perform("pagea", 0);
    perform("popb", 1);
    EXPECT_EQ(FERES_requestCount(), before + 2);
    // What the shell does on leaving: pop while a screen with objects is on top.
    int32_t closed = 0;
    // The loop stops at the background, for which SCREEN_top gives null, so two screens are closed
    // and the background stays.
    while (SCREEN_top()) {
        SCREEN_pop();
        FERES_closePackages();
        closed++;
    }
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(FERES_requestCount(), before);
}

TEST_F(ScreenStack, RegistrationsAreBoundedAndTheLastRowOfANameWins)
{
    EXPECT_EQ(SCREEN_groupFolder("pagea"), std::string(""));
    SCREEN_register("pagea", fetest::traceScreen, 26);
    EXPECT_STREQ(SCREEN_groupFolder("pagea"), "options");
    EXPECT_EQ(SCREEN_groupFolder("nosuch"), nullptr);
    // Repeating one name still uses up a row each time, otherwise this loop would never reach the
    // limit. The assert ends it if a row is refused too early.
    while (SCREEN_registrationCount() < SCREEN_MAXREGISTRATIONS)
        ASSERT_EQ(SCREEN_register("filler", fetest::traceScreen, 1), 1);
    EXPECT_EQ(SCREEN_register("onetoomany", fetest::traceScreen, 1), 0);
    EXPECT_EQ(SCREEN_registrationCount(), SCREEN_MAXREGISTRATIONS);
    EXPECT_EQ(SCREEN_groupFolder("onetoomany"), nullptr);
}

TEST_F(ScreenStack, NamesAreCutToTheirRecords)
{
    // A requested name is cut to 15 letters, the length registered here, while the screen's own
    // record keeps only 9.
    SCREEN_register("abcdefghijklmno", fetest::traceScreen, NO_FOLDER);
    FE_gotoScreen("abcdefghijklmnopqrstuvwxyz", 0);
    FE_update();
    EXPECT_STREQ(FE_currentScreenName(), "abcdefghijklmno");
    EXPECT_STREQ(SCREEN_at(SCREEN_depth() - 1)->name, "abcdefghi");
}

TEST_F(ScreenStack, AScreenWithoutLayoutOpensEmpty)
{
    Trace t = perform("nolayout", 0);
    EXPECT_EQ(SCREEN_depth(), 2);
    EXPECT_EQ(SCREEN_top(), nullptr);
    EXPECT_STREQ(SCREEN_at(1)->name, "nolayout");
    // SCREEN_topNonPopup finds the page even without objects, unlike SCREEN_top.
    EXPECT_EQ(SCREEN_topNonPopup(), SCREEN_at(1));
}

TEST_F(ScreenStack, ABackFocusesTheRememberedObjectUnlessItIsDisabled)
{
    // Both cases put the focus on AAAA before the popup opens. If AAAA is disabled by the time of
    // the back, the focus falls to the default, BBBB.
    struct Case {
        bool disable;
        const char *focus;
    } cases[] = {{false, "AAAA"}, {true, "BBBB"}};
    for (const Case &c : cases) {
        perform("pagea", 0);
        // The pointer stays usable after the popup opens, because pagea remains on the stack with
        // its objects.
        FrontEndObject *a = FEOBJ_findChild(SCREEN_top(), lbi::id("AAAA"));
        FEOBJ_send(a, OMSG_FOCUS, 0, 0);
        perform("popb", 1);
        if (c.disable)
            a->flags |= FEOBJ_DISABLED;
        perform(nullptr, 0);
        ASSERT_NE(SCREEN_focusedObject(), nullptr);
        EXPECT_EQ(fetest::idText(SCREEN_focusedObject()->id), c.focus) << c.disable;
    }
}

TEST_F(ScreenStack, FocusIsRememberedByNameExceptUnderAPopupAndOnOptions)
{
    for (const char *name : {"tmform", "options"}) {
        SCREEN_register(name, fetest::traceScreen, NO_FOLDER);
        // Here the default is AAAA, so BBBB after the return can only come from the memory.
        layout(std::string(name) + ".lbi", {lbi::id("AAAA")}, {object("AAAA"), object("BBBB", 20)});
    }
    struct Case {
        const char *screen;
        bool popupFocus; // the focus is moved while a popup is on top
        bool forgetTeam; // the team screens' memory is cleared in between
        const char *focus;
    } cases[] = {{"tmform", false, false, "BBBB"},
                 {"options", false, false, "AAAA"},
                 {"tmform", true, false, "AAAA"},
                 {"tmform", false, true, "AAAA"}};
    for (const Case &c : cases) {
        // Without this the first case's remembered BBBB would still be there for the later tmform
        // cases, which expect AAAA.
        SCREEN_forgetAllFocus();
        perform(c.screen, 0);
        // The object has to be looked up before the popup opens, since SCREEN_top would then give
        // popb.
        FrontEndObject *b = FEOBJ_findChild(SCREEN_top(), lbi::id("BBBB"));
        if (c.popupFocus) {
            perform("popb", 1);
            FEOBJ_send(b, OMSG_FOCUS, 0, 0);
        } else {
            FEOBJ_send(b, OMSG_FOCUS, 0, 0);
        }
        // Going to another page closes the screen, so the next visit builds it anew and has only
        // the remembered name to go by.
        perform("pagec", 0);
        if (c.forgetTeam)
            SCREEN_forgetTeamFocus();
        perform(c.screen, 0);
        EXPECT_EQ(fetest::idText(SCREEN_focusedObject()->id), c.focus) << c.screen << " " << c.popupFocus;
    }
}

TEST_F(ScreenStack, TextEntryHoldsTheFocus)
{
    perform("pagea", 0);
    // This is BBBB by default, so either attempt to focus AAAA below would show if it got through.
    FrontEndObject *focused = SCREEN_focusedObject();
    FrontEndObject *a = FEOBJ_findChild(SCREEN_top(), lbi::id("AAAA"));
    FE_beginTextEntry();
    // Both ways to move the focus are tried, through the screen's message and through the object's
    // own, and neither may work during text entry.
    SCREEN_send(nullptr, SMSG_SETFOCUS, (intptr_t)a, 0);
    FEOBJ_send(a, OMSG_FOCUS, 0, 0);
    EXPECT_EQ(SCREEN_focusedObject(), focused);
    FE_endTextEntry();
}

} // namespace

namespace {

// The pause menus: no background page and no chat box; a go request closes
// every open screen.
class InMatchStack : public fetest::FrontEnd {
protected:
    void SetUp() override
    {
        FrontEnd::SetUp();
        start(1);
        for (const char *name : {"pmone", "pmtwo"})
            SCREEN_register(name, fetest::traceScreen, 25);
    }
};

TEST_F(InMatchStack, AGoClosesEveryScreenAndNoBackgroundOpens)
{
    EXPECT_EQ(SCREEN_depth(), 0);
    EXPECT_EQ(SCREEN_chatBox(), nullptr);
    EXPECT_NE(FEOBJ_findChild(SCREEN_overlay(), lbi::id("SOND")), nullptr);
    FE_gotoScreen("pmone", 0);
    FE_update();
    FE_gotoScreen("pmtwo", 1);
    FE_update();
    // With no background underneath, the page and its popup make two, where the same steps in the
    // other fixture give three.
    ASSERT_EQ(SCREEN_depth(), 2);
    FE_gotoScreen("pmone", 0);
    FE_update();
    // The go closes the old pmone as well as the popup, so the new pmone is alone at index 0.
    ASSERT_EQ(SCREEN_depth(), 1);
    EXPECT_STREQ(SCREEN_at(0)->name, "pmone");
}

} // namespace
