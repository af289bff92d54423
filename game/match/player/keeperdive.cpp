// The dive (state 521): timed so that the contact frame of the chosen save
// meets the predicted crossing, played toward it (or, at a penalty, to the
// chosen side from where he stands), and settled at contact as a catch, a
// parry or a smother; and the chain callback that picks what follows a dive.
#include "game/match/player/keeper.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/ball/kick.h"
#include "game/match/player/decideterms.h"
#include "game/match/player/intercept.h"
#include "game/match/player/keepersaves.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/reception.h"
#include "game/match/player/search.h"
#include "game/match/referee.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"

#include <algorithm>

using decide::at;

namespace {

constexpr uint32_t kPlayOn = 4; // the referee's decision: the keeper holds the ball
constexpr int32_t kSmotherLimit = 0x4000; // 0.25 a tick
constexpr int32_t kParryMax = 100 << 16;

int32_t zoneColumn(int32_t z)
{
    return z % 3 == 2 ? 2 : z % 3 == 1 ? 1 : 0;
}

void hurry(MatchPlayer *k)
{
    // The chase speed must be refreshed before it is used as his run speed.
    PLAYER_updateChaseSpeed(k);
    PLAYER_setRunSpeed(k, k->chaseSpeed);
}

void settle(MatchPlayer *k, const KeeperSaveRow &row, KeeperReadState *r)
{
    MatchBall *ball = MATCH_getBall();
    // Copied before the ball is taken, so the smother's rebound is worked out from the velocity
    // the ball arrived with.
    GamePoint v = ball->velocity;
    KEEPER_countSave(k, 0);
    if (row.kind == KEEPER_CATCH) {
        KEEPER_takeInHands(k);
    } else if (row.kind == KEEPER_PARRY) {
        BALL_take(k, 0);
        BALL_release(k);
        // The lower bound of 0 adds no pace to a weak ball; the upper bound caps a hard one.
        KEEPER_releaseWithVelocity(k, 0, kParryMax);
    } else {
        PLAYER_keeperTakesBall(k);
        BALL_take(k, 0);
        // The ball comes back against its flight at no more than a quarter unit a tick on each
        // ground axis, with no height. An arriving 3 becomes -0.25, while 0.1 becomes -0.1.
        GamePoint back = {std::clamp(-v.x, -kSmotherLimit, kSmotherLimit), 0,
                          std::clamp(-v.z, -kSmotherLimit, kSmotherLimit)};
        KICK_launchVector(nullptr, &back, 0, 1, 0);
        if (ball->owner == k)
            ball->handHolder = k;
    }
    KEEPER_raiseSaveContact(k, row.code, row.grade, (int32_t)r->sideFlag);
}

} // namespace

// Returns -1 when the ball is lost, 1 when he has it in a new state, and 0 while there is nothing
// to decide. Both nonzero results have already changed his state, so the caller must not continue
// the old one.
int32_t KEEPER_finishHold(MatchPlayer *k, uint32_t dirtyOnLoss)
{
    KeeperHold h;
    KEEPER_holdProgress(k, &h);
    if (h.lost) {
        if (dirtyOnLoss)
            KEEPER_getReadState(k->team->index)->crossingDirty = 1;
        PLAYER_setDefaultState(k);
        return -1;
    }
    if (h.held) {
        REF_decide(kPlayOn, k->team->index);
        PLAYER_setState(k, PS_KEEPER_HOLD, 1, 0, 0, 0);
        return 1;
    }
    if (h.onGround) {
        PLAYER_keeperTakesBall(k);
        PLAYER_setState(k, PS_DRIBBLE, 1, 0, 1, 0);
        return 1;
    }
    return 0;
}

