// The input dispatcher frame by frame on the front end's clock, the pointer's
// focus, and the navigation table's moves.
#include "game/fe/core/input.h"

#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "tests/game/fe/core/input_fixture.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

namespace {

using fetest::DeviceInput;
using fetest::InputEvent;
using fetest::pointerWord;
using Events = std::vector<InputEvent>;

// The bit that press and release events carry for the left button.
constexpr uint32_t LEFT = FE_POINTERLEFT;
// The tests assign this over an object's flags, so it has to bring the active bit along.
constexpr uint32_t AUTOREPEAT = FEOBJ_ACTIVE | FEOBJ_AUTOREPEAT;

// Events are compared with their frame numbers. Opening a page clears the events, and the first
// frame after that is number 0, so a number tells which call of at() or frame() in the test caused
// the event.
class InputDispatch : public fetest::InputFrontEnd {
protected:
    // A frame with the pointer at (x, y) and its buttons.
    static void at(int32_t x, int32_t y, bool left = false, bool right = false)
    {
        frame(DeviceInput{0, 0, pointerWord(x, y, left, right)});
    }
    // The frames from..to-1 with the left button held over (x, y).
    static void hold(int32_t x, int32_t y, int32_t frames)
    {
        for (int32_t i = 0; i < frames; i++)
            at(x, y, true);
    }
};

// Frame 0 moves the pointer onto the object, frames 1 to 3 hold the button and frame 4 lets it go.
// However long the hold, there is one press and one release.
TEST_F(InputDispatch, AClickSendsPressAtOnceAndReleaseWhenTheButtonComesUp)
{
    openPage({object("BUTN", 0, 0, 20, 20)});
    at(5, 5);
    hold(5, 5, 3);
    at(5, 5);
    at(5, 5);
    EXPECT_EQ(takeEvents(), (Events{{0, SMSG_POINTERMOVED, 0}, {1, SMSG_PRESS, LEFT}, {4, SMSG_RELEASE, LEFT}}));
    EXPECT_EQ(SCREEN_focusedObject()->id, lbi::id("BUTN"));
}

TEST_F(InputDispatch, MovingOffBeforeTheReleaseShowsTheObjectUnpressedAndTheReleaseDoesNotCount)
{
    openPage({object("BUTN", 0, 0, 20, 20)});
    at(5, 5);
    at(5, 5, true);
    // Drops the lines of the move and the press, so the counts below cover only what follows.
    take();
    at(50, 50, true);
    FrontEndObject *button = SCREEN_findObject(SCREEN_top(), lbi::id("BUTN"));
    // The object already looks unpressed while the button is still down.
    EXPECT_FALSE(FEOBJ_isPressed(button));
    at(50, 50);
    std::vector<std::string> t = take();
    // The object gets no release (265), so its release actions can't run. It loses the focus (269)
    // once, when the pointer leaves it, and not again when the button comes up.
    EXPECT_EQ(std::count(t.begin(), t.end(), "O BUTN 265"), 0);
    EXPECT_EQ(std::count(t.begin(), t.end(), "O BUTN 269"), 1);
    EXPECT_EQ(SCREEN_focusedObject(), nullptr);
}

TEST_F(InputDispatch, HoldingOnAnAutoRepeatObjectRepeatsOnTheFrameClock)
{
    lbi::Object arrow = object("ARRW", 0, 0, 20, 20);
    // Assigned rather than added, so these two are the object's only flags.
    arrow.flags = AUTOREPEAT;
    openPage({arrow});
    at(5, 5);
    takeEvents();
    // Frame 1 presses; the clock gains 3 a frame, the delay is 6.
    hold(5, 5, 24);
    at(5, 5);
    at(5, 5);
    // At 3 a frame, the 16 after the press are passed in the sixth frame: 1 + 6 = 7. The next wait
    // of 26 takes nine frames, up to 16. After each synthetic release come two frames for the
    // delay of 6 and one more, so 17 leads to 20 and 21 to 24. Synthetic releases carry 0 in place
    // of the button.
    Events expected = {
        {1, SMSG_PRESS, LEFT},
        // delay + 10 after the press
        {7, SMSG_RELEASE, LEFT},
        // 20 + delay after that, the first synthetic pair
        {16, SMSG_PRESS, LEFT},
        {17, SMSG_RELEASE, 0},
        // then a pair every delay and one frame after each release
        {20, SMSG_PRESS, LEFT},
        {21, SMSG_RELEASE, 0},
        {24, SMSG_PRESS, LEFT},
        {25, SMSG_RELEASE, 0},
    };
    EXPECT_EQ(takeEvents(), expected);
    EXPECT_EQ(FE_isRepeating(), 1);
    // The frame numbers above rest on this delay and have to be worked out again if it changes.
    EXPECT_EQ(FE_getRepeatDelay(), 6);
}

TEST_F(InputDispatch, ALeftPressWithTheRightButtonHeldStartsNothing)
{
    openPage({object("BUTN", 0, 0, 20, 20)});
    at(5, 5);
    // Removes the pointer's first move, so that an empty list can be expected below.
    takeEvents();
    // Both buttons go down in the same frame. There is no press, and so there is no release either
    // when they come up.
    at(5, 5, true, true);
    at(5, 5, true, true);
    at(5, 5);
    EXPECT_EQ(takeEvents(), Events{});
}

// The key is reported in two frames but pressed once. Its release still carries 0x41, although the
// frame that causes it reports no key.
TEST_F(InputDispatch, ATypedKeyPressesInItsFrameAndReleasesInTheFirstFrameWithoutIt)
{
    openPage({object("BUTN", 0, 0, 20, 20)});
    frame(DeviceInput{0, 0x41, 0});
    frame(DeviceInput{0, 0x41, 0});
    frame(DeviceInput{0, 0, 0});
    frame(DeviceInput{0, 0, 0});
    EXPECT_EQ(takeEvents(), (Events{{0, SMSG_PRESS, 0x41}, {2, SMSG_RELEASE, 0x41}}));
    EXPECT_EQ(FE_inputSource(), FE_SOURCE_KEY);
}

TEST_F(InputDispatch, ASpecialKeySuppressesTheRestOfItsFrame)
{
    openPage({object("BUTN", 0, 0, 20, 20)});
    // The keyboard reports a special key once it is let go.
    frame(DeviceInput{1, 0, 0});
    // A key and a move arrive in the frame in which the special key is let go.
    frame(DeviceInput{0, 0x41, pointerWord(7, 7)});
    frame(DeviceInput{0, 0, pointerWord(7, 7)});
    // The key and the move of frame 1 are lost; the pointer is still news in frame 2.
    EXPECT_EQ(takeEvents(), (Events{{1, SMSG_SPECIALKEY, 1}, {2, SMSG_POINTERMOVED, 0}}));
}

TEST_F(InputDispatch, ThePointerGivesTheFocusToTheLastObjectUnderIt)
{
    // This object is last in the list and covers the whole of BACK, but without the active flag
    // the pointer passes through it.
    lbi::Object off = object("OFFF", 0, 0, 40, 40);
    off.flags = 0;
    openPage({object("BACK", 0, 0, 40, 40), object("FRNT", 10, 10, 20, 20), off});
    struct Case {
        int32_t x, y;
        const char *focus;
    } cases[] = {
        {15, 15, "FRNT"}, {30, 30, "FRNT"}, // an edge counts as inside
        {35, 35, "BACK"}, {60, 60, nullptr},
    };
    // FRNT reaches from 10 to 30, so (30, 30) is still on it and (35, 35) is on BACK alone.
    // Leaving every object, at (60, 60), takes the focus away rather than keeping the last one.
    for (const Case &c : cases) {
        at(c.x, c.y);
        FrontEndObject *focused = SCREEN_focusedObject();
        // A case without a name expects no focus. In the other cases "none" stands in for a
        // missing object, so the check fails with a readable text instead of using a null pointer.
        if (c.focus)
            EXPECT_EQ(focused ? fetest::idText(focused->id) : "none", c.focus) << c.x << "," << c.y;
        else
            EXPECT_EQ(focused, nullptr) << c.x << "," << c.y;
    }
    EXPECT_EQ(FE_inputSource(), FE_SOURCE_POINTER);
}

// These tests call the table's move directly, without keys, on a menu whose items differ in place,
// flags, group and the directions they allow.
class Navigation : public fetest::InputFrontEnd {
protected:
    // Each item is 100 by 20, so its centre lies 50 to the right of x and 10 below y. The nav word
    // holds the directions that the item allows, together with its top or bottom mark.
    static lbi::Object item(const char *id, float x, float y, uint32_t nav, uint32_t flags = FEOBJ_ACTIVE,
                            uint32_t group = 0)
    {
        lbi::Object o = object(id, x, y, 100, 20);
        o.kind = 8;
        o.navWord = nav;
        o.flags = flags;
        o.navGroup = group;
        return o;
    }
    // Three columns at x 0, 200 and 400. The order of the list matters as much as the places,
    // since ties and wraps are settled by it. The disabled and hidden items stand between MIDL and
    // BOTT so that a move down has to pass them.
    void openMenu(const char *name)
    {
        const uint32_t UD = FE_UP | FE_DOWN;
        SCREEN_register(name, fetest::inputScreen, 25);
        layout(std::string(name) + ".lbi", {lbi::id("MIDL")},
               {
                   item("TOPP", 0, 0, UD | NAV_TOPITEM),
                   item("MIDL", 0, 40, UD | FE_RIGHT | FE_LEFT),
                   item("DISA", 0, 60, UD, FEOBJ_ACTIVE | FEOBJ_DISABLED),
                   item("HIDN", 0, 70, UD, FEOBJ_ACTIVE | FEOBJ_HIDDEN),
                   item("BOTT", 0, 80, UD | NAV_BOTTOMITEM),
                   item("RGHT", 200, 40, FE_LEFT | UD),
                   item("OTHR", 200, 20, FE_LEFT, FEOBJ_ACTIVE, 5),
                   item("BOT2", 200, 80, FE_UP | NAV_BOTTOMITEM),
                   item("ONLD", 400, 0, FE_DOWN | NAV_TOPITEM),
                   item("ONLU", 400, 80, FE_UP | NAV_BOTTOMITEM),
               });
        FE_gotoScreen(name, 0);
        frame();
    }
    // Puts the focus on the entry that a move starts from, by the same message the actions use.
    static void focus(const char *id)
    {
        FEOBJ_send(SCREEN_findObject(SCREEN_top(), lbi::id(id)), OMSG_FOCUS, (intptr_t)SCREEN_top(), 0);
    }
};

TEST_F(Navigation, ADirectionMovesToTheNearestEntryAheadOrWraps)
{
    // Distance counts only along the direction of the move. Going right from MIDL, RGHT and BOT2
    // are both 200 away although BOT2 is lower, and RGHT comes earlier in the list. With RGHT at
    // state 0 the same move ends on BOT2.
    struct Case {
        const char *what;
        const char *from;
        uint32_t word;
        const char *zeroState; // an entry whose state was set to 0
        int32_t answer;
        const char *to;
        // One row differs on "options": up from ONLD goes to the last bottom item, ONLU, and not
        // to the first, BOTT.
        const char *toOnOptions;
    } cases[] = {
        {"right: two at the same distance, the earlier wins", "MIDL", FE_RIGHT, nullptr, 1, "RGHT", "RGHT"},
        {"another group is never a target, however near", "RGHT", FE_UP, nullptr, 1, "TOPP", "TOPP"},
        {"nothing to the left: the focus stays", "MIDL", FE_LEFT, nullptr, 0, "MIDL", "MIDL"},
        {"disabled and hidden entries are passed over", "MIDL", FE_DOWN, nullptr, 1, "BOTT", "BOTT"},
        {"a direction the item does not allow", "TOPP", FE_RIGHT, nullptr, 0, "TOPP", "TOPP"},
        {"no direction bit", "MIDL", 0x41, nullptr, 0, "MIDL", "MIDL"},
        {"up from the top wraps to the first bottom item", "TOPP", FE_UP, nullptr, 1, "BOTT", "BOTT"},
        {"down from the bottom wraps to the first top item", "BOTT", FE_DOWN, nullptr, 1, "TOPP", "TOPP"},
        {"up on a top item that only goes down jumps", "ONLD", FE_UP, nullptr, 1, "BOTT", "ONLU"},
        {"down on a bottom item that only goes up jumps to the last top item", "ONLU", FE_DOWN, nullptr, 1,
         "ONLD", "ONLD"},
        {"a state-0 entry is skipped by a move", "MIDL", FE_RIGHT, "RGHT", 1, "BOT2", "BOT2"},
        {"a state-0 entry is still reached by a wrap", "TOPP", FE_UP, "BOTT", 1, "BOTT", "BOTT"},
    };
    for (const char *screen : {"page", "options"}) {
        openMenu(screen);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(screen) + ": " + c.what);
            // Every case gets a newly built table, so a state set to 0 for one case doesn't reach
            // the next. The build has to come before the state is set.
            NAV_build(SCREEN_top());
            if (c.zeroState)
                NAV_setItemState(lbi::id(c.zeroState), 0);
            focus(c.from);
            // The answer is 1 when the focus moved and 0 when it stayed, a direction the item
            // doesn't allow included.
            EXPECT_EQ(NAV_move(SCREEN_top(), c.word), c.answer);
            const char *to = std::string(screen) == "options" ? c.toOnOptions : c.to;
            EXPECT_EQ(fetest::idText(SCREEN_focusedObject()->id), to);
        }
    }
}

