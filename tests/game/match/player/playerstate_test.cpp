/*
 * Checks the table of player states and the rules for moving between them: which numbers exist,
 * which changes are refused, what a change clears, and which state the selector picks from the
 * ball's owner and the phase. A state number is its group times 128 plus its row in the group. The
 * tests mostly call PLAYER_setState directly, without running simulation steps, and start from the
 * fixture's players, who have all been asked for PS_PLAY.
 */
#include "game/match/player/playerstate.h"

#include "game/match/player/movement.h"
#include "game/match/team/formation.h"
#include "tests/game/match/player/player_fixture.h"
#include "tests/support/abortcapture.h"

#include <gtest/gtest.h>

namespace {

class PlayerState : public PlayerTest {};

TEST_F(PlayerState, TheTableHoldsNineGroupsWithTheirRowsAndFlags)
{
    const uint32_t counts[PLAYERSTATE_GROUPS] = {5, 4, 1, 15, 10, 3, 11, 4, 2};
    for (uint32_t g = 0; g < PLAYERSTATE_GROUPS; g++)
        EXPECT_EQ(PLAYER_stateRowCount(g), counts[g]) << g;
    EXPECT_EQ(PLAYER_stateRowCount(9), 0u);
    // Split by 128 these give group and row: 398 is 3 * 128 + 14, the last row of group 3, and 773
    // is 6 * 128 + 5.
    const uint32_t interruptible[] = {0, 1, 2, 3, 4, 398, 512, 640, 641, 642, 773, 774, 776, 777, 778};
    const uint32_t ownContact[] = {518, 770, 772};
    for (uint32_t g = 0; g < PLAYERSTATE_GROUPS; g++)
        for (uint32_t i = 0; i < counts[g]; i++) {
            uint32_t s = g * 128 + i;
            bool wantI = std::find(std::begin(interruptible), std::end(interruptible), s) != std::end(interruptible);
            bool wantC = std::find(std::begin(ownContact), std::end(ownContact), s) != std::end(ownContact);
            const PlayerStateRow *row = PLAYER_stateRow(s);
            ASSERT_NE(row, nullptr) << s;
            EXPECT_EQ((row->flags & PSROW_INTERRUPTIBLE) != 0, wantI) << s;
            EXPECT_EQ((row->flags & PSROW_OWN_CONTACT) != 0, wantC) << s;
            // PS_DIVE is the one row without a handler, so code that calls a row's handler has to
            // allow for null.
            EXPECT_EQ(row->handler == nullptr, s == PS_DIVE) << s;
        }
}

TEST_F(PlayerState, AStateOutsideTheTableIsReportedAndChangesNothing)
{
    // With the capturing handler in place a bad number is recorded and the call returns, which
    // lets the test look at the player afterwards.
    DBG_setabort(captureabort);
    MatchPlayer *p = player(0, 5);
    p->stateArg = 7;
    // The first nine are one past the last row of their group, such as 132 = 128 + 4 in a group of
    // four rows; 1152 = 9 * 128 would open a tenth group.
    for (uint32_t bad : {5u, 132u, 257u, 399u, 522u, 643u, 779u, 900u, 1026u, 1152u, 0xFFFFFFFFu}) {
        capturedaborts().clear();
        PLAYER_setState(p, bad, 1, 1, 1, 1);
        ASSERT_EQ(capturedaborts().size(), 1u) << bad;
        EXPECT_NE(capturedaborts()[0].find("PLAYER_stateRow"), std::string::npos) << bad;
        EXPECT_EQ(p->state, PS_PLAY) << bad;
        EXPECT_EQ(p->stateArg, 7u) << bad;
    }
    DBG_setabort(nullptr);
}

TEST_F(PlayerState, TheGoalkeeperAskedForPlayStoresHisPositioningState)
{
    MatchPlayer *keeper = player(0, 0);
    // The fixture asked for PS_PLAY for the whole team, and slot 0 ended up here instead.
    EXPECT_EQ(keeper->state, PS_KEEPER_POSITION);
    keeper->stateStep = 3;
    keeper->stateArg = 9;
    // Asking for the state he is already in, without force, leaves the step and both arguments
    // alone. The same call with the fourth argument set, below, restarts the state and stores the
    // arguments.
    PLAYER_setState(keeper, PS_KEEPER_POSITION, 0, 0, 1, 2);
    EXPECT_EQ(keeper->stateStep, 3u);
    EXPECT_EQ(keeper->stateArg, 9u);
    PLAYER_setState(keeper, PS_KEEPER_POSITION, 0, 1, 1, 2);
    EXPECT_EQ(keeper->stateStep, 0u);
    EXPECT_EQ(keeper->stateArg, 1u);
    EXPECT_EQ(keeper->stateArg2, 2u);
    EXPECT_EQ(keeper->prevState, PS_KEEPER_POSITION);
    EXPECT_TRUE(keeper->flags & PFLAG_INTERRUPTIBLE);
}

TEST_F(PlayerState, AKnockedDownPlayerInPlayRefusesAllButTheKnockAnimation)
{
    MatchPlayer *p = player(0, 6);
    struct Case {
        uint32_t phase;
        int32_t down;
        uint32_t to;
        bool taken;
    };
    const Case cases[] = {
        {PHASE_IN_PLAY, 60, PS_STAND, false},  {PHASE_IN_PLAY, 60, PS_PLAY, false},
        {PHASE_IN_PLAY, 60, PS_FALLEN, false}, {PHASE_IN_PLAY, 60, PS_CHASE, false},
        {PHASE_IN_PLAY, 60, PS_KNOCKED_ANIM, true}, {PHASE_IN_PLAY, 0, PS_STAND, true},
        {0, 60, PS_STAND, true},               {8, 60, PS_CHASE, true},
    };
    for (const Case &c : cases) {
        // The default state also zeroes downTicks, so a count left by the case before cannot block
        // the knock-down that follows.
        PLAYER_setDefaultState(p);
        PLAYER_setState(p, PS_KNOCKED_DOWN, 0, 0, 60, 0);
        AI_getState()->phase = c.phase;
        // Written after the knock-down so that the case's own count is the one in force when the
        // next change is asked for.
        p->downTicks = c.down;
        PLAYER_setState(p, c.to, 0, 0, 0, 0);
        EXPECT_EQ(p->state, c.taken ? c.to : PS_KNOCKED_DOWN) << c.phase << " " << c.down << " " << c.to;
        AI_getState()->phase = PHASE_IN_PLAY;
    }
}

TEST_F(PlayerState, TheHurtFlagIsKeptOnlyIntoTheFallenState)
{
    MatchPlayer *p = player(1, 4);
    for (uint32_t to : {PS_FALLEN, PS_MARK, PS_KNOCKED_DOWN, PS_KNOCKED_ANIM, PS_CHASE}) {
        PLAYER_setDefaultState(p);
        // The flag goes on after the default state is set, because that change could itself drop
        // it.
        p->flags |= PFLAG_HURT;
        PLAYER_setState(p, to, 0, 0, 0, 0);
        EXPECT_EQ((p->flags & PFLAG_HURT) != 0, to == PS_FALLEN) << to;
    }
}

TEST_F(PlayerState, ALockedPlayerKeepsHisStateButTheDefaultClearsItsWords)
{
    MatchPlayer *p = player(0, 3);
    PLAYER_setState(p, PS_CHASE, 0, 0, 0, 0);
    p->downTicks = 40;
    p->flags |= PFLAG_LOCKED | PFLAG_HELD;
    PLAYER_setDefaultState(p);
    EXPECT_EQ(p->state, PS_CHASE);
    // A change that goes through leaves the step at 0; here the default call has put all ones
    // there while the lock held the state at PS_CHASE.
    EXPECT_EQ(p->stateStep, 0xFFFFFFFFu);
    EXPECT_EQ(p->downTicks, 0);
    EXPECT_FALSE(p->flags & PFLAG_HELD);
}

TEST_F(PlayerState, LeavingEffectsRunOnlyForAChangeThatProceeds)
{
    MatchPlayer *p = player(0, 8);
    DribbleState *d = PLAYER_getDribbleState();
    struct Case {
        uint32_t from, to, force;
        bool runs;
    };
    const Case cases[] = {
        {PS_SKILL, PS_STAND, 0, true},     {PS_SKILL, PS_SKILL, 0, false},   {PS_SKILL, PS_SKILL, 1, true},
        {PS_DRIBBLE, PS_STAND, 0, true},   {PS_DRIBBLE, PS_DRIBBLE, 0, false}, {PS_DRIBBLE, PS_DRIBBLE, 1, true},
    };
    for (const Case &c : cases) {
        // Forced, since the case before may have left him in this very state. The marker values
        // are written after the entry, because a forced re-entry counts as leaving and would wipe
        // them.
        PLAYER_setState(p, c.from, 0, 1, 0, 0);
        p->skillMove = 200;
        d->counters[0] = 5;
        d->counters[1] = 6;
        PLAYER_setState(p, c.to, 0, c.force, 0, 0);
        // Leaving PS_SKILL drops the chosen skill move, and leaving PS_DRIBBLE zeroes both
        // counters, so the check depends on the state he came from.
        bool ran = c.from == PS_SKILL ? p->skillMove == PLAYER_NO_SKILL_MOVE : d->counters[0] == 0 && d->counters[1] == 0;
        EXPECT_EQ(ran, c.runs) << c.from << " -> " << c.to << " force " << c.force;
    }
}

TEST_F(PlayerState, EveryChangeResetsTheStepAndTheContestAlert)
{
    MatchPlayer *p = player(1, 9);
    p->stateWork = p->stateTicks = 99;
    p->contestPending = 1;
    // The top three bits are set here and must be gone after the change, while the low part,
    // 0x123, stays.
    p->contestTag = 0xE0000123u;
    // Both flags start opposite to what the change should leave: PFLAG_BIT9 has to go off and
    // PFLAG_CHANGED has to come on.
    p->flags = (p->flags | PFLAG_BIT9) & ~PFLAG_CHANGED;
    PLAYER_setState(p, PS_RACE, 0, 0, 11, 12);
    EXPECT_EQ(p->state, PS_RACE);
    EXPECT_EQ(p->prevState, PS_PLAY);
    EXPECT_EQ(p->stateWork, 0u);
    EXPECT_EQ(p->stateTicks, 0u);
    EXPECT_EQ(p->stateArg, 11u);
    EXPECT_EQ(p->stateArg2, 12u);
    EXPECT_EQ(p->contestPending, 0u);
    EXPECT_EQ(p->contestTag, 0x123u);
    EXPECT_EQ(p->flags & (PFLAG_BIT9 | PFLAG_CHANGED), PFLAG_CHANGED);
    EXPECT_EQ(p->stateHandler, PLAYER_stateRow(PS_RACE)->handler);
}

TEST_F(PlayerState, TheSelectorFollowsTheOwnerAndThePhase)
{
    MatchPlayer *owner = player(0, 9), *mate = player(0, 7), *receiver = player(0, 10), *rival = player(1, 5);
    BALL_take(owner, 1);
    owner->team->passReceiver = receiver;
    // All four stand before the selector runs for any of them, so a state other than PS_STAND
    // afterwards is the selector's choice.
    for (MatchPlayer *p : {owner, mate, receiver, rival})
        PLAYER_setState(p, PS_STAND, 0, 0, 0, 0);
    for (MatchPlayer *p : {owner, mate, receiver, rival})
        PLAYER_selectState(p);
    EXPECT_EQ(owner->state, PS_STAND);
    EXPECT_EQ(owner->team->chaser, owner);
    EXPECT_EQ(mate->state, PS_PLAY);
    EXPECT_EQ(receiver->state, PS_RUN_ON);
    EXPECT_EQ(rival->state, PS_STAND); // an opponent not pressing keeps his state
    FORM_getState()->presser = rival;
    PLAYER_selectState(rival);
    EXPECT_EQ(rival->state, PS_CLOSE_DOWN) << "the presser the marking chose closes the carrier down";
    FORM_getState()->presser = nullptr;
    // With no presser named the selector leaves an opponent as he is, which kept him standing
    // earlier and now keeps him closing down.
    PLAYER_selectState(rival);
    EXPECT_EQ(rival->state, PS_CLOSE_DOWN) << "and keeps at it";
    // Out of play the owner no longer matters: closing down gives way to PS_PLAY, but a greeting
    // player is left to go on.
    AI_getState()->phase = 0;
    PLAYER_selectState(rival);
    EXPECT_EQ(rival->state, PS_PLAY);
    PLAYER_setState(rival, PS_GREET, 0, 0, 0, 0);
    PLAYER_selectState(rival);
    EXPECT_EQ(rival->state, PS_GREET);
}

} // namespace
