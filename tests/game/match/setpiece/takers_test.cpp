#include "game/match/setpiece/takers.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/aiming.h"
#include "game/match/ball/ball.h"
#include "game/match/controllers.h"
#include "game/match/pitch.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/playerstate.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/setplay/takers.h"
#include "game/match/team/formation.h"
#include "game/sim/rng.h"
#include "tests/game/match/referee/referee_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The kick-off and throw-in takers, with the restart set up and its hold
// over. Team 0 defends negative z.
class Takers : public RefereeTest {
protected:
    void SetUp() override
    {
        RefereeTest::SetUp();
        gameMode = SETTINGS_getGameMode(SETTINGS_get());
        b.aiFlags &= ~AIFLAG_RESTART_SETUP;
    }
    void TearDown() override
    {
        SETTINGS_setGameMode(SETTINGS_get(), gameMode);
        RefereeTest::TearDown();
    }
    void restart(uint32_t kind, GamePoint spot)
    {
        b.phase = b.savedPhase = kind;
        b.attackingTeam = 0;
        MATCH_getBall()->restartSpot = spot;
        BALL_setPosition(&spot, 0, 0);
    }
    // A fresh start in the state.
    void enter(MatchPlayer *p, uint32_t state)
    {
        PLAYER_setState(p, PS_STAND, 0, 0, 0, 0);
        PLAYER_setState(p, state, 0, 0, 0, 0);
    }
    void user(MatchPlayer *p)
    {
        CTRL_initAll();
        ControllerRecord *pad = CTRL_getRecord(0);
        p->controller = pad;
        pad->player = p;
        p->team->userControllers = 1;
    }
    // Ticks until the player leaves the state or its step reaches step, at most n.
    int32_t until(MatchPlayer *p, uint32_t state, uint32_t step, int32_t n)
    {
        for (int32_t i = 0; i < n; i++) {
            if (p->state != state || p->stateStep >= step)
                return i;
            tick();
        }
        return n;
    }
    int32_t gameMode = 0;
};

TEST_F(Takers, TheKickOffIsTappedAwayFromTheSideOfTheTakersSpot)
{
    for (uint32_t team : {0u, 1u}) {
        for (uint32_t slot : {9u, 10u}) {
            MatchPlayer *p = player(team, slot);
            restart(PHASE_KICKOFF, {0, 0, 0});
            b.attackingTeam = team;
            place(p, 40, 0);
            enter(p, PS_KICKOFF_TAKER);
            SETPIECE_kickoffTaker(p);
            GamePoint spot;
            FORM_targetFor(PHASE_KICKOFF, p, &spot);
            const KickRequest &r = p->kickRequest;
            EXPECT_EQ(r.vector.dx, spot.x < 0 ? 109 : -109) << team << " " << slot;
            EXPECT_EQ(r.vector.dz, (p->team->side & 1) ? -4 : 4) << team << " " << slot;
            EXPECT_EQ(MATCH_getBall()->owner, p);
            EXPECT_EQ(b.takerOfRecord, p);
            EXPECT_TRUE(r.animation == 469 || r.animation == 470);
            EXPECT_EQ(p->stateStep, 1u);
        }
    }
}

TEST_F(Takers, ThePartnerStandsWhereTheTapGoes)
{
    struct Case {
        int32_t takerX, tapX, partnerX;
    };
    // A taker on the centre line taps toward negative x when his spot is
    // not left of it: the partner goes there too.
    for (Case c : {Case{-40, 109, 128}, Case{40, -109, -128}, Case{0, -109, -128}}) {
        restart(PHASE_KICKOFF, {0, 0, 0});
        MatchPlayer *taker = player(0, 9), *partner = player(0, 10);
        place(taker, c.takerX, 0);
        enter(taker, PS_KICKOFF_TAKER);
        taker->stateStep = 1; // his tap planned
        taker->kickRequest.flags |= KICKREQ_FILLED;
        taker->kickRequest.vector.dx = c.tapX;
        taker->team->ballPlayer = taker;
        enter(partner, PS_KICKOFF_PARTNER);
        SETPIECE_kickoffPartner(partner);
        EXPECT_EQ(MATCH_getPlayerActivePoint(partner).x, c.partnerX) << c.takerX;
        EXPECT_EQ(MATCH_getPlayerActivePoint(partner).z, (taker->team->side & 1) ? 16 : -16);
    }
}

