// The goalkeeper carries the ball in his hands through the whole hold: his
// turns, his stance, his walk forward, back and to the side hand the ball its
// point, so it never drops or flies off before he lets it go.
#include "game/match/pitch.h"
#include "game/match/player/keeper.h"
#include "game/match/player/keeperhold.h"
#include "game/match/player/kickrequest.h"
#include "tests/game/match/player/player_fixture.h"

namespace {

class KeeperCarryTest : public PlayerTest {};

TEST_F(KeeperCarryTest, TheBallStaysInHisHandsUntilHeLetsItGo)
{
    const PitchGeometry *g = PITCH_get();
    struct Case {
        const char *name;
        int32_t x, z;   // where he holds it (end 0: his goal line at -half length)
        int32_t faceZ;  // the way he faces as the hold begins
    } cases[] = {
        {"on his line, facing his net", 260, -(g->halfLength - 8), -(g->halfLength + 500)},
        {"in the band, facing the field", -120, -(g->halfLength - 400), 0},
        {"far out, walking back", 300, -(g->halfLength - 1200), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        KEEPER_clearWords();
        KEEPER_initSaves();
        KEEPER_initHold();
        AI_getState()->phase = 9;
        MatchPlayer *keeper = player(0, 0);
        keeper->position = 0;
        keeper->team->goalkeeper = keeper;
        for (uint32_t s = 1; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
            place(player(0, s), (int32_t)s * 200 - 1000, 1500);
        GamePoint b = {c.x, 0, c.z};
        BALL_setPosition(&b, 0, 0);
        const int32_t at[3] = {c.x, 0, c.z}, face[3] = {c.x, 0, c.faceZ};
        ANIM_placeAt(keeper->actor, at, face);
        BALL_take(keeper, 1);
        MatchBall *ball = MATCH_getBall();
        ball->handHolder = keeper;
        PLAYER_setState(keeper, PS_KEEPER_HOLD, 1, 1, 0, 0);
        int32_t held = 0, loose = 0;
        for (int32_t i = 0; i < 1200 && keeper->state == PS_KEEPER_HOLD && keeper->stateStep < 6; i++) {
            step();
            ASSERT_EQ(ball->owner, keeper) << "tick " << i;
            ASSERT_EQ(ball->handHolder, keeper) << "tick " << i;
            const GamePoint *him = MATCH_getPlayerIntPosition(keeper);
            EXPECT_LT(std::abs(ball->pos.x - him->x) + std::abs(ball->pos.z - him->z), 64) << "tick " << i;
            held++;
            loose += (ball->flags & BALL_IN_HANDS) ? 0 : 1;
        }
        // A change of clip may skip a few ticks' hand point, no more.
        EXPECT_LE(loose, 4) << "of " << held << " ticks held";
        EXPECT_GT(held, 30);
        EXPECT_GE(keeper->stateStep, 6u) << "he lets it go from his hands";
    }
}

} // namespace
