// State changes and the standing-state selector. Every change of a player's
// state goes through PLAYER_setState, which refuses a knocked-down player in
// play and a locked one, runs the leaving and entering effects and installs
// the new row; the selector picks what a free player should be doing.
#include "game/match/player/playerstate.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/player/intercept.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/search.h"
#include "game/match/player/statehandlers.h"
#include "game/match/race.h"
#include "game/match/stats.h"
#include "game/match/team/formation.h"
#include "game/match/teamai.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"

namespace {

constexpr uint32_t kPhaseCard = 10;
constexpr int32_t kAnimLying = 75;
constexpr int32_t kAnimGetUp = 76;
constexpr uint32_t kContestTagBits = 0xE0000000u;
constexpr int32_t kPresserLead = 64;
constexpr int32_t kRaceValueFloor = -48;
constexpr int32_t kHighBall = 76;

bool knockedDown(uint32_t state)
{
    return state == PS_KNOCKED_ANIM || state == PS_KNOCKED_DOWN;
}

// A hurt player lying on the ground when play is stopped gets up.
void leaveHurt(MatchPlayer *p, uint32_t state)
{
    uint32_t phase = AI_getState()->phase;
    if (phase != PHASE_IN_PLAY && phase != kPhaseCard && p->actor && ANIM_getAnimId(p->actor) == kAnimLying)
        ANIM_playKeepHeading(p->actor, kAnimGetUp, nullptr, 0, 0);
    if (state != PS_FALLEN)
        p->flags &= ~PFLAG_HURT;
}

// The handler of a change made with runNow, for this player as the current one.
void runAtOnce(MatchPlayer *p)
{
    if (!p->stateHandler || !PLAYER_runHook(p) || (p->flags & PFLAG_HOOK_MODE) == PFLAG_HOOK_B)
        return;
    MatchStateBlock *b = AI_getState();
    MatchPlayer *was = b->currentPlayer;
    b->currentPlayer = p;
    p->stateHandler(p);
    b->currentPlayer = was;
}

// Owner of the ball in the other team, in play.
uint32_t againstOwner(MatchPlayer *p, MatchPlayer *owner)
{
    const MatchBall *ball = MATCH_getBall();
    MatchTeam *team = p->team;
    if (owner->position == 0 && (ball->flags & BALL_IN_HANDS))
        return PS_PLAY;
    if (PLAYER_shieldChallenger(team) == p)
        return PS_PRESS_SHIELD;
    if (FORM_getState()->presser == p) {
        TEAMAI_presserStep(p);
        return PS_CLOSE_DOWN;
    }
    MatchPlayer *before = TEAMAI_previousPresser(team);
    if (before && p->state == PS_CLOSE_DOWN &&
        PLAYER_distanceToBall(before) + kPresserLead < PLAYER_distanceToBall(p))
        return PS_PLAY;
    if (p->state == PS_CLOSE_DOWN)
        TEAMAI_presserStep(p);
    return p->state;
}

bool ballHigh()
{
    const MatchBall *ball = MATCH_getBall();
    return ball->pos.y >= kHighBall || ball->apexHeight >= kHighBall;
}

// Nobody owns the ball, in play.
uint32_t looseBall(MatchPlayer *p)
{
    MatchTeam *team = p->team;
    const MatchBall *ball = MATCH_getBall();
    if (p == AI_getState()->takerOfRecord)
        return PS_PLAY;
    if (p->state == PS_RACE)
        return PS_RACE;
    MatchPlayer *receiver = team->pendingReceiver;
    if (receiver) {
        bool chases = p == receiver || ((!ball->passInFlight || p->controller) && p == team->chaser);
        return chases ? PS_CHASE : PS_PLAY;
    }
    uint32_t support = team->passReceiver == p ? PS_RUN_ON : PS_PLAY;
    if (p != team->chaser || p->state == PS_FIRST_TIME || p->state == PS_KICK || p->prevState == PS_FIRST_TIME)
        return support;
    // The race is run only when the ball is launched: once it has stopped,
    // its records may name a player who is not his team's chaser and a side
    // that gave the race up, and then nobody would ever go for it.
    if (ball->speed == 0)
        return PS_CHASE;
    if (RACE_getPlayer(team->index) == p) {
        int32_t margin = RACE_getMargin(team->index);
        if (margin > 0 || (margin == 0 && RACE_tickLead(team->index) > kRaceValueFloor) || ballHigh())
            return PS_CHASE;
    }
    return PS_PLAY;
}

} // namespace

