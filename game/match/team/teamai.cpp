// Team AI's per-tick work: the timers, then on the team's own turn (every
// other tick) the deepest and most advanced players, the chaser with its
// hysteresis, the intercepting player and the ball player, attacking mode
// and what follows from it; each player's tick counters and the standing
// state of those free to change; the players' movement updates.
#include "game/match/teamai.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/paircache.h"
#include "game/match/player/keeper.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/team/teamaishare.h"
#include "game/match/trap.h"
#include "game/sim/draws.h"

namespace {

constexpr int32_t kHighBall = 120;
constexpr int32_t kChaserKeep = 128;
constexpr int32_t kInterceptNear = 96;
constexpr int32_t kInterceptCone = 171;
constexpr uint32_t kCheerState = 396;

MatchStateBlock &B()
{
    return *AI_getState();
}

// The team whose decision block runs this tick: team 0 with the order flag
// set, team 1 without.
bool ownTurn(const MatchTeam *team)
{
    return (B().teamOrder != 0) == (team->index == 0);
}

bool fallen(const MatchPlayer *p)
{
    return p->state / 128 == 1;
}

void setDeepestOf(MatchTeam *team)
{
    MatchPlayer *deepest = nullptr, *advanced = nullptr;
    int32_t low = 0, high = 0;
    int32_t half = PITCH_get()->halfLength;
    for (uint32_t i = 0; i < TEAMAI_count(team); i++) {
        MatchPlayer *p = team->players[i];
        if (p->position == 0 || !TEAMAI_available(p))
            continue;
        int32_t along = TEAMAI_along(team, MATCH_getPlayerIntPosition(p)->z);
        int32_t toOwn = std::abs(along + half), toOther = std::abs(half - along);
        if (!deepest || toOwn < low)
            deepest = p, low = toOwn;
        if (!advanced || toOther < high)
            advanced = p, high = toOther;
    }
    team->lastDefender = deepest;
    team->mostAdvanced = advanced;
}

// The predicted landing point while a high ball has more than half of its
// flight to go; else the ball on the ground.
GamePoint ballPoint()
{
    const MatchBall *b = MATCH_getBall();
    int32_t landing = b->firstBounceTick;
    if (b->pos.y > kHighBall && landing > 0 && (landing - b->ticksPlayed) * 2 > landing)
        return TEAMAI_groundPoint();
    return {b->pos.x, 0, b->pos.z};
}

// The nearest to the point by octagonal distance who is neither fallen nor
// the selected receiver, and the nearest such outfield player; with none,
// the nearest of any kind. One pass measures for both.
struct Standing {
    MatchPlayer *any;
    MatchPlayer *outfield;
};

Standing nearestStanding(MatchTeam *team, const GamePoint &point)
{
    Standing best = {nullptr, nullptr};
    int32_t anyDistance = TEAM_FAR, outfieldDistance = TEAM_FAR;
    for (uint32_t i = 0; i < TEAMAI_count(team); i++) {
        MatchPlayer *p = team->players[i];
        if (!TEAMAI_available(p) || fallen(p) || p == team->passReceiver)
            continue;
        int32_t d = TEAMAI_octTo(p, point);
        if (d < anyDistance)
            best.any = p, anyDistance = d;
        if (p->position != 0 && d < outfieldDistance)
            best.outfield = p, outfieldDistance = d;
    }
    if (!best.any || !best.outfield) {
        int32_t unused;
        MatchPlayer *nearest = TEAM_nearestAnyWithDistance(&point, team, TEAM_NO_ID, &unused);
        if (!best.any)
            best.any = nearest;
        if (!best.outfield)
            best.outfield = nearest;
    }
    return best;
}

void updateChaser(MatchTeam *team, const GamePoint &point)
{
    team->nearestToLanding = TEAM_nearestAvailable(&point, team, TEAM_NO_ID, 0);
    Standing standing = nearestStanding(team, point);
    team->nearestToBall = standing.any;
    MatchPlayer *candidate = standing.outfield;
    MatchPlayer *chaser = team->chaser;
    if (!candidate || candidate == chaser)
        return;
    if (!chaser || !TEAMAI_available(chaser) || chaser->team != team ||
        PLAYER_distanceTo(candidate, chaser) > kChaserKeep)
        team->chaser = candidate;
}

// The nearest to the ball who is close to it or whom the ball travels
// toward; else the nearest to the ball point.
MatchPlayer *interceptorOf(MatchTeam *team)
{
    const MatchBall *b = MATCH_getBall();
    MatchPlayer *best = nullptr;
    int32_t bestDistance = 0;
    for (uint32_t i = 0; i < TEAMAI_count(team); i++) {
        MatchPlayer *p = team->players[i];
        if (!TEAMAI_available(p))
            continue;
        int32_t d = PLAYER_distanceToBall(p);
        if (best && d >= bestDistance)
            continue;
        // The heading only where it decides: asked just after the distance,
        // its ask reads the measure that one left and changes nothing.
        if (d <= kInterceptNear ||
            std::abs(FX_wrapHeading(PLAYER_headingToBall(p) + 512 - b->travelHeading)) <= kInterceptCone)
            best = p, bestDistance = d;
    }
    return best ? best : team->nearestToLanding;
}

bool cameFromKickoff(const MatchPlayer *p)
{
    return p && (p->state == PS_SETPIECE || p->prevState == PS_SETPIECE);
}

void updateBallPlayer(MatchTeam *team)
{
    const MatchBall *b = MATCH_getBall();
    MatchPlayer *owner = b->owner;
    if (owner) {
        team->ballPlayer = owner->team == team ? owner : team->interceptor;
        return;
    }
    team->ballPlayer = team->passReceiver ? team->passReceiver : team->chaser;
    MatchPlayer *toucher = BALL_lastToucher();
    MatchPlayer *bp = team->ballPlayer;
    if (B().phase == PHASE_IN_PLAY && (!toucher || toucher->team == team) && bp && bp != team->passReceiver &&
        team->userControllers && !bp->controller && !cameFromKickoff(b->prevOwner))
        TEAM_takeControlFromMate(bp, nullptr, 0);
}

void decideAttacking(MatchTeam *team)
{
    uint32_t phase = B().phase;
    uint32_t attacking = TEAMAI_isAttacking(team) ? (uint32_t)TEAMFLAG_ATTACKING : 0u;
    bool keepLinks = phase == PHASE_IN_PLAY || phase == 5 || phase == 2 || phase == 1;
    if (attacking != (team->flags & TEAMFLAG_ATTACKING) || !keepLinks) {
        TEAMAI_clearMarkers(team);
        team->flags = (team->flags & ~TEAMFLAG_ATTACKING) | attacking;
    }
    if (attacking)
        TEAMAI_setLaneRoles(team);
    TEAMAI_setSupportCounts(team);
    TEAMAI_countAroundBall(team);
    if (phase != PHASE_IN_PLAY)
        TEAMAI_setLineDepths(team);
}

// Each player's counters; a player free to change takes the standing state
// that fits (a goalkeeper with the ball acts for the team on it).
void tickCounters(MatchTeam *team, uint32_t ticks)
{
    MatchPlayer *owner = MATCH_getBall()->owner;
    for (uint32_t i = 0; i < TEAMAI_count(team); i++) {
        MatchPlayer *p = team->players[i];
        p->stateTicks += ticks;
        p->ticks2 = (p->ticks2 + ticks) & 0xFFFF;
        p->downTicks = p->downTicks > (int32_t)ticks ? p->downTicks - (int32_t)ticks : 0;
        if (!(p->flags & PFLAG_INTERRUPTIBLE))
            continue;
        if (p->position != 0) {
            PLAYER_selectState(p);
        } else if (owner == p) {
            team->chaser = p;
            team->ballPlayer = p;
        }
    }
}

void cheer(MatchTeam *team)
{
    uint32_t n = TEAMAI_count(team);
    if (!(team->flags & TEAMFLAG_CELEBRATION) || n < 2)
        return;
    MatchPlayer *p = team->players[RNG_randomOf(n)];
    if (p != team->passReceiver)
        PLAYER_setState(p, kCheerState, 0, 0, 0, 0);
}

} // namespace

