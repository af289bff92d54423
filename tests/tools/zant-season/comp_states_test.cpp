// The competition screens over cups the season runner builds from the
// database's own world, caught before their start, with a user fixture due,
// at a round's end and finished: the calendar's rows (blank rows only
// between days, played scores as far as the cup got) and where the calendar
// leads on.
#include "tests/tools/zant-season/season_world.h"

#include "engine/file/filesys.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_init.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_rounds.h"
#include "game/fe/screens/comp.h"
#include "game/match/settings.h"
#include "tools/zant-season/seasonrun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

enum State { NOT_STARTED, USER_FIXTURE_DUE, ROUND_DONE, FINISHED, STATES };
const char *const STATE_NAMES[STATES] = {"not started", "user fixture due", "round done", "finished"};

struct Seen {
    bool reached = false;
    int32_t rows = 0, fixtures = 0, played = 0, blanks = 0;
    bool blankBetweenDaysOnly = true;
    int32_t routed = -1;
    std::string screen;
};

std::vector<std::string> &requests()
{
    static std::vector<std::string> r;
    return r;
}

void noteRequest(const char *screen)
{
    requests().push_back(screen);
}

class CompStates : public SeasonTest {
protected:
    void SetUp() override
    {
        SeasonTest::SetUp();
        attach(seasonBuiltWorld());
        ASSERT_EQ(FILESYS_init(0, 0, 0), 1);
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        FETM_initCup(0, 0);
        ASSERT_TRUE(FETM_hasCup());
        COMP_setGotoHook(noteRequest);
    }
    void TearDown() override
    {
        COMP_setGotoHook(nullptr);
        FETM_purgeCup();
        FILESYS_shutdown();
        SeasonTest::TearDown();
    }

    // The calendar as its screen builds it, and where it leads on.
    static Seen look(TournamentRecord *cup)
    {
        Seen s;
        s.reached = true;
        std::vector<FixtureRowEntry> rows((size_t)FIXTURES_listRows(cup, nullptr) + 1);
        s.rows = FIXTURES_listRows(cup, rows.data());
        uint32_t previousDay = 0;
        for (int32_t i = 0; i < s.rows; i++) {
            const FixtureRowEntry &e = rows[(size_t)i];
            if (e.competition < 0) {
                s.blanks++;
                continue;
            }
            s.fixtures++;
            UnpackedFixture f;
            FIXTURE_unpack(TOURN_getFixture(cup, e.competition, e.index), &f);
            s.played += f.played != 0;
            uint32_t day = (uint32_t)f.year << 16 | (uint32_t)f.month << 8 | f.day;
            // A fixture after a blank row starts another day; one without
            // follows on the same day.
            bool afterBlank = i > 0 && rows[(size_t)i - 1].competition < 0;
            if (i > 0 && afterBlank == (day == previousDay))
                s.blankBetweenDaysOnly = false;
            previousDay = day;
        }
        requests().clear();
        s.routed = FIXTURES_route(0);
        s.screen = requests().empty() ? "" : requests().back();
        return s;
    }
};

TEST_F(CompStates, CalendarRowsAndRoutesThroughACupsLife)
{
    struct Case {
        int32_t cupType, gameMode;
        // Where the calendar leads at a round's end (null: the cup never
        // stops at one) and when finished.
        const char *roundDone, *finished;
    } cases[] = {
        {5, 2, "toustand", "toufstan"},
        {12, 13, "toustand", "toufknoc"},
        // Types 20 and 36 end after a group stage: no team goes on from it to
        // the tree that follows, so the calendar ends on the final table.
        {20, 13, nullptr, "toufstan"},
        {31, 7, "ccstand", "ccfknoc"},
        {34, 13, "toustand", "toufknoc"},
        {36, 14, "touknock", "toufstan"}, // its first stage is a knockout of pairs
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("cup type " + std::to_string(c.cupType));
        SETTINGS_setGameMode(SETTINGS_get(), c.gameMode);
        TournamentRecord *cup = FETM_getCup();
        seasonStartCup(cup, c.cupType);
        Seen seen[STATES];
        seen[NOT_STARTED] = look(cup);
        for (int32_t steps = 0; !cup->finished && steps < 20000; steps++) {
            TOURN_advance(cup);
            if (cup->finished)
                break;
            if (cup->stop) {
                if (!seen[ROUND_DONE].reached)
                    seen[ROUND_DONE] = look(cup);
                cup->stop = 0;
                continue;
            }
            if (!seen[USER_FIXTURE_DUE].reached)
                seen[USER_FIXTURE_DUE] = look(cup);
            TOURN_playUserFixture(cup);
            cup->stop = 0;
        }
        ASSERT_TRUE(cup->finished);
        seen[FINISHED] = look(cup);

        const char *routes[STATES] = {"", "", c.roundDone, c.finished};
        for (int32_t s = 0; s < STATES; s++) {
            SCOPED_TRACE(STATE_NAMES[s]);
            const Seen &v = seen[s];
            ASSERT_EQ(v.reached, s != ROUND_DONE || c.roundDone);
            if (!v.reached)
                continue;
            EXPECT_GT(v.fixtures, 0);
            EXPECT_EQ(v.fixtures + v.blanks, v.rows);
            EXPECT_TRUE(v.blankBetweenDaysOnly);
            EXPECT_EQ(v.routed, s == NOT_STARTED || s == USER_FIXTURE_DUE ? 0 : 1);
            EXPECT_EQ(v.screen, routes[s]);
        }
        EXPECT_EQ(seen[NOT_STARTED].played, 0);
        EXPECT_LT(seen[USER_FIXTURE_DUE].played, seen[USER_FIXTURE_DUE].fixtures);
        EXPECT_EQ(seen[FINISHED].played, seen[FINISHED].fixtures) << "every fixture of competition 0 has its score";
    }
}

} // namespace
