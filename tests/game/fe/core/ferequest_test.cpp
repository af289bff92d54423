// The request queue: what a request queues and sounds, its bound, the
// names it remembers, the exit code and the frame clock.
#include "game/fe/core/fe.h"

#include "game/app/ctrl.h"
#include "game/fe/core/screen.h"
#include "tests/game/fe/core/fe_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fetest::FrontEnd;

constexpr int32_t SOUND_CHANGE = 3;

// After start() the background is open and no sound is recorded, so each test begins with just its
// own requests.
class Requests : public FrontEnd {
protected:
    void SetUp() override
    {
        FrontEnd::SetUp();
        start();
    }
};

TEST_F(Requests, SoundFollowsTheModeTheGotoFlagsAndTheStartChain)
{
    struct Case {
        const char *name;
        int32_t mode;
        uint32_t gotoFlags;
        bool queued;
        bool sound;
    } cases[] = {
        {"page", 0, 0, true, false},      // no input word: needs bit 1
        {"page", 0, 1, true, false},      // bit 0 is for the activate code
        {"page", 0, 2, true, true},
        {"page", 2, 0, true, true},       // other modes always sound
        {"page", 1, 0, true, true},
        {"BootUp", 2, 3, true, false},    // start-chain names in any case
        {"LEGALSCR", 1, 3, true, false},
        {"fevideo", 0, 3, true, false},
        {"", 0, 3, false, false},         // an empty name queues nothing
        {nullptr, 0, 0, true, true},      // a back always sounds
    };
    for (const Case &c : cases) {
        // Performs what the case before left queued, so the pending answer speaks for this case
        // only. The sounds are cleared after it, since the update may ask for some too.
        FE_update();
        WIDGET_clearRequests();
        FE_setGotoFlags(c.gotoFlags);
        FE_gotoScreen(c.name, c.mode);
        // A back request has a null name, and a std::string must not be made from null.
        std::string what = std::string(c.name ? c.name : "(back)") + " mode " + std::to_string(c.mode);
        EXPECT_EQ(FE_requestsPending(), c.queued ? 1 : 0) << what;
        EXPECT_EQ(sounds(), c.sound ? std::vector<int32_t>{SOUND_CHANGE} : std::vector<int32_t>{}) << what;
    }
}

// Mode 0 remembers the screen being left. Mode 2 puts "matchsel" there instead, so "two" is never
// the previous name after the third step. The fourth step is back in mode 0 and remembers "three".
TEST_F(Requests, PreviousNameDependsOnTheMode)
{
    struct Step {
        const char *name;
        int32_t mode;
        const char *previous;
    } steps[] = {{"one", 0, "backgnd"}, {"two", 0, "one"}, {"three", 2, "matchsel"}, {"four", 0, "three"}};
    for (const Step &s : steps) {
        FE_gotoScreen(s.name, s.mode);
        // The names change when the request is performed, not when it is queued.
        FE_update();
        char previous[16] = {};
        FE_getPreviousScreen(previous);
        EXPECT_STREQ(previous, s.previous) << s.name;
        EXPECT_STREQ(FE_currentScreenName(), s.name);
    }
    // With no name remembered, going back queues nothing at all.
    FE_clearPreviousScreen();
    FE_gotoPrevious();
    EXPECT_EQ(FE_requestsPending(), 0);
}

TEST_F(Requests, AThirtyThirdRequestIsDroppedAndTheRestPerformedInOrder)
{
    SCREEN_register("pop", fetest::traceScreen, 25);
    for (int i = 0; i < 33; i++)
        FE_gotoScreen("pop", 1);
    // The answer is a yes or no, not a count: it is 1 even with 32 requests waiting.
    EXPECT_EQ(FE_requestsPending(), 1);
    take();
    FE_update();
    EXPECT_EQ(FE_requestsPending(), 0);
    // Four fit above the background; every one of the 32 was tried once.
    int32_t created = 0;
    for (const std::string &line : take())
        created += line == "S pop 41";
    EXPECT_EQ(created, 4);
    // The background and the four "pop" screens that fitted.
    EXPECT_EQ(SCREEN_depth(), 5);
}

TEST_F(Requests, RequestsRunBeforeTheFramesTickAndZeroItsTime)
{
    SCREEN_register("page", fetest::traceScreen, 25);
    // Ticks are left out of the trace by default, and this test compares their times.
    fetest::traceTicks() = true;
    FE_gotoScreen("page", 0);
    FE_update();
    FE_update();
    std::vector<std::string> t = take();
    // Stops the test when there are too few lines, because t.size() - 2 would wrap round below.
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t.front(), "S page 41");
    // The first update performed the request and so ticked with time 0. The second had nothing
    // queued and ticked with the usual 3.
    EXPECT_EQ(t[t.size() - 2], "S page 9 0");
    EXPECT_EQ(t.back(), "S page 9 3");
    uint32_t clock = FE_frameTime();
    FE_update();
    EXPECT_EQ(FE_frameTime(), clock + 3);
}

TEST_F(Requests, QuitIsTakenOnlyFromThisMachinesOwnPort)
{
    // Code 1 is taken with owner 0 and ignored with owner 3, while code 2 is taken with either.
    struct Case {
        int32_t owner;
        int32_t code;
        int32_t exitCode;
    } cases[] = {{0, 1, 1}, {3, 1, 0}, {3, 2, 2}, {0, 2, 2}};
    for (const Case &c : cases) {
        // Starting again for each case keeps an exit code from reaching the next one.
        FE_shutdown();
        FE_init(0);
        CTRL_command(10, nullptr, c.owner);
        FE_setExitCode(c.code);
        EXPECT_EQ(FE_exitCode(), c.exitCode) << c.owner << " " << c.code;
        CTRL_command(9, nullptr, 0);
    }
}

} // namespace
