// The default object handler, the layouts' action rows and the redraw
// notices between overlapping objects.
#include "game/fe/core/feobj.h"

#include "game/fe/core/screen.h"
#include "tests/game/fe/core/fe_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fetest::FrontEnd;
using Trace = std::vector<std::string>;

// Each test opens a "page" built from its own objects, sends messages to them directly and
// compares the trace of what the objects and the screen received.
class Objects : public FrontEnd {
protected:
    void SetUp() override
    {
        FrontEnd::SetUp();
        start();
        SCREEN_register("page", fetest::traceScreen, 25);
    }
    // Going to a screen only queues a request, and the update performs it. The trace and the
    // sounds of the opening are then dropped. A test may call this again with other objects under
    // the same name.
    void open(const std::vector<lbi::Object> &objects, uint32_t focus = 0)
    {
        layout("page.lbi", {focus}, objects);
        FE_gotoScreen("page", 0);
        FE_update();
        take();
        WIDGET_clearRequests();
    }
    static FrontEndObject *find(const char *id) { return FEOBJ_findChild(SCREEN_top(), lbi::id(id)); }
};

TEST_F(Objects, APressRunsTheActionsOfEachHalfOfItsWord)
{
    lbi::Object a = object("AAAA");
    // All three rows wait for message 264 and send 18 to the screen, but on different words. The
    // word 0x20041 is taken as 0x20000 and 0x41, which run the first two rows. That makes two
    // messages, and the row for the whole word adds no third.
    a.actions = {lbi::Action{-1, -1, 264, 0x20000, 0, 18, 0, 1}, lbi::Action{-1, -1, 264, 0x41, 0, 18, 0, 2},
                 lbi::Action{-1, -1, 264, 0x20041, 0, 18, 0, 3}};
    open({a});
    struct Case {
        uint32_t word;
        bool pressed;
        Trace trace;
    } cases[] = {
        {0x20000, true, {"O AAAA 264", "S page 18"}},
        {0x20041, false, {"O AAAA 264", "S page 18", "S page 18"}},
        {0x41, false, {"O AAAA 264", "S page 18"}},
    };
    for (const Case &c : cases) {
        FrontEndObject *o = find("AAAA");
        // Clears the mark of the case before, so the pressed answer below comes from this send
        // alone.
        o->flags &= ~FEOBJ_PRESSED;
        take();
        FEOBJ_send(o, OMSG_PRESS, 0, c.word);
        EXPECT_EQ(take(), c.trace) << std::hex << c.word;
        EXPECT_EQ(FEOBJ_isPressed(o), c.pressed ? 1 : 0) << std::hex << c.word;
    }
}

// AAAA's row sends the focus to BBBB, which is disabled. BBBB has a row for the same word, and
// that row hands the focus on to CCCC. AAAA hears that it lost the focus (269) only after CCCC has
// got it.
TEST_F(Objects, AReleaseThatFocusesADisabledObjectPassesTheFocusOn)
{
    lbi::Object a = object("AAAA");
    a.actions = {lbi::Action{-1, -1, 265, 0x4000000, lbi::id("BBBB"), 268, 0, 0}};
    lbi::Object b = object("BBBB", 20);
    b.flags |= FEOBJ_DISABLED;
    b.state = 1;
    b.actions = {lbi::Action{-1, -1, 265, 0x4000000, lbi::id("CCCC"), 268, 0, 0}};
    lbi::Object c = object("CCCC", 40);
    open({a, b, c}, lbi::id("AAAA"));
    uint32_t word = 0x4000000;
    // The word goes along both by address and by value, and it has to be the one in BBBB's row for
    // the chain to reach CCCC.
    FEOBJ_send(find("AAAA"), OMSG_RELEASE, (intptr_t)&word, word);
    Trace t = take();
    EXPECT_EQ(t, (Trace{"O AAAA 265", "O BBBB 268", "O CCCC 268", "S page 29", "O AAAA 269"}));
    // Being passed over also resets the state, which the layout had set to 1.
    EXPECT_EQ(find("BBBB")->state, 0);
    EXPECT_EQ(fetest::idText(SCREEN_focusedObject()->id), "CCCC");
}

TEST_F(Objects, AnActionWithoutTargetStillPlaysItsSound)
{
    lbi::Object a = object("AAAA");
    // No object is called "NONE", so message 272 reaches nobody. The 6 is the row's sound, which
    // is requested all the same and is remembered in the object.
    a.actions = {lbi::Action{-1, 6, 279, 0, lbi::id("NONE"), 272, 0, 0}};
    open({a});
    FEOBJ_send(find("AAAA"), OMSG_TOGGLE, 0, 0);
    EXPECT_EQ(sounds(), std::vector<int32_t>{6});
    EXPECT_EQ(find("AAAA")->sound, 6);
}

