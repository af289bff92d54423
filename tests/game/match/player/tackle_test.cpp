// Challenges: the cooldown after a computer team's tackle, the possession
// grace of a standing tackle, a kind-3 request near the ball, the charge
// that knocks down and wins nothing, the goalkeeper holding the ball, and
// the foul a challenge that catches the man gives the referee.
#include "game/match/player/tackleshare.h"
#include "game/match/tackle.h"

#include "game/match/pitch.h"
#include "game/match/referee.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/statehandlers.h"
#include "game/match/referee/refshare.h"
#include "game/sim/rng.h"

#include <algorithm>
#include "tests/game/match/player/player_fixture.h"

namespace {

class Tackle : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        TACKLE_fixAnims();
        TACKLE_initMatch();
        for (uint32_t id : {95u, 96u, 97u, 98u, 99u, 103u})
            EVENT_register(id, EVENT_findIdInfo(id)->size, hearOutcome);
        outcomes.clear();
    }
    // The victim on the ball at (x, z), the tackler 60 behind him on x.
    void duel(MatchPlayer *tackler, MatchPlayer *victim, int32_t x, int32_t z)
    {
        place(victim, x, z);
        GamePoint ball = {x, 0, z + 20};
        BALL_setPosition(&ball, 0, 0);
        BALL_take(victim, 1);
        place(tackler, x - 60, z);
        AI_getState()->possessionTicks = 200;
    }
    // The tackler at the contact of a row's ordinary animation.
    void atContact(MatchPlayer *tackler, MatchPlayer *victim, uint32_t rowIndex)
    {
        PLAYER_setState(tackler, PS_CHALLENGE, 0, 0, rowIndex, 0);
        tackler->stateWork = rowIndex;
        tackler->stateStep = 2;
        int32_t id = TACKLE_row(rowIndex)->anims[TACKLEANIM_LEFT];
        ANIM_play(tackler->actor, id, 0, nullptr, 0, 1);
        TackleRun *run = TACKLE_run(tackler);
        *run = TackleRun{};
        run->victim = victim;
        run->animation = ANIM_getAnimId(tackler->actor);
        run->started = 1;
    }
    static int32_t hearOutcome(uint32_t id, void *payload)
    {
        const int32_t *w = static_cast<const int32_t *>(payload);
        if (id == 99)
            outcomes.push_back(w[6]);
        if (id == 97)
            falls.push_back(w[4]);
        if (id == 98)
            behind++;
        return hear(id, payload);
    }
    static inline std::vector<int32_t> outcomes;
    static inline std::vector<int32_t> falls; // the result word of each fall
    static inline int32_t behind;             // events 98 heard
};

TEST_F(Tackle, AComputerTeamWaitsByKindAndDifficultyAUserTeamNot)
{
    struct Case {
        uint32_t kind, difficulty, users, wait;
    } cases[] = {
        {0, 2, 0, 60}, {0, 1, 0, 90}, {0, 0, 0, 120}, {2, 2, 0, 75}, {2, 0, 0, 180}, {0, 2, 1, 0},
    };
    for (const Case &c : cases) {
        MatchPlayer *t = player(0, 5), *v = player(1, 5);
        PLAYER_setState(t, PS_PLAY, 0, 1, 0, 0);
        t->challengeReadyTick = 0;
        t->team->difficulty = c.difficulty;
        t->team->userControllers = c.users;
        duel(t, v, 0, 300);
        uint32_t now = AI_getTickCount();
        ASSERT_EQ(TACKLE_try(t, c.kind), 1) << c.kind << " " << c.difficulty;
        EXPECT_EQ(t->state, PS_CHALLENGE);
        EXPECT_EQ(t->challengeReadyTick, c.wait ? now + c.wait : 0u) << c.kind << " " << c.difficulty;
        if (c.wait) {
            PLAYER_setState(t, PS_PLAY, 0, 1, 0, 0);
            EXPECT_EQ(TACKLE_try(t, c.kind), 0) << "still cooling down";
        }
    }
    player(0, 5)->team->userControllers = 0;
}

TEST_F(Tackle, RefusalsAreSilent)
{
    MatchPlayer *t = player(0, 5), *v = player(1, 5);
    duel(t, v, 0, 300);
    AI_getState()->phase = PHASE_STOPPED;
    EXPECT_EQ(TACKLE_try(t, 0), 0) << "out of play";
    AI_getState()->phase = PHASE_IN_PLAY;
    place(t, -400, 300);
    EXPECT_EQ(TACKLE_try(t, 0), 0) << "a computer player 400 from the ball";
    BALL_release(v);
    BALL_take(t, 1);
    EXPECT_EQ(TACKLE_try(t, 0), 0) << "on the ball himself";
    EXPECT_EQ(t->state, PS_PLAY);
}

