// The start chain and the title: what each screen goes on to, the title's
// blinking text, the match it builds on any input, and the loading screen
// that ends the front end for it.
#include "game/fe/screens/start/menu.h"

#include "game/data/db/msetup.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/cupsetup.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "game/fe/core/screen_state.h"
#include "game/fe/screens/fevideo.h"
#include "game/fe/screens/pause/pause.h"
#include "game/fe/screens/start/loadscr.h"
#include "game/fe/screens/teamsel.h"
#include "game/match/settings.h"
#include "tests/game/fe/core/fe_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fetest::FrontEnd;

// Follows the front end from the intro movie through the title to the loading screen, and checks
// what each step leaves in the settings, the cup and the exit code. The fixture starts the front
// end, registers its screens and creates a cup; tests then send messages and run frames with
// runUntil() until a named screen is current. Time is measured on the frame clock, which moves by
// 3 a frame, so expected durations are ranges. The loading screen consumes the cup, so tests that
// loop over cases create a new one when it is gone.
class StartScreens : public FrontEnd {
protected:
    void SetUp() override
    {
        FrontEnd::SetUp();
        start();
        FE_registerScreens();
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        SETTINGS_setLanguage(SETTINGS_get(), 1);
        FETM_initCup(0, 0);
    }
    void TearDown() override
    {
        // The loading screen may already have taken the cup, so it is purged only if it is still
        // there.
        if (FETM_hasCup())
            FETM_purgeCup();
        FrontEnd::TearDown();
    }
    // Frames until the current screen is the one named (at most n).
    static bool runUntil(const char *name, int n)
    {
        for (int k = 0; k < n; k++) {
            // A frame runs before the name is compared, so even a screen that is already current
            // costs one frame.
            FE_update();
            if (std::strcmp(FE_currentScreenName(), name) == 0)
                return true;
        }
        return false;
    }
    static std::vector<uint8_t> startBytes()
    {
        std::vector<uint8_t> bytes(TOURN_SETUP_SIZE);
        const TournamentRecord *cup = FETM_getCup();
        // No cup gives an empty vector, which fails the caller's size check before any byte is
        // read.
        if (!cup)
            return {};
        TOURN_writeSetup(&cup->setup, bytes.data());
        return bytes;
    }
};

// The registry holds 110 rows and refuses any past them: every screen the
// front end registers must fit, and so must the pause menus, which a match
// registers into a registry of their own.
TEST_F(StartScreens, EveryScreenOfTheFrontEndFitsTheRegistry)
{
    // The count must stay strictly below the limit, because a full table looks the same as one
    // that has refused rows: 109 passes and 110 fails.
    EXPECT_LT(SCREEN_registrationCount(), SCREEN_MAXREGISTRATIONS);
    EXPECT_NE(SCREEN_registeredHandler("message"), nullptr) << "the last one registered";
}

// Leaves out FE_registerScreens(), so the pause menus are counted without the front end's own
// screens.
class PauseRegistry : public FrontEnd {};

TEST_F(PauseRegistry, EveryPauseMenuFitsTheRegistry)
{
    start();
    PAUSE_registerAll();
    EXPECT_LT(SCREEN_registrationCount(), SCREEN_MAXREGISTRATIONS);
    EXPECT_NE(SCREEN_registeredHandler("pmsave"), nullptr);
}

TEST_F(StartScreens, TheIntroCannotBeSkippedAndOtherMoviesCan)
{
    // A video object that never reports its movie's end.
    layout("common/fevideo.lbi", {}, {object("VIDE")});
    FEVIDEO_play(0);
    ASSERT_TRUE(runUntil("fevideo", 3));
    EXPECT_EQ(FEVIDEO_isOpen(), 1);
    // Each message gets three frames to take effect, so a skip that came a little late would be
    // caught too.
    for (int32_t message : {(int32_t)SMSG_RELEASE, (int32_t)SMSG_SPECIALKEY, 26}) {
        SCREEN_send(nullptr, message, 0, 0);
        EXPECT_FALSE(runUntil("legalscr", 3)) << message;
    }
    // The same release that movie 0 ignored ends movie 1, which shows that the message does arrive
    // and that the movie number decides.
    FEVIDEO_play(1);
    ASSERT_TRUE(runUntil("fevideo", 3));
    SCREEN_send(nullptr, SMSG_RELEASE, 0, 0);
    EXPECT_TRUE(runUntil("title", 3));
    EXPECT_EQ(FEVIDEO_isOpen(), 0);
}

TEST_F(StartScreens, AMovieThatIsNotThereEndsAtOnceByItsNumber)
{
    struct Case {
        int movie;
        const char *next;
    } cases[] = {{0, "legalscr"}, {1, "title"}, {2, "title"}, {4, "insideqo"}, {7, "fload"}};
    // No layout with a video object is set up here, so each movie has nothing to play and must
    // move on within three frames.
    for (const Case &c : cases) {
        FEVIDEO_play(c.movie);
        ASSERT_TRUE(runUntil("fevideo", 3)) << c.movie;
        EXPECT_TRUE(runUntil(c.next, 3)) << c.movie;
    }
}

