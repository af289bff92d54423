// Falls and knock-downs: PLAYER_fall reports a fall or an injury, the
// fallen state (129) lets the player appeal and get up, the knocked states
// (130, 131) keep him down, and the follow-up filter keeps an injured
// player's animations on the ground.
#include "game/match/player/playerstate.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/event.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/search.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/tackle.h"
#include "game/motion/anim.h"
#include "game/motion/animactor.h"
#include "game/motion/animate.h"
#include "game/motion/animcat.h"
#include "game/motion/animsteer.h"

#include <cstring>
#include <initializer_list>

namespace {

// Takes a player through a fall in numbered steps, each call doing one step's work and returning
// until its condition is met. PLAYER_fall filters the report, marks or injures him and enters the
// fallen state with the code as its argument. PLAYER_fallenState then waits, gets him up and lets
// him appeal, while PLAYER_knockedAnimState and PLAYER_knockedDownState hold him down as long as
// downTicks is above 0. PLAYER_fallenAnimFilter runs beside them and swaps the follow-up
// animations of an injured player.
constexpr uint32_t kPhaseCard = 10;
constexpr int32_t kAnimLying = 75;
constexpr int32_t kAnimGetUp = 76;
constexpr int32_t kAnimInjuredFall = 77;
constexpr int32_t kAnimLyingStill = 74;
constexpr int32_t kAnimRolling = 64;
constexpr uint8_t kActorInjured = 0x02; // a control bit the controller keeps
constexpr uint32_t kInjuryDelay = 300;
constexpr uint32_t kAppealDistance = 321;
constexpr uint32_t kAppealCategory = 1;
constexpr uint32_t kCodeShaken = 2;
constexpr uint32_t kCodeLongFall = 3;
constexpr uint32_t kCodeInjury = 4;
constexpr uint32_t kLongFallTicks = 120;
constexpr uint32_t kLyingTicks = 301;
constexpr uint32_t kNotLyingTicks = 420;

bool acting(const MatchPlayer *p)
{
    return p->actor && ANIM_isActing(p->actor);
}

// Clearing the tick count with the step makes the time limits below count from the start of their
// own step, not from the fall.
void nextStep(MatchPlayer *p, uint32_t step)
{
    p->stateStep = step;
    p->stateTicks = 0;
}

void stayOnSpot(MatchPlayer *p)
{
    if (!p->actor)
        return;
    // The old destination is dropped before his present position becomes the target, so he does
    // not walk off to where he was heading.
    ANIM_clearGoTo(p->actor);
    ANIM_setTarget(p->actor, ANIM_getIntPosition(p->actor));
}

// Turns him toward the referee; 1 once he faces him (at once with no referee
// on the pitch).
bool faceReferee(MatchPlayer *p)
{
    AnimActor *ref = REF_getState()->actor;
    if (!ref || !p->actor)
        return true;
    ANIM_faceToward(p->actor, ANIM_getIntPosition(ref));
    return ANIM_isFacingTarget(p->actor) != 0;
}

bool oneOf(int32_t id, std::initializer_list<int32_t> ids)
{
    for (int32_t v : ids)
        if (v == id)
            return true;
    return false;
}

void injure(MatchPlayer *p)
{
    MatchTeam *team = p->team;
    team->injuryCounters[0]++;
    team->injuryCounters[1]++;
    p->flags |= PFLAG_HURT;
    p->profile->status |= STATUS_INJURED;
    p->profile->condition = 0;
    // Condition and attributes are lowered first, so the speeds refreshed on the next line are
    // worked out from the injured values.
    std::memset(p->attributes, 1, TEAM_SKILLS);
    PLAYER_refreshAnimSpeeds(p);
    if (p->actor)
        p->actor->control |= kActorInjured;
    int32_t number = MATCH_playerIndex(p);
    EVENT_raise(27, &number);
    p->injuryTick = AI_getTickCount() + kInjuryDelay;
    p->injuryWord = 0;
}

} // namespace

void PLAYER_fall(uint32_t code, MatchPlayer *p, uint32_t noStateChange)
{
    // An injured player is turned away here, so a second report can neither raise the injury
    // counters again nor restart his fall.
    if (!p || code < 1 || code > kCodeInjury || !SETTINGS_getInjuries(SETTINGS_get()) || !p->profile ||
        PLAYER_isInjured(p) || SETTINGS_getMatchType(SETTINGS_get()) == 1)
        return;
    // Code 1 is the all-clear: it takes the hurt mark off and leaves his state alone. Codes 2 to 4
    // set the mark, and 4 also injures him.
    if (code == 1) {
        p->flags &= ~PFLAG_HURT;
        return;
    }
    if (code == kCodeInjury)
        injure(p);
    else
        p->flags |= PFLAG_HURT;
    if (!noStateChange)
        PLAYER_setState(p, PS_FALLEN, 0, 0, code, 0);
}

