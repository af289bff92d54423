// Gathers (state 518): a ball on the ground or at waist height planned once
// per flight against the predicted path with one of five gather animations
// (two in the hands, three at the feet), re-planned at most every 20 ticks
// unless a ball holder changes while the contact is still far off; the run
// to the stand point, the gather timed to it, and the ball kept.
#include "game/match/player/keeper.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/kick.h"
#include "game/match/pitch.h"
#include "game/match/player/decideterms.h"
#include "game/match/player/intercept.h"
#include "game/match/player/keepersaves.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/animate.h"
#include "game/motion/animsteer.h"

#include <cstring>

using decide::at;
using decide::headingTo;

namespace {

constexpr uint32_t kGatherState = 518;
constexpr int32_t kReplanTicks = 20, kHolderChangeTicks = 11;
constexpr int32_t kCodeHands = 10, kCodeFeet = 11;

// One plan per team, shared by the save choice, the dive and the gather. Ticks are stored as
// absolute times so the plan stays valid as time passes. The two holders are those seen at
// planning, kept to notice a change.
struct GatherPlan {
    uint32_t dirty; // 1 forces a new plan
    int32_t launch;
    uint32_t contactTick;
    GamePoint point;
    MatchPlayer *opponentHolder, *ownHolder;
    int32_t anim;
    GamePoint stand;
    uint32_t startTick, planTick;
    int32_t row;
};

struct GatherModule {
    GatherPlan plans[2];
};

GatherModule g_gather;

GatherPlan &planOf(const MatchPlayer *k)
{
    return g_gather.plans[k->team->index & 1];
}

// The second bound decides who owns the halfway line. With 0, a keeper of side 1 standing at z = 0
// is in his half; with 1, a bounce at z = 0 belongs to neither.
bool inOwnHalf(const MatchPlayer *k, int32_t z, int32_t endOneFrom)
{
    return (k->team->side & 1) ? z >= endOneFrom : z < 0;
}

// Marks the stored plan unusable, so a later call cannot report it. Returns that skip this helper
// leave the plan as it was.
int32_t refuse(GatherPlan &g)
{
    g.dirty = 1;
    return 0;
}

// A rival that is missing or is he himself skips the rival test.
MatchPlayer *rivalOr(MatchPlayer *rival, MatchPlayer *k)
{
    return rival ? rival : k;
}

struct Found {
    int32_t row = -1, ticks = 0, startDelay = 0, anim = 0;
    GamePoint point = {0, 0, 0}, stand = {0, 0, 0};
};

bool search(MatchPlayer *k, MatchPlayer *rival, Found *out)
{
    SaveCandidate rows[PLAYER_GATHER_ROWS];
    // The search works on its own copy, so anything it writes into the rows stays out of the
    // shared table.
    std::memcpy(rows, PLAYER_GATHER_PLAN, sizeof rows);
    out->row = PLAYER_findSaveAnimation(k, rival, rows, PLAYER_GATHER_ROWS, &out->ticks, &out->point,
                                        &out->startDelay, &out->stand, &out->anim);
    return out->row >= 0 && PITCH_onPitch(&out->point);
}

// Null outputs are skipped, which lets the save choice and the dive ask only whether a gather is
// possible. Absolute ticks become remaining ones: contact at 1040 seen from 1025 is 15.
void report(const GatherPlan &g, uint32_t now, int32_t *row, int32_t *contactTicks, GamePoint *point,
            int32_t *startTicks, GamePoint *stand, int32_t *anim)
{
    if (row)
        *row = g.row;
    if (contactTicks)
        *contactTicks = (int32_t)(g.contactTick - now);
    if (point)
        *point = g.point;
    if (startTicks)
        *startTicks = (int32_t)(g.startTick - now);
    if (stand)
        *stand = g.stand;
    if (anim)
        *anim = g.anim;
}

} // namespace

void KEEPER_initGather()
{
    std::memset(&g_gather, 0, sizeof g_gather);
    // Planned long enough ago that the first flight is planned at once.
    uint32_t past = AI_getTickCount() - (uint32_t)kReplanTicks;
    for (GatherPlan &g : g_gather.plans) {
        g.dirty = 1;
        g.launch = -1;
        g.planTick = past;
    }
}