void TEAMAI_setDeepest()
{
    setDeepestOf(MATCH_getTeam(0));
    setDeepestOf(MATCH_getTeam(1));
}

void TEAMAI_tick(MatchTeam *team)
{
    if (TEAMAI_count(team) == 0)
        return;
    uint32_t ticks = AI_getFrameTicks();
    if (team->timedFlagTicks > 0) {
        team->timedFlagTicks -= (int32_t)ticks;
        if (team->timedFlagTicks <= 0) {
            team->timedFlagTicks = 0;
            team->timedFlag = 0;
        }
    }
    team->secondTimer = team->secondTimer > (int32_t)ticks ? team->secondTimer - (int32_t)ticks : 0;
    if (team->userControllers)
        team->computerFlag = 0;
    if (ownTurn(team)) {
        setDeepestOf(team);
        GamePoint point = ballPoint();
        updateChaser(team, point);
        team->interceptor = interceptorOf(team);
        updateBallPlayer(team);
        decideAttacking(team);
    }
    if (team->trapState != 0)
        TRAP_tick(team);
    tickCounters(team, ticks);
    cheer(team);
    team->flags &= ~TEAMFLAG_REQUEST;
}

void TEAMAI_tickPlayers(MatchTeam *team)
{
    for (uint32_t i = 0; i < TEAMAI_count(team); i++) {
        MatchPlayer *p = team->players[i];
        if (p->position == 0)
            KEEPER_tick(p);
        else
            PLAYER_tick(p);
    }
}
