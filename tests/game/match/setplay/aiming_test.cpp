// Set-piece aiming and the takers of kicked restarts.
#include "engine/math/fix.h"
#include "game/match/aiming.h"
#include "game/match/ball/kick.h"
#include "game/match/controllers.h"
#include "game/match/pitch.h"
#include "game/match/player/keeperhold.h"
#include "game/match/referee.h"
#include "game/match/setplay.h"
#include "game/match/setplay/takers.h"
#include "game/match/team.h"
#include "tests/game/match/player/player_fixture.h"

#include <cstdlib>
#include <set>

namespace {

class AimTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        SETPLAY_clearAim();
        CTRL_initAll();
        hl = PITCH_get()->halfLength;
        hw = PITCH_get()->halfWidth;
        AI_getState()->frameTicks = 1;
    }
    void restart(uint32_t phase, int32_t x, int32_t z)
    {
        AI_getState()->phase = phase;
        GamePoint spot = {x, 0, z};
        BALL_setPosition(&spot, 0, 0);
        MATCH_getBall()->restartSpot = spot;
        MATCH_getBall()->owner = nullptr;
    }
    ControllerRecord *userOn(MatchPlayer *p)
    {
        ControllerRecord *c = CTRL_getRecord(0);
        c->analog = 0;
        p->controller = c;
        c->player = p;
        p->team->userControllers = 1;
        return c;
    }
    // Records 0 and 1 on two players of one team.
    void twoUsers(MatchPlayer *first, MatchPlayer *second)
    {
        for (int32_t n : {0, 1}) {
            ControllerRecord *r = CTRL_getRecord(n);
            MatchPlayer *p = n ? second : first;
            r->player = p;
            p->controller = r;
        }
        first->team->userControllers = 2;
    }
    void hold(ControllerRecord *c, int32_t sx, int32_t sz)
    {
        c->stepX = sx;
        c->stepZ = sz;
        c->direction = (sx || sz) ? 1 : 0;
    }
    int32_t hl = 0, hw = 0;
};

TEST_F(AimTest, TheThrowInCursorStartsInsideAndKeepsOffTheLines)
{
    MatchPlayer *t = player(0, 3);
    restart(1, -hw, 0);
    place(t, -hw - 48, 0);
    ControllerRecord *c = userOn(t);
    SETPLAY_beginAim(t, 256, 1);
    SetPieceAimWords *w = SETPLAY_getAimWords();
    ASSERT_EQ(w->mode, (uint32_t)AIM_CURSOR);
    EXPECT_EQ(w->cursor.x, -(hw - 240));
    EXPECT_EQ(w->receiver, nullptr);
    struct Move {
        int32_t sx, sz, ticks;
        int32_t x, z; // where it ends
    };
    const Move moves[] = {
        {-1, 0, 30, -(hw - 48), 0},  // toward the near line: 48 short of it
        {1, 0, 400, hw - 48, 0},     // across to the far one
        {0, 1, 400, hw - 48, 2160},  // up the line, no more than 2160 from the ball
    };
    for (const Move &m : moves) {
        hold(c, m.sx, m.sz);
        for (int i = 0; i < m.ticks; i++)
            SETPLAY_moveCursor();
        EXPECT_EQ(w->cursor.x, m.x);
        EXPECT_EQ(w->cursor.z, m.z);
    }
}

TEST_F(AimTest, AGoalKickCursorStaysOutOfTheKickersArea)
{
    restart(3, -300, -(hl - 96));
    SetPieceAimWords *w = SETPLAY_getAimWords();
    ControllerRecord *c = userOn(player(0, 0));
    w->mode = AIM_CURSOR;
    w->cursorActive = 1;
    w->cursorController = c;
    int32_t edge = -(hl - PITCH_get()->penaltyAreaDepth);
    w->cursor = {0, 0, edge + 40};
    hold(c, 0, -1);
    for (int i = 0; i < 20; i++)
        SETPLAY_moveCursor();
    EXPECT_GT(w->cursor.z, edge);
    EXPECT_LE(w->cursor.z, edge + 40);
    // Beside the area it may go down the pitch.
    w->cursor = {PITCH_get()->penaltyAreaHalfWidth + 64, 0, edge + 40};
    for (int i = 0; i < 20; i++)
        SETPLAY_moveCursor();
    EXPECT_LT(w->cursor.z, edge);
}