TEST_F(StartScreens, ThePressTextShowsForAHundredUnitsAndHidesForFifty)
{
    layout("title/title.lbi", {}, {object("PRES")});
    FE_gotoScreen("title", 0);
    ASSERT_TRUE(runUntil("title", 3));
    // Discards what was logged while the title opened, so that the list starts with changes seen
    // in the loop.
    take();
    std::vector<std::pair<std::string, uint32_t>> changes;
    // 200 frames move the clock by 600 units. A round lasts about 102 units shown and 51 hidden,
    // so nearly four rounds fit, well over the four changes needed.
    for (int k = 0; k < 200; k++) {
        FE_update();
        for (const std::string &line : take())
            if (line == "O PRES 272" || line == "O PRES 273")
                changes.push_back({line.substr(7), FE_frameTime()});
    }
    ASSERT_GE(changes.size(), 4u);
    // Starts at 1 because a duration needs the change before it. That earlier change also says
    // which state lasted: 272 begins a shown stretch and 273 a hidden one.
    for (size_t k = 1; k < changes.size(); k++) {
        uint32_t lasted = changes[k].second - changes[k - 1].second;
        bool shown = changes[k - 1].first == "272";
        // The clock moves by 3 a frame: the change comes on the first frame past the time.
        EXPECT_GE(lasted, shown ? 100u : 50u) << k;
        EXPECT_LE(lasted, shown ? 103u : 53u) << k;
    }
}

TEST_F(StartScreens, AnyInputOnTheTitleStartsAFriendlyWithTheLanguagesTeams)
{
    struct Case {
        int32_t language;
        int32_t message;
        uint16_t league, home, away;
        int32_t national;
    } cases[] = {
        {1, SMSG_RELEASE, 13, 11, 1, 1387},
        {0, SMSG_SPECIALKEY, 13, 11, 1, 1318},
        {2, 39, 16, 219, 73, 1335},
        {10, SMSG_RELEASE, 78, 1342, 1318, 1342},
    };
    for (const Case &c : cases) {
        SETTINGS_setLanguage(SETTINGS_get(), c.language);
        // A team chosen before is forgotten: the title always plays the defaults.
        MSETUP_setLeague(0, 31);
        MSETUP_setTeam(0, 45);
        if (!FETM_hasCup())
            FETM_initCup(0, 0);
        FE_gotoScreen("title", 0);
        ASSERT_TRUE(runUntil("title", 3));
        SCREEN_send(nullptr, c.message, 0, 0);
        SCREEN_send(nullptr, c.message, 0, 0); // a second input changes nothing
        EXPECT_EQ(SETTINGS_getGameMode(SETTINGS_get()), 2);
        // Read before another frame runs, while the cup is still there; the loading screen that
        // follows would consume it.
        std::vector<uint8_t> b = startBytes();
        ASSERT_EQ(b.size(), (size_t)TOURN_SETUP_SIZE) << c.language;
        EXPECT_EQ(b[0], 0) << "the engine clears its statistics";
        EXPECT_EQ(b[1], 1) << "a friendly's cup";
        EXPECT_EQ(b[2], 2);
        // Team ids are stored low byte first: 1342 is 0x3E then 0x05, and 62 + 5 * 256 gives 1342
        // again.
        EXPECT_EQ(b[4] | b[5] << 8, c.home) << c.language;
        EXPECT_EQ(b[6] | b[7] << 8, c.away) << c.language;
        EXPECT_EQ(MSETUP_getLeague(1), c.league) << c.language;
        EXPECT_EQ(MSETUP_getRegionText(), c.national) << c.language;
        EXPECT_EQ(MSETUP_getSpareWord1(), 47);
        EXPECT_EQ(MSETUP_getSpareWord2(), 77);
        EXPECT_TRUE(runUntil("fload", 3)) << c.language;
    }
}