TEST_F(Navigation, AMoveIsRememberedForTheScreensNameAndABuildMarksTheEntries)
{
    openMenu("options");
    focus("MIDL");
    // Fatal, because the remembered target is read through a pointer right after it.
    ASSERT_EQ(NAV_move(SCREEN_top(), FE_RIGHT), 1);
    EXPECT_EQ(NAV_lastTarget()->id, lbi::id("RGHT"));
    const NavigationTable *table = NAV_table();
    // All ten items are in the table, with the disabled, the hidden and the other group's among
    // them. They are passed over when a move looks for its target, not when the table is built.
    ASSERT_EQ(table->count, 10);
    EXPECT_EQ(table->entries[table->current].id, lbi::id("RGHT"));
    // MIDL is at (0, 40) and 100 by 20 in size: 0 + 50 and 40 + 10.
    EXPECT_EQ(table->entries[1].centreX, 50);
    EXPECT_EQ(table->entries[1].centreY, 50);
    // The layout didn't set this bit; building the table did.
    EXPECT_TRUE(table->entries[1].navWord & NAV_INTABLE);
    EXPECT_EQ(table->entries[5].mark, 8);
}

// A damaged layout's entry far off every display, or at no number at all,
// takes a held centre and the others still move as before.
TEST_F(Navigation, EntriesAtPositionsPastEveryNumberAreHeld)
{
    const uint32_t UD = FE_UP | FE_DOWN;
    SCREEN_register("farmenu", fetest::inputScreen, 25);
    // 4.3e10 is beyond what a 32-bit integer holds, and turning it or a NaN into one is undefined
    // in C++, so such positions must be held before they are converted.
    layout("farmenu.lbi", {lbi::id("ONE_")},
           {item("ONE_", 0, 0, UD), item("TWO_", 0, 40, UD), item("FAR_", 4.3e10f, 80, UD),
            item("NAN_", std::numeric_limits<float>::quiet_NaN(), 120, UD)});
    FE_gotoScreen("farmenu", 0);
    frame();
    focus("ONE_");
    ASSERT_EQ(NAV_move(SCREEN_top(), FE_DOWN), 1);
    // TWO_ is the nearest below at 40, and the odd entries further down the list don't disturb the
    // choice.
    EXPECT_EQ(NAV_lastTarget()->id, lbi::id("TWO_"));
    const NavigationTable *table = NAV_table();
    // Makes sure that entry 3 exists before it is read.
    ASSERT_EQ(table->count, 4);
    EXPECT_EQ(table->entries[3].centreX, 50) << "no number: the width's half alone";
}

