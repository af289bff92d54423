// A competition's match hands the runner its sides and settings prepared:
// those play, not the runner's own team ids and fresh settings.
#include "tools/zant-match/runner.h"

#include "game/data/db/msetup.h"
#include "game/match/settings.h"

#include <gtest/gtest.h>

namespace {

TEST(RunPreparedSides, ThePreparedSidesAndSettingsAreTheOnesThatPlay)
{
    struct Case {
        const char *what;
        bool prepared;
        int32_t teams[2];
    };
    // The runner's own pair is 11 v 1: the prepared pair is the other way round.
    const Case cases[] = {
        {"the runner's own sides", false, {11, 1}},
        {"prepared sides", true, {1, 11}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        ASSERT_TRUE(RUN_start(&error)) << error;
        ASSERT_TRUE(RUN_buildSides(1, 11, &error)) << error;
        RUN_finish();
        SettingsRecord *settings = SETTINGS_get();
        SETTINGS_setDefaults(settings, 0);
        const int32_t offside = SETTINGS_getOffside(settings) ? 0 : 1;
        SETTINGS_setOffside(settings, offside);
        SETTINGS_setTieType(settings, 2);
        RunOptions options;
        options.ticks = 2;
        options.preparedSides = c.prepared;
        if (c.prepared)
            options.tieType = -1; // the prepared record's
        RunResult result;
        ASSERT_TRUE(RUN_match(options, &result, &error)) << error;
        EXPECT_EQ(c.teams[0], result.sides[0].team);
        EXPECT_EQ(c.teams[1], result.sides[1].team);
        EXPECT_EQ(c.prepared ? offside : !offside, result.rules.offside);
        EXPECT_EQ(c.prepared ? 2 : 0, result.rules.tieType);
    }
}

} // namespace
