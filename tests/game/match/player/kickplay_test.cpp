// Kicks played through the state machine: a computer carrier deciding on
// the ball, the kick state bringing him to it, the contact frame carrying
// the kick out, and the ball's flight.
#include "game/match/player/decide.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/kicktarget.h"

#include "game/match/kickaim.h"
#include "game/sim/rng.h"
#include "tests/game/match/player/player_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct Kicked {
    int32_t kicker = -1;
    int32_t kickClass = -1;
    int32_t reachHeight = 0, reach = 0; // of the kicker's root point from the ball at the kick
    GamePoint target{};
};
Kicked g_kicked;

// A scripted run that keeps the player where he was put: no handler runs.
int32_t held(MatchPlayer *p, uint32_t argument, uint32_t state, PlayerHookOut *out)
{
    (void)p;
    (void)argument;
    (void)state;
    out->hook = held;
    return 3;
}

int32_t onKick(uint32_t id, void *payload)
{
    (void)id;
    int32_t words[3];
    std::memcpy(words, payload, sizeof words);
    g_kicked.kicker = words[0];
    g_kicked.kickClass = words[2];
    MatchPlayer *p = MATCH_getPlayer((uint32_t)words[0]);
    int32_t root[3];
    ANIM_getRootPoint(p->actor, root);
    const GamePoint &b = MATCH_getBall()->pos;
    g_kicked.reachHeight = std::abs(root[1] - b.y);
    g_kicked.reach = FX_octDistance(b.x - root[0], b.z - root[2]);
    g_kicked.target = p->kickRequest.target;
    return 0;
}

class KickPlay : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        KICK_initAimPoints();
        g_kicked = Kicked{};
        EVENT_register(72, EVENT_findIdInfo(72)->size, onKick);
        const PitchGeometry *g = PITCH_get();
        // Everybody far out on the +x touchline but their goalkeeper on his line.
        for (uint32_t t = 0; t < 2; t++) {
            MatchTeam *team = MATCH_getTeam(t);
            team->goalkeeper = team->players[0];
            for (uint32_t s = 1; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
                hold(team->players[s], g->halfWidth - 40, (int32_t)s * 100 - 2000 + (int32_t)t * 1100);
        }
        hold(player(0, 0), 0, -(g->halfLength - 40));
        hold(player(1, 0), 0, g->halfLength - 40);
    }
    // Held where he is put for the rest of the test.
    void hold(MatchPlayer *p, int32_t x, int32_t z)
    {
        place(p, x, z);
        PLAYER_clearHook(p);
        if (!PLAYER_setHookB(p, held, 0))
            PLAYER_setHookA(p, held, 0);
    }
    MatchPlayer *carrier(int32_t x, int32_t z)
    {
        MatchPlayer *p = player(0, 9);
        PLAYER_clearHook(p);
        place(p, x, z);
        GamePoint b = {x, 0, z + 24};
        BALL_setPosition(&b, 0, 0);
        BALL_take(p, 1);
        PLAYER_setState(p, PS_DRIBBLE, 0, 1, 0, 0);
        return p;
    }
    // Steps until the kick, at most n.
    bool stepToKick(int32_t n)
    {
        for (int32_t i = 0; i < n && g_kicked.kicker < 0; i++)
            step();
        return g_kicked.kicker >= 0;
    }
};

TEST_F(KickPlay, AFreeCarrierAtTheEdgeOfTheAttackingThirdShootsAndScores)
{
    const PitchGeometry *g = PITCH_get();
    MatchPlayer *p = carrier(0, g->halfLength - 1600);
    // At difficulty 2 a computer's shot has no lateral error and stays below
    // the bar, whatever the draws before it.
    p->team->difficulty = 2;
    ASSERT_TRUE(stepToKick(900));
    EXPECT_EQ(g_kicked.kicker, MATCH_playerIndex(p));
    EXPECT_EQ(g_kicked.kickClass, KICKCLASS_SHOT);
    EXPECT_LE(g_kicked.reachHeight, 24);
    EXPECT_LE(g_kicked.reach, 48);
    for (int32_t i = 0; i < 240 && !(MATCH_getBall()->flags & BALL_SCORED); i++)
        step();
    EXPECT_TRUE(MATCH_getBall()->flags & BALL_SCORED);
}

TEST_F(KickPlay, ACarrierPassesToAFreeMateAheadAndTheBallArrivesOnTarget)
{
    MatchPlayer *p = carrier(0, -1400), *mate = player(0, 8);
    hold(mate, 0, -600);
    ASSERT_TRUE(stepToKick(120));
    EXPECT_EQ(g_kicked.kicker, MATCH_playerIndex(p));
    EXPECT_EQ(p->team->passReceiver, mate);
    GamePoint target = g_kicked.target;
    int32_t nearest = 0x7FFFFFFF;
    for (int32_t i = 0; i < 240; i++) {
        step();
        const GamePoint &b = MATCH_getBall()->pos;
        nearest = std::min(nearest, FX_octDistance(b.x - target.x, b.z - target.z));
    }
    EXPECT_LE(nearest, 48) << "target " << target.x << "," << target.z;
}

TEST_F(KickPlay, AKickerOffTheBallWalksToItAndKicksAtTheContactFrame)
{
    MatchPlayer *p = player(0, 9), *mate = player(0, 8);
    PLAYER_clearHook(p);
    place(p, -150, -600);
    hold(mate, 200, 300);
    GamePoint b = {0, 0, -500};
    BALL_setPosition(&b, 0, 0);
    p->actor->facing = 0;
    p->team->forcedReceiver = mate;
    KICK_prepare(p, 4, 0);
    PLAYER_setState(p, PS_KICK, 0, 1, 0, 0);
    ASSERT_TRUE(stepToKick(300));
    EXPECT_EQ(g_kicked.kicker, MATCH_playerIndex(p));
    EXPECT_LE(g_kicked.reachHeight, 24);
    EXPECT_LE(g_kicked.reach, 48);
    EXPECT_EQ(MATCH_getBall()->lastKicker, p);
    EXPECT_TRUE(p->kickRequest.flags & KICKREQ_PERFORMED);
    for (int32_t i = 0; i < 60 && p->state == PS_KICK; i++)
        step();
    EXPECT_NE(p->state, PS_KICK) << "the kick state ends once the animation is done";
}

} // namespace