TEST_F(Objects, ActionsFilterOnStateAndTargetTheOverlayToo)
{
    // The first number of a row is the state it needs, and -1 accepts any state. The toggle takes
    // the state from 0 to 1 before the rows are tried, so of the first two only the one for state
    // 1 runs and the screen gets a single 18.
    lbi::Object a = object("AAAA");
    a.actions = {lbi::Action{1, -1, 279, 0, 0, 18, 0, 1}, lbi::Action{0, -1, 279, 0, 0, 18, 0, 0},
                 lbi::Action{-1, -1, 279, 0, lbi::id("SCHT"), 273, 0, 0}};
    open({a});
    FrontEndObject *o = find("AAAA");
    FEOBJ_send(o, OMSG_TOGGLE, 0, 0);
    EXPECT_EQ(o->state, 1);
    EXPECT_EQ(take(), (Trace{"O AAAA 279", "S page 18"}));
    // SCHT is no object of this page. The row still finds it on the overlay and hides it.
    EXPECT_EQ(FEOBJ_isHidden(FEOBJ_findChild(SCREEN_overlay(), lbi::id("SCHT"))), 1);
}

// The focus stays with AAAA, yet the refused object does not keep its state of 1.
TEST_F(Objects, FocusingAHiddenObjectLeavesTheFocusAndResetsItsState)
{
    lbi::Object b = object("BBBB", 20);
    b.flags |= FEOBJ_HIDDEN;
    b.state = 1;
    open({object("AAAA"), b}, lbi::id("AAAA"));
    FEOBJ_send(find("BBBB"), OMSG_FOCUS, 0, 0);
    EXPECT_EQ(fetest::idText(SCREEN_focusedObject()->id), "AAAA");
    EXPECT_EQ(find("BBBB")->state, 0);
    EXPECT_EQ(FEOBJ_hasFocus(find("BBBB")), 0);
}

// Null counts as dirty but as neither focused nor disabled. The two calls without an expectation
// only have to return. Number texts are filled up with zeros to four characters, so 12 gives
// "0012".
TEST_F(Objects, NullObjectsAnswerAsTheirQueriesSay)
{
    EXPECT_EQ(FEOBJ_send(nullptr, OMSG_FOCUS, 0, 0), 0);
    EXPECT_EQ(FEOBJ_isDirty(nullptr), 1);
    EXPECT_EQ(FEOBJ_hasFocus(nullptr), 0);
    EXPECT_EQ(FEOBJ_isDisabled(nullptr), 0);
    FEOBJ_toggleState(nullptr);
    FEOBJ_markDirty(nullptr);
    struct Case {
        int32_t n;
        const char *id;
    } cases[] = {{7, "0007"}, {12, "0012"}, {4321, "4321"}};
    for (const Case &c : cases)
        EXPECT_EQ(fetest::idText(FEOBJ_numberText(c.n)), c.id);
}

// Three objects that overlap one another: A under B under C.
class Overlaps : public Objects {
protected:
    void SetUp() override
    {
        Objects::SetUp();
        // Comes after the base SetUp because that is what starts the front end.
        SCREEN_setDrawBackground(0);
    }
    // Every object is made clean first and then BBBB alone is marked, so the draw has one reason
    // to happen. Only overlap and draw lines are kept, in their order; rfind with position 0 tests
    // for a prefix.
    Trace redraw()
    {
        for (FrontEndObject *o = SCREEN_top()->first; o; o = o->next)
            FEOBJ_clearDirty(o);
        take();
        FEOBJ_markDirty(find("BBBB"));
        SCREEN_draw(0);
        Trace t;
        for (const std::string &line : take()) {
            if (line.rfind("overlap ", 0) == 0 || line.rfind("draw ", 0) == 0)
                t.push_back(line);
        }
        return t;
    }
};

// The objects are 10 by 10, so BBBB at (5, 5) shares an area with both others. The one below is
// told before BBBB draws and the one above after it. With FEOBJ_NOOVERLAP on BBBB, neither hears
// anything.
TEST_F(Overlaps, APartialRedrawTellsTheObjectsBelowAndAboveUnlessAsked)
{
    struct Case {
        uint32_t flagsB;
        Trace trace;
    } cases[] = {
        {0, {"overlap AAAA", "draw BBBB", "overlap CCCC"}},
        {FEOBJ_NOOVERLAP, {"draw BBBB"}},
    };
    for (const Case &c : cases) {
        lbi::Object b = object("BBBB", 5, 5);
        b.flags |= c.flagsB;
        open({object("AAAA", 0, 0), b, object("CCCC", 10, 10)});
        EXPECT_EQ(redraw(), c.trace) << c.flagsB;
    }
}

TEST_F(Overlaps, ObjectsApartGetNoNotice)
{
    open({object("AAAA", 0, 0), object("BBBB", 100, 100), object("CCCC", 200, 0)});
    EXPECT_EQ(redraw(), (Trace{"draw BBBB"}));
}

// CCCC overlaps BBBB as well, but it lies above and gets no line here.
TEST_F(Overlaps, AChangedPictureTellsOnlyWhatLiesBelowIt)
{
    open({object("AAAA", 0, 0), object("BBBB", 5, 5), object("CCCC", 10, 10)});
    take();
    FEOBJ_notifyOverlaps(find("BBBB"));
    EXPECT_EQ(take(), (Trace{"overlap AAAA"}));
    // The old place at (0, 0) matters for a move: there CCCC covered AAAA, which it now meets only
    // at a corner.
    const float old[3] = {0, 0, 0};
    FEOBJ_notifyMoved(find("CCCC"), old);
    EXPECT_EQ(take(), (Trace{"overlap AAAA", "overlap BBBB"}));
}

} // namespace
