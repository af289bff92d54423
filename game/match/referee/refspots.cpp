// Where each restart is taken, and what a ball that left the field gives:
// a throw-in, a corner, a goal kick, or a goal with its scorer.
#include "game/match/referee/refshare.h"

#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/stats.h"
#include "game/match/team.h"

#include <cstdlib>

namespace {

constexpr int32_t kThrowInOut = 32;
constexpr int32_t kFreeKickMargin = 80;
constexpr int32_t kGoalAreaClear = 288;
constexpr int32_t kSpotSlack = 64;
constexpr int32_t kShotBandInside = 288, kShotBandOutside = 240, kShotBandWide = 288;
constexpr uint32_t kKickMarkKeeper = 1;
constexpr uint32_t kMatchTypePractice = 1;

int32_t clamp(int32_t v, int32_t low, int32_t high)
{
    return v < low ? low : v > high ? high : v;
}

bool isKeeper(const MatchPlayer *p)
{
    return p && p->position == 0;
}

bool of(const MatchPlayer *p, uint32_t team)
{
    return p && REF_teamOf(p) == team;
}

// The team attacking the goal at that end of the pitch.
uint32_t attackerOfGoalAt(int32_t z)
{
    uint32_t end0 = REF_endOf(0);
    return (end0 == 1 && z <= 0) || (end0 == 0 && z > 0) ? 0 : 1;
}

MatchPlayer *nearestOf(uint32_t team, const GamePoint *point)
{
    int32_t distance = 0;
    return TEAM_nearestWithDistance(point, MATCH_getTeam(team), TEAM_NO_ID, &distance);
}

// Who scored, and who (of the other side) put it in his own goal.
void attribute(uint32_t s, MatchPlayer **scorerOut, MatchPlayer **ownOut)
{
    const MatchBall *ball = MATCH_getBall();
    MatchPlayer *k = ball->lastKicker, *w = ball->owner, *p2 = ball->prevOwner2;
    uint32_t other = s ^ 1;
    MatchPlayer *scorer = nullptr, *own = nullptr;
    bool keeperKick = k && of(k, other) && isKeeper(k) && ball->kickMark == kKickMarkKeeper;
    if (of(k, s))
        scorer = k;
    if (of(w, s))
        scorer = w;
    if (keeperKick) {
        scorer = ball->lastKickerBySide[s];
        // Without a second previous owner there is nobody to name.
        own = of(p2, other) ? p2 : nullptr;
    }
    if (of(w, other) && !(isKeeper(w) && ball->kickMark == kKickMarkKeeper))
        own = scorer = w;
    if (!scorer) {
        scorer = ball->lastKickerBySide[s];
        if (!scorer)
            scorer = nearestOf(other, &ball->outPoint);
        if (!scorer && REF_matchType() != (int32_t)kMatchTypePractice)
            scorer = TEAM_getGoalkeeper(MATCH_getTeam(other));
        if (of(k, other))
            own = k;
        else if (of(w, other))
            own = w;
        else
            own = nearestOf(other, &ball->outPoint);
        scorer = own;
    }
    *scorerOut = scorer;
    *ownOut = own;
}

void goalReactions(MatchPlayer *scorer, MatchPlayer *own)
{
    MatchStateBlock &b = REF_block();
    b.goalReaction[0] = b.goalReaction[1] = 1;
    uint32_t c = own ? REF_teamOf(own) ^ 1 : REF_teamOf(scorer);
    if (c < 2 && MATCH_getTeam(c)->userControllers)
        b.goalReaction[c ^ 1] = 0;
}

// A shot that missed: the attacking side's last touch, wide of no more than
// the penalty area.
void countMissedShot(uint32_t attacker)
{
    const MatchBall *ball = MATCH_getBall();
    const PitchGeometry *pitch = PITCH_get();
    const BallPath &path = ball->path;
    bool goalAhead = path.tickGoal != -1 && BALL_predictIndex(&path, path.tickGoal - ball->ticksPlayed) != -1;
    if (goalAhead || REF_block().periodKind == PERIODKIND_SHOOTOUT)
        return;
    if (std::abs(ball->outPoint.x) > pitch->penaltyAreaHalfWidth)
        return;
    MatchPlayer *judged = ball->lastKicker ? ball->lastKicker : !ball->owner ? ball->prevOwner : nullptr;
    if (!of(judged, attacker))
        return;
    STATS_get()->teams[attacker].shotsOffTarget++;
    EVENT_raise(19, nullptr);
}

// A corner or goal kick; a goal kick after a shot from the edge of the area
// has its own decision.
void overGoalLine(MatchPlayer *t)
{
    const MatchBall *ball = MATCH_getBall();
    const PitchGeometry *pitch = PITCH_get();
    int32_t z = ball->pos.z;
    if (!t) {
        uint32_t defender = attackerOfGoalAt(z) ^ 1;
        REF_decide(REFDECISION_GOAL_KICK, defender);
        return;
    }
    uint32_t team = REF_teamOf(t);
    uint32_t kind = REF_endOf(team) == (uint32_t)(z >= 0) ? REFDECISION_CORNER : REFDECISION_GOAL_KICK;
    if (kind == REFDECISION_GOAL_KICK && REF_block().phase != PHASE_PENALTY) {
        const GamePoint *at = MATCH_getPlayerIntPosition(t);
        int32_t depth = std::abs(at->z);
        bool sameHalf = (at->z >= 0) == (z >= 0);
        if (sameHalf && depth >= pitch->penaltyLine - kShotBandInside && depth <= pitch->penaltyLine + kShotBandOutside &&
            std::abs(at->x) <= pitch->goalAreaWidth + kShotBandWide)
            kind = REFDECISION_SHOT_GOAL_KICK;
    }
    REF_decide(kind, team ^ 1);
}

} // namespace