TEST_F(StartScreens, EachGameModesStartRecordNamesItsCupAndTeams)
{
    // Four different numbers show which pair a mode takes its teams from: modes 1 to 3 give 5 and
    // 6, mode 5 gives 7 and 8, and mode 4 names just team 7. Mode 9 builds nothing, reports 0 and
    // still has to leave zeros in the record.
    MSETUP_setTeam(0, 5);
    MSETUP_setTeam(1, 6);
    MSETUP_setAltTeam(0, 7);
    MSETUP_setAltTeam(1, 8);
    struct Case {
        int32_t mode;
        int built;
        uint8_t cup, count;
        uint16_t first, second;
    } cases[] = {
        {1, 1, 33, 2, 5, 6}, {2, 1, 1, 2, 5, 6}, {3, 1, 4, 2, 5, 6},
        {4, 1, 3, 1, 7, 0},  {5, 1, 1, 2, 7, 8}, {9, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SETTINGS_setGameMode(SETTINGS_get(), c.mode);
        CupSetup record;
        EXPECT_EQ(TEAMSEL_fillStartRecord(&record), c.built) << c.mode;
        EXPECT_EQ(record.cupType, c.cup) << c.mode;
        EXPECT_EQ(record.userTeamCount, c.count) << c.mode;
        EXPECT_EQ(record.userTeams[0], c.first) << c.mode;
        EXPECT_EQ(record.userTeams[1], c.second) << c.mode;
        EXPECT_EQ(record.rebuild, 0);
    }
}

TEST_F(StartScreens, TheLoadingScreenEndsTheFrontEndOnceAfterItsMinimumTime)
{
    struct Case {
        uint32_t flags;
        // The ranges are 3 units wide because the clock moves by 3 a frame, so the end can come up
        // to one frame after the time is reached.
        uint32_t earliest, latest; // units after entry
    } cases[] = {{0, 36, 39}, {8, 0, 3}};
    for (const Case &c : cases) {
        MSETUP_getState()->setupFlags = c.flags;
        if (!FETM_hasCup())
            FETM_initCup(0, 0);
        // The wait below runs while the code is 0, and the case before this one leaves a quit code
        // behind.
        FE_setExitCode(0);
        FE_gotoScreen("fload", 0);
        ASSERT_TRUE(runUntil("fload", 3));
        uint32_t entered = FE_frameTime();
        SCREEN_send(nullptr, SMSG_RELEASE, 0, 0); // input does not shorten it
        // The limit of 100 units ends the wait if no code is ever set, and the check after it then
        // fails.
        while (FE_exitCode() == 0 && FE_frameTime() - entered < 100)
            FE_update();
        EXPECT_EQ(FE_exitCode(), FE_EXIT_MATCH) << c.flags;
        EXPECT_GE(FE_frameTime() - entered, c.earliest) << c.flags;
        EXPECT_LE(FE_frameTime() - entered, c.latest) << c.flags;
        EXPECT_EQ(FETM_hasCup(), 0) << "the match's cup is consumed";
        // Later ticks set no code again: a code set meanwhile stays.
        FE_setExitCode(1);
        FE_update();
        EXPECT_EQ(FE_exitCode(), FE_EXIT_QUIT);
    }
    // The setup state outlives the test, so the flag that removes the minimum time is cleared for
    // those that follow.
    MSETUP_getState()->setupFlags = 0;
}

TEST_F(StartScreens, ControlTypeZeroShowsOnlyTheFirstTwoPages)
{
    struct Case {
        int32_t type;
        std::vector<int32_t> pages;
    } cases[] = {{0, {0, 1}}, {1, {0, 1, 2, 3, 4, 5}}, {2, {2, 3, 4, 5, 6}}, {7, {0, 1}}};
    for (const Case &c : cases) {
        std::vector<int32_t> seen(7, 0);
        // Sixty spread-out numbers are tried for at most six allowed pages, so that each allowed
        // page has many chances to come up.
        for (uint32_t r = 0; r < 60; r++)
            seen[LOADSCR_choosePage(c.type, r * 7919u)]++;
        for (int32_t p = 0; p < 7; p++) {
            // The comparison works both ways: an allowed page must turn up at least once and
            // another page not at all. Type 7 is expected to behave like type 0.
            bool allowed = std::find(c.pages.begin(), c.pages.end(), p) != c.pages.end();
            EXPECT_EQ(seen[p] > 0, allowed) << "type " << c.type << " page " << p;
        }
    }
    EXPECT_EQ(LOADSCR_page(3)->highlights[5], 1);
    // The pages tested run from 0 to 6, so 7 is the first number past them and gives null.
    EXPECT_EQ(LOADSCR_page(7), nullptr);
}

TEST_F(StartScreens, TheSellScreenLeadsToTheTitleAfterAThousandUnitsOrOnInput)
{
    FE_gotoScreen("sell", 0);
    ASSERT_TRUE(runUntil("sell", 3));
    uint32_t entered = FE_frameTime();
    // 400 frames are 1200 units, enough for the wait of just over 1000 to end by itself. The
    // second visit allows two frames, so there only the input can explain the change.
    ASSERT_TRUE(runUntil("title", 400));
    EXPECT_GT(FE_frameTime() - entered, 1000u);
    FE_gotoScreen("sell", 0);
    ASSERT_TRUE(runUntil("sell", 3));
    SCREEN_send(nullptr, SMSG_RELEASE, 0, 0);
    EXPECT_TRUE(runUntil("title", 2));
}

} // namespace