TEST_F(Tackle, AStandingTackleWaitsOutTheVictimsGraceByThird)
{
    MatchPlayer *t = player(0, 5), *v = player(1, 5);
    const int32_t third = PITCH_get()->thirdLines[1] + 100; // team 1 defends +z
    struct Case {
        int32_t z;
        uint32_t ticks;
        bool waits;
    } cases[] = {
        {third, 10, true}, {third, 44, true}, {third, 45, false}, {0, 29, true},
        {0, 30, false},    {-third, 14, true}, {-third, 15, false},
    };
    for (const Case &c : cases) {
        duel(t, v, 0, c.z);
        MATCH_getBall()->prevOwner = player(1, 6);
        AI_getState()->possessionTicks = c.ticks;
        EXPECT_EQ(TACKLE_inGrace(v), c.waits) << c.z << " " << c.ticks;
    }
    // In his grace the tackler waits in his animation: no outcome yet.
    duel(t, v, 0, third);
    MATCH_getBall()->prevOwner = player(1, 6);
    AI_getState()->possessionTicks = 10;
    place(t, 0, third + 10);
    atContact(t, v, 0);
    PLAYER_handleChallenge(t);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(MATCH_getBall()->owner, v);
}

TEST_F(Tackle, AKindThreeRequestFortyFromTheBallNeverSlides)
{
    MatchPlayer *t = player(0, 5), *v = player(1, 5);
    for (int32_t side : {-1, 1}) {
        duel(t, v, 0, 300);
        place(t, side * 30, 300 + 20 - 25); // 40 from the ball (octagonal)
        const TackleRow *row = TACKLE_chooseRow(t, v, 3);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->kind, TACKLE_STANDING);
    }
}

TEST_F(Tackle, AChargeKnocksTheVictimDownAndWinsNothing)
{
    MatchPlayer *t = player(0, 5), *v = player(1, 5);
    duel(t, v, 0, 300);
    place(t, 10, 300);
    atContact(t, v, 8);
    PLAYER_handleChallenge(t);
    EXPECT_EQ(v->state, PS_KNOCKED_DOWN);
    EXPECT_EQ(v->downTicks, 90);
    EXPECT_NE(MATCH_getBall()->owner, t);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], 1);
}

// A slide that pokes the ball away leaves it loose; the tackler touched it
// last, so a ball he knocks out is the other side's restart.
TEST_F(Tackle, ABallKnockedLooseWasLastTouchedByTheTackler)
{
    MatchPlayer *t = player(0, 5), *v = player(1, 5);
    duel(t, v, 0, 300);
    place(t, 5, 318);
    atContact(t, v, 5);
    PLAYER_handleChallenge(t);
    ASSERT_EQ(outcomes, std::vector<int32_t>{3});
    const MatchBall *ball = MATCH_getBall();
    EXPECT_EQ(ball->owner, nullptr);
    EXPECT_EQ(ball->prevOwner, t);
    EXPECT_EQ(ball->prevOwner2, v);
    EXPECT_EQ(BALL_lastToucher(), t);
}

TEST_F(Tackle, AStandingTackleOnTheBallWinsItOnTheManFouls)
{
    MatchPlayer *t = player(0, 5), *v = player(1, 5);
    duel(t, v, 0, 300);
    place(t, 5, 318);
    atContact(t, v, 1);
    PLAYER_handleChallenge(t);
    EXPECT_EQ(MATCH_getBall()->owner, t);
    EXPECT_EQ(outcomes, std::vector<int32_t>{4});
    EXPECT_EQ(v->downTicks, 60);
    // On the man, away from the ball: a foul the referee hears of.
    outcomes.clear();
    heard.clear();
    BALL_release(t);
    PLAYER_setState(v, PS_PLAY, 0, 1, 0, 0);
    v->downTicks = 0;
    duel(t, v, 0, 300);
    place(t, 0, 280);
    atContact(t, v, 2);
    PLAYER_handleChallenge(t);
    bool foul = false;
    for (const Heard &h : heard)
        foul = foul || (h.id == 48 && h.first == MATCH_playerIndex(v));
    EXPECT_TRUE(foul);
    EXPECT_EQ(REF_incidentPlayer(0), t);
    EXPECT_EQ(REF_incidentPlayer(1), v);
}

