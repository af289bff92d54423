// Each team's skip word: what the in-match shell asks before a team's port
// may skip what is shown at a stoppage.
#include "game/match/referee.h"

#include "tests/game/match/referee/referee_fixture.h"

#include <gtest/gtest.h>

namespace {

using RefereeSkip = RefereeTest;

TEST_F(RefereeSkip, EachTeamKeepsItsOwnSkipWordUntilTheRefereeIsCreatedAgain)
{
    REF_setTeamMaySkip(0, 0);
    REF_setTeamMaySkip(2, 0); // no such team: nothing kept
    struct Case {
        int32_t side, may;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {-1, 1}};
    for (const Case &c : cases)
        EXPECT_EQ(REF_teamMaySkip(c.side), c.may) << c.side;
    REF_setTeamMaySkip(1, 3);
    EXPECT_EQ(REF_teamMaySkip(1), 3);
    REF_destroy();
    ASSERT_EQ(REF_create(), 1u);
    EXPECT_EQ(REF_teamMaySkip(0), 1);
    EXPECT_EQ(REF_teamMaySkip(1), 1);
}

} // namespace
