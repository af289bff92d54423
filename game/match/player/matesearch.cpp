// Team-mate searches: the mate lying in a direction, where a user's control
// goes when he asks to switch, and whom a ball carrier looks at.
#include "game/match/player/search.h"

#include "game/match/ai.h"
#include "game/match/aiming.h"
#include "game/match/ball/ball.h"
#include "game/match/controllers.h"
#include "game/match/pitch.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/teamai.h"
#include "game/motion/animsteer.h"

#include "engine/math/fix.h"

#include <cstdlib>

namespace {

// Scores team-mates by distance and angle to answer three questions: who lies in a direction, who
// takes over a user's control, and whom a player watches. A control switch first tries the
// direction held on the pad, through the cost search over the table rows, and falls back on a
// choice made from the ball, the two challengers and the match phase. The searches only read match
// state; the one change made here is the control swap, and only when the caller asks for it.
struct SearchRow {
    int32_t away, toward, min, max, maxAngle, shift;
};

// Indexed by search kind, so the row order must follow the MATESEARCH values. Distances outside
// min..max and angles above maxAngle rule a mate out; shift sets how cheaply a distance error
// counts against an angle error.
constexpr SearchRow kRows[6] = {
    {512, 512, 96, 2400, 228, 4},     {3200, 720, 720, 4800, 199, 4}, {3200, 2400, 1920, 5600, 114, 4},
    {512, 512, 480, 2400, 171, 3},    {2080, 2080, 720, 3840, 256, 4}, {400, 400, 32, 16000, 128, 3},
};

// Headings run 1024 to the turn, so 170 is about 60 degrees either side.
constexpr int32_t kTowardSpread = 170;
constexpr int32_t kCostLimit = 0x200000;
constexpr int32_t kPadAcross = 480;
constexpr int32_t kPadAlong = 288;
constexpr int32_t kAttackGap = 480;
constexpr int32_t kChallengeSlack = -128;
constexpr uint32_t kTeamRegroup = 0x200;
constexpr int32_t kLookNear = 144;
constexpr int32_t kLookFar = 384;
constexpr int32_t kLookWide = 256;
constexpr int32_t kLookNarrow = 170;

enum : uint32_t {
    kStateWallRunner = 390,
};

// The size of a turn whichever way round it goes, so headings 1000 and 24 differ by 48, not 976.
int32_t fold(int32_t a)
{
    return std::abs(FX_wrapHeading(a));
}

const GamePoint &at(MatchPlayer *p)
{
    return *MATCH_getPlayerIntPosition(p);
}

int32_t distance(MatchPlayer *a, MatchPlayer *b)
{
    const GamePoint pa = at(a);
    const GamePoint &pb = at(b);
    return FX_octDistance(pb.x - pa.x, pb.z - pa.z);
}

int32_t padHeading(const ControllerRecord *c)
{
    return FIX_atan2(c->stepX, c->stepZ);
}

bool trapHalved(const MatchPlayer *q)
{
    uint32_t state = TEAMAI_trapState(q->team);
    return (q->flags & PFLAG_TRAP) && (state == 2 || state == 3);
}

bool feetOwner(const MatchBall *ball)
{
    return ball->owner && (ball->flags & BALL_AT_FEET);
}

// The ball is special: at a player's feet, in a goalkeeper's hands, or just
// kicked out of them.
bool special(const MatchBall *ball)
{
    if (feetOwner(ball) || (ball->owner && ball->owner->state == PS_KEEPER_HOLD))
        return true;
    // A loose ball is judged by the player who had it last, so a keeper's kick from the hands
    // still counts after the ball has left him.
    const MatchPlayer *last = ball->owner ? ball->owner : ball->prevOwner;
    return last && last->state == PS_KICK && last->prevState == PS_KEEPER_HOLD;
}

// The free outfield mate nearest the ball's bounce point; while the
// opposing challenger has the ball at his feet (or has just kicked it)
// mates goal-side of the opponents' deepest runner are left out.
MatchPlayer *nearestFreeMate(MatchPlayer *p)
{
    MatchTeam *t = p->team;
    MatchTeam *o = t->opponent;
    const MatchBall *ball = MATCH_getBall();
    MatchPlayer *k = o->challenger;
    bool filter = k && ((ball->owner == k && (ball->flags & BALL_AT_FEET)) ||
                        (!ball->owner && ball->prevOwner == k && k->state == PS_KICK));
    int32_t zLimit = 0;
    if (filter) {
        int32_t half = PITCH_get()->halfLength;
        // The opponent nearest this team's own goal line, which lies at -halfLength for side 1. If
        // none is found the filter is dropped.
        MatchPlayer *deep = TEAM_nearestAlongLength(t->side == 1 ? -half : half, o, TEAM_NO_ID);
        filter = deep != nullptr;
        if (deep)
            zLimit = at(deep).z;
    }
    MatchPlayer *best = nullptr;
    int32_t bestDistance = TEAM_FAR;
    for (uint32_t i = 0; i < t->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *q = t->players[i];
        // Goalkeepers (position 0), mates already under a user and players who can't be
        // interrupted are never offered.
        if (q == p || q->position == 0 || q->controller || !(q->flags & PFLAG_INTERRUPTIBLE) ||
            (q->flags & PFLAG_EXCLUDED) || (q->playerFlags & (PLAYERFLAG_EXCLUDED | PLAYERFLAG_OFF_PITCH)))
            continue;
        const GamePoint &pos = at(q);
        // For side 1 with the deepest opponent at z -1200, a mate at -1500 is skipped and one at
        // -900 stays.
        if (filter && (t->side == 1 ? pos.z < zLimit : pos.z > zLimit))
            continue;
        int32_t d = FX_octDistance(pos.x - ball->bouncePoint.x, pos.z - ball->bouncePoint.z);
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    }
    return best;
}

MatchPlayer *ballBasedChoice(MatchPlayer *p)
{
    MatchTeam *t = p->team;
    MatchTeam *o = t->opponent;
    const MatchBall *ball = MATCH_getBall();
    const MatchStateBlock *b = AI_getState();
    // Stays 1 when the opponents have no challenger, which makes the chase test below pass.
    int32_t g = 1;
    // Positive when our challenger is nearer the ball than theirs. Without a challenger of our own
    // it is simply their distance.
    if (o->challenger)
        g = PLAYER_distanceToBall(o->challenger) - (t->challenger ? PLAYER_distanceToBall(t->challenger) : 0);
    // A loose ball tolerates being slightly behind: distances 300 for them and 400 for us give
    // -100, above -128, so it is still a chase. With the ball owned the same -100 fails unless
    // another condition holds.
    bool chase = (!ball->owner && g > kChallengeSlack) || (t->flags & kTeamRegroup) || g >= 0 ||
                 t->userControllers > 1 || special(ball);
    if (!chase)
        return TEAM_pickReceiver(&ball->bouncePoint, t, p->id);
    if (b->phase == PHASE_IN_PLAY && t->userControllers <= 1 &&
        !(ball->owner && ball->owner->state == kStateWallRunner))
        return nearestFreeMate(p);
    const GamePoint *to = t->passReceiver ? &at(t->passReceiver) : &ball->bouncePoint;
    return TEAM_nearestAvailable(to, t, p->id, 0);
}

} // namespace

