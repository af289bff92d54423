// The ball carrier: the steer heading turned along the lines at the pitch's
// edges, no touch when none is due, leaning on a carrier, and a special
// move's chance falling with each attempt in one possession.
#include "game/match/player/dribble.h"
#include "game/match/player/jostle.h"

#include "game/match/player/statehandlers.h"
#include "game/sim/rng.h"
#include "tests/game/match/player/player_fixture.h"

namespace {

// A scripted run that keeps the player where he was put: no handler runs.
int32_t held(MatchPlayer *p, uint32_t argument, uint32_t state, PlayerHookOut *out)
{
    (void)p;
    (void)argument;
    (void)state;
    out->hook = held;
    return 3;
}

class Dribble : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        for (uint32_t t = 0; t < 2; t++)
            for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
                hold(player(t, s), -2000 + (int32_t)s * 60, t ? 2400 : -2400);
    }
    void hold(MatchPlayer *p, int32_t x, int32_t z)
    {
        place(p, x, z);
        PLAYER_clearHook(p);
        if (!PLAYER_setHookB(p, held, 0))
            PLAYER_setHookA(p, held, 0);
    }
};

TEST_F(Dribble, ASteerIntoALineNearlyAlongItIsTurnedToRunAlongIt)
{
    const PitchGeometry *g = PITCH_get();
    MatchPlayer *p = player(0, 9);
    place(p, 0, 0);
    const struct {
        int32_t x, z, h, want;
    } cases[] = {
        // 50 inside the -x touchline: headings just into it turn just off it.
        {-g->halfWidth + 50, 0, -40, 14},
        {-g->halfWidth + 50, 0, -500, 498},
        {-g->halfWidth + 50, 0, -256, -256}, // straight at it: left alone
        // The +x touchline: the mirror, 526 kept in range as -498.
        {g->halfWidth - 50, 0, 40, -14},
        {g->halfWidth - 50, 0, 500, -498},
        {g->halfWidth - 50, 0, 300, 300},
        {g->halfWidth - 97, 0, 40, 40}, // 97 inside: no line near
        // The goal lines, away from the attacking third's middle.
        {600, g->halfLength - 50, 200, 270},
        {600, g->halfLength - 50, -200, -270},
        {600, -g->halfLength + 50, 300, 242},
        {600, -g->halfLength + 50, -300, -242},
    };
    for (const auto &c : cases) {
        GamePoint ball = {c.x, 0, c.z};
        int32_t h = PLAYER_edgeSteerHeading(p, &ball, c.h);
        EXPECT_EQ(h, c.want) << c.x << ", " << c.z << " heading " << c.h;
        EXPECT_GE(h, -512);
        EXPECT_LE(h, 511);
    }
}

TEST_F(Dribble, ACarrier100FromAStillBallNeedsNoTouch)
{
    MatchPlayer *p = player(0, 9);
    PLAYER_clearHook(p);
    place(p, 0, -1500);
    BALL_take(p, 1);
    GamePoint ball = {0, 0, -1400};
    BALL_setPosition(&ball, 0, 0);
    uint32_t launches = MATCH_getBall()->launchCount;
    PLAYER_setState(p, PS_DRIBBLE, 1, 1, 0, 0);
    ASSERT_EQ(p->state, PS_DRIBBLE);
    EXPECT_EQ(MATCH_getBall()->launchCount, launches);
    EXPECT_EQ(MATCH_getBall()->pos.z, -1400);
}

TEST_F(Dribble, AnOpponentBesideACarrierOf15TicksMakesHimLeanFrom28OffHisRun)
{
    MatchPlayer *b = player(1, 9), *a = player(0, 5);
    PLAYER_clearHook(b);
    place(b, 0, 0);
    BALL_take(b, 1);
    hold(b, 0, 0);
    GamePoint far = {0, 0, 2000};
    PLAYER_goTo(b, &far);
    step(10); // he runs on toward +z
    ASSERT_GT(ANIM_getMoveSpeed(b->actor), 0);
    AI_getState()->possessionTicks = 15;
    const struct {
        int32_t distance, angle;
        bool leans;
    } cases[] = {{111, 30, true}, {111, -30, true}, {111, 20, false}, {113, 30, false}, {111, 480, true},
                 {111, 490, false}};
    // Out along the heading until the pair distance is the given one.
    auto putBeside = [&](int32_t distance, int32_t angle) {
        for (int32_t r = distance - 20; r < distance + 20; r++) {
            GamePoint q;
            FX_offsetPolar(&at(b), r, ANIM_getTravelHeading(b->actor) + angle, &q);
            place(a, q.x, q.z);
            PLAYER_clearPairCache();
            if (PLAYER_distanceTo(a, b) >= distance)
                break;
        }
    };
    for (const auto &c : cases) {
        putBeside(c.distance, c.angle);
        ASSERT_EQ(PLAYER_distanceTo(a, b), c.distance) << c.angle;
        ANIM_clearFlags(b->actor, ANIMFLAG_LEANS);
        EXPECT_EQ(PLAYER_checkJostle(a, b), c.leans ? 1 : 0) << c.distance << " at " << c.angle;
        EXPECT_EQ((ANIM_getFlags(b->actor) & ANIMFLAG_LEANS) != 0, c.leans) << c.distance << " at " << c.angle;
    }
    AI_getState()->possessionTicks = 14;
    EXPECT_EQ(PLAYER_checkJostle(a, b), 0);
    // Out of play the same pair starts no lean in any phase: the jostle
    // update then only lets leans go, trying no pair.
    AI_getState()->possessionTicks = 15;
    putBeside(111, 30);
    ANIM_clearFlags(b->actor, ANIMFLAG_LEANS);
    ASSERT_EQ(PLAYER_checkJostle(a, b), 1);
    uint32_t inPlay = AI_getState()->phase;
    for (uint32_t phase = 0; phase < 16; phase++) {
        if (phase == PHASE_IN_PLAY)
            continue;
        AI_getState()->phase = phase;
        ANIM_clearFlags(b->actor, ANIMFLAG_LEANS);
        EXPECT_EQ(PLAYER_checkJostle(a, b), 0) << "phase " << phase;
        EXPECT_EQ(ANIM_getFlags(b->actor) & ANIMFLAG_LEANS, 0u) << "phase " << phase;
    }
    AI_getState()->phase = inPlay;
}

TEST_F(Dribble, TheSecondSpecialMoveOfAPossessionSucceedsLessOften)
{
    MatchPlayer *p = player(0, 9);
    PLAYER_clearHook(p);
    place(p, 0, -1500);
    RNG_seed(7);
    int32_t succeeded[2] = {0, 0};
    for (int32_t trial = 0; trial < 400; trial++) {
        uint32_t attempt = (uint32_t)(trial & 1);
        BALL_take(p, 1);
        PLAYER_setState(p, PS_SKILL, 0, 1, 0, 0);
        p->skillMove = 85; // leaving the state drops the move
        AI_getState()->skillAttempts = attempt;
        PLAYER_handleSkill(p);
        EXPECT_EQ(AI_getState()->skillAttempts, attempt + 1);
        if (AI_getState()->aiFlags & AIFLAG_SKILL_SUCCEEDED)
            succeeded[attempt]++;
    }
    // Attribute 3: 60 in 100 at the first attempt, about 42 at the second.
    EXPECT_GT(succeeded[0], succeeded[1] + 20);
    EXPECT_GT(succeeded[1], 50);
}

} // namespace