int32_t PLAYER_fallenAnimFilter(int32_t id, int32_t fallback, int32_t *hookOut)
{
    // The controller keeps the filter as the chooser of the follow-up, so the
    // out word (a start frame here) stays 0.
    *hookOut = 0;
    // The filter is handed just animation numbers, so it finds its player through the shared
    // current player.
    MatchPlayer *p = AI_getState()->currentPlayer;
    if (!p || !PLAYER_isInjured(p))
        return fallback;
    // The swaps form chains. A fall such as 262 leads to 77, and 77 leads to 74 once he is in the
    // fallen state; 75 leads to 64, which then leads to 74 as well.
    if (oneOf(id, {245, 262, 263, 264}))
        return kAnimInjuredFall;
    if (p->state == PS_FALLEN && oneOf(id, {77, 64, 249, 250, 248, 265}))
        return kAnimLyingStill;
    if (id == kAnimLying)
        return kAnimRolling;
    return fallback;
}

void PLAYER_fallenState(MatchPlayer *p)
{
    uint32_t code = p->stateArg;
    switch (p->stateStep) {
    case 0:
        if (!PLAYER_isInjured(p)) {
            // An unhurt player waits for his animation to end, and with code 3 for at least 120
            // ticks too, then skips the lying and appeal steps.
            if (acting(p) || (code == kCodeLongFall && p->stateTicks < kLongFallTicks))
                return;
            nextStep(p, 3);
            return;
        }
        // Control is handed on before the long wait, so the user is not left with a player who
        // lies still.
        if (p->controller)
            PLAYER_giveControlToBest(p);
        nextStep(p, 1);
        return;
    case 1:
        if (!p->actor || ANIM_getAnimId(p->actor) != kAnimLying) {
            // A way out if the lying animation has not come up after 420 ticks; without it he
            // could wait in this step for good.
            if (p->stateTicks >= kNotLyingTicks)
                PLAYER_setDefaultState(p);
            return;
        }
        if (p->stateTicks < kLyingTicks)
            return;
        ANIM_playKeepHeading(p->actor, kAnimGetUp, nullptr, 0, 0);
        nextStep(p, 2);
        return;
    case 2: {
        bool facing = faceReferee(p);
        // Near the ball the appeal is skipped at once. From 321 away he first has to finish
        // turning to the referee, and then plays an animation picked from the appeal table.
        if ((uint32_t)PLAYER_distanceToBall(p) >= kAppealDistance) {
            if (!facing)
                return;
            if (p->actor)
                ANIM_playKeepHeading(p->actor, ANIM_pickFromTable(kAppealCategory), nullptr, 0, 0);
        }
        nextStep(p, 3);
        return;
    }
    case 3:
        faceReferee(p);
        if (!PLAYER_isInjured(p)) {
            // Code 2 goes straight to the closing step; other codes wait in step 4 until his
            // animation has ended.
            nextStep(p, code == kCodeShaken ? 5 : 4);
            return;
        }
        if (!acting(p))
            nextStep(p, 4);
        return;
    case 4:
        if (!acting(p))
            nextStep(p, 5);
        return;
    default:
        p->flags &= ~PFLAG_HURT;
        // In this phase he is held on his spot, turned to the referee, before the default state is
        // chosen.
        if (AI_getState()->phase == kPhaseCard) {
            stayOnSpot(p);
            faceReferee(p);
        }
        PLAYER_setDefaultState(p);
        return;
    }
}

void PLAYER_knockedAnimState(MatchPlayer *p)
{
    if (p->stateStep == 0) {
        PLAYER_clearKickRequest(&p->kickRequest);
        BALL_release(p);
        MatchTeam *team = p->team;
        // The team may still point to him as a receiver, runner or called player. These links are
        // cleared so that no pass is played to a man on the ground.
        for (MatchPlayer **link : {&team->passReceiver, &team->breakawayRunner, &team->calledPlayer,
                                   &team->pendingReceiver})
            if (*link == p)
                *link = nullptr;
        if (p->actor) {
            int32_t turn = FX_wrapHeading((int32_t)p->stateArg2 - ANIM_getFacing(p->actor));
            // Played from the present facing, turned toward the heading the
            // knock comes from.
            int32_t id = (int32_t)p->stateArg;
            // The clip's own first heading is taken off so that he ends up on the wanted one:
            // facing 100, wanted 300 and a clip starting at 20 give 80 + 200 = 280.
            int32_t start = ANIM_getFacing(p->actor) - Animate_getHeadingAt(id, 0);
            ANIM_play(p->actor, id, start + turn, PLAYER_fallenAnimFilter, 0, 1);
        }
        nextStep(p, 1);
        return;
    }
    if (p->stateStep != 1) {
        PLAYER_setDefaultState(p);
        return;
    }
    if (acting(p))
        return;
    if (p->downTicks > 0)
        stayOnSpot(p);
    else
        PLAYER_setDefaultState(p);
}

void PLAYER_knockedDownState(MatchPlayer *p)
{
    if (p->stateStep == 0) {
        p->downTicks = (int32_t)p->stateArg;
        PLAYER_clearKickRequest(&p->kickRequest);
        BALL_release(p);
        MatchBall *ball = MATCH_getBall();
        // He may be knocked down in the middle of a special dribble turn, which marks the ball as
        // held by him; the mark must go with him.
        if (ball->handHolder == p)
            ball->handHolder = nullptr;
        nextStep(p, 1);
        return;
    }
    if (p->downTicks > 0)
        stayOnSpot(p);
    else
        PLAYER_setDefaultState(p);
}