// The cheapest mate wins, cost being the scaled distance error plus the angle off h; null when
// nobody passes the row's limits. On equal cost the earlier player in the team list is kept.
MatchPlayer *PLAYER_findMateInDirection(const GamePoint *origin, MatchPlayer *p, int32_t h, MatchTeam *team,
                                        uint32_t kind, int32_t value)
{
    // A scaled search borrows the forward row's limits but takes its ideal distance from value
    // instead of the row.
    bool scaled = kind == MATESEARCH_SCALED;
    if (scaled)
        kind = MATESEARCH_FORWARD;
    if (kind >= 6)
        return nullptr;
    const SearchRow &row = kRows[kind];
    int32_t ideal;
    if (scaled) {
        ideal = value * 4;
    } else if (kind == MATESEARCH_ATTACK && p && p->controller) {
        const GamePoint &pos = at(p);
        int32_t along = PITCH_get()->halfLength - kAttackGap;
        // The end is picked by the half he stands in, not by his side. The pad shifts the point
        // across and along, and the heading to it replaces the caller's h.
        GamePoint target = {p->controller->stepX * kPadAcross, 0,
                            (pos.z < 0 ? -along : along) + p->controller->stepZ * kPadAlong};
        ideal = FX_octDistance(target.x - pos.x, target.z - pos.z);
        h = FIX_atan2(target.x - pos.x, target.z - pos.z);
    } else {
        int32_t toward = team->side == 1 ? 0 : 512;
        // Side 1 with h 100 is 100 off its attacking direction, within 170, so row 1 gives 720;
        // for the other side the difference is 412 and the ideal is 3200. Without a player the
        // away value is used.
        ideal = p && fold(h - toward) <= kTowardSpread ? row.toward : row.away;
    }
    MatchPlayer *best = nullptr;
    int32_t bestCost = kCostLimit;
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *q = team->players[i];
        if ((q->playerFlags & PLAYERFLAG_OFF_PITCH) || (p && q->id == p->id))
            continue;
        bool keeper = q->position == 0;
        if (keeper && kind != MATESEARCH_NEAR)
            continue;
        const GamePoint &pos = at(q);
        int32_t dx = pos.x - origin->x, dz = pos.z - origin->z;
        int32_t d = FX_octDistance(dx, dz);
        if (d < row.min || d > row.max)
            continue;
        int32_t a = fold(FIX_atan2(dx, dz) - h);
        int32_t gap = std::abs(d - ideal) >> row.shift;
        // Halving comes before the angle limit, so such a mate passes at up to about twice
        // maxAngle, and his distance error is forgiven within min..max.
        if (trapHalved(q)) {
            a /= 2;
            gap = 0;
        }
        if (a > row.maxAngle)
            continue;
        // In row 0 (ideal 512, shift 4) a mate 832 away and 40 off costs 20 + 40 = 60; a keeper
        // there costs 90.
        int32_t cost = gap + a;
        if (keeper)
            cost += cost / 2;
        if (cost < bestCost) {
            bestCost = cost;
            best = q;
        }
    }
    return best;
}

