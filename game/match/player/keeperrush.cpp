// The rush at a ball carrier's feet (state 517): whether to go, where to
// meet him (the ball where his run takes it, the stand point back toward the
// goal), the dive at his feet with its chain, and the foul of a rush that
// knocks him over without touching the ball.
#include "game/match/player/keeper.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/curves.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/player/decide.h"
#include "game/match/player/decideterms.h"
#include "game/match/player/intercept.h"
#include "game/match/player/keepersaves.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/referee.h"
#include "game/match/tackle.h"
#include "game/motion/anim.h"
#include "game/motion/animate.h"
#include "game/motion/animsteer.h"

#include <algorithm>
#include <cstdlib>

using decide::at;
using decide::headingTo;
using decide::octTo;

namespace {

// Runs the rush as steps of the player's state. In step 0 the handler rechecks
// KEEPER_shouldChallenge on each call, and start() either moves him closer or launches the dive
// and sets step 1. Step 1 follows the animation to its contact, handling the touch, body contact
// and a possible foul, and step 2 finishes the hold. KEEPER_initRush must have measured the
// animations first, because start() plans with their contact frames and distance. While the dive
// plays, KEEPER_remapChallengeAnim picks its follow-up.
constexpr uint32_t kRushState = 517, kKickState = 768, kDiveState = 521;
constexpr int32_t kNearBall = 96, kKickFarRushing = 480, kKickFar = 240;
constexpr int32_t kLowBall = 32, kOnStand = 24, kDiveAtOnce = 240;
constexpr int32_t kRecentFlight = 15, kHeldBefore = 3, kEntrySlack = 120;
constexpr int32_t kSideLineX = 1056;
constexpr int32_t kHeadingCone = 256;
constexpr uint32_t kPhaseInPlay = 9;
constexpr uint32_t kIncidentFoul = 2, kOutcomeFoul = 3;

// The contact frames and distance serve both animations, while each has its own contact heading.
struct RushRow {
    int32_t animA, animB;
    int16_t contactFrames, contactDistance, headingA, headingB;
    int32_t holding[2], free[2]; // follow-ups of animA and animB
};

struct RushModule {
    RushRow row;
    int32_t rushAnim[2];
    uint32_t rushContact;
};

// KEEPER_initRush replaces 96 and 97 with looked-up indices and fills the zeros; the follow-up
// pairs stay as written here.
RushModule g_rush = {{96, 97, 0, 0, 0, 0, {93, 94}, {91, 92}}, {0, 0}, 0};

uint32_t endOf(const MatchPlayer *k)
{
    return k->team->side & 1;
}

GamePoint goalCentre(const MatchPlayer *k)
{
    return PITCH_get()->goalCentres[endOf(k)];
}

bool inHalf(const MatchPlayer *k, int32_t z)
{
    // z 0 counts as the half of end 1.
    return endOf(k) ? z >= 0 : z < 0;
}

MatchPlayer *carrier()
{
    const MatchBall *b = MATCH_getBall();
    // A ball just released still has a carrier, namely the last owner.
    return b->owner ? b->owner : b->prevOwner;
}

GamePoint velocityOf(MatchPlayer *p)
{
    GamePoint v = {0, 0, 0};
    // The result is in 16.16 units per tick; a missing player or actor counts as standing still.
    if (p && p->actor)
        FX_polarDelta(ANIM_getMoveSpeed(p->actor), ANIM_getMoveHeading(p->actor), &v);
    return v;
}

// Where O's straight run enters the keeper's penalty area, and the ticks (16.16) it takes.
bool entryPoint(MatchPlayer *k, MatchPlayer *o, GamePoint *entry, int32_t *ticks)
{
    const PitchGeometry *g = PITCH_get();
    int32_t sign = endOf(k) ? 1 : -1;
    GamePoint v = velocityOf(o);
    const GamePoint &p = at(o);
    // Mirrored so that both ends compare against positive limits.
    int32_t along = sign * p.z, vAlong = sign * v.z;
    if (along < g->penaltyLine) {
        if (vAlong <= 0)
            return false;
        // Distance over speed gives 16.16 ticks: 100 units short at 5 per tick is 20 ticks, and a
        // sideways speed of 2 moves the entry by 40. Runs away from or level with the line were
        // rejected above, which also keeps the divisor from being zero.
        int32_t t = FIX_div((g->penaltyLine - along) << 16, vAlong);
        int32_t x = p.x + (int32_t)(((int64_t)v.x * t) >> 32);
        if (std::abs(x) > g->penaltyAreaHalfWidth)
            return false;
        *entry = {x, 0, sign * g->penaltyLine};
        *ticks = t;
        return true;
    }
    // Past the front line but wide of the area, he can enter through the side, provided he runs
    // inward and crosses before the goal line. A carrier already inside gets false, and approach()
    // handles him separately.
    if (std::abs(p.x) > kSideLineX && along <= g->halfLength) {
        int32_t toward = p.x > 0 ? -1 : 1;
        if (v.x == 0 || (v.x > 0 ? 1 : -1) != toward)
            return false;
        int32_t t = FIX_div((std::abs(p.x) - kSideLineX) << 16, std::abs(v.x));
        int32_t z = p.z + (int32_t)(((int64_t)v.z * t) >> 32);
        if (sign * z < g->penaltyLine || sign * z > g->halfLength)
            return false;
        *entry = {-toward * kSideLineX, 0, z};
        *ticks = t;
        return true;
    }
    return false;
}

bool inOwnArea(const MatchPlayer *k, const GamePoint &p)
{
    return PITCH_inOwnPenaltyArea(endOf(k), &p);
}

void foul(MatchPlayer *k)
{
    const MatchBall *ball = MATCH_getBall();
    // If the keeper himself was the last owner, the victim is the owner before him. No foul is
    // given without a victim or against a teammate.
    MatchPlayer *v = ball->prevOwner == k ? ball->prevOwner2 : ball->prevOwner;
    if (!v || v->team == k->team)
        return;
    int32_t payload[10] = {MATCH_playerIndex(k)};
    EVENT_raise(95, payload);
    REF_recordIncident(kIncidentFoul, k, v, &at(v), kOutcomeFoul, 0);
    REF_decide(REFDECISION_FOUL, k->team->opponent->index);
}

void approach(MatchPlayer *k, MatchPlayer *o, const GamePoint &stand)
{
    const MatchBall *ball = MATCH_getBall();
    bool opponentOwns = ball->owner && ball->owner->team != k->team && AI_getState()->phase == kPhaseInPlay;
    GamePoint target = at(k);
    GamePoint entry = {0, 0, 0};
    int32_t ticks = 0;
    // A carrier already in the area, or an opponent in possession while a request stands, draws
    // him straight to the stand point without timing the run.
    if ((opponentOwns && KEEPER_getRequest(k)) || (o && inOwnArea(k, at(o)))) {
        // Otherwise the carrier's run is timed to the area's edge, and entryPoint must succeed
        // before entry and ticks are read. A run of 30 ticks asks for the keeper's sprint reach in
        // 150. He heads for the stand point once that reach is no more than his distance to the
        // entry, and until then keeps to his normal position.
        target = stand;
    } else if (o && o->actor && ANIM_getMoveSpeed(o->actor) > 0 && !PITCH_inOwnPenaltyArea(endOf(k) ^ 1, &at(o)) &&
               entryPoint(k, o, &entry, &ticks) && k->actor &&
               ANIM_reachAtSprint(k->actor, headingTo(at(k), entry), (ticks >> 16) + kEntrySlack, 1, 0) <=
                   octTo(at(k), entry)) {
        target = stand;
    } else {
        KEEPER_positionTarget(k, &target);
    }
    PLAYER_faceBall(k);
    if (target.x != at(k).x || target.z != at(k).z) {
        PLAYER_moveTo(k, &target);
        PLAYER_goTo(k, &target);
    }
}

void start(MatchPlayer *k)
{
    MatchBall *ball = MATCH_getBall();
    RushRow &row = g_rush.row;
    g_rush.rushContact = 0;
    bool a = PLAYER_isPointNegativeTurn(k, &ball->pos);
    int32_t anim = a ? row.animA : row.animB, f = row.contactFrames, d = row.contactDistance;
    int32_t offset = a ? row.headingA : row.headingB;
    MatchPlayer *o = carrier();
    GamePoint v = velocityOf(o);
    // Assumes the ball keeps pace with the carrier until contact: at 3 units per tick and 10
    // frames it is met 30 units further on.
    GamePoint p = {ball->pos.x + (int32_t)(((int64_t)v.x * f) >> 16), ball->pos.y,
                   ball->pos.z + (int32_t)(((int64_t)v.z * f) >> 16)};
    GamePoint ahead = p;
    uint32_t flags = 0;
    // Only the height comes from the predicted flight; the ground position stays with the
    // carrier's run.
    if (BALL_positionAhead(f, 1, &ahead, &flags))
        p.y = ahead.y;
    GamePoint goal = goalCentre(k);
    // On the goal centre itself there is no heading to take, so he faces upfield.
    int32_t h = (goal.x == p.x && goal.z == p.z) ? (endOf(k) ? 512 : 0) : headingTo(goal, p);
    GamePoint stand = {0, 0, 0};
    FX_offsetPolarBack(&p, d, h, &stand);
    if (p.y >= kLowBall) {
        approach(k, o, stand);
        return;
    }
    // He is close within 24 units of the stand point, or when he is already nearer the ball than
    // that point and within the animation's contact distance.
    bool close = octTo(stand, at(k)) <= kOnStand || (octTo(at(k), p) < octTo(stand, p) && octTo(at(k), p) <= d);
    bool atOnce = false;
    // A carrier in the kick state with no pass marked may be shooting. Within 240 units the keeper
    // dives without waiting to reach the stand point; farther off he switches to a save if one is
    // found, which ends the rush, and otherwise goes on as before.
    if (o && o->state == kKickState && !AI_getState()->passMarker) {
        if (octTo(at(k), p) <= kDiveAtOnce) {
            atOnce = true;
        } else {
            int32_t saveRow = -1;
            if (KEEPER_chooseSave(k, &saveRow)) {
                PLAYER_setState(k, kDiveState, 1, 0, (uint32_t)saveRow, 0);
                return;
            }
        }
    }
    if (!close && !atOnce) {
        approach(k, o, stand);
        return;
    }
    GamePoint q = stand, end = stand;
    int32_t hd = 0;
    PLAYER_stepToward(k, &stand, &p, KEEPER_smoothFrames(f), &q, &hd);
    // The hands are used only if the animation ends inside the area where he may handle the ball;
    // otherwise he tries a tackle.
    if (!PLAYER_animEndPoint(anim, &q, &p, q.x - at(k).x, q.z - at(k).z, &end) || !KEEPER_inCatchArea(k, &end, 1)) {
        TACKLE_try(k, 1);
        return;
    }
    if (k->actor) {
        // The animation's own contact heading is taken off so that contact falls along hd: for hd
        // 100 and offset 30 it starts at 70.
        ANIM_play(k->actor, anim, FX_wrapHeading(hd - offset), KEEPER_remapChallengeAnim, 0, 1);
        // The drift spreads the gap between his position and q over the frames up to contact.
        ANIM_setDrift(k->actor, q.x - at(k).x, q.z - at(k).z, f);
    }
    // Step 1 reads this to follow the right animation, so it must be stored before the step
    // advances.
    g_rush.rushAnim[k->team->index & 1] = anim;
    AI_scheduleTicks(f);
    KEEPER_raiseSaveBegins(k, 8);
    k->stateStep = 1;
}

} // namespace

