// High balls (state 520): where a dropping ball comes down through the reach
// of one of three rows (a catch, a catch at full stretch wary of the
// opponents' ball holder, a punch), planned once per flight against the
// predicted path; the jump timed to meet it; the catch or the punch.
#include "game/match/player/keeper.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/ball/ballpath.h"
#include "game/match/curves.h"
#include "game/match/pitch.h"
#include "game/match/player/decideterms.h"
#include "game/match/player/intercept.h"
#include "game/match/player/keepersaves.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/tackle.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/animate.h"
#include "game/motion/animsteer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using decide::at;
using decide::headingTo;
using decide::octTo;

namespace {

// Decides whether the keeper can meet a dropping ball, then plays the jump. For one row, find
// walks the predicted path, tryRow judges a crossing of the row's contact height, and store or
// none writes the outcome into g_high, where later calls in the same flight read it back.
// PLAYER_handleKeeperHighBall asks find on each tick of the approach, starts the animation when
// the planned tick comes, and turns the touch into a catch or a punch. KEEPER_initHighBall must
// run first, because the rows hold no contact measures until then.
enum : uint32_t { kFullReach = 0x1, kPunch = 0x2, kFromGoal = 0x4 };
constexpr uint32_t kDescending = 0x200;
constexpr int32_t kRivalMargin = 240, kCrossMargin = 96;
constexpr int32_t kPunchSpeed = 20 << 16;

// The anim field holds an animation id in kRows but an index in g_high.rows, so the two tables
// cannot stand in for each other. Depths are measured from the goal line to the stand.
struct HighBallRow {
    int32_t anim;
    int16_t contactFrames, contactDistance, contactHeading, contactHeight;
    int16_t minDepth, maxDepth, grade;
    uint32_t flags;
};

// A plan belongs to the flight whose launch count it carries. With found at 0 the other fields may
// be left over from an earlier flight and mean nothing.
struct HighBallPlan {
    GamePoint stand;
    int32_t launch; // -1 none
    uint32_t startTick;
    GamePoint meeting;
    uint32_t found;
    MatchPlayer *holder;
};

struct HighBallModule {
    HighBallRow rows[3];
    HighBallPlan plans[2][3];
};

HighBallModule g_high;

constexpr HighBallRow kRows[3] = {
    {99, 0, 0, 0, 0, 16, 1600, 1, 0},
    {98, 0, 0, 0, 0, 16, 1600, 0, kFullReach},
    {254, 0, 0, 0, 0, 16, 1600, 1, kPunch | kFromGoal},
};

uint32_t endOf(const MatchPlayer *k)
{
    return k->team->side & 1;
}

GamePoint goalCentre(const MatchPlayer *k)
{
    return PITCH_get()->goalCentres[endOf(k)];
}

HighBallPlan &planOf(const MatchPlayer *k, int32_t row)
{
    return g_high.plans[k->team->index & 1][row];
}

int32_t none(HighBallPlan &plan)
{
    plan.launch = (int32_t)MATCH_getBall()->launchCount;
    plan.found = 0;
    return 1;
}

// The run he can make in n ticks is scaled by factor, a 16.16 fraction: a run of 300 with 0x8000
// covers stands up to 150 away. Standing on the exact spot passes before the actor is needed.
bool reachable(MatchPlayer *k, const GamePoint &s, int32_t n, int32_t factor)
{
    if (at(k).x == s.x && at(k).z == s.z)
        return true;
    if (!k->actor)
        return false;
    int32_t run = ANIM_reachAtSprint(k->actor, headingTo(at(k), s), n, 1, 1);
    return octTo(at(k), s) <= FX_mul(factor, run << 16) >> 16;
}

// Fewer than two opponents nearer the meeting point than his catch slack.
bool crowded(MatchPlayer *k, const GamePoint &p)
{
    // Two or more opponents strictly inside the slack make the point crowded: with a slack of 200,
    // opponents at 150 and 190 do, at 150 and 200 they do not.
    int32_t s = KEEPER_getCatchSlack(k, &p), n = 0;
    MatchTeam *o = k->team->opponent;
    for (uint32_t i = 0; i < o->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++)
        if (o->players[i] && octTo(at(o->players[i]), p) < s)
            n++;
    return n >= 2;
}

int32_t store(MatchPlayer *k, int32_t row, int32_t t, const GamePoint &p, const GamePoint &s, MatchPlayer *b)
{
    if (!KEEPER_noEventBefore(t))
        return 0;
    HighBallPlan &plan = planOf(k, row);
    uint32_t now = AI_getTickCount();
    // The animation must begin contactFrames before the meeting: a ball due in 40 ticks with
    // contact at frame 12 gives a start 28 ticks from now.
    plan.startTick = now + (uint32_t)(t - g_high.rows[row].contactFrames);
    plan.meeting = p;
    plan.launch = (int32_t)MATCH_getBall()->launchCount;
    plan.stand = s;
    plan.holder = b;
    plan.found = 1;
    AI_scheduleTicks((int32_t)(plan.startTick - now));
    return 1;
}

// A 1 ends the search for this flight, with a plan or with a refusal; a 0 rejects this crossing
// and lets find go on to the next.
int32_t tryRow(MatchPlayer *k, int32_t row, int32_t t, const GamePoint &p, bool first, MatchPlayer *b)
{
    const MatchBall *ball = MATCH_getBall();
    const HighBallRow &r = g_high.rows[row];
    HighBallPlan &plan = planOf(k, row);
    const PitchGeometry *g = PITCH_get();
    if (std::max(ball->apexHeight, ball->pos.y) == 0 || KEEPER_isShotMissing(k) || !KEEPER_mayHandle(k))
        return none(plan);
    GamePoint v;
    if (!BALL_velocityAhead(t, 0, &v))
        v = ball->velocity;
    GamePoint s = {p.x, 0, p.z};
    GamePoint goal = goalCentre(k);
    if (r.flags & kFromGoal)
        FX_offsetPolarBack(&p, r.contactDistance, headingTo(goal, p), &s);
    else
        PLAYER_contactStand(k, r.anim, &p, v.x, v.z, nullptr, &s);
    int32_t factor = (r.flags & kFullReach) ? 0x10000 : KEEPER_getReachFactor(k);
    int32_t n = t - r.contactFrames;
    if (n < 0)
        return 0;
    if (!reachable(k, s, n, factor)) {
        // A drop counts as steep when it falls at least twice as fast as it travels: 3 and 1
        // across need a fall of 8. Its stand is then tried again as if the ball came straight
        // down.
        bool steep = v.y < 0 && 2 * (std::abs(v.x) + std::abs(v.z)) <= -v.y;
        if (!(r.flags & kFromGoal) && steep) {
            PLAYER_contactStand(k, r.anim, &p, 0, 0, nullptr, &s);
            if (!reachable(k, s, n, factor))
                return 0;
        } else {
            return 0;
        }
    }
    const GamePoint &from = ball->placedPos;
    bool cross = PITCH_inOwnGoalArea(endOf(k), &p) && octTo(from, goal) > octTo(from, p) + kCrossMargin &&
                 std::abs(from.x) > g->penaltyAreaHalfWidth && std::abs(from.z) < g->penaltyAreaDepth;
    // With no opponent holding the ball there is no rival to measure from.
    if (!cross && ((r.flags & kFullReach) || !first) && b) {
        // Unless the ball is a cross, the full reach row weighs the ball holder at each crossing
        // and the other rows from the second one on. The flight is refused when he can sprint to
        // within 240 of the point: at a distance of 600, a reach of 361 is enough.
        int32_t d = octTo(at(b), p);
        if (d == 0)
            return KEEPER_ballSettles() ? none(plan) : 0;
        if (b->actor && ANIM_reachAtSprint(b->actor, headingTo(at(b), p), t, 1, 1) > d - kRivalMargin)
            return none(plan);
    }
    if (crowded(k, p))
        return KEEPER_ballSettles() ? none(plan) : 0;
    int32_t depth = g->halfLength - std::abs(s.z);
    if (depth < r.minDepth || depth > r.maxDepth || !PITCH_inOwnPenaltyArea(endOf(k), &p))
        return 0;
    if (!(r.flags & kPunch)) {
        // A catch must also end inside the area, since he still has the ball in his hands when the
        // animation is over. The punch has let it go and skips this test.
        GamePoint end = s;
        if (!PLAYER_animEndPoint(r.anim, &s, &p, 0, 0, &end) || !PITCH_inOwnPenaltyArea(endOf(k), &end))
            return 0;
    }
    return store(k, row, t, p, s, b);
}

int32_t find(MatchPlayer *k, int32_t row, GamePoint *stand, int32_t *ticks, GamePoint *meeting)
{
    const MatchBall *ball = MATCH_getBall();
    if (ball->owner || row < 0 || row > 2)
        return 0;
    HighBallPlan &plan = planOf(k, row);
    const HighBallRow &r = g_high.rows[row];
    MatchPlayer *b = k->team->opponent->ballHolder;
    // A new launch makes the plan stale. A change of opposing ball holder does so for the full
    // reach row alone; a keeper who is already the hand holder keeps whatever he had planned.
    bool cached = (plan.launch == (int32_t)ball->launchCount && (plan.holder == b || !(r.flags & kFullReach))) ||
                  ball->handHolder == k;
    if (!cached) {
        bool decided = false;
        if (KEEPER_pathMayCrossHeight(r.contactHeight << 16) && BALL_heightCrossBegin(r.contactHeight << 16)) {
            GamePoint pt = {0, 0, 0};
            int32_t t = 0;
            uint32_t flags = 0;
            bool first = true;
            while (!decided && BALL_heightCrossNext(&pt, &t, &flags)) {
                // A rising crossing is skipped by pulling the one after it. If the path ends
                // there, nothing is stored, so the next call looks again.
                if (!(flags & kDescending) && !BALL_heightCrossNext(&pt, &t, &flags))
                    return 0;
                GamePoint p = {pt.x >> 16, pt.y >> 16, pt.z >> 16};
                decided = tryRow(k, row, t, p, first, b) == 1;
                first = false;
            }
        }
        if (!decided) {
            // The refusal is kept only once the ball is below the contact height and
            // KEEPER_ballSettles agrees; before that the prediction may still bring a crossing, so
            // the question stays open.
            if (r.contactHeight <= ball->pos.y || !KEEPER_ballSettles())
                return 0;
            none(plan);
        }
    }
    if (stand)
        *stand = plan.stand;
    // Goes negative once the start tick has passed; the handler uses the sign to tell early from
    // late.
    if (ticks)
        *ticks = (int32_t)(plan.startTick - AI_getTickCount());
    if (meeting)
        *meeting = plan.meeting;
    return (int32_t)plan.found;
}

void invalidate(MatchPlayer *k)
{
    for (HighBallPlan &plan : g_high.plans[k->team->index & 1])
        plan.launch = -1;
}

} // namespace

