// Low blocks (state 516): a ball that drops through knee height at his goal
// mouth, nearer his goal than he stands, planned once per flight; the block
// timed to it and knocked away, or, too late, the run back and the beaten
// clip as the ball goes in.
#include "game/match/player/keeper.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/pitch.h"
#include "game/match/player/decideterms.h"
#include "game/match/player/keepersaves.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/tackle.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/animate.h"
#include "game/motion/animsteer.h"

#include <cstring>

using decide::at;
using decide::headingTo;
using decide::octTo;

namespace {

// Tested on the flags of the first crossing only.
constexpr uint32_t kDescending = 0x200; // clear on a rising crossing
constexpr int32_t kBlockId = 254, kBeatenId = 404;
// Distance, then two tick counts: the farthest start point the clip may be played from, how late
// it may start, and how near the goal must be before he slows for the beaten clip.
constexpr int32_t kTooFar = 80, kLateTicks = 2, kGoalSoon = 20;
constexpr int32_t kBeatenSpeed = 3 << 16;
constexpr int32_t kBlockLo = 10 << 16, kBlockHi = 20 << 16;

// Measured once from the block clip and shared by both teams. Height is in whole units and is
// shifted to 16.16 when the path is searched.
struct LowBlockRow {
    int32_t anim;
    int16_t contactFrames, contactDistance, contactHeading, contactHeight;
};

// The launch count is the key: a plan holds for one flight unless dirty is set. With found 0 it is
// a remembered refusal. The contact is kept as an absolute tick so that the answer stays right as
// time passes.
struct LowBlockPlan {
    int32_t launch;
    uint32_t contactTick;
    GamePoint point;
    uint32_t dirty, found;
};

struct LowBlockModule {
    LowBlockRow row;
    LowBlockPlan plans[2];
};

LowBlockModule g_block;

uint32_t endOf(const MatchPlayer *k)
{
    return k->team->side & 1;
}

GamePoint goalCentre(const MatchPlayer *k)
{
    return PITCH_get()->goalCentres[endOf(k)];
}

// Keyed by team index, not by side as the goal end is, so a plan stays with its team whichever end
// it defends.
LowBlockPlan &planOf(const MatchPlayer *k)
{
    return g_block.plans[k->team->index & 1];
}

// The path tick is known and still to come: ticks from now.
bool ahead(int32_t tick, int32_t *fromNow)
{
    GamePoint p;
    uint32_t flags = 0;
    *fromNow = 0;
    return tick >= 0 && BALL_pathPointAt(tick, &p, fromNow, &flags);
}

// The first crossing of the row's height on its way down.
bool descendingCrossing(int32_t height, GamePoint *p, int32_t *t)
{
    if (!BALL_heightCrossBegin(height << 16))
        return false;
    GamePoint pt = {0, 0, 0};
    uint32_t flags = 0;
    if (!BALL_heightCrossNext(&pt, t, &flags))
        return false;
    // A path that rises through the height must next come down through it, so the second crossing
    // is taken without looking at its flags.
    if (!(flags & kDescending) && !BALL_heightCrossNext(&pt, t, &flags))
        return false;
    *p = {pt.x >> 16, pt.y >> 16, pt.z >> 16};
    return true;
}

void hurry(MatchPlayer *k)
{
    PLAYER_updateChaseSpeed(k);
    PLAYER_setRunSpeed(k, k->chaseSpeed);
}

// Too late for the block: back toward the line, and the beaten clip as the
// goal comes; false when he goes back to his default state.
bool beaten(MatchPlayer *k, const GamePoint &s)
{
    MatchBall *ball = MATCH_getBall();
    PLAYER_moveTo(k, &s);
    int32_t frame = 0, goal = 0;
    bool goalAhead = ahead(ball->path.tickGoal, &goal);
    // He gives up when tickFrame is still ahead, or when no goal is ahead and none is flagged. A
    // goal already flagged passes on to the clip at once, without the slowing below.
    if (ahead(ball->path.tickFrame, &frame) || (!goalAhead && !(ball->flags & BALL_GOAL))) {
        PLAYER_setDefaultState(k);
        return false;
    }
    if (goalAhead) {
        if (goal > kGoalSoon) {
            hurry(k);
            return true;
        }
        if (k->actor) {
            // The clip waits until he has slowed to 3 units a tick; until then this branch repeats
            // each tick.
            ANIM_setSpeed(k->actor, kBeatenSpeed, 0);
            if (ANIM_getMoveSpeed(k->actor) > kBeatenSpeed)
                return true;
        }
    }
    if (k->actor)
        ANIM_play(k->actor, kBeatenId, ANIM_getFacing(k->actor), nullptr, 0, 1);
    k->stateStep = 2;
    return true;
}

} // namespace

void KEEPER_initLowBlock()
{
    std::memset(&g_block, 0, sizeof g_block);
    for (LowBlockPlan &l : g_block.plans) {
        // Dirty forces the first question to be worked out, whatever the launch count is.
        l.launch = -1;
        l.dirty = 1;
    }
    LowBlockRow &r = g_block.row;
    r.anim = Animate_getIndex(kBlockId);
    int32_t distance = 0, heading = 0;
    r.contactFrames = (int16_t)Animate_getRange(r.anim, 0, ANIM_FRAME_CONTACT, 0, 1, &distance, &heading);
    r.contactDistance = (int16_t)distance;
    r.contactHeading = (int16_t)heading;
    r.contactHeight = (int16_t)Animate_getHeightAt(kBlockId, ANIM_FRAME_CONTACT, 1);
}