TEST_F(Takers, AUserKickOffTakerWaits1800TicksExceptInPractice)
{
    struct Case {
        int32_t gameMode;
        bool practice;
    };
    for (Case c : {Case{2, false}, Case{4, true}}) {
        SETTINGS_setGameMode(SETTINGS_get(), c.gameMode);
        ASSERT_EQ(SETTINGS_getMatchType(SETTINGS_get()) == 1, c.practice);
        MatchPlayer *p = player(0, 9);
        restart(PHASE_KICKOFF, {0, 0, 0});
        place(p, -40, 0);
        user(p);
        enter(p, PS_KICKOFF_TAKER);
        // Steps 0 and 1 take a tick each; step 2 counts from there.
        int32_t waited = until(p, PS_KICKOFF_TAKER, 3, 2400);
        if (c.practice) {
            EXPECT_EQ(waited, 2400);
            EXPECT_EQ(p->stateStep, 2u);
        } else {
            EXPECT_GE(waited, 1800);
            EXPECT_LE(waited, 1803);
        }
    }
}

TEST_F(Takers, AThrowInTakerStandsOutsideTheTouchline)
{
    const PitchGeometry &pitch = *PITCH_get();
    for (int32_t x : {pitch.halfWidth + 32, 1700, -pitch.halfWidth - 32, -900}) {
        MatchPlayer *p = player(0, 3);
        restart(PHASE_THROW_IN, {x, 0, 400});
        enter(p, PS_THROW_IN);
        tick();
        const GamePoint &at = *MATCH_getPlayerIntPosition(p);
        EXPECT_EQ(at.x, x < 0 ? -(pitch.halfWidth + 48) : pitch.halfWidth + 48) << x;
        EXPECT_EQ(at.z, 400) << x;
        EXPECT_EQ(MATCH_getBall()->owner, p);
        EXPECT_EQ(MATCH_getBall()->handHolder, p);
        // The ball holder position is where he stands to throw.
        EXPECT_EQ(SETPIECE_getTaker()->holderPosition.x, at.x) << x;
        EXPECT_EQ(SETPIECE_getTaker()->holderPosition.z, 400) << x;
    }
}

TEST_F(Takers, AComputerThrowInGoesUpTheLineOrWaitsForAMateAtMost300Ticks)
{
    const PitchGeometry &pitch = *PITCH_get();
    struct Case {
        const char *name;
        bool mateNear;
    };
    for (Case c : {Case{"a mate near", true}, Case{"nobody within 3360", false}}) {
        MatchPlayer *p = player(0, 3);
        // Everyone else of the team far from the line, or one mate near.
        for (uint32_t s = 0; s < 11; s++)
            if (s != 3)
                place(player(0, s), -1800, -2500);
        if (c.mateNear)
            place(player(0, 7), 1200, 1000);
        restart(PHASE_THROW_IN, {1700, 0, 1200});
        RNG_seed(4);
        enter(p, PS_THROW_IN);
        until(p, PS_THROW_IN, 5, 400);
        ASSERT_EQ(p->stateStep, 5u) << c.name;
        int32_t waited = until(p, PS_THROW_IN, 6, 400);
        if (c.mateNear)
            EXPECT_LE(waited, 1) << c.name;
        else
            EXPECT_EQ(waited, 301) << c.name;
        ASSERT_EQ(p->stateStep, 6u) << c.name;
        EXPECT_EQ(AI_getState()->tickCountdown, 300u) << "no offside from the throw, " << c.name;
        // Up the line: toward (0, (z + half length) / 2) from where he stands.
        const GamePoint &at = *MATCH_getPlayerIntPosition(p);
        int32_t heading = FIX_atan2(0 - at.x, (1200 + pitch.halfLength) / 2 - at.z);
        EXPECT_LE(std::abs(FX_wrapHeading(p->kickRequest.vector.heading - heading)), 8) << c.name;
        EXPECT_TRUE(PLAYER_hasKickRequest(p));
        // The thrower is the restart's kicker of record.
        EXPECT_EQ(SETPIECE_getTaker()->kicker, p) << c.name;
        // Facing the throw, he throws: the kick state takes the ball.
        until(p, PS_THROW_IN, 7, 120);
        EXPECT_EQ(p->state, (uint32_t)PS_KICK) << c.name;
    }
}