// Returns 1 with the outputs filled, or 0 with them untouched. It may be called several times a
// tick; a plan that still holds is reported without a new search.
int32_t KEEPER_planGather(MatchPlayer *k, int32_t *row, int32_t *contactTicks, GamePoint *point, int32_t *startTicks,
                          GamePoint *stand, int32_t *anim)
{
    // The restart player's word outlives the restart (nothing clears it in
    // play), so it keeps him from gathering only while the ball is dead.
    const MatchStateBlock *state = AI_getState();
    if (state->restartTaker == k && state->phase != PHASE_IN_PLAY)
        return 0;
    GatherPlan &g = planOf(k);
    MatchBall *ball = MATCH_getBall();
    if (ball->owner || !inOwnHalf(k, at(k).z, 0))
        return refuse(g);
    uint32_t now = AI_getTickCount();
    MatchPlayer *ho = k->team->opponent->ballHolder, *hm = k->team->ballHolder;
    bool valid = !g.dirty && g.launch == (int32_t)ball->launchCount;
    // A new ball holder upsets the plan only while contact is at least 11 ticks away. With 10 left
    // he sticks to what he started.
    bool changed = (int32_t)(g.contactTick - now) >= kHolderChangeTicks &&
                   (ho != g.opponentHolder || hm != g.ownHolder);
    if (changed)
        valid = false;
    // A plan is good up to and including its start tick. On that tick the reported start is 0,
    // which is what makes the gather handler play the animation.
    if (valid && (int32_t)(now - g.startTick) <= 0) {
        report(g, now, row, contactTicks, point, startTicks, stand, anim);
        return 1;
    }
    // A plan made at tick 1000 blocks a new search until 1020 unless a holder changed. This
    // refusal does not mark the plan dirty.
    if ((int32_t)(now - g.planTick) < kReplanTicks && !changed)
        return 0;
    if (!inOwnHalf(k, ball->bouncePoint.z, 1))
        return refuse(g);
    Found f;
    MatchPlayer *mate = AI_getState()->passMarker == k ? k : rivalOr(hm, k);
    // Both searches must succeed, first against the opponents' holder and then against his own
    // team's. They share one result, so the values used are those of the second.
    if (!search(k, rivalOr(ho, k), &f) || !search(k, mate, &f))
        return refuse(g);
    bool kept = k->state == kGatherState && g.launch == (int32_t)ball->launchCount;
    // While he is already gathering this flight, the stored plan replaces the new findings so his
    // target does not shift under him. Only the planning tick and the remembered holders are
    // really renewed.
    if (kept) {
        f.row = g.row;
        f.ticks = (int32_t)(g.contactTick - now);
        f.point = g.point;
        f.startDelay = (int32_t)(g.startTick - now);
        f.stand = g.stand;
        f.anim = g.anim;
    }
    g.planTick = now;
    if (!kept) {
        if (PLAYER_GATHER_PLAN[f.row].hands) {
            GamePoint end;
            // For a gather in the hands, both the contact point and the place where the animation
            // ends must lie in the catch area, or the slide would carry the ball out of it.
            if (!PLAYER_animEndPoint(f.anim, &f.stand, &f.point, 0, 0, &end) ||
                !KEEPER_inCatchArea(k, &f.point, 0) || !KEEPER_inCatchArea(k, &end, 0))
                return refuse(g);
        }
        if (!KEEPER_noEventBefore(f.ticks))
            return refuse(g);
    }
    g.launch = (int32_t)ball->launchCount;
    g.contactTick = now + (uint32_t)f.ticks;
    g.point = f.point;
    g.startTick = now + (uint32_t)f.startDelay;
    g.stand = f.stand;
    g.anim = f.anim;
    g.opponentHolder = ho;
    g.ownHolder = hm;
    g.row = f.row;
    AI_scheduleTicks(f.startDelay);
    g.dirty = 0;
    report(g, now, row, contactTicks, point, startTicks, stand, anim);
    return 1;
}

void PLAYER_handleKeeperGather(MatchPlayer *k)
{
    k->flags &= ~PFLAG_CHANGED;
    GatherPlan &g = planOf(k);
    MatchBall *ball = MATCH_getBall();
    // The alert is repeated on each call until the ball has been dealt with.
    if (k->stateStep <= 1)
        KEEPER_postContactAlert(k);
    switch (k->stateStep) {
    case 0: {
        int32_t row = 0, contact = 0, start = 0, anim = 0;
        GamePoint p = {0, 0, 0}, s = {0, 0, 0};
        if (!KEEPER_planGather(k, &row, &contact, &p, &start, &s, &anim)) {
            // Planning also fails when he owns the ball himself; in that case he keeps the state.
            if (ball->owner != k)
                PLAYER_setDefaultState(k);
            return;
        }
        k->stateWork = (uint32_t)row;
        if (start <= 0) {
            int32_t heading = 0;
            // The heading the animation reaches by its contact frame is taken off the direction to
            // the ball, so he faces right at contact and not at the start.
            Animate_getRange(anim, 0, ANIM_FRAME_CONTACT, 0, 1, nullptr, &heading);
            // A start already missed lengthens the drift: contact in 14 with a start of -2 gives
            // 16 frames.
            int32_t frames = contact - start;
            KEEPER_playSave(k, anim, headingTo(s, p) - heading, &s, frames);
            KEEPER_raiseSaveBegins(k, kCodeHands);
            k->stateStep = 1;
            return;
        }
        if (k->actor) {
            const int32_t *target = ANIM_getTargetPoint(k->actor);
            // Compared before the move order below renews the target, so the sprint is set only
            // when the stand point is new and not on every tick.
            if (!target || target[0] != s.x || target[2] != s.z)
                ANIM_setSpeed(k->actor, ANIM_getSprintSpeed(k->actor), 0);
        }
        PLAYER_moveTo(k, &s);
        if (k->actor && ANIM_getTargetDistance(k->actor) == 0)
            PLAYER_faceBall(k);
        else if (k->actor)
            ANIM_faceToward(k->actor, &s.x);
        return;
    }
    case 1: {
        KeeperProgress p;
        // The animation is read from the shared plan, so the plan must still describe the one
        // being played.
        KEEPER_animProgress(k, g.anim, &p);
        if (p.done) {
            PLAYER_setDefaultState(k);
            return;
        }
        if (p.touch) {
            bool hands = PLAYER_GATHER_PLAN[g.row].hands != 0;
            if (hands) {
                KEEPER_takeInHands(k);
            } else {
                BALL_take(k, 0);
                KICK_stopBall();
                // Set after the ball is stopped, and only if he still owns it, because the hold
                // step requires an owner and a hand holder who agree.
                if (ball->owner == k)
                    ball->handHolder = k;
            }
            KEEPER_raiseSaveContact(k, hands ? kCodeHands : kCodeFeet, 0, -1);
        }
        if (p.past)
            k->stateStep = 2;
        return;
    }
    default:
        // Passing 0 leaves the crossing read as it is when the ball is lost, unlike the dive,
        // which asks for a fresh one.
        if (KEEPER_finishHold(k, 0) < 0)
            g.dirty = 0;
        return;
    }
}