// Step 0 sits out the reaction, step 1 runs to the stand and starts the dive, step 2 watches for
// the touch, and the last step waits for the hold to resolve. Steps 0 and 1 work out the crossing
// afresh on each call, so a changed flight moves the target.
void PLAYER_handleKeeperDive(MatchPlayer *k)
{
    k->stateWork = k->stateArg;
    KeeperSaveRow *row = KEEPER_saveRow((int32_t)k->stateArg);
    KeeperReadState *r = KEEPER_getReadState(k->team->index);
    MatchBall *ball = MATCH_getBall();
    if (!row) {
        PLAYER_setDefaultState(k);
        return;
    }
    int32_t z = r->chosenZone, c = z >= 0 ? zoneColumn(z) : -1;
    GamePoint cross{}, stand{};
    int32_t t = 0, m = 0, anim = 0;
    if (k->stateStep <= 1) {
        int32_t gatherRow = 0;
        // The dive can be called off here only before its animation starts, when the crossing is
        // gone or a gather has become possible.
        if (!KEEPER_findCrossing(k, &cross, &t) || KEEPER_planGather(k, &gatherRow, nullptr, nullptr, nullptr, nullptr, nullptr)) {
            if (k->actor)
                ANIM_setSpeed(k->actor, 0, 0);
            PLAYER_setDefaultState(k);
            return;
        }
        // A chosen side column fixes the animation: zone 4 is column 1 and takes B. In the centre,
        // or with no zone, the side flag decides.
        bool useA = z < 0 ? r->sideFlag == 1 : c == 0 ? true : c == 1 ? false : r->sideFlag == 1;
        anim = (int32_t)(useA ? row->animA : row->animB);
        AI_scheduleTicks(t - row->contactFrames);
        GamePoint v;
        if (!BALL_velocityAhead(t, 1, &v))
            v = ball->velocity;
        PLAYER_contactStand(k, anim, &cross, v.x, v.z, nullptr, &stand);
        // Ticks until the animation must start. A crossing in 30 with contact at frame 12 leaves
        // 18; a negative value means he is already late.
        m = t - row->contactFrames;
    }
    if (k->stateStep != 3 && k->team->pendingReceiver != k)
        KEEPER_postContactAlert(k);
    switch (k->stateStep) {
    case 0: {
        int32_t w = (int32_t)(r->reactionTick - AI_getTickCount());
        // Only a sideways dive in open play waits out the reaction, parked in another state for
        // the remaining ticks. The wake-up takes the later of reaction and start: 5 and 9 give 9.
        if (!row->standing && z == -1 && row->zone % 3 != 2 && w > 0) {
            PLAYER_setState(k, PS_KNOCKED_DOWN, 1, 0, (uint32_t)w, 0);
            AI_scheduleTicks(std::max(w, m));
            return;
        }
        // Holds the flight's launch count unless the steps below find him late or short of the
        // stand, when it becomes -1.
        k->missedFlight = (int32_t)ball->launchCount;
        k->stateStep = 1;
        [[fallthrough]];
    }
    case 1: {
        PLAYER_faceBall(k);
        hurry(k);
        // With a zone chosen he holds his ground until the start instead of running to the stand.
        GamePoint target = z >= 0 ? at(k) : stand;
        PLAYER_moveTo(k, &target);
        bool useA = anim == (int32_t)row->animA;
        int32_t offset = useA ? row->headingA : row->headingB;
        if (m > 0)
            return;
        if (m < 0)
            k->missedFlight = -1;
        if (z < 0 && KEEPER_hasTime(m))
            return;
        int32_t heading = 0;
        uint32_t end = k->team->side & 1;
        GamePoint q = {0, 0, 0};
        // The chosen column disagrees with the side the ball is going to, so he dives along a
        // fixed sideways heading, turned round by end, instead of toward the crossing. Column 0
        // gives 256 at end 1 and -255 at end 0.
        if (z >= 0 && ((c == 0 && r->sideFlag == 0) || (c == 1 && r->sideFlag == 1)))
            heading = end ? (c == 0 ? 256 : -255) : (c == 0 ? -255 : 256);
        else
            PLAYER_stepToward(k, &target, &cross, KEEPER_smoothFrames(row->contactFrames) * (z >= 0 ? 2 : 1), &q,
                              &heading);
        // The row's own heading is subtracted so that the animation's direction ends up on the
        // wanted one: 100 with an offset of 30 is played at 70.
        if (k->actor)
            ANIM_play(k->actor, anim, FX_wrapHeading(heading - offset), KEEPER_remapSaveAnim, 0, 1);
        r->diveRow = k->stateArg;
        // Kept because the local animation is worked out only in steps 0 and 1, while step 2 must
        // know which one to watch.
        r->diveAnim = (uint32_t)anim;
        AI_scheduleTicks(row->contactFrames);
        // He is drawn toward the ball only in open play or when the chosen column matches the real
        // side; after a wrong choice the dive gets no drift.
        if (z < 0 || c == (int32_t)r->sideKind) {
            int32_t h2 = 0;
            int32_t reached = PLAYER_stepToward(k, &target, &cross, KEEPER_smoothFrames(row->contactFrames), &q, &h2);
            if (k->actor)
                ANIM_setDrift(k->actor, q.x - at(k).x, q.z - at(k).z, row->contactFrames);
            if (!reached)
                k->missedFlight = -1;
        }
        KEEPER_raiseSaveBegins(k, row->code);
        k->stateStep = 2;
        return;
    }
    case 2: {
        // The choice has served its purpose once the dive is running. Clearing it returns later
        // reads to the open-play rules.
        r->chosenZone = -1;
        KeeperProgress p;
        KEEPER_animProgress(k, (int32_t)r->diveAnim, &p);
        // The animation ended with no touch, so the crossing must be read again before he decides
        // anew.
        if (p.done) {
            r->crossingDirty = 1;
            PLAYER_setDefaultState(k);
            return;
        }
        if (p.touch)
            settle(k, *row, r);
        if (p.past)
            k->stateStep = 3;
        return;
    }
    default:
        KEEPER_finishHold(k, 1);
        return;
    }
}

// The callback receives only animation numbers, so the keeper comes from the shared current
// player. Without one, or once he owns the ball, the proposed animation stands.
int32_t KEEPER_remapSaveAnim(int32_t current, int32_t proposed, int32_t *out)
{
    (void)current;
    *out = 0;
    MatchPlayer *k = AI_getState()->currentPlayer;
    const MatchBall *ball = MATCH_getBall();
    if (!k || ball->owner == k)
        return proposed;
    switch (proposed) {
    case 3:
        return 2;
    case 95: {
        if (!(ball->flags & BALL_GOAL))
            return 277;
        int32_t facing = k->actor ? ANIM_getFacing(k->actor) : 0;
        bool positive = facing > 0;
        // The same facing means opposite sides for the two teams, so the test is flipped by index.
        // A positive facing gives 475 for index 1 and 474 for index 0; zero counts as not
        // positive.
        return (k->team->index == 1 ? positive : !positive) ? 475 : 474;
    }
    case 93:
        return 91;
    case 94:
        return 92;
    default:
        return proposed;
    }
}