void KEEPER_initRush()
{
    RushRow &row = g_rush.row;
    g_rush.rushAnim[0] = g_rush.rushAnim[1] = 0;
    g_rush.rushContact = 0;
    row.animA = Animate_getIndex(96);
    row.animB = Animate_getIndex(97);
    int32_t distance = 0, heading = 0;
    row.contactFrames = (int16_t)Animate_getRange(row.animA, 0, ANIM_FRAME_CONTACT, 0, 1, &distance, &heading);
    row.contactDistance = (int16_t)distance;
    row.headingA = (int16_t)heading;
    // Only the heading is measured from animB, so the pair must share contact frames and distance.
    Animate_getRange(row.animB, 0, ANIM_FRAME_CONTACT, 0, 1, nullptr, &heading);
    row.headingB = (int16_t)heading;
}

int32_t KEEPER_shouldChallenge(MatchPlayer *k)
{
    if (!KEEPER_mayHandle(k))
        return 0;
    const MatchBall *ball = MATCH_getBall();
    uint32_t now = AI_getTickCount();
    MatchPlayer *o = ball->owner;
    if (!o) {
        // A loose ball keeps its last owner as the target for up to 15 ticks of play, provided at
        // least 3 ticks have passed since possessionTick.
        if (ball->ticksPlayed > kRecentFlight || (int32_t)(now - ball->possessionTick) < kHeldBefore)
            return 0;
        o = ball->prevOwner;
    }
    if (!o || o->team == k->team || octTo(at(o), ball->pos) > kNearBall)
        return 0;
    // A request during play skips the area, kick and range checks below, but not the earlier ones.
    if (ball->owner == o && AI_getState()->phase == kPhaseInPlay && KEEPER_getRequest(k))
        return 1;
    if (!inHalf(k, at(o).z) || !inOwnArea(k, at(k)))
        return 0;
    // The limit is wider once he is rushing: a carrier who starts his kick 300 units away does not
    // set off a rush, nor does he stop one under way.
    if (o->state == kKickState && octTo(at(o), at(k)) > (k->state == kRushState ? kKickFarRushing : kKickFar))
        return 0;
    // Beyond the challenge range the carrier must be breaking away and moving, or facing if still,
    // within 256 of the direction to his spot: 200 off passes, 300 off does not. Inside the range,
    // or with the ball loose, this test is skipped.
    if (ball->owner == o && octTo(at(o), goalCentre(k)) >= KEEPER_getChallengeRange(k)) {
        GameDeltaHeading toSpot;
        if (!DECIDE_breakaway(o, &toSpot))
            return 0;
        int32_t direction = toSpot.distance ? toSpot.heading : (endOf(k) ? 0 : 512);
        bool still = !o->actor || ANIM_getMoveSpeed(o->actor) == 0;
        int32_t heading = still ? decide::facing(o) : ANIM_getMoveHeading(o->actor);
        if (std::abs(FX_wrapHeading(heading - direction)) > kHeadingCone)
            return 0;
    }
    return 1;
}

