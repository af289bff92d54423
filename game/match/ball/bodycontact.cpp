// The ball running into players' bodies: who can be touched this tick, the
// earliest capsule the ball's sweep meets, the deflection off it, the knock
// a hard early hit gives, and whether a goalkeeper's body kept out a shot.
#include "game/match/ball/contact.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/ball/bodysweep.h"
#include "game/match/ball/kick.h"
#include "game/match/event.h"
#include "game/match/player/impact.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/stats.h"
#include "game/match/tackle.h"
#include "game/match/team.h"
#include "game/motion/anim.h"

#include <climits>

namespace {

// BALL_contactTest rules out ticks on which the ball cannot be met, then tries both teams in squad
// order and stops at the first player for whom BALL_hitBody reports a touch. BALL_hitBody filters
// by distance and by the pass or challenge in progress, sweeps the ball against the posed bones
// and, on a hit, changes ownership before deflecting the ball. The goal prediction is read on both
// sides of that call, so a keeper's touch can be told from a save. The shared state is the match
// ball and the AI state, whose noContactBefore tick can hold off the whole test.
constexpr int32_t kHighBall = 144;
constexpr int32_t kKeeperReach = 144;
constexpr int32_t kLeastReach = 40;
// The root height at which an outfield player's reach has shrunk to nothing:
// a player down on the ground is touched only close in.
constexpr int32_t kStandingRoot = 72;
constexpr uint32_t kReactionTicks = 20;
constexpr uint32_t kKnockedTicks = 60;
constexpr uint32_t kDeflectMarker = 1;

constexpr uint32_t EVENT_SAVE = 18;
constexpr uint32_t EVENT_DEFLECTED = 63;
constexpr uint32_t EVENT_KEEPER_BODY = 110;
constexpr uint32_t EVENT_SHOT_DEFLECTED = 111;

bool goalTickAhead(const MatchBall *b)
{
    // A negative tickGoal means the path has no goal on it. The goal tick counts from the start of
    // the path, so the ticks already played come off before the lookup.
    int32_t t = b->path.tickGoal;
    return t >= 0 && BALL_predictIndex(&b->path, t - b->ticksPlayed) >= 0;
}

// A shot of the other team on its way into the goal.
bool goingIn(const MatchBall *b, const MatchPlayer *p)
{
    const MatchPlayer *shooter = b->prevOwner ? b->prevOwner : b->lastKicker;
    return shooter && shooter->team != p->team && goalTickAhead(b);
}

// An outfield player's reach is 144 * sqrt(1 - (h/72)^2), so it widens as the root sinks. At h =
// 36 the ratio is 0.5 and the reach about 124; at 72 or above it comes to 0 and is raised to 40. A
// player without an actor counts as standing.
int32_t reachOf(const MatchPlayer *p)
{
    if (p->position == 0)
        return kKeeperReach;
    int32_t h = p->actor ? ANIM_getRootHeight(p->actor) : kStandingRoot;
    int32_t ratio = h >= kStandingRoot ? 0x10000 : FIX_div(h << 16, kStandingRoot << 16);
    int32_t reach = (kKeeperReach * FIX_sin(FIX_acos(ratio))) >> 16;
    return reach < kLeastReach ? kLeastReach : reach;
}

void event(uint32_t id, const MatchPlayer *p)
{
    int32_t payload[10] = {};
    payload[0] = p ? MATCH_playerIndex(const_cast<MatchPlayer *>(p)) : -1;
    EVENT_raise(id, payload);
}

// Once a body has touched the ball the pass is over, so both teams drop their receiver and
// partner, whichever side was passing.
void clearPassWords()
{
    for (uint32_t t = 0; t < 2; t++) {
        MatchTeam *team = MATCH_getTeam(t);
        team->pendingReceiver = nullptr;
        team->passPartner = nullptr;
    }
    AI_getState()->passMarker = nullptr;
}

} // namespace