// The apex of a kick of that speed and lift, as the launch solver gives it.
int32_t apexOf(int32_t speed, int32_t lift)
{
    GameDeltaHeading landing;
    int32_t apex = 0;
    GamePoint v;
    KICK_solveLaunch(0, FX_mul(speed, FIX_cos(lift)), FX_mul(speed, FIX_sin(lift)), 0, &landing, &apex, &v);
    return apex;
}

TEST_F(AimTest, AFullPowerFreeKickLiftsAt34AndWobbles)
{
    restart(5, 0, 1000);
    SetPieceAim *a = SETPLAY_getAim();
    std::set<int32_t> headings;
    for (int i = 0; i < 60; i++) {
        *a = {nullptr, 100, 0, 20, 13107, 30, 150};
        GameDeltaHeading landing;
        int32_t apex = 0, curl = 0;
        SETPLAY_aimKick(nullptr, 0x10000, &landing, &apex, &curl, 0);
        EXPECT_EQ(apex, apexOf(50 << 16, 34)); // 40 x 1.0 + 10 at lift 34
        EXPECT_LE(std::abs(landing.heading - 100), 14);
        headings.insert(landing.heading);
    }
    EXPECT_GT(headings.size(), 5u);
    // Below full power the user's lift stands.
    *a = {nullptr, 100, 0, 20, 13107, 30, 150};
    GameDeltaHeading landing;
    int32_t apex = 0, curl = 0;
    SETPLAY_aimKick(nullptr, 0x8000, &landing, &apex, &curl, 0);
    EXPECT_EQ(apex, apexOf(40 * FX_mul(0x8000, 0x8000) + (10 << 16), 20));
}

TEST_F(AimTest, HeadingLimitsByRestart)
{
    struct Case {
        const char *name;
        uint32_t state, phase;
        int32_t x, z, heading;
        int32_t expected;
    };
    const Case cases[] = {
        {"a goal kick from z >= 0 aimed at 100", PS_GOAL_KICK, 3, 300, 2448, 100, 341},
        {"a goal kick from z >= 0 aimed at -20", PS_GOAL_KICK, 3, 300, 2448, -20, -341},
        {"a goal kick from z < 0 aimed wide", PS_GOAL_KICK, 3, 300, -2448, 300, 171},
        {"a throw-in from x <= 0 aimed back", PS_SETPIECE + 2, 1, -1800, 0, 10, 43},
        {"a throw-in from x > 0 aimed out", PS_SETPIECE + 2, 1, 1800, 0, 500, -43},
        {"a throw-in from x > 0 aimed back", PS_SETPIECE + 2, 1, 1800, 0, -500, -469},
        {"a corner at (+x, +z)", PS_CORNER, 2, 1800, 2544, 0, -261},
        {"a free kick turned away from goal", PS_FREE_KICK, 5, 0, 1000, 400, 228},
    };
    for (const Case &c : cases) {
        MatchPlayer *t = player(0, 4);
        restart(c.phase, c.x, c.z);
        place(t, c.x, c.z);
        t->state = c.state;
        t->controller = nullptr;
        *SETPLAY_getAim() = {nullptr, c.heading, 0, 28, 13107, 30, 150};
        SETPLAY_userAim(t);
        EXPECT_EQ(SETPLAY_getAim()->heading, c.expected) << c.name;
        EXPECT_EQ(SETPLAY_getAim()->aiming, t) << c.name;
    }
}