void PLAYER_initModule()
{
    PLAYER_initReciprocals();
}

void PLAYER_resetModule()
{
    PLAYER_clearDecisionCounters();
    *PLAYER_getDribbleState() = DribbleState{};
}

void PLAYER_resetForPeriod()
{
    PLAYER_clearDecisionCounters();
}

void PLAYER_setState(MatchPlayer *p, uint32_t state, uint32_t runNow, uint32_t force, uint32_t arg, uint32_t arg2)
{
    const MatchStateBlock *b = AI_getState();
    if (knockedDown(p->state) && p->downTicks >= 1 && b->phase == PHASE_IN_PLAY &&
        !(p->state == PS_KNOCKED_DOWN && state == PS_KNOCKED_ANIM))
        return;
    if (p->flags & PFLAG_LOCKED)
        return;
    if (p->position == 0 && state == PS_PLAY)
        state = PS_KEEPER_POSITION;
    if (state == p->state && !force)
        return;
    const PlayerStateRow *row = PLAYER_stateRow(state);
    if (!row)
        return;
    if (p->state == PS_DRIBBLE)
        PLAYER_clearDecisionCounters();
    if (p->state == PS_SKILL)
        p->skillMove = PLAYER_NO_SKILL_MOVE;
    if (state == PS_CHASE)
        BALL_release(p);
    if (state == PS_CONTROL && p->team->userControllers && !p->team->calledPlayer)
        TEAM_takeControlFromMate(p, nullptr, 0);
    if (p->flags & PFLAG_HURT)
        leaveHurt(p, state);
    p->prevState = p->state;
    p->state = state;
    p->flags &= ~PFLAG_BIT9;
    p->stateArg = arg;
    p->stateWork = 0;
    p->stateStep = 0;
    p->stateArg2 = arg2;
    p->stateTicks = 0;
    p->flags &= ~(PFLAG_INTERRUPTIBLE | PFLAG_OWN_CONTACT);
    if (row->flags & PSROW_INTERRUPTIBLE)
        p->flags |= PFLAG_INTERRUPTIBLE;
    if (row->flags & PSROW_OWN_CONTACT)
        p->flags |= PFLAG_OWN_CONTACT;
    p->stateHandler = row->handler;
    if (p->actor)
        ANIM_setSpeed(p->actor, ANIM_getRunSpeed(p->actor), 0);
    p->contestPending = 0;
    p->contestTag &= ~kContestTagBits;
    p->flags |= PFLAG_CHANGED;
    if (runNow)
        runAtOnce(p);
}

void PLAYER_setDefaultState(MatchPlayer *p)
{
    p->stateStep = 0xFFFFFFFFu;
    p->downTicks = 0;
    p->flags &= ~(PFLAG_HELD | PFLAG_BIT9 | PFLAG_BIT15);
    if (p->actor)
        ANIM_setSpeed(p->actor, ANIM_getRunSpeed(p->actor), 0);
    BALL_release(p);
    PLAYER_setState(p, p->position == 0 ? PS_PLAY : PS_STAND, 0, 0, 0, 0);
}

void PLAYER_selectState(MatchPlayer *p)
{
    if (p->state == PS_GREET)
        return;
    const MatchStateBlock *b = AI_getState();
    MatchPlayer *owner = MATCH_getBall()->owner;
    uint32_t target = p->state;
    if (owner && owner->team == p->team) {
        if (owner == p) {
            p->team->chaser = p;
            return;
        }
        target = p->team->passReceiver == p ? PS_RUN_ON : PS_PLAY;
    } else if (owner) {
        if (b->phase == PHASE_IN_PLAY)
            target = againstOwner(p, owner);
    } else if (b->phase != PHASE_IN_PLAY) {
        if (!p->controller)
            target = PS_PLAY;
    } else {
        target = looseBall(p);
    }
    if (b->phase == 0)
        target = PS_PLAY;
    if (target != p->state)
        PLAYER_setState(p, target, 0, 0, 0, 0);
}