int32_t BALL_hitBody(MatchPlayer *p)
{
    MatchBall *b = MATCH_getBall();
    const MatchPlayer *marker = AI_getState()->passMarker;
    const MatchPlayer *kicker = b->lastKicker;
    if (!p->actor || PLAYER_distanceToBall(p) > reachOf(p))
        return 0;
    // The ball passes through the whole team of the pass marker, the awaited receiver, its own
    // last kicker and players flagged for contact of their own.
    if ((marker && marker->team == p->team) || p->team->pendingReceiver == p || kicker == p ||
        (p->flags & PFLAG_OWN_CONTACT))
        return 0;
    if (kicker && (TACKLE_isChallengeKind1Pending(kicker) || TACKLE_isChallengeKind0(kicker)))
        return 0;
    BoneMatrix bones[MOTION_BONES];
    ANIM_getBoneMatrices(p->actor, bones);
    int32_t best = INT32_MAX;
    GamePoint normal{}, point{};
    uint32_t row = BODY_SEGMENTS;
    for (uint32_t i = 0; i < BODY_SEGMENTS; i++) {
        const BodySegment &s = BALL_bodySegments[i];
        int32_t t = 0;
        GamePoint n{}, at{};
        if (!BALL_sweepBone(bones, s.boneA, s.boneB, s.radius, &t, &n, &at))
            continue;
        // BALL_keepNearestHit returns nothing, so a changed best is the sign that segment i was
        // accepted; row then names the segment whose restitution and knock speeds apply.
        int32_t before = best;
        BALL_keepNearestHit(t, &n, &at, &best, &normal, &point);
        if (best != before)
            row = i;
    }
    // Up to here nothing has been altered, so a miss leaves passes and ownership as they were.
    if (row == BODY_SEGMENTS)
        return 0;
    clearPassWords();
    BALL_take(p, 0);
    BALL_release(p);
    const BodySegment &hit = BALL_bodySegments[row];
    // A knock needs a hit fewer than 20 ticks after launch: for a launch at tick 1000, tick 1019
    // still counts and 1020 does not. Keepers are exempt.
    if (AI_getTickCount() - b->path.launchTick < kReactionTicks && p->position != 0) {
        int32_t reaction = BALL_reactionFor(&hit, b->speed);
        if (reaction) {
            PLAYER_ballHitReaction(p, reaction, b->travelHeading, b->pos.y);
            PLAYER_setState(p, PS_KNOCKED_DOWN, 0, 0, kKnockedTicks, 0);
        }
    }
    KICK_deflect(p, &normal, hit.restitution, kDeflectMarker);
    return 1;
}

int32_t BALL_contactTest()
{
    MatchBall *b = MATCH_getBall();
    if (b->owner || b->pos.y > kHighBall || AI_getTickCount() < AI_getState()->noContactBefore)
        return 0;
    if (b->velocity.x == 0 && b->velocity.y == 0 && b->velocity.z == 0)
        return 0;
    for (uint32_t t = 0; t < 2; t++) {
        MatchTeam *team = MATCH_getTeam(t);
        // The count is capped at the array's size so that the loop cannot run past players.
        uint32_t n = team->onPitch < (uint32_t)MATCH_TEAM_PLAYERS ? team->onPitch : (uint32_t)MATCH_TEAM_PLAYERS;
        for (uint32_t i = 0; i < n; i++) {
            MatchPlayer *p = team->players[i];
            bool keeper = p->position == 0;
            // A keeper marked as having missed this launch is passed over until launchCount moves
            // on.
            if (keeper && p->missedFlight == (int32_t)b->launchCount)
                continue;
            // Taken before BALL_hitBody, because the touch can change the previous owner and the
            // predicted path that goingIn reads.
            bool in = goingIn(b, p);
            if (!BALL_hitBody(p))
                continue;
            if (!keeper) {
                event(in ? EVENT_SHOT_DEFLECTED : EVENT_DEFLECTED, p);
                return 1;
            }
            event(EVENT_KEEPER_BODY, p);
            // A save needs a goal that was predicted before the touch and is gone after it. A shot
            // still going in off the keeper raises the body event alone, as does any touch in a
            // shoot-out.
            if (in && !goalTickAhead(b) && AI_getState()->periodKind != PERIODKIND_SHOOTOUT) {
                EVENT_raise(EVENT_SAVE, nullptr);
                STATS_countSave(p->team->index, 0);
            }
            return 1;
        }
    }
    return 0;
}

// At tick 500 with n = 10 the block runs to 510, and contact is tested again on tick 510 itself.
// If 515 was already set, it stays.
void BALL_blockContactFor(int32_t n)
{
    uint32_t until = AI_getTickCount() + (uint32_t)n;
    uint32_t &before = AI_getState()->noContactBefore;
    if (until > before)
        before = until;
}