// The curl buttons: 2 a tick either way within 171; at a corner the heading
// gives way so that the ball still starts inside the corner's limits.
TEST_F(AimTest, TheCurlButtonsBendTheAimAndACornerHeadingGivesWay)
{
    struct Case {
        const char *name;
        uint32_t state, phase;
        int32_t x, z, heading, curl;
        uint32_t held;
        int32_t curlAfter, headingAfter;
    };
    const Case cases[] = {
        {"a free kick curled up", PS_FREE_KICK, 5, 0, 1000, 0, 0, CTRLBIT_CURL_UP, 2, 0},
        {"a free kick curled down", PS_FREE_KICK, 5, 0, 1000, 0, 0, CTRLBIT_CURL_DOWN, -2, 0},
        {"both at once cancel", PS_FREE_KICK, 5, 0, 1000, 0, 6, CTRLBIT_CURL_UP | CTRLBIT_CURL_DOWN, 6, 0},
        {"up to the limit", PS_FREE_KICK, 5, 0, 1000, 0, 170, CTRLBIT_CURL_UP, 171, 0},
        {"down to the limit", PS_FREE_KICK, 5, 0, 1000, 0, -170, CTRLBIT_CURL_DOWN, -171, 0},
        // The corner at (+x, +z) reaches no further than -261: a curl that
        // starts the ball outside turns the heading back in.
        {"a corner curled outward at its limit", PS_CORNER, 2, 1800, 2544, -261, 0, CTRLBIT_CURL_DOWN, -2, -262},
    };
    ControllerRecord *pad = CTRL_getRecord(0);
    AI_getState()->frameTicks = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MatchPlayer *t = player(0, 4);
        restart(c.phase, c.x, c.z);
        place(t, c.x, c.z);
        t->state = c.state;
        *pad = ControllerRecord{};
        pad->held = c.held;
        t->controller = pad;
        *SETPLAY_getAim() = {nullptr, c.heading, c.curl, 28, 13107, 30, 150};
        SETPLAY_userAim(t);
        EXPECT_EQ(SETPLAY_getAim()->curl, c.curlAfter);
        EXPECT_EQ(SETPLAY_getAim()->heading, c.headingAfter);
        t->controller = nullptr;
    }
}

TEST_F(AimTest, ACornerTakerStandsOffThePitchFacingIn)
{
    MatchPlayer *t = player(0, 7);
    restart(2, hw, hl);
    PLAYER_setState(t, PS_CORNER, 0, 1, 0, 0);
    step();
    const TakerRecord *r = SETPIECE_getTaker();
    EXPECT_EQ(r->standX, hw + 160);
    EXPECT_EQ(r->standZ, hl);
    EXPECT_EQ(ANIM_getTargetHeading(t->actor), -256);
    EXPECT_EQ(AI_getState()->restartTaker, t);
    EXPECT_EQ(MATCH_getBall()->owner, t);
}

TEST_F(AimTest, AComputerCornerHoldsOffOffsideAsItIsKicked)
{
    MatchPlayer *t = player(0, 7);
    restart(2, hw, hl);
    AI_getState()->tickCountdown = 0;
    PLAYER_setState(t, PS_CORNER, 0, 1, 0, 0);
    for (int i = 0; i < 2000 && t->state == PS_CORNER; i++)
        step();
    ASSERT_EQ(t->state, (uint32_t)PS_KICK);
    EXPECT_EQ(AI_getState()->tickCountdown, 300u);
}

// A user's goal kick: the kick his command planned (which ends the aiming)
// is the one he takes; with no command by the deadline the ball goes long up
// the field on its side.
TEST_F(AimTest, AUserGoalKickTakesHisCommandsKickElseTheLongOneAtTheDeadline)
{
    for (bool command : {true, false}) {
        SCOPED_TRACE(command ? "a kick command" : "no command");
        TearDown();
        SetUp();
        MatchPlayer *t = player(0, 0);
        restart(3, -300, -(hl - 96));
        userOn(t);
        PLAYER_setState(t, PS_GOAL_KICK, 0, 1, 0, 0);
        for (int i = 0; i < 400 && t->stateStep < 4; i++)
            step();
        ASSERT_EQ(t->stateStep, 4u);
        GameDeltaHeading mine = {400, 400, 0, 256};
        if (command) {
            PLAYER_requestKick(&t->kickRequest, &mine, nullptr, 0, -1, 1, 2, 0);
            SETPLAY_getAimWords()->enabled = 0;
        }
        for (int i = 0; i < 30 * 60 + 10 && t->state == (uint32_t)PS_GOAL_KICK; i++)
            step();
        ASSERT_EQ(t->state, (uint32_t)PS_KICK);
        const GameDeltaHeading &v = t->kickRequest.vector;
        if (command) {
            EXPECT_EQ(v.dx, mine.dx);
            EXPECT_EQ(v.dz, mine.dz);
        } else {
            EXPECT_LT(v.dx, 0) << "up the field on the ball's side";
            EXPECT_GT(v.dz, PITCH_get()->length / 3);
        }
    }
}

