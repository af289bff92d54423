// The team shape without a match load: the bare match of match_fixture.h,
// the formation data of the formation source loaded, and teams seated from
// side records built in code (test_side.h), as TEAM_init seats them.
#pragma once

#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/match/team/formation.h"
#include "game/match/team/lineup.h"
#include "tests/game/match/match_fixture.h"
#include "tests/game/match/team/shape_setup.h"
#include "tests/game/match/test_side.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ShapeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MSETUP_clearSides();
        ASSERT_TRUE(shapeOnBareMatch(players.actors));
    }
    void TearDown() override
    {
        MSETUP_clearSides();
        selectFrontEnd();
    }
    // The team seated from its description (the test club by default), on
    // the end its index names.
    MatchTeam *seat(uint32_t side, const TestTeam &team = testClub())
    {
        installTestSide(side, team);
        STATS_reset();
        MatchTeam *t = MATCH_getTeam(side);
        t->side = side;
        TEAM_init(t, MSETUP_getSide(side)->onPitch);
        FORM_orientTeams();
        return t;
    }
    // The squad index on a lane of a tactic set.
    static uint32_t laneSquad(const MatchTeam *team, uint32_t set, uint32_t lane)
    {
        const uint8_t *entry = team->sheet + SHEET_SETS + set * SHEET_SET_BYTES + SET_LANES + lane * LANE_BYTES;
        return (uint32_t)entry[LANE_PLAYER] | (uint32_t)entry[LANE_PLAYER + 1] << 8;
    }
    static const uint8_t *setOf(const MatchTeam *team, uint32_t set)
    {
        return team->sheet + SHEET_SETS + set * SHEET_SET_BYTES;
    }
    static uint32_t taker(const MatchTeam *team, int32_t entry)
    {
        return (uint32_t)team->sheet[SHEET_TAKERS + 2 * entry] | (uint32_t)team->sheet[SHEET_TAKERS + 2 * entry + 1] << 8;
    }
    TestPlayers players;
};

// Both teams seated: team 0 defends the goal at negative z, team 1 the one
// at positive z.
class TwoTeamsTest : public ShapeTest {
protected:
    MatchTeam *home = nullptr, *away = nullptr;
    FormShapeState *shape = FORM_getState();
    void SetUp() override
    {
        ShapeTest::SetUp();
        home = seat(0);
        away = seat(1);
    }
    void ballAt(int32_t x, int32_t z)
    {
        GamePoint p{x, 0, z};
        BALL_setPosition(&p, 0, 0);
    }
};
