// The video object's request and hooks, and the group containers that hand
// a group's focus back to its last member.
#include "game/fe/kinds/group.h"
#include "game/fe/kinds/video.h"

#include "game/fe/movie/movie.h"
#include "game/fe/core/screen.h"
#include "tests/game/fe/core/fe_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fetest::FrontEnd;
using Calls = std::vector<std::string>;

// The hooks are plain functions without a context argument, so they share this log. SetUp empties
// it, and a test clears it again to drop the calls of its own preparation.
Calls &calls()
{
    static Calls c;
    return c;
}

// Turns a call into one line that can be compared, such as "start 3 10,20,300x200": hook, movie
// number, position and size as they were when the hook ran.
std::string describe(const char *hook, void *request)
{
    auto *r = static_cast<MovieRequest *>(request);
    return std::string(hook) + " " + std::to_string(r->movie) + " " + std::to_string(r->x) + "," +
           std::to_string(r->y) + "," + std::to_string(r->width) + "x" + std::to_string(r->height);
}

int startHook(void *request)
{
    calls().push_back(describe("start", request));
    return 0;
}

int stop(void *request)
{
    calls().push_back(describe("stop", request));
    return 0;
}

int step(void *request)
{
    calls().push_back(describe("step", request));
    return 0;
}

// Opens pages from objects built in memory and logs the movie hooks. The hooks outlive a test, so
// TearDown takes them out before the front end is shut down.
class Kinds : public FrontEnd {
protected:
    void SetUp() override
    {
        FrontEnd::SetUp();
        start();
        // The front end has to be started before its screen is registered, and open() relies on
        // this name.
        SCREEN_register("page", fetest::traceScreen, 25);
        calls().clear();
    }
    void TearDown() override
    {
        for (int hook = 0; hook < 3; hook++)
            FEVIDEO_setMovieHook(hook, nullptr);
        FrontEnd::TearDown();
    }
    // The screen is changed in FE_update, not in FE_gotoScreen. The messages traced while loading
    // are taken and dropped, so a later take() returns just what the test caused.
    void open(const std::vector<lbi::Object> &objects, uint32_t focus = 0)
    {
        layout("page.lbi", {focus}, objects);
        FE_gotoScreen("page", 0);
        FE_update();
        take();
    }
    static FrontEndObject *find(const char *id) { return FEOBJ_findChild(SCREEN_top(), lbi::id(id)); }
    // The rectangle given here comes back unchanged in the request, as 10,20,300x200.
    static lbi::Object video()
    {
        lbi::Object v = object("VIDE", 10, 20, 300, 200);
        v.kind = 18;
        v.kindBytes.assign(28, 0);
        // The kind's bytes begin at 184 of the object's record, so the movie number at 200 is byte
        // 16. It turns up in the first stop call, before a play has replaced it.
        v.kindBytes[200 - 184] = 9; // a movie number the object never plays by itself
        return v;
    }
};

// Slot 0 starts, 1 stops and 2 steps. The cases build on each other: play first stops movie 9,
// then puts 3 in the request and starts it; a draw steps it. The number stays after a stop, so
// disabling stops movie 3 a second time, and enabling calls nothing.
TEST_F(Kinds, AVideoObjectCallsItsHooksWithItsRequest)
{
    FEVIDEO_setMovieHook(0, startHook);
    FEVIDEO_setMovieHook(1, stop);
    FEVIDEO_setMovieHook(2, step);
    FEVIDEO_setMovieHook(3, startHook); // no fourth hook
    open({video()});
    FrontEndObject *v = find("VIDE");
    // Read before any play, since no hook has been called that could have changed the result.
    EXPECT_EQ(FEOBJ_send(v, VIDEO_RESULT, 0, 0), 1) << "the result word after load";
    struct Case {
        int32_t message;
        intptr_t b;
        Calls calls;
    } cases[] = {
        {VIDEO_PLAY, 3, {"stop 9 10,20,300x200", "start 3 10,20,300x200"}},
        {OMSG_DRAW, 0, {"step 3 10,20,300x200"}},
        {VIDEO_STOP, 0, {"stop 3 10,20,300x200"}},
        {OMSG_DISABLE, 0, {"stop 3 10,20,300x200"}},
        {OMSG_ENABLE, 0, {}},
    };
    for (const Case &c : cases) {
        calls().clear();
        FEOBJ_send(v, c.message, 0, c.b);
        EXPECT_EQ(calls(), c.calls) << c.message;
    }
}

// With the stop hook alone, play still logs a stop for the old movie 9; that call is cleared so
// that just the one from disabling is compared.
TEST_F(Kinds, DisablingAPlayingVideoStopsItAndMarksItDisabled)
{
    FEVIDEO_setMovieHook(1, stop);
    open({video()});
    FrontEndObject *v = find("VIDE");
    FEOBJ_send(v, VIDEO_PLAY, 0, 1);
    calls().clear();
    FEOBJ_send(v, OMSG_DISABLE, 0, 0);
    EXPECT_EQ(calls(), Calls{"stop 1 10,20,300x200"});
    EXPECT_EQ(FEOBJ_isDisabled(v), 1);
    FEOBJ_send(v, OMSG_ENABLE, 0, 0);
    EXPECT_EQ(FEOBJ_isDisabled(v), 0);
}

// An empty slot is passed over, and the result stays 1, since there is no start hook to change it.
TEST_F(Kinds, AVideoWithoutHooksDoesNothing)
{
    open({video()});
    FrontEndObject *v = find("VIDE");
    FEOBJ_send(v, VIDEO_PLAY, 0, 2);
    FEOBJ_send(v, OMSG_DRAW, 0, 0);
    FEOBJ_send(v, VIDEO_STOP, 0, 0);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(FEOBJ_send(v, VIDEO_RESULT, 0, 0), 1);
}