TEST_F(AimTest, AComputerFreeKickChoosesByDistanceFromGoal)
{
    struct Case {
        const char *name;
        int32_t x, fromLine;
        std::set<uint32_t> codes;
    };
    const Case cases[] = {
        {"900 out and central", 0, 900, {KICKCODE_SHOT}},
        {"1650 out and central", 0, 1650, {KICKCODE_SHOT, KICKCODE_PASS}},
        {"1000 out and central", 0, 1000, {KICKCODE_SHOT, KICKCODE_PASS}},
        {"500 out and wide", 1700, 500, {KICKCODE_CROSS}},
        {"500 out and central", 0, 500, {KICKCODE_CROSS}},
        {"wide in the third", 1500, 1200, {KICKCODE_PASS}},
        {"in his own half", 0, 3500, {KICKCODE_PASS}},
    };
    MatchPlayer *t = player(0, 7);
    t->state = PS_FREE_KICK;
    for (const Case &c : cases) {
        restart(5, c.x, hl - c.fromLine);
        std::set<uint32_t> seen;
        for (int i = 0; i < 200; i++)
            seen.insert(SETPIECE_chooseKickCode(t));
        EXPECT_EQ(seen, c.codes) << c.name;
    }
    // The pass's chance falls with distance: most kicks from 1000 out are
    // passes, most from 1650 shots.
    for (int32_t d : {1000, 1650}) {
        restart(5, 0, hl - d);
        int shots = 0;
        for (int i = 0; i < 1000; i++)
            shots += SETPIECE_chooseKickCode(t) == KICKCODE_SHOT;
        if (d == 1000)
            EXPECT_LT(shots, 100);
        else
            EXPECT_GT(shots, 900);
    }
    t->state = PS_CORNER;
    EXPECT_EQ(SETPIECE_chooseKickCode(t), (uint32_t)KICKCODE_CROSS);
}

TEST_F(AimTest, TheNearestToGoalIsAheadOfTheBall)
{
    MatchTeam *team = MATCH_getTeam(0);
    for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++) {
        place(player(0, s), (int32_t)s * 100 - 500, -1000);
        player(0, s)->lane = s;
    }
    place(player(0, 8), 900, 1800); // |x| + |goal - z| = 900 + 744
    place(player(0, 9), -300, 1200); // 300 + 1344
    place(player(0, 10), 0, 400);   // behind the ball
    EXPECT_EQ(SETPIECE_nearestToGoal(team, 600, 255), player(0, 8));
    EXPECT_EQ(SETPIECE_nearestToGoal(team, 600, player(0, 8)->lane), player(0, 9));
    EXPECT_EQ(SETPIECE_nearestToGoal(team, 2000, 255), nullptr);
}

TEST_F(AimTest, APenaltyTakerWaitsWhileTheKeeperTakesHisPlace)
{
    MatchPlayer *t = player(0, 9), *k = player(1, 0);
    k->team->goalkeeper = k;
    restart(4, 0, hl - PITCH_get()->penaltySpotDistance);
    place(t, 0, hl - 600);
    place(k, 300, hl - 500); // well off his line
    PLAYER_setState(k, PS_KEEPER_PENALTY, 0, 1, 0, 0);
    PLAYER_setState(t, PS_PENALTY, 0, 1, 0, 0);
    int heldTicks = 0;
    for (int i = 0; i < 1200 && t->state == (uint32_t)PS_PENALTY; i++) {
        step();
        if (k->flags & PFLAG_HELD) {
            heldTicks++;
            EXPECT_LE(t->stateStep, 4u) << "a run-up while the keeper is reserved";
            EXPECT_EQ(SETPIECE_getTaker()->penaltyReady, 0u);
        }
    }
    EXPECT_GT(heldTicks, 30);
    // A computer taker shoots 61 ticks into his wait.
    EXPECT_EQ(t->state, (uint32_t)PS_KICK);
    EXPECT_EQ(SETPIECE_getTaker()->kicker, t);
}

TEST_F(AimTest, WalkOffPointsLieUpTo48Apart)
{
    const GamePoint &e = PITCH_get()->entryPoints[0];
    std::set<int32_t> zs;
    for (int i = 0; i < 100; i++) {
        int32_t at[3];
        SETPIECE_walkOffPoint(MATCH_getTeam(0), at);
        EXPECT_EQ(at[0], e.x);
        zs.insert(at[2] - e.z);
    }
    EXPECT_EQ(zs, (std::set<int32_t>{0, 16, 32, 48}));
}

} // namespace

