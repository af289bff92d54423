// The challenge state: the approach that picks the animation and runs to
// where it must start, the launch that aims it at the body or the ball, and
// the contact that fouls, knocks the victim down and wins or loosens the
// ball.
#include "game/match/player/statehandlers.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/kick.h"
#include "game/match/curves.h"
#include "game/match/event.h"
#include "game/match/player/decideterms.h"
#include "game/match/player/intercept.h"
#include "game/match/player/keeper.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/player/tackleshare.h"
#include "game/match/tackle.h"
#include "game/motion/anim.h"
#include "game/motion/animate.h"
#include "game/sim/draws.h"

#include "engine/math/fix.h"

#include <algorithm>
#include <cstdlib>

using namespace decide;

namespace {

constexpr uint32_t kEventApproach = 95;
constexpr uint32_t kEventFoul = 48;
constexpr uint32_t kEventChallenge = 99;
constexpr uint32_t kEventLaunch = 103;
enum : int32_t { OUTCOME_NOTHING = 1, OUTCOME_SHIELDED = 2, OUTCOME_LOOSE = 3, OUTCOME_WON = 4 };
enum : uint32_t { STEP_START = 0, STEP_APPROACH = 1, STEP_CONTACT = 2, STEP_AFTER = 3 };

constexpr int32_t kAheadTicks = 15;
constexpr int32_t kCloseReach = 128;
constexpr int32_t kStillShield = 0x18000; // 1.5 a tick
constexpr int32_t kSlowVictim = 0x1999A;  // 1.6 a tick
constexpr int32_t kAtSpot = 23;
constexpr int32_t kStraightRun = 80;
constexpr int32_t kLaunchReach = 480;
constexpr uint32_t kRunTicks = 9, kChargeRunTicks = 30;
constexpr int32_t kShort = 4, kSideways = 64;
// Reaches of the contact from the tackler's body at the contact frame: the
// ball's, and the victim's (800 tenths of a unit).
constexpr int32_t kBallReach = 24;
constexpr int32_t kVictimReach = 80;
constexpr uint32_t kDownStanding = 60, kDownOther = 90;
constexpr uint32_t kDodgeState = PS_SKILL;
constexpr int32_t kPassTicks = 60;
constexpr int32_t kJumpLeft = 276, kJumpRight = 275;

void toStep(MatchPlayer *p, uint32_t step)
{
    p->stateStep = step;
    p->stateTicks = 0;
}

const TackleRow *row(const MatchPlayer *p)
{
    return TACKLE_row(p->stateWork);
}

void outcome(MatchPlayer *p, MatchPlayer *victim, int32_t result)
{
    int32_t payload[10] = {};
    payload[0] = MATCH_playerIndex(p);
    payload[1] = MATCH_playerIndex(victim);
    payload[2] = (int32_t)row(p)->kind;
    payload[6] = result;
    EVENT_raise(kEventChallenge, payload);
}

// Nothing won: against a shielding player, who has survived one more.
void endEmpty(MatchPlayer *p, MatchPlayer *victim)
{
    bool shields = victim && victim->state == PS_SHIELD;
    if (shields)
        victim->shieldedCount++;
    outcome(p, victim, shields ? OUTCOME_SHIELDED : OUTCOME_NOTHING);
    toStep(p, STEP_AFTER);
}

// He has struck the ball already: his kick state still owns it until it
// releases it, but the ball is on its way and no longer his to lose.
bool kickedAway(const MatchPlayer *v)
{
    return v && MATCH_getBall()->owner == v && v->state == PS_KICK && (v->kickRequest.flags & KICKREQ_PERFORMED);
}

bool shieldingStill(const MatchPlayer *v)
{
    if (v->state != PS_SHIELD)
        return false;
    int32_t vx = 0, vz = 0;
    TACKLE_velocity(v, &vx, &vz);
    return std::abs(vx) < kStillShield && std::abs(vz) < kStillShield;
}

// The special moves that beat a standing tackle, and a slide.
bool dodges(const MatchPlayer *v, uint32_t kind)
{
    if (!(AI_getState()->aiFlags & AIFLAG_SKILL_SUCCEEDED) || v->state != kDodgeState || !v->actor)
        return false;
    int32_t id = ANIM_getAnimId(v->actor);
    if (kind == TACKLE_STANDING)
        return id == 83 || id == 84 || id == 87 || id == 88;
    if (kind == TACKLE_SLIDING)
        return id == 84 || id == 85 || id == 86;
    return false;
}

// The animation's own displacement to its contact frame runs from the spot
// it must start at; the drift carries the tackler toward that spot, but only
// as far as the kind's time scale of the contact frames reaches, so a launch
// from too far falls short of the point.
void launch(MatchPlayer *p, MatchPlayer *victim, TackleRun &run, GamePoint cp)
{
    const TackleRow *r = row(p);
    const GamePoint &from = at(p);
    int32_t toward = headingTo(from, cp);
    GamePoint shortOf;
    FX_offsetPolarBack(&cp, kShort, toward, &shortOf);
    shortOf.y = 0;
    if (run.shielding || KEEPER_isReleasedHandler(victim) || r->kind != TACKLE_STANDING) {
        cp = shortOf;
    } else if (moveSpeed(victim) < kSlowVictim || TACKLE_inGrace(victim)) {
        // on the point as it is
    } else {
        uint32_t chance = 100;
        if (r->relation == TACKLE_BEHIND || r->relation == TACKLE_SIDE_FACING) {
            int32_t c = TACKLE_getBallChance(p);
            bool hard = p->team->userControllers == 0 && p->team->difficulty == 2 && inOwnHalf(p->team, at(victim).z);
            chance = (uint32_t)(hard ? c / 4 : c * 3 / 4);
        }
        if (RNG_chance(chance, 100))
            cp = shortOf;
        else
            FX_offsetPolar(&cp, kSideways, toward + 256, &cp);
    }
    int32_t d = 0, h = 0;
    int32_t frames = Animate_getRange(run.animation, 0, ANIM_FRAME_CONTACT, 0, 1, &d, &h);
    if (frames < 1)
        frames = 1;
    GamePoint start;
    TACKLE_launchStep(p, run.animation, r->kind, &cp, &start, &toward);
    if (p->actor) {
        ANIM_play(p->actor, run.animation, FX_wrapHeading(toward - h), nullptr, 0, 1);
        ANIM_setDrift(p->actor, start.x - from.x, start.z - from.z, frames);
    }
    run.contactTick = (int32_t)AI_getTickCount() + frames;
    AI_scheduleTicks(frames);
    if (run.shielding && run.close && r->kind != TACKLE_STANDING && r->relation == TACKLE_BEHIND && victim->actor &&
        (run.animation == r->anims[TACKLEANIM_SHIELD_LEFT] || run.animation == r->anims[TACKLEANIM_SHIELD_RIGHT]))
        ANIM_playKeepHeading(victim->actor, run.animation == r->anims[TACKLEANIM_SHIELD_LEFT] ? kJumpLeft : kJumpRight,
                             nullptr, 0, 0);
    EVENT_raisePlayer(kEventLaunch, p);
    toStep(p, STEP_CONTACT);
}

void approach(MatchPlayer *p)
{
    MatchPlayer *owner = MATCH_getBall()->owner;
    if (owner && owner->team == p->team) {
        PLAYER_setDefaultState(p);
        return;
    }
    TackleRun &run = *TACKLE_run(p);
    uint32_t kind = row(p)->kind;
    MatchPlayer *victim = TACKLE_target(p, kind);
    if (!victim) {
        PLAYER_setDefaultState(p);
        return;
    }
    run.victim = victim;
    int32_t payload[10] = {};
    payload[0] = MATCH_playerIndex(p);
    payload[1] = MATCH_playerIndex(victim);
    EVENT_raise(kEventApproach, payload);
    int32_t again = TACKLE_rowIndex(TACKLE_chooseRow(p, victim, kind));
    if (again >= 0)
        p->stateWork = (uint32_t)again;
    GamePoint cp;
    TACKLE_contactPoint(victim, kind, kAheadTicks, &cp);
    uint32_t left = FX_wrapHeading(headingTo(at(p), at(victim)) - facing(p)) < 0;
    run.shielding = shieldingStill(victim);
    run.close = octTo(at(p), cp) <= kCloseReach;
    run.animation = TACKLE_pickAnim(row(p), left, run.shielding, run.close);
    int32_t d = 0, h = 0;
    int32_t frames = std::max(Animate_getRange(run.animation, 0, ANIM_FRAME_CONTACT, 0, 1, &d, &h), 0);
    TACKLE_contactPoint(victim, kind, frames, &cp);
    GamePoint spot;
    FX_offsetPolarBack(&cp, d, headingTo(at(p), cp), &spot);
    spot.y = 0;
    if (kind == TACKLE_SLIDING && !TACKLE_atBall(p)) {
        launch(p, victim, run, cp);
        return;
    }
    if (p->stateTicks < (kind == TACKLE_CHARGE ? kChargeRunTicks : kRunTicks)) {
        int32_t toSpot = octTo(at(p), spot), toPoint = octTo(at(p), cp);
        if (toSpot > kAtSpot && (octTo(spot, cp) <= toPoint || frames < toPoint)) {
            if (toSpot <= kStraightRun) {
                PLAYER_moveTo(p, &spot);
            } else {
                GamePoint meet = cp;
                int32_t vx = 0, vz = 0;
                TACKLE_velocity(victim, &vx, &vz);
                if (PLAYER_interceptTicks(&at(p), PLAYER_getSpeed(p), &cp, vx, vz, 0, 0, &meet) < 0)
                    meet = cp;
                PLAYER_moveTo(p, &meet);
            }
            return;
        }
        launch(p, victim, run, cp);
        return;
    }
    if (octTo(at(p), at(victim)) <= kLaunchReach || (p->actor && ANIM_getTargetDistance(p->actor) <= kLaunchReach))
        launch(p, victim, run, cp);
    else
        PLAYER_setDefaultState(p);
}

// The loose ball leaves toward the animation's end point, or along its
// root step, as far as the tackler's range allows.
void knockLoose(MatchPlayer *p)
{
    MatchBall *ball = MATCH_getBall();
    GamePoint from = ball->pos;
    int32_t way[3] = {0, 0, 0};
    int32_t heading = facing(p);
    if (p->actor) {
        if (row(p)->rootStep & 1) {
            ANIM_getRootStep(p->actor, way);
            if (way[0] || way[2])
                heading = FIX_atan2(way[0], way[2]);
        } else {
            ANIM_getEndPoint(p->actor, way);
            GamePoint end = {way[0], 0, way[2]};
            if (end.x != from.x || end.z != from.z)
                heading = headingTo(from, end);
        }
    }
    int32_t low = 0, high = 0;
    PLAYER_getChallengeDistances(p, &low, &high);
    int32_t span = high > low ? high - low : low - high;
    int32_t distance = (high < low ? high : low) + (int32_t)RNG_randomOf((uint32_t)span + 1);
    GamePoint to;
    FX_offsetPolar(&from, distance, heading, &to);
    to.y = 0;
    if (ball->owner)
        BALL_release(ball->owner);
    // The victim had it, but the tackler touched it last: a ball he knocks
    // out of play is his side's throw-in or corner to give away.
    BALL_noteTouch(p);
    KICK_passGround(p, &to, kPassTicks, 0);
}

void contact(MatchPlayer *p)
{
    TackleRun &run = *TACKLE_run(p);
    MatchPlayer *victim = run.victim;
    const TackleRow *r = row(p);
    AnimActor *a = p->actor;
    int32_t playing = a ? ANIM_getAnimId(a) : run.animation;
    if (!run.started) {
        if (playing != run.animation)
            return;
        run.started = 1;
    }
    if (playing != run.animation || (a && !ANIM_isActing(a))) {
        endEmpty(p, victim);
        return;
    }
    if (victim && dodges(victim, r->kind)) {
        endEmpty(p, victim);
        return;
    }
    if (victim && (KEEPER_isHoldingInState(victim) || (r->kind == TACKLE_STANDING && KEEPER_isReleasedHandler(victim))))
        return;
    if ((int32_t)AI_getTickCount() < run.contactTick)
        return;
    const MatchBall *ball = MATCH_getBall();
    bool onBall = r->kind != TACKLE_CHARGE && octTo(at(p), ball->pos) <= kBallReach;
    bool onBody = false;
    if (victim)
        onBody = octTo(at(p), at(victim)) <= kVictimReach;
    if (!onBall && !onBody)
        return;
    if (r->kind == TACKLE_STANDING && TACKLE_inGrace(victim))
        return;
    // Reaching only the man, the challenge wins or loosens the ball only
    // while it is his: not once another has it or it is loose, and not once
    // he has kicked it (knocked down, he can no longer release it, so it
    // goes from him here and its flight goes on untouched).
    bool late = !onBall && (!victim || ball->owner != victim || kickedAway(victim));
    if (victim) {
        if (onBody && !onBall) {
            EVENT_raisePlayer(kEventFoul, victim);
            TACKLE_foul(p, victim, r->kind == TACKLE_STANDING ? 1 : 2, KEEPER_isReleasedHandler(victim));
        }
        PLAYER_setState(victim, PS_KNOCKED_DOWN, 1, 1, r->kind == TACKLE_STANDING ? kDownStanding : kDownOther, 0);
    }
    if (late && victim && ball->owner == victim)
        BALL_release(victim);
    if (r->kind == TACKLE_CHARGE || late) {
        endEmpty(p, victim);
        return;
    }
    if (r->loose & 1) {
        knockLoose(p);
        outcome(p, victim, OUTCOME_LOOSE);
    } else {
        if (ball->owner && ball->owner != p)
            BALL_release(ball->owner);
        BALL_take(p, 1);
        outcome(p, victim, OUTCOME_WON);
    }
    toStep(p, STEP_AFTER);
}

void after(MatchPlayer *p)
{
    if (p->actor && ANIM_isActing(p->actor))
        return;
    if (MATCH_getBall()->owner != p) {
        PLAYER_setDefaultState(p);
        return;
    }
    if (p->team->userControllers && !p->controller)
        TEAM_takeControlFromMate(p, nullptr, 0);
    PLAYER_setState(p, PS_DRIBBLE, 0, 0, 0, 0);
}

} // namespace

void PLAYER_handleChallenge(MatchPlayer *p)
{
    switch (p->stateStep) {
    case STEP_START:
        p->stateWork = p->stateArg < TACKLE_ROWS ? p->stateArg : 0;
        toStep(p, STEP_APPROACH);
        return;
    case STEP_APPROACH:
        approach(p);
        return;
    case STEP_CONTACT:
        contact(p);
        return;
    default:
        after(p);
        return;
    }
}