// The ids count up with the list, from N000 to N299. N255 in the last place therefore shows that
// the first entries were kept and the later ones left out.
TEST_F(Navigation, AScreenWithMoreEntriesThanTheTableKeepsTheFirst256)
{
    std::vector<lbi::Object> many;
    for (int i = 0; i < 300; i++) {
        // Four characters and the closing zero, which is exactly what "N%03d" needs for numbers
        // below 1000.
        char id[5];
        std::snprintf(id, sizeof id, "N%03d", i);
        lbi::Object o = object(id, 0, (float)i, 10, 1);
        o.kind = 8;
        o.navWord = FE_DOWN;
        many.push_back(o);
    }
    SCREEN_register("crowd", fetest::inputScreen, 25);
    layout("crowd.lbi", {}, many);
    FE_gotoScreen("crowd", 0);
    frame();
    EXPECT_EQ(NAV_table()->count, NAV_ENTRIES);
    EXPECT_EQ(NAV_table()->entries[255].id, lbi::id("N255"));
}

} // namespace

namespace {

// Screen handlers are plain functions, so the values are collected outside the fixture.
std::vector<intptr_t> g_activated;

// Notes the value of each message 31 and then lets the usual test screen handle it, so the page
// behaves like any other.
int32_t keysScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    if (message == 31)
        g_activated.push_back(value);
    return fetest::inputScreen(screen, message, object, value);
}

