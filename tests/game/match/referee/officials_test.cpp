#include "game/match/referee.h"

#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"
#include "tests/game/match/referee/referee_fixture.h"

#include <gtest/gtest.h>

namespace {

// The referee's target and the assistants' states on the standard pitch
// (4080 x 5664): team 0 defends negative z.
class Officials : public RefereeTest {
protected:
    void SetUp() override
    {
        RefereeTest::SetUp();
        gameMode = SETTINGS_getGameMode(SETTINGS_get());
    }
    void TearDown() override
    {
        SETTINGS_setGameMode(SETTINGS_get(), gameMode);
        RefereeTest::TearDown();
    }
    int32_t gameMode = 0;

public:
    MatchBall &ball = *MATCH_getBall();
    const PitchGeometry &pitch = *PITCH_get();

    GamePoint refereeTarget()
    {
        const int32_t *p = ANIM_getTargetPoint(r.actor);
        return {p[0], p[1], p[2]};
    }
    void ballAt(int32_t x, int32_t z)
    {
        GamePoint p{x, 0, z};
        BALL_setPosition(&p, 0, 0);
    }
};

TEST_F(Officials, TheRefereeTakesHisPointForEachPhase)
{
    struct Case {
        const char *name;
        uint32_t kind;
        GamePoint ball, spot, target;
    };
    // The +x, +z corner spot, and its diagonal point (three quarters of its
    // z, x half of that the other way; far enough from the spot).
    const int32_t cx = pitch.halfWidth - 16, cz = pitch.halfLength - 28;
    const int32_t dz = cz - (cz >> 2);
    const GamePoint corner = {(-dz) >> 1, 0, dz};
    const Case cases[] = {
        // On the diagonal at three quarters of the ball's distance from the line.
        {"ball in play far out", PHASE_IN_PLAY, {0, 0, 1000}, {}, {-375, 0, 750}},
        // Too near the ball: pushed 288 along both axes.
        {"ball in play near the line", PHASE_IN_PLAY, {0, 0, 100}, {}, {-326, 0, -213}},
        {"free kick", PHASE_FREE_KICK, {}, {1000, 0, 2000}, {712, 0, 1424}},
        {"corner", PHASE_CORNER, {}, {cx, 0, cz}, corner},
        {"kick-off", PHASE_KICKOFF, {}, {}, {480, 0, 0}},
        {"goal kick", PHASE_GOAL_KICK, {}, {}, {160, 0, 0}},
        {"penalty at positive z", PHASE_PENALTY, {}, {0, 0, 2256}, {-384, 0, 1776}},
        {"penalty at negative z", PHASE_PENALTY, {}, {0, 0, -2256}, {384, 0, -1776}},
        {"goal", PHASE_GOAL, {}, {}, {480, 0, 0}},
        {"match over", PHASE_DRAWN, {}, {}, pitch.entryPoints[0]},
    };
    for (const Case &c : cases) {
        ballAt(c.ball.x, c.ball.z);
        ball.restartSpot = c.spot;
        REF_setTargetForPhase(c.kind);
        GamePoint t = refereeTarget();
        EXPECT_EQ(t.x, c.target.x) << c.name;
        EXPECT_EQ(t.z, c.target.z) << c.name;
    }
    // In practice he is given no target.
    SETTINGS_setGameMode(SETTINGS_get(), 4);
    ASSERT_EQ(SETTINGS_getMatchType(SETTINGS_get()), 1);
    GamePoint before = refereeTarget();
    REF_setTargetForPhase(PHASE_KICKOFF);
    EXPECT_EQ(refereeTarget().x, before.x);
}

TEST_F(Officials, AssistantsSignalOnTheirSideAndFollowOnTheOther)
{
    AssistantReferee &a0 = *LINESMAN_get(0), &a1 = *LINESMAN_get(1);
    // Stand them on their touch lines.
    const int32_t on0[3] = {pitch.halfWidth + 48, 0, 0}, on1[3] = {-pitch.halfWidth - 48, 0, 0};
    ANIM_placeAt(a0.actor, on0, nullptr);
    ANIM_placeAt(a1.actor, on1, nullptr);

    // A throw-in on the positive-x side, put out by team 0 (attacking
    // positive z): assistant 0 points it, assistant 1 follows play.
    ball.prevOwner = player(0, 6);
    ballAt(pitch.halfWidth + 10, 300);
    LINESMAN_onEvent(53, nullptr);
    EXPECT_EQ(a0.state, 2u);
    EXPECT_EQ(a1.state, 1u);
    tick();
    EXPECT_EQ(a0.signalling, 1u);
    EXPECT_EQ(ANIM_getAnimId(a0.actor), 506);
    EXPECT_EQ(a1.signalling, 0u);

    // Without a previous owner there is no direction to point.
    LINESMAN_onEvent(20, nullptr);
    ball.prevOwner = nullptr;
    LINESMAN_onEvent(53, nullptr);
    tick();
    EXPECT_EQ(a0.state, 2u);
    EXPECT_EQ(a0.signalling, 0u);

    // An offside against team 1 (attacking negative z, so its opponents'
    // flag is 0): assistant 0 stays with play, assistant 1 raises his flag.
    LINESMAN_onEvent(0, nullptr);
    ball.owner = player(1, 9);
    LINESMAN_onEvent(8, nullptr);
    EXPECT_EQ(a0.state, 1u);
    EXPECT_EQ(a1.state, 3u);
    tick();
    EXPECT_EQ(ANIM_getAnimId(a1.actor), 504);
    // With nobody having had the ball nobody flags.
    LINESMAN_onEvent(0, nullptr);
    ball.owner = ball.prevOwner = nullptr;
    LINESMAN_onEvent(8, nullptr);
    EXPECT_EQ(a0.state, 1u);
    EXPECT_EQ(a1.state, 1u);
}

TEST_F(Officials, TheFollowingAssistantKeepsLevelWithTheLastDefender)
{
    AssistantReferee &a0 = *LINESMAN_get(0);
    // Team 1 defends positive z, so it attacks assistant 1's half; team 0
    // attacks assistant 0's half and team 1's last defender sets his line.
    MatchTeam *defenders = MATCH_getTeam(1);
    struct Case {
        int32_t defenderZ, ballZ, lineZ;
    };
    const Case cases[] = {
        {1500, 1000, 1500}, // level with the defender
        {200, -1500, -480}, // the line near the centre, the ball far in the other half
        {200, 100, 200},    // the ball near the centre too
    };
    for (const Case &c : cases) {
        place(player(1, 4), 0, c.defenderZ);
        defenders->lastDefender = player(1, 4);
        defenders->opponent->lastDefender = player(0, 4);
        ballAt(0, c.ballZ);
        a0.state = 1;
        LINESMAN_update(0);
        EXPECT_EQ(ANIM_getTargetPoint(a0.actor)[2], c.lineZ) << c.defenderZ << " " << c.ballZ;
        EXPECT_EQ(ANIM_getTargetPoint(a0.actor)[0], pitch.halfWidth + 48);
    }
}

TEST_F(Officials, AStandingAssistantLooksBetweenBallAndKeeperEvery120Ticks)
{
    AssistantReferee &a1 = *LINESMAN_get(1);
    a1.state = 0;
    b.phase = PHASE_KICKOFF;
    uint32_t switches = a1.lookSwitchCount;
    tick();
    EXPECT_EQ(a1.lookSwitchCount, switches + 1);
    tick(119);
    EXPECT_EQ(a1.lookSwitchCount, switches + 1);
    tick(2);
    EXPECT_EQ(a1.lookSwitchCount, switches + 2);
}

TEST_F(Officials, InPracticeBothAssistantsStayAtTheFarPoint)
{
    SETTINGS_setGameMode(SETTINGS_get(), 4);
    ASSERT_EQ(SETTINGS_getMatchType(SETTINGS_get()), 1);
    for (uint32_t i = 0; i < 2; i++) {
        LINESMAN_get(i)->state = 1;
        LINESMAN_update(i);
    }
    for (uint32_t i = 0; i < 2; i++) {
        EXPECT_EQ(ANIM_getIntPosition(LINESMAN_get(i)->actor)[0], 10000);
        EXPECT_EQ(ANIM_getIntPosition(LINESMAN_get(i)->actor)[2], 10000);
    }
}

} // namespace