// A user's throw-in goes at his cursor once his deadline has passed: no
// shorter than 160 and no longer than 1920, the higher the longer, and the
// team-mate within 384 of where it is aimed is named to take it.
TEST_F(Takers, AUserThrowInGoesAtTheCursorWithinItsReach)
{
    const PitchGeometry &pitch = *PITCH_get();
    struct Case {
        const char *name;
        int32_t dx, dz;
        int32_t length;
    };
    const Case cases[] = {
        {"a cursor at his feet", 60, 40, 160},
        {"a cursor in reach", 600, 800, 1000},
        {"a cursor beyond reach", 1200, 1600, 1920},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MatchPlayer *p = player(0, 3), *mate = player(0, 7);
        restart(PHASE_THROW_IN, {-pitch.halfWidth, 0, 400});
        user(p);
        enter(p, PS_THROW_IN);
        until(p, PS_THROW_IN, 5, 20);
        ASSERT_EQ(p->stateStep, 5u);
        ASSERT_EQ(AIM_mode(), AIM_MODE_CURSOR);
        const GamePoint ball = MATCH_getBall()->pos;
        SETPLAY_getAimWords()->cursor = {ball.x + c.dx, 0, ball.z + c.dz};
        // He has the match clock's 30 seconds from the aim's start to steer
        // the cursor (facing it); he throws as the deadline comes, not before.
        const uint32_t deadline = SETPIECE_timesOf(p).deadline;
        EXPECT_GE(deadline, AI_getTickCount() + 1790);
        while (AI_getTickCount() + 1 < deadline && p->stateStep == 5)
            tick();
        ASSERT_EQ(p->stateStep, 5u) << "thrown before the deadline";
        // A mate stands beside where the throw is aimed.
        int32_t hx = c.dx * c.length / FIX_hypot(c.dx, c.dz), hz = c.dz * c.length / FIX_hypot(c.dx, c.dz);
        place(mate, ball.x + hx + 100, ball.z + hz);
        p->team->passReceiver = nullptr;
        until(p, PS_THROW_IN, 6, 5);
        ASSERT_EQ(p->stateStep, 6u);
        EXPECT_EQ(AI_getTickCount(), deadline);
        const KickRequest &r = p->kickRequest;
        // The ball moves a little in his hands: lengths are from where it is at the throw.
        EXPECT_NEAR(r.vector.distance, c.length, 8);
        EXPECT_LE(std::abs(FX_wrapHeading(r.vector.heading - FIX_atan2(c.dx, c.dz))), 6);
        EXPECT_NEAR(r.power, 96 + r.vector.distance / 8, 1);
        EXPECT_EQ(r.kickClass, (uint8_t)KICKCLASS_KICKOFF);
        EXPECT_EQ(p->team->passReceiver, mate);
        EXPECT_EQ(SETPIECE_getTaker()->kicker, p);
        EXPECT_EQ(AIM_mode(), AIM_MODE_OFF);
    }
}

// A controller bound while he aims (the match flag's bit 3) starts the aim
// again: the cursor goes back to where a throw-in's cursor starts.
TEST_F(Takers, AControllerChangeStartsTheThrowInAimAgain)
{
    const PitchGeometry &pitch = *PITCH_get();
    MatchPlayer *p = player(0, 3);
    restart(PHASE_THROW_IN, {-pitch.halfWidth, 0, 400});
    user(p);
    enter(p, PS_THROW_IN);
    until(p, PS_THROW_IN, 5, 20);
    ASSERT_EQ(p->stateStep, 5u);
    SetPieceAimWords *w = SETPLAY_getAimWords();
    w->cursor = {0, 0, 1500};
    tick();
    EXPECT_EQ(w->cursor.x, 0) << "no change, no new aim";
    b.aiFlags |= AIFLAG_RECOMPUTE_LINES;
    tick();
    b.aiFlags &= ~AIFLAG_RECOMPUTE_LINES;
    EXPECT_EQ(w->cursor.x, -(pitch.halfWidth - 240));
    EXPECT_NEAR(w->cursor.z, 400, 8) << "on the ball in his hands";
    EXPECT_EQ(p->stateStep, 5u);
}

} // namespace