void REF_setRestartSpot(uint32_t kind)
{
    const PitchGeometry *pitch = PITCH_get();
    MatchStateBlock &b = REF_block();
    MatchBall *ball = MATCH_getBall();
    const GamePoint &out = ball->outPoint;
    int32_t hw = pitch->halfWidth, hl = pitch->halfLength;
    GamePoint p = {out.x, 0, out.z};
    switch (kind) {
    case PHASE_KICKOFF:
        p = pitch->centreSpot;
        break;
    case PHASE_THROW_IN:
        p = {out.x <= 0 ? out.x - kThrowInOut : out.x + kThrowInOut, 0, out.z};
        break;
    case PHASE_CORNER:
        PITCH_cornerSpot(&out, &p);
        break;
    case PHASE_GOAL_KICK:
    case PHASE_SHOT_GOAL_KICK:
        PITCH_goalKickSpot(&out, &p);
        break;
    case PHASE_PENALTY:
        p = pitch->penaltySpots[REF_endOf(b.attackingTeam) == 1 ? 0 : 1];
        break;
    case PHASE_FREE_KICK: {
        const GamePoint &at = REF_module().incident.place;
        p = {clamp(at.x, kFreeKickMargin - hw, hw - kFreeKickMargin), 0,
             clamp(at.z, kFreeKickMargin - hl, hl - kFreeKickMargin)};
        // Never inside a goal area: out to its depth.
        if (std::abs(p.x) < pitch->goalAreaHalfWidth)
            p.z = clamp(p.z, kGoalAreaClear - hl, hl - kGoalAreaClear);
        break;
    }
    case PHASE_SHOOTOUT_KICK:
        p = pitch->penaltySpots[REF_endOf(b.attackingTeam) == 1 ? 1 : 0];
        break;
    default:
        break;
    }
    p.x = clamp(p.x, -kSpotSlack - hw, hw + kSpotSlack);
    p.z = clamp(p.z, -kSpotSlack - hl, hl + kSpotSlack);
    ball->restartSpot = p;
}

void REF_checkBallOut()
{
    MatchStateBlock &b = REF_block();
    MatchBall *ball = MATCH_getBall();
    const PitchGeometry *pitch = PITCH_get();
    MatchPlayer *t = BALL_lastToucher();
    if (std::abs(ball->outPoint.x) >= pitch->halfWidth + ball->radius) {
        if (b.phase == PHASE_IN_PLAY)
            REF_decide(REFDECISION_THROW_IN, t ? REF_teamOf(t) ^ 1 : 0);
        return;
    }
    // A throw-in cannot score.
    bool thrownIn = b.takerOfRecord && b.previousPhase == PHASE_THROW_IN && t == b.takerOfRecord;
    if (thrownIn)
        EVENT_raise(106, nullptr);
    if ((ball->flags & BALL_GOAL) && !thrownIn) {
        uint32_t s = b.periodKind == PERIODKIND_SHOOTOUT ? b.attackingTeam & 1 : attackerOfGoalAt(ball->pos.z);
        MatchPlayer *scorer = nullptr, *own = nullptr;
        attribute(s, &scorer, &own);
        b.scorer = scorer;
        b.ownGoalPlayer = own;
        goalReactions(scorer, own);
        REF_decide(REFDECISION_GOAL, s);
        return;
    }
    // A shoot-out kick over the goal line has failed: the shoot-out's goal
    // kick says so at once (event 55, then the missed kick), where waiting
    // for the rolling ball would end it later with nothing said of how.
    if (b.phase == PHASE_SHOOTOUT_IN_PLAY && b.periodKind == PERIODKIND_SHOOTOUT) {
        REF_decide(REFDECISION_GOAL_KICK, (b.shootout.flags & SHOOTOUT_KICKING_TEAM) ^ 1);
        return;
    }
    if (b.phase != PHASE_IN_PLAY)
        return;
    countMissedShot(attackerOfGoalAt(ball->pos.z));
    overGoalLine(t);
}