void PLAYER_handleKeeperRush(MatchPlayer *k)
{
    k->stateWork = k->stateArg;
    // The conditions are rechecked only before the dive; once launched, it runs on even if they no
    // longer hold.
    if (k->stateStep == 0 && !KEEPER_shouldChallenge(k)) {
        PLAYER_setDefaultState(k);
        return;
    }
    if (k->stateStep <= 1)
        KEEPER_postContactAlert(k);
    MatchBall *ball = MATCH_getBall();
    const RushRow &row = g_rush.row;
    int32_t anim = g_rush.rushAnim[k->team->index & 1];
    switch (k->stateStep) {
    case 0:
        start(k);
        return;
    case 1: {
        KeeperProgress p;
        KEEPER_animProgress(k, anim, &p);
        if (p.done) {
            PLAYER_setDefaultState(k);
            return;
        }
        // Body contact is just noted here, and the call ends without looking at touch or progress.
        // Whether it was a foul is settled when the contact point has passed.
        if (PLAYER_checkBodyContacts(k, 1)) {
            g_rush.rushContact = 1;
            return;
        }
        if (p.touch) {
            KEEPER_countSave(k, 1);
            KEEPER_takeInHands(k);
            KEEPER_raiseSaveContact(k, 8, 2, -1);
        }
        if (p.past) {
            // Three things make the foul: no touch of the ball, a noted body contact and a
            // standing request.
            if (!p.touch && g_rush.rushContact && KEEPER_getRequest(k))
                foul(k);
            k->stateStep = 2;
        } else if (!ball->owner && ball->prevOwner == k) {
            PLAYER_checkBodyContacts(k, 1);
        }
        return;
    }
    default: {
        int32_t playing = k->actor ? ANIM_getAnimId(k->actor) : -1;
        // While he owns the ball and the rush animation still plays, a body contact puts off
        // finishing the hold.
        if (ball->owner == k && (playing == row.animA || playing == row.animB) && PLAYER_checkBodyContacts(k, 1))
            return;
        KEEPER_finishHold(k, 0);
        return;
    }
    }
}

int32_t KEEPER_remapChallengeAnim(int32_t current, int32_t proposed, int32_t *out)
{
    *out = 0;
    // The callback gets no player, so it relies on the current player being the keeper whose
    // animation is changing.
    MatchPlayer *k = AI_getState()->currentPlayer;
    if (!k || k->state != kRushState)
        return proposed;
    const MatchBall *ball = MATCH_getBall();
    bool held = ball->owner == k && (ball->flags & BALL_AT_FEET);
    const RushRow &row = g_rush.row;
    int32_t side = current == row.animA ? 0 : current == row.animB ? 1 : -1;
    if (side < 0)
        return proposed;
    // From animA this gives 93 when he owns the ball with the flag set and 91 otherwise; from
    // animB, 94 or 92. A negative entry would keep the proposed animation.
    int32_t next = held ? row.holding[side] : row.free[side];
    return next < 0 ? proposed : next;
}