int32_t KEEPER_findLowGather(MatchPlayer *k, GamePoint *point, int32_t *ticks)
{
    LowBlockPlan &l = planOf(k);
    MatchBall *ball = MATCH_getBall();
    uint32_t now = AI_getTickCount();
    auto answer = [&]() {
        if (point)
            *point = l.point;
        // Negative once the contact has passed: contact tick 500 asked at 503 gives -3, which the
        // handler needs to see that he is late.
        if (ticks)
            *ticks = (int32_t)(l.contactTick - now);
        return (int32_t)l.found;
    };
    if (l.launch == (int32_t)ball->launchCount && !l.dirty)
        return answer();
    // Nothing is stored here, so the same flight is asked again on the next call.
    if (ball->owner || !KEEPER_mayHandle(k) || KEEPER_isShotMissing(k))
        return 0;
    GamePoint p = {0, 0, 0};
    int32_t t = 0;
    if (KEEPER_isBallComingAtGoal(k) && descendingCrossing(g_block.row.contactHeight, &p, &t)) {
        GamePoint goal = goalCentre(k);
        // The crossing must be no farther from the goal centre than he is, and nothing may come
        // before it; a crossing less than one tick away skips that last test.
        if (KEEPER_isAtGoalMouth(endOf(k), &p) && octTo(p, goal) <= octTo(at(k), goal) &&
            PITCH_inOwnPenaltyArea(endOf(k), &p) && (t < 1 || KEEPER_noEventBefore(t))) {
            l = {(int32_t)ball->launchCount, now + (uint32_t)t, p, 0, 1};
            // Ticks until the clip must start: a crossing in 30 ticks with contact at frame 12
            // gives 18.
            AI_scheduleTicks(t - g_block.row.contactFrames);
            return answer();
        }
    }
    // A refusal is kept only once the ball settles; before that a later call may still find a
    // block. Here t is 0 if no crossing was looked for.
    if (KEEPER_ballSettles() && (t < 1 || KEEPER_noEventBefore(t)))
        l = {(int32_t)ball->launchCount, l.contactTick, l.point, 0, 0};
    return 0;
}

void PLAYER_handleKeeperLowBlock(MatchPlayer *k)
{
    k->stateWork = k->stateArg;
    const LowBlockRow &r = g_block.row;
    LowBlockPlan &l = planOf(k);
    switch (k->stateStep) {
    case 0: {
        GamePoint p = {0, 0, 0};
        int32_t t = 0;
        if (!KEEPER_findLowGather(k, &p, &t)) {
            PLAYER_setDefaultState(k);
            return;
        }
        bool on = at(k).x == p.x && at(k).z == p.z;
        // Standing exactly on the point gives no direction, so a fixed heading for his end is
        // used; 512 is half of the 1024-unit circle.
        int32_t h = on ? (endOf(k) ? 0 : 512) : headingTo(at(k), p);
        GamePoint s = p;
        // The stand point lies the clip's contact distance short of the ball point, so the contact
        // frame reaches it.
        FX_offsetPolarBack(&p, r.contactDistance, h, &s);
        s.y = 0;
        // Ticks left before the clip must start. With contact at frame 12, t 15 gives 3 and he
        // runs on, t 11 gives -1 and he blocks, t 9 gives -3 and he is beaten.
        int32_t m = t - r.contactFrames;
        if (m > 0) {
            PLAYER_moveTo(k, &s);
            hurry(k);
            return;
        }
        if (m < -kLateTicks) {
            beaten(k, s);
            return;
        }
        GamePoint q = s;
        int32_t hd = 0;
        PLAYER_stepToward(k, &s, &p, r.contactFrames, &q, &hd);
        // Too far to start the clip: the plan is marked dirty so that the next tick works it out
        // again, and he keeps running.
        if (octTo(q, at(k)) > kTooFar) {
            l.dirty = 1;
            PLAYER_moveTo(k, &s);
            if (k->actor)
                ANIM_setSpeed(k->actor, ANIM_getRunSpeed(k->actor), 0);
            return;
        }
        // Subtracting the clip's own contact heading turns him so that its contact falls along hd.
        KEEPER_playSave(k, r.anim, hd - r.contactHeading, &q, r.contactFrames);
        k->stateStep = 1;
        return;
    }
    case 1: {
        KeeperProgress p;
        KEEPER_animProgress(k, r.anim, &p);
        if (p.done) {
            l.dirty = 1;
            PLAYER_setDefaultState(k);
            return;
        }
        // He takes the ball and lets it go in the same tick, so the block knocks it away with a
        // speed given as 10 to 20 units in 16.16.
        if (p.touch) {
            KEEPER_countSave(k, 0);
            BALL_take(k, 0);
            BALL_release(k);
            KEEPER_releaseWithVelocity(k, kBlockLo, kBlockHi);
            KEEPER_raiseSaveContact(k, 1, 2, -1);
        }
        if (p.past)
            k->stateStep = 2;
        return;
    }
    // Reached after the block and after the beaten clip alike.
    default:
        if (KEEPER_finishHold(k, 0) < 0)
            l.dirty = 1;
        return;
    }
}