void KEEPER_initHighBall()
{
    std::memset(&g_high, 0, sizeof g_high);
    // Zero would match a ball whose launch count is still 0 and pass for a stored refusal.
    for (auto &team : g_high.plans)
        for (HighBallPlan &plan : team)
            plan.launch = -1;
    for (int32_t i = 0; i < 3; i++) {
        HighBallRow &r = g_high.rows[i];
        r = kRows[i];
        int32_t id = r.anim;
        r.anim = Animate_getIndex(id);
        int32_t distance = 0, heading = 0;
        r.contactFrames = (int16_t)Animate_getRange(r.anim, 0, ANIM_FRAME_CONTACT, 0, 1, &distance, &heading);
        r.contactDistance = (int16_t)distance;
        r.contactHeading = (int16_t)heading;
        r.contactHeight = (int16_t)Animate_getHeightAt(id, ANIM_FRAME_CONTACT, 1);
    }
}

int32_t KEEPER_findHighBall(MatchPlayer *keeper, int32_t row, GamePoint *meeting)
{
    return find(keeper, row, nullptr, nullptr, meeting);
}

void PLAYER_handleKeeperHighBall(MatchPlayer *k)
{
    k->stateWork = k->stateArg;
    int32_t row = (int32_t)k->stateArg;
    if (row < 0 || row > 2) {
        PLAYER_setDefaultState(k);
        return;
    }
    const HighBallRow &r = g_high.rows[row];
    MatchBall *ball = MATCH_getBall();
    if (k->stateStep <= 2)
        KEEPER_postContactAlert(k);
    switch (k->stateStep) {
    case 0:
        k->missedFlight = (int32_t)ball->launchCount;
        k->stateStep = 1;
        [[fallthrough]];
    case 1: {
        GamePoint s = {0, 0, 0}, p = {0, 0, 0};
        int32_t n = 0;
        if (!find(k, row, &s, &n, &p)) {
            PLAYER_setDefaultState(k);
            return;
        }
        PLAYER_moveTo(k, &s);
        if (k->actor && ANIM_getTargetDistance(k->actor) == 0)
            PLAYER_faceBall(k);
        else if (k->actor)
            ANIM_faceToward(k->actor, &s.x);
        if (n > 0) {
            PLAYER_updateChaseSpeed(k);
            PLAYER_setRunSpeed(k, k->chaseSpeed);
            return;
        }
        if (n < 0)
            k->missedFlight = -1;
        if (KEEPER_hasTime(n))
            return;
        GamePoint q = s;
        int32_t hd = 0;
        int32_t reached = PLAYER_stepToward(k, &s, &p, r.contactFrames, &q, &hd);
        // The animation's own contact heading is taken off so that the contact, not the body,
        // points along hd: 300 with an offset of 40 plays at 260.
        KEEPER_playSave(k, r.anim, hd - r.contactHeading, &q, r.contactFrames);
        if (!reached)
            k->missedFlight = -1;
        k->stateStep = 2;
        return;
    }
    case 2: {
        KeeperProgress p;
        KEEPER_animProgress(k, r.anim, &p);
        if (p.done) {
            invalidate(k);
            PLAYER_setDefaultState(k);
            return;
        }
        if (p.touch) {
            if (KEEPER_isBallComingAtGoal(k))
                KEEPER_countSave(k, 0);
            if (r.flags & kPunch) {
                BALL_take(k, 0);
                BALL_release(k);
                KEEPER_releaseWithVelocity(k, kPunchSpeed, kPunchSpeed);
                KEEPER_raiseSaveContact(k, 1, r.grade, -1);
                if (PLAYER_checkBodyContacts(k, 0))
                    return;
            } else {
                KEEPER_takeInHands(k);
                KEEPER_raiseSaveContact(k, 2, r.grade, -1);
            }
        }
        if (p.past)
            k->stateStep = 3;
        return;
    }
    default: {
        bool attached = ball->owner && (ball->flags & BALL_AT_FEET);
        if (!attached && PLAYER_checkBodyContacts(k, 0))
            return;
        if (KEEPER_finishHold(k, 0) < 0)
            invalidate(k);
        return;
    }
    }
}