// The keyboard's arrow keys and Return typed through the controller manager
// over objects with the rows the layout compiler gives a worked object: one
// step of the focus per key, by the object's own row for a direction when
// it has one (the key comes back to it as that direction), else by the
// navigation table; Return acts as the activate code.
class KeyboardNavigation : public fetest::InputFrontEnd {
protected:
    // Each row waits for a release, so a key acts when it comes up and not when it goes down. A
    // target of 0 sends the message to the screen.
    static lbi::Action row(uint32_t when, uint32_t target, uint16_t message, uint32_t value)
    {
        lbi::Action a;
        a.trigger = OMSG_RELEASE;
        a.triggerValue = when;
        a.target = target;
        a.message = message;
        a.value = value;
        return a;
    }
    // A key can take two ways. On TWO_, 0x5000 sends FE_DOWN to the screen, which asks the
    // navigation table. THRE has a focus row for FE_DOWN, so there the key sends the direction
    // back to THRE as a release, and that release runs the focus row to FOUR.
    static lbi::Object item(const char *id, float y, std::vector<std::pair<uint32_t, const char *>> focusRows = {})
    {
        lbi::Object o = object(id, 0, y, 100, 20);
        o.kind = 8;
        o.navWord = FE_UP | FE_DOWN;
        const std::pair<uint32_t, uint32_t> keys[] = {{0x4800, FE_UP}, {0x5000, FE_DOWN}};
        for (auto [direction, to] : focusRows)
            o.actions.push_back(row(direction, lbi::id(to), OMSG_FOCUS, 0));
        for (auto [key, direction] : keys) {
            bool own = false;
            // One focus row for this direction is enough to keep the key away from the screen;
            // otherwise the focus could move twice.
            for (auto [d, to] : focusRows)
                own |= d == direction;
            o.actions.push_back(own ? row(key, lbi::id(id), OMSG_RELEASE, direction)
                                    : row(key, 0, SMSG_RELEASE, direction));
        }
        // Return goes to the screen as the activate code, whatever focus rows the item has.
        o.actions.push_back(row(13, 0, SMSG_RELEASE, FE_ACTIVATECODE));
        return o;
    }
    // One frame with the key down and two without it. The first of these brings the release that
    // the rows wait for, and the second leaves time for what is still on its way.
    static void type(uint16_t key)
    {
        frame(DeviceInput{0, key, 0});
        frame(DeviceInput{0, 0, 0});
        frame(DeviceInput{0, 0, 0});
    }
    // Gives "none" when nothing has the focus, so a failed step prints a name instead of stopping
    // the run.
    static std::string focused()
    {
        FrontEndObject *o = SCREEN_focusedObject();
        return o ? fetest::idText(o->id) : "none";
    }
};