namespace {

TEST_F(AimTest, AUserPenaltyTakerWhoNeverShootsHasItTakenAfter1800Ticks)
{
    MatchPlayer *t = player(0, 9), *k = player(1, 0);
    k->team->goalkeeper = k;
    restart(4, 0, hl - PITCH_get()->penaltySpotDistance);
    place(t, 0, hl - 600);
    userOn(t);
    PLAYER_setState(t, PS_PENALTY, 0, 1, 0, 0);
    int32_t readyAt = -1, tick = 0;
    for (; tick < 2400 && t->state == (uint32_t)PS_PENALTY; tick++) {
        step();
        if (readyAt < 0 && SETPIECE_getTaker()->penaltyReady)
            readyAt = tick;
    }
    ASSERT_GE(readyAt, 0);
    EXPECT_EQ(t->state, (uint32_t)PS_KICK);
    EXPECT_GE(tick - readyAt, 1700) << "kicked for him only once his 1800 ticks are up";
    EXPECT_EQ(SETPIECE_getTaker()->autoKick, 1u);
}

TEST_F(AimTest, AWallMemberNearTheKickJumpsOnlyFromHisStance)
{
    MatchPlayer *p = player(1, 4);
    restart(PHASE_IN_PLAY, 0, 1500);
    place(p, 0, 1600);
    std::set<int32_t> fromStance, fromOther;
    for (int i = 0; i < 40; i++) {
        for (int32_t start : {194, 190}) {
            PLAYER_setState(p, PS_WALL, 0, 1, 0, 0);
            p->stateStep = 2;
            p->playerFlags |= PLAYERFLAG_IN_WALL;
            ANIM_play(p->actor, start, 0, nullptr, 0, 0);
            PLAYER_handleWall(p);
            (start == 194 ? fromStance : fromOther).insert(ANIM_getAnimId(p->actor));
            EXPECT_EQ(p->playerFlags & PLAYERFLAG_IN_WALL, 0u);
        }
    }
    EXPECT_EQ(fromStance, (std::set<int32_t>{108, 193}));
    EXPECT_EQ(fromOther, (std::set<int32_t>{193}));
}

// While a user aims, the meter shows: an empty one starts at 1, a charge
// under way keeps what it has.
TEST_F(AimTest, TheUserAimShowsTheMeterAndKeepsACharge)
{
    struct Case {
        int32_t before, after;
    };
    MatchPlayer *t = player(0, 4);
    restart(5, 0, 1000);
    place(t, 0, 850);
    t->state = PS_FREE_KICK;
    userOn(t);
    for (Case c : {Case{0, 1}, Case{5000, 5000}, Case{0x10000, 0x10000}}) {
        CTRL_resetPowerBar(0, 0);
        if (c.before)
            CTRL_startPowerBar(0, c.before);
        *SETPLAY_getAim() = {nullptr, 0, 0, 28, 13107, 30, 150};
        SETPLAY_userAim(t);
        EXPECT_EQ(CTRL_getPowerBar(0), c.after) << c.before;
        EXPECT_EQ(CTRL_powerBarActive(0), 1) << c.before;
        EXPECT_EQ(CTRL_getPowerBar(1), 0) << "the other team's meter stays empty";
    }
}

// A user's goalkeeper with the ball in his hands aims nothing while he
// still walks out with it (the meter shows all the same); once he stands,
// the pad turns his aim.
TEST_F(AimTest, AWalkingKeeperWithTheBallInHisHandsAimsNothing)
{
    MatchPlayer *k = player(0, 0);
    place(k, 200, -(hl - 300));
    k->state = PS_KEEPER_HOLD;
    ControllerRecord *c = userOn(k);
    hold(c, 1, 0);
    for (uint32_t walking : {1u, 0u}) {
        SCOPED_TRACE(walking ? "walking" : "standing");
        KEEPER_getHold(0)->walking = walking;
        CTRL_resetPowerBar(0, 0);
        *SETPLAY_getAim() = {nullptr, 100, 0, 28, 13107, 30, 150};
        SETPLAY_userAim(k);
        EXPECT_EQ(CTRL_powerBarActive(0), 1);
        EXPECT_EQ(SETPLAY_getAim()->heading, walking ? 100 : 99) << "the pad turns him by a tick, signed by his side";
        EXPECT_EQ(SETPLAY_getAim()->aiming, walking ? nullptr : k);
    }
}

// A user's corner: a set-piece charge held for the aim's minimum charge
// (5 x his aim skill) kicks at once, long before the deadline, with the
// meter's charge; one held a tick less waits.
TEST_F(AimTest, AUserCornerKicksOnceTheChargeHasRunItsMinimum)
{
    for (int32_t less : {1, 0}) {
        SCOPED_TRACE(less ? "a tick short" : "at the minimum");
        TearDown();
        SetUp();
        MatchPlayer *t = player(0, 7);
        restart(2, hw, hl);
        userOn(t);
        PLAYER_setState(t, PS_CORNER, 0, 1, 0, 0);
        for (int i = 0; i < 400 && t->stateStep < 6; i++)
            step();
        ASSERT_EQ(t->stateStep, 6u);
        ASSERT_EQ(SETPLAY_getAimWords()->enabled, 1u);
        uint32_t held = (uint32_t)(SETPLAY_getAim()->minCharge - less);
        AIM_setMeterReference(&held);
        CTRL_startPowerBar(0, 40000);
        step(5);
        if (less) {
            EXPECT_EQ(t->state, (uint32_t)PS_CORNER) << "waits for the user";
            continue;
        }
        EXPECT_NE(t->state, (uint32_t)PS_CORNER);
        // The charged kick: lofted at the meter's charge, curled at least a little.
        const KickRequest &r = t->kickRequest;
        EXPECT_EQ(r.kickClass, 3);
        EXPECT_GE(r.spin, 1);
        GameDeltaHeading landing;
        int32_t apex = 0, curl = 0;
        SETPLAY_aimKick(t, 40000, &landing, &apex, &curl, 0);
        EXPECT_EQ(r.power, apex);
    }
}

// The taker of a user's team gets its next controller in turn (the turn
// counts up); at a free kick the user whose player was fouled takes it; a
// computer team binds nobody.
TEST_F(AimTest, ARestartTakerGetsTheTeamsControllerInTurn)
{
    struct Case {
        const char *name;
        uint32_t state, phase;
        bool victimUser;
        uint32_t turn;     // the team's turn before
        int32_t expected; // the record he gets, -1 none
    };
    const Case cases[] = {
        {"a corner, turn 0", PS_CORNER, 2, false, 0, 0},
        {"a corner, turn 1", PS_CORNER, 2, false, 1, 1},
        {"a goal kick, turn 3", PS_GOAL_KICK, 3, false, 3, 1},
        {"a free kick to the fouled user", PS_FREE_KICK, 5, true, 0, 1},
        {"a corner with the fouled user", PS_CORNER, 2, true, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        MatchTeam *team = MATCH_getTeam(0);
        MatchPlayer *t = player(0, 7), *a = player(0, 2), *v = player(0, 9);
        restart(c.phase, c.phase == 3 ? -300 : hw, c.phase == 2 ? hl : c.phase == 3 ? -(hl - 96) : 1000);
        twoUsers(a, v);
        team->controllerTurn = c.turn;
        REF_getIncident()->victimController = c.victimUser ? CTRL_getRecord(1) : nullptr;
        PLAYER_setState(t, c.state, 0, 1, 0, 0);
        step();
        ASSERT_NE(t->controller, nullptr);
        EXPECT_EQ((int32_t)t->controller->number, c.expected);
        EXPECT_EQ(team->controllerTurn, c.victimUser && c.state == PS_FREE_KICK ? c.turn : c.turn + 1);
        EXPECT_EQ(SETPIECE_getTaker()->holderPosition.x, at(t).x);
    }
    // Without users nobody is bound and the turn stands.
    MatchPlayer *t = player(1, 7);
    restart(2, -hw, -hl);
    PLAYER_setState(t, PS_CORNER, 0, 1, 0, 0);
    step();
    EXPECT_EQ(t->controller, nullptr);
    EXPECT_EQ(MATCH_getTeam(1)->controllerTurn, 0u);
}

// Who of a user team's two controllers (records 0 and 1) takes a penalty's
// taker and the goalkeeper facing him. A shoot-out kick and a practice
// penalty go by the state block's own words, counted as CTRL_assignNth
// counts; a match's penalty goes to the user fouled (the taker) or the user
// who gave it away (the keeper), else a taker keeps his own controller and
// an uncontrolled player takes the team's next in turn.
TEST_F(AimTest, APenaltysTakerAndKeeperTakeTheControllerTheirKickNames)
{
    enum Own { NONE, FIRST, SECOND };
    struct Case {
        const char *name;
        bool keeper;
        uint32_t phase, gameMode; // game mode 4 is a practice match
        uint32_t shootoutWord, practiceWord;
        int32_t foulUser;  // the record of the fouled (taker) or offending (keeper) user, -1 none
        Own own;           // the controller he has before
        uint32_t turn;     // the team's turn before
        uint32_t expected; // the record he ends with
        uint32_t turnAfter;
    };
    const Case cases[] = {
        {"shoot-out taker, word 0", false, 6, 2, 0, 1, -1, NONE, 1, 0, 1},
        {"shoot-out taker, word 1", false, 6, 2, 1, 0, -1, NONE, 0, 1, 0},
        {"shoot-out taker, word 3 wraps to 1", false, 6, 2, 3, 0, -1, NONE, 0, 1, 0},
        {"shoot-out taker gives up his own", false, 6, 2, 0, 0, -1, SECOND, 0, 0, 0},
        {"practice taker, the fouled user aside", false, 4, 4, 0, 1, 0, NONE, 0, 1, 0},
        {"match taker, the fouled user", false, 4, 2, 0, 0, 1, NONE, 0, 1, 0},
        {"match taker keeps his own", false, 4, 2, 0, 0, -1, SECOND, 0, 1, 0},
        {"match taker, next in turn", false, 4, 2, 0, 0, -1, NONE, 1, 1, 2},
        {"shoot-out keeper, the offender aside", true, 6, 2, 0, 0, 1, NONE, 1, 0, 1},
        {"shoot-out keeper, word 1", true, 6, 2, 1, 0, -1, NONE, 0, 1, 0},
        {"practice keeper, the offender aside", true, 4, 4, 0, 1, 0, NONE, 0, 1, 0},
        {"match keeper, the offender's user", true, 4, 2, 0, 0, 1, NONE, 0, 1, 0},
        {"match keeper, next in turn", true, 4, 2, 0, 0, -1, NONE, 0, 0, 1},
    };
    // The settings outlive the fixture: the game mode goes back at the end.
    const int32_t gameMode = SETTINGS_getGameMode(SETTINGS_get());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SETTINGS_setGameMode(SETTINGS_get(), (int32_t)c.gameMode);
        ASSERT_EQ(SETTINGS_getMatchType(SETTINGS_get()) == 1, c.gameMode == 4);
        // The taker's team attacks the spot at positive z; the keeper is team 1's.
        uint32_t side = c.keeper ? 1 : 0;
        MatchTeam *team = MATCH_getTeam(side);
        MatchPlayer *who = c.keeper ? player(1, 0) : player(0, 9), *a = player(side, 4), *b = player(side, 5);
        MATCH_getTeam(1)->goalkeeper = player(1, 0);
        restart(c.phase, 0, hl - PITCH_get()->penaltySpotDistance);
        if (c.own == NONE)
            twoUsers(a, b);
        else
            twoUsers(c.own == FIRST ? who : a, c.own == SECOND ? who : b);
        team->controllerTurn = c.turn;
        MatchStateBlock *state = AI_getState();
        state->shootoutController = c.shootoutWord;
        state->practiceController = c.practiceWord;
        ControllerRecord *foul = c.foulUser < 0 ? nullptr : CTRL_getRecord(c.foulUser);
        (c.keeper ? REF_getIncident()->offenderController : REF_getIncident()->victimController) = foul;
        uint32_t state0 = c.keeper ? (uint32_t)PS_KEEPER_PENALTY : c.phase == 6 ? PS_SHOOTOUT_PENALTY : PS_PENALTY;
        PLAYER_setState(who, state0, 0, 1, 0, 0);
        step();
        ASSERT_NE(who->controller, nullptr);
        EXPECT_EQ(who->controller->number, c.expected);
        EXPECT_EQ(who->controller->player, who);
        EXPECT_EQ(team->controllerTurn, c.turnAfter);
    }
    SETTINGS_setGameMode(SETTINGS_get(), gameMode);
}

} // namespace
