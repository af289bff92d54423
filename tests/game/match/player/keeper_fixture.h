// The player fixture with team 0's goalkeeper at end 0 (he defends the goal at
// -half length), his words and save table fresh, and a ball to place or shoot.
#pragma once

#include "game/match/ball/ballflight.h"
#include "game/match/pitch.h"
#include "game/match/player/keeper.h"
#include "tests/game/match/player/player_fixture.h"

class KeeperFixture : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        KEEPER_clearWords();
        KEEPER_initSaves();
        keeper = player(0, 0);
        keeper->position = 0;
        keeper->team->goalkeeper = keeper;
        hl = PITCH_get()->halfLength;
    }
    void ballAt(int32_t x, int32_t y, int32_t z)
    {
        GamePoint p = {x, y, z};
        BALL_setPosition(&p, 0, 0);
        MATCH_getBall()->owner = nullptr;
    }
    // A flight from (x, y, z) with the velocity (16.16 per tick).
    void shoot(int32_t x, int32_t y, int32_t z, int32_t vx, int32_t vy, int32_t vz)
    {
        ballAt(x, y, z);
        BALL_launch(&MATCH_getBall()->path, vx, vy, vz, 0, -1);
    }
    MatchPlayer *keeper;
    int32_t hl;
};