TEST_F(KeyboardNavigation, EachArrowKeyMovesTheFocusOneStepAndReturnActs)
{
    // ONE, TWO and FIVE walk by the navigation table; THRE names its
    // neighbours by rows of its own, which alone must move it.
    lbi::Object three = item("THRE", 80, {{FE_UP, "TWO_"}, {FE_DOWN, "FOUR"}});
    // Only THRE has a row for the activate code, so the 7 can come from no other object.
    three.actions.push_back(row(FE_ACTIVATECODE, 0, 31, 7));
    SCREEN_register("keys", keysScreen, 25);
    layout("keys.lbi", {lbi::id("ONE_")},
           {item("ONE_", 0), item("TWO_", 40), three, item("FOUR", 120), item("FIVE", 160)});
    FE_gotoScreen("keys", 0);
    frame();
    FEOBJ_send(SCREEN_findObject(SCREEN_top(), lbi::id("ONE_")), OMSG_FOCUS, (intptr_t)SCREEN_top(), 0);
    // Each step starts where the one before ended. If THRE's own row and the table both moved the
    // focus, the third key would end on FIVE instead of FOUR. The letter has no row and leaves the
    // focus alone.
    const struct {
        uint16_t key;
        const char *to;
    } steps[] = {{0x5000, "TWO_"}, {0x5000, "THRE"}, {0x5000, "FOUR"}, {0x4800, "THRE"},
                 {0x4800, "TWO_"}, {'a', "TWO_"}, {0x5000, "THRE"}};
    for (const auto &s : steps) {
        type(s.key);
        EXPECT_EQ(focused(), s.to) << "key 0x" << std::hex << s.key;
    }
    // The last step ended on THRE, where Return is typed. A single 7 means that its row ran
    // exactly once.
    g_activated.clear();
    type(13);
    EXPECT_EQ(g_activated, (std::vector<intptr_t>{7})) << "Return runs the activate row";
}

} // namespace