// A challenge that reaches only the man wins or loosens the ball only while
// it is his. After he has struck it (his kick state owns it until it lets
// go), or once it is loose, the ball goes on from him, neither won nor
// knocked loose; before his kick it is still his to lose.
TEST_F(Tackle, AChallengeOnTheManAfterTheBallHasGoneCatchesOnlyHim)
{
    enum Ball { BEFORE_KICK, KICKED, LOOSE };
    struct Case {
        uint32_t row;
        Ball ball;
        int32_t outcome;
    } cases[] = {{2, KICKED, 1}, {6, KICKED, 1}, {2, LOOSE, 1}, {6, LOOSE, 1}, {2, BEFORE_KICK, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << ", ball " << c.ball);
        MatchPlayer *t = player(0, 5), *v = player(1, 5);
        outcomes.clear();
        heard.clear();
        duel(t, v, 0, 300);
        place(t, 0, 280);
        PLAYER_setState(v, PS_KICK, 0, 1, 0, 0);
        if (c.ball == KICKED)
            v->kickRequest.flags |= KICKREQ_PERFORMED;
        else
            v->kickRequest.flags &= ~KICKREQ_PERFORMED;
        if (c.ball == LOOSE)
            BALL_release(v);
        atContact(t, v, c.row);
        PLAYER_handleChallenge(t);
        EXPECT_EQ(outcomes, std::vector<int32_t>{c.outcome});
        const MatchBall *ball = MATCH_getBall();
        EXPECT_EQ(ball->owner, c.ball == BEFORE_KICK ? t : nullptr);
        if (c.ball != BEFORE_KICK) {
            EXPECT_EQ(BALL_lastToucher(), v);
        }
        bool foul = false;
        for (const Heard &h : heard)
            foul = foul || (h.id == 48 && h.first == MATCH_playerIndex(v));
        EXPECT_TRUE(foul);
        EXPECT_EQ(v->state, (uint32_t)PS_KNOCKED_DOWN);
        if (ball->owner)
            BALL_release(ball->owner);
        PLAYER_setState(v, PS_PLAY, 0, 1, 0, 0);
        PLAYER_setState(t, PS_PLAY, 0, 1, 0, 0);
        v->downTicks = 0;
        v->kickRequest.flags &= ~KICKREQ_PERFORMED;
    }
}

// The incident each row hands the referee, and how he reads it: a standing
// tackle from the side or front is never whistled, a sliding tackle from
// behind on a man deep in his own third always is.
TEST_F(Tackle, EachRowsFoulReachesTheRefereeAsItsIncidentKind)
{
    const uint32_t kinds[12] = {0, 0, 1, 0, 3, 3, 4, 3, 5, 5, 6, 5};
    SETTINGS_setBookings(SETTINGS_get(), 1);
    AI_getState()->phase = PHASE_IN_PLAY;
    MatchPlayer *t = player(0, 5), *v = player(1, 5);
    int32_t deep = (v->team->side & 1 ? 1 : -1) * (PITCH_get()->halfLength - 200);
    for (uint32_t row = 0; row < 12; row++) {
        place(v, 0, deep);
        place(t, 0, deep + 60);
        PLAYER_setState(t, PS_CHALLENGE, 0, 0, row, 0);
        t->stateWork = row;
        TACKLE_foul(t, v, TACKLE_row(row)->kind == TACKLE_STANDING ? 1 : 2, 0);
        const RefereeIncident &i = REF_module().incident;
        EXPECT_EQ(i.kind, kinds[row]) << "row " << row;
        EXPECT_EQ(i.offender, t);
        EXPECT_EQ(i.victim, v);
        if (kinds[row] == REFINCIDENT_FORCED) {
            for (int n = 0; n < 50; n++)
                EXPECT_EQ(REF_judgeIncident(), 0u) << "row " << row;
        }
        if (kinds[row] == REFINCIDENT_SLIDE_BEHIND) {
            EXPECT_EQ(REF_judgeIncident(), 1u);
        }
        PLAYER_setState(v, PS_PLAY, 0, 1, 0, 0);
    }
}

// The commentary grades a foul by the result it reports: a standing tackle
// between outfield players 1, a slide or charge that floors him its mode, and
// 0 when a goalkeeper is in it; a row from behind says so first.
TEST_F(Tackle, EveryFoulReportsItsResultAndFromBehind)
{
    struct Case {
        uint32_t row;
        bool keeperVictim;
        int32_t result, behind;
    } cases[] = {
        {0, false, 1, 0}, {2, false, 1, 1}, {4, false, 2, 0}, {6, false, 2, 1},
        {8, false, 2, 0}, {10, false, 2, 1}, {1, true, 0, 0}, {6, true, 0, 1},
    };
    SETTINGS_setInjuries(SETTINGS_get(), 0);
    SETTINGS_setBookings(SETTINGS_get(), 1);
    AI_getState()->phase = PHASE_IN_PLAY;
    for (const Case &c : cases) {
        MatchPlayer *t = player(0, 5), *v = player(1, c.keeperVictim ? 0 : 5);
        PLAYER_setState(t, PS_CHALLENGE, 0, 0, c.row, 0);
        t->stateWork = c.row;
        falls.clear();
        behind = 0;
        TACKLE_foul(t, v, TACKLE_row(c.row)->kind == TACKLE_STANDING ? 1 : 2, 0);
        EXPECT_EQ(falls, std::vector<int32_t>{c.result}) << "row " << c.row;
        EXPECT_EQ(behind, c.behind) << "row " << c.row;
        PLAYER_setState(v, PS_PLAY, 0, 1, 0, 0);
    }
}