// Returns 0 when p owns the ball, 2 when there is nobody to switch to and 1 when there is. With
// swap 0 it only asks and changes nothing.
int32_t PLAYER_switchControl(MatchPlayer *p, uint32_t swap)
{
    const MatchBall *ball = MATCH_getBall();
    if (ball->owner == p)
        return 0;
    MatchTeam *t = p->team;
    const ControllerRecord *c = p->controller;
    uint32_t phase = AI_getState()->phase;
    bool aimed = AIM_aimingPlayer() && (phase == 1 || phase == 2 || phase == 3 || phase == 5);
    MatchPlayer *candidate = nullptr;
    if (c && c->direction) {
        // The pad direction counts from the ball owner while the own team has the ball, or from p
        // himself while aiming. With a loose or opposing ball it is ignored and the choice below
        // decides.
        if (!aimed && ball->owner && ball->owner->team == t)
            candidate = PLAYER_findMateInDirection(&at(ball->owner), p, padHeading(c), t, MATESEARCH_NEAR, 0);
        else if (aimed)
            candidate = PLAYER_findMateInDirection(&at(p), p, padHeading(c), t, MATESEARCH_SETPIECE, 0);
    }
    if (!candidate)
        candidate = ballBasedChoice(p);
    if (!candidate || candidate == p)
        return 2;
    if (swap)
        TEAM_swapControl(p, candidate);
    return 1;
}

// Tries the opponents' ball player if close and in view, then their challenger, the restart taker,
// the ball player regardless of view, and at last p himself, so callers need no null check.
MatchPlayer *PLAYER_lookTarget(MatchPlayer *p)
{
    MatchTeam *o = p->team->opponent;
    MatchPlayer *c = o->ballPlayer;
    MatchPlayer *k = o->challenger;
    int32_t cd = 0;
    if (c) {
        cd = distance(p, c);
        const GamePoint pos = at(p);
        const GamePoint &cp = at(c);
        int32_t a = p->actor ? fold(FIX_atan2(cp.x - pos.x, cp.z - pos.z) - ANIM_getMoveHeading(p->actor)) : 0;
        // Two zones: up to 144 away he is noticed within a quarter turn either side, up to 384
        // only within about 60 degrees. At distance 300 and angle 200 both fail.
        if ((cd <= kLookNear && a <= kLookWide) || (cd <= kLookFar && a <= kLookNarrow))
            return c;
    }
    // The area belongs to the challenger's side, so this applies when p stands in the opponents'
    // box.
    if (k && PITCH_inOwnPenaltyArea(k->team->side, &at(p)) && (!c || cd > kLookNear))
        return k;
    if (MatchPlayer *holder = AI_getState()->restartTaker)
        return holder;
    return c ? c : p;
}