// Nothing sends VIDEO_STOP here: unloading the object has to stop the movie it played last.
TEST_F(Kinds, LeavingTheScreenStopsItsMovie)
{
    FEVIDEO_setMovieHook(1, stop);
    open({video()});
    FEOBJ_send(find("VIDE"), VIDEO_PLAY, 0, 4);
    calls().clear();
    FE_gotoScreen("other", 0);
    FE_update();
    EXPECT_EQ(calls(), Calls{"stop 4 10,20,300x200"});
}

// Objects name their group by navGroup, and the container of a group is found under that same id.
// No test creates a container itself; opening the page is enough.
class Groups : public Kinds {
protected:
    // The flags can be replaced because a member is eligible only when it is active and neither
    // hidden nor disabled.
    static lbi::Object member(const char *id, const char *group, uint32_t flags = FEOBJ_ACTIVE)
    {
        lbi::Object o = object(id);
        o.navGroup = lbi::id(group);
        o.flags = flags;
        return o;
    }
    // Containers hang under the overlay, not under the top screen that find() searches.
    static FrontEndObject *group(const char *id) { return FEOBJ_findChild(SCREEN_overlay(), lbi::id(id)); }
};

// Focusing a member makes its container remember it. Moving on to CCCC in GRP2 leaves GRP1's
// memory alone, so focus sent to GRP1 lands on BBBB again, and GRP2 still remembers CCCC.
TEST_F(Groups, FocusingAGroupReturnsToItsLastMember)
{
    open({member("AAAA", "GRP1"), member("BBBB", "GRP1"), member("CCCC", "GRP2")});
    FEOBJ_send(find("BBBB"), OMSG_FOCUS, (intptr_t)SCREEN_top(), 0);
    EXPECT_EQ(WIDGET_groupMember(group("GRP1")), find("BBBB"));
    FEOBJ_send(find("CCCC"), OMSG_FOCUS, (intptr_t)SCREEN_top(), 0);
    take();
    FEOBJ_send(group("GRP1"), OMSG_FOCUS, 0, 0x4000000);
    EXPECT_EQ(SCREEN_focusedObject(), find("BBBB"));
    EXPECT_EQ(WIDGET_groupMember(group("GRP2")), find("CCCC"));
}

// DDDD is remembered and then lost. The search starts at the group's first member, not after the
// lost one: BBBB is hidden, so CCCC is taken and not EEEE. AAAA comes earlier but belongs to
// another group.
TEST_F(Groups, AHiddenOrDisabledMemberGivesWayToTheFirstEligibleOne)
{
    struct Case {
        uint32_t lost; // what the remembered member has become
    } cases[] = {{FEOBJ_HIDDEN}, {FEOBJ_DISABLED}};
    for (const Case &c : cases) {
        open({member("AAAA", "GRP2"), member("BBBB", "GRP1", FEOBJ_ACTIVE | FEOBJ_HIDDEN), member("CCCC", "GRP1"),
              member("DDDD", "GRP1"), member("EEEE", "GRP1")});
        FEOBJ_send(find("DDDD"), OMSG_FOCUS, (intptr_t)SCREEN_top(), 0);
        // Setting the bit directly sends no message, so the container learns of the loss only when
        // it is given the focus.
        find("DDDD")->flags |= c.lost;
        FEOBJ_send(group("GRP1"), OMSG_FOCUS, 0, 0);
        EXPECT_EQ(WIDGET_groupMember(group("GRP1")), find("CCCC")) << c.lost;
        EXPECT_EQ(SCREEN_focusedObject(), find("CCCC")) << c.lost;
    }
}

// One member fails on each condition: BBBB is hidden, CCCC disabled, DDDD not active. The
// container then passes the focus to nobody, and the empty trace shows that AAAA was not sent a
// loss of focus either.
TEST_F(Groups, AGroupWithNoEligibleMemberKeepsTheFocus)
{
    open({member("AAAA", "GRP2"), member("BBBB", "GRP1", FEOBJ_ACTIVE | FEOBJ_HIDDEN),
          member("CCCC", "GRP1", FEOBJ_ACTIVE | FEOBJ_DISABLED), member("DDDD", "GRP1", 0)});
    FEOBJ_send(find("AAAA"), OMSG_FOCUS, (intptr_t)SCREEN_top(), 0);
    take();
    FEOBJ_send(group("GRP1"), OMSG_FOCUS, 0, 0);
    EXPECT_EQ(WIDGET_groupMember(group("GRP1")), nullptr);
    EXPECT_EQ(SCREEN_focusedObject(), find("AAAA"));
    EXPECT_TRUE(take().empty());
}

// The container answers 1 to a property request whatever key is in the block, while a hide has no
// effect on it. A load message clears the remembered member, so a page starts without one.
TEST_F(Groups, AContainerAnswersEveryKeyAndForgetsItsMemberOnLoad)
{
    open({member("AAAA", "GRP3")});
    FEOBJ_send(find("AAAA"), OMSG_FOCUS, (intptr_t)SCREEN_top(), 0);
    char block[1024] = "ANYKEY";
    EXPECT_EQ(FEOBJ_send(group("GRP3"), OMSG_PROPERTY, (intptr_t)block, 0), 1);
    EXPECT_EQ(FEOBJ_send(group("GRP3"), OMSG_HIDE, 0, 0), 0);
    EXPECT_EQ(FEOBJ_isHidden(group("GRP3")), 0) << "other messages are ignored";
    FEOBJ_send(group("GRP3"), OMSG_LOAD, 0, 0);
    EXPECT_EQ(WIDGET_groupMember(group("GRP3")), nullptr);
}

} // namespace