TEST_F(Tackle, AFoulingChargeInjuresOnlyWithInjuriesOn)
{
    // 50 / (1 + 1) = 25 in 100 for a charge in one-minute halves with bookings.
    SETTINGS_setHalfLengthMinutes(SETTINGS_get(), 1);
    SETTINGS_setBookings(SETTINGS_get(), 1);
    for (int32_t on : {0, 1}) {
        SETTINGS_setInjuries(SETTINGS_get(), on);
        uint32_t injured = 0;
        falls.clear();
        for (uint32_t seed = 0; seed < 40; seed++) {
            MatchPlayer *t = player(0, 5), *v = player(1, 5 + seed % 5);
            RNG_seed(seed);
            PLAYER_setState(t, PS_CHALLENGE, 0, 1, 8, 0);
            t->stateWork = 8;
            TACKLE_foul(t, v, 2, 0);
            if (PLAYER_isInjured(v)) {
                injured++;
                v->profile->status &= ~STATUS_INJURED;
            }
        }
        uint32_t reported = (uint32_t)std::count(falls.begin(), falls.end(), 3);
        EXPECT_EQ(falls.size(), 40u);
        EXPECT_EQ(reported, injured) << "a fall reports the injury it caused";
        if (on)
            EXPECT_GT(injured, 0u);
        else
            EXPECT_EQ(injured, 0u);
    }
}

TEST_F(Tackle, AGoalkeeperHoldingTheBallIsLeftAlone)
{
    MatchPlayer *t = player(0, 9), *k = player(1, 0);
    for (uint32_t state : {517u, 520u, 521u}) {
        duel(t, k, 0, 2000);
        MATCH_getBall()->flags |= BALL_IN_HANDS;
        k->state = state;
        place(t, 5, 2010);
        atContact(t, k, 1);
        PLAYER_handleChallenge(t);
        EXPECT_EQ(k->state, state);
        EXPECT_EQ(MATCH_getBall()->owner, k);
        EXPECT_TRUE(outcomes.empty());
        EXPECT_EQ(t->stateStep, 2u) << "still waiting";
    }
    MATCH_getBall()->flags &= ~BALL_IN_HANDS;
}

} // namespace

namespace {

// The launch carries a standing tackler at most three units a contact frame
// toward the spot his animation must start from (standing still), a slider
// or a charger five;
// a spot within that reach is met exactly, and the animation is aimed from
// there at the point. Every clip of one row of each kind.
TEST_F(Tackle, TheLaunchReachesTheStartSpotByTheKindsTimeScale)
{
    struct Case {
        uint32_t row, kind;
        int32_t scale;
    } cases[] = {{0, TACKLE_STANDING, 3}, {4, TACKLE_SLIDING, 5}, {8, TACKLE_CHARGE, 5}};
    MatchPlayer *t = player(0, 5);
    for (const Case &c : cases) {
        const TackleRow *r = TACKLE_row(c.row);
        ASSERT_EQ(r->kind, c.kind);
        for (int32_t id : r->anims) {
            SCOPED_TRACE(testing::Message() << "row " << c.row << " animation " << id);
            // A clip whose contact is its first frame still launches over one.
            int32_t frames = std::max(TACKLE_framesToContact(id), 1);
            EXPECT_EQ(TACKLE_launchTicks(c.kind, frames), frames * c.scale);
            place(t, 0, 0);
            GamePoint far = {0, 0, 3000}, step;
            int32_t heading = -1;
            TACKLE_launchStep(t, id, c.kind, &far, &step, &heading);
            EXPECT_EQ(step.x, 0);
            EXPECT_NEAR(step.z, frames * c.scale, 1) << "as far as the time scale reaches";
            EXPECT_EQ(heading, 0);
            // Its start spot 2 ahead, within every reach.
            int32_t d = 0, h = 0;
            Animate_getRange(id, 0, ANIM_FRAME_CONTACT, 0, 1, &d, &h);
            GamePoint near = {0, 0, d + 2};
            TACKLE_launchStep(t, id, c.kind, &near, &step, &heading);
            EXPECT_NEAR(step.z, 2, 1) << "the start spot itself";
            EXPECT_EQ(heading, 0);
        }
    }
}

} // namespace
