// Whether a team plays in attacking mode, the referee's advantage test, and
// the attacking flags that possession changes set and clear.
#include "game/match/teamai.h"

#include "game/match/ai.h"
#include "game/match/player/decide.h"
#include "game/match/player/search.h"
#include "game/match/team/teamaishare.h"

namespace {

// Decides, for one team at a time, whether it plays in attacking mode. TEAMAI_isAttacking deals
// with the early refusals, then passes the ball's situation to owned or loose, which weigh
// distances and leave notes in breakawayRunner and TEAMFLAG_HOLD_LINE on both teams. Those notes
// outlive the call: later decisions for either team and TEAMAI_hasAdvantage read them.
// TEAMAI_setAttackingSide writes TEAMFLAG_ATTACKING directly when possession changes, between
// those decisions.
constexpr int32_t kBreakthrough = 96;
constexpr int32_t kChallengedInBox = 192;
constexpr int32_t kChallengedDeep = 96;
constexpr int32_t kHighBall = 96;
constexpr int32_t kLooseLead = 160;
// The mirror of kLooseLead: in whole numbers -d < 160 is the same as d >= -159.
constexpr int32_t kLooseLeadOther = -159;
constexpr int32_t kClearLead = 97;
constexpr uint32_t kKeeperHeld = 61;

uint32_t phase()
{
    return AI_getState()->phase;
}

// A missing player counts as TEAM_FAR away, so callers can subtract distances without null checks.
int32_t distanceTo(MatchPlayer *p, const GamePoint &point)
{
    return p ? TEAMAI_octTo(p, point) : TEAM_FAR;
}

bool inOpponentsHalf(const MatchTeam *team, int32_t z)
{
    return TEAMAI_along(team, z) > 0;
}

// With the ball owned (the first part in play for an owner of this team).
int32_t owned(MatchTeam *t, MatchPlayer *owner)
{
    MatchTeam *o = t->opponent;
    const GamePoint *at = MATCH_getPlayerIntPosition(owner);
    // Possession in play wipes the opponent's notes first, so the breakawayRunner refusal below
    // can only hit t when the opponent owns the ball or play is stopped.
    if (phase() == PHASE_IN_PLAY && owner->team == t) {
        o->breakawayRunner = nullptr;
        o->flags &= ~TEAMFLAG_HOLD_LINE;
        if (owner->controller) {
            if (TEAMAI_inAttackingThird(t, at->z) && std::abs(at->x) > PITCH_get()->penaltyAreaHalfWidth) {
                t->flags |= TEAMFLAG_HOLD_LINE;
                return 1;
            }
            if (!o->lastDefender)
                return 1;
            // Both depths are in t's frame, larger being nearer the attacked goal: with the last
            // defender at 500 the owner is through from 597 on.
            int32_t deepest = TEAMAI_along(t, MATCH_getPlayerIntPosition(o->lastDefender)->z);
            if (inOpponentsHalf(t, at->z) && TEAMAI_along(t, at->z) > deepest + kBreakthrough &&
                TEAMAI_freeRun(owner)) {
                t->breakawayRunner = owner;
                return 1;
            }
        }
    }
    if (o->breakawayRunner)
        return 0;
    // Left by an earlier call, the flag keeps t attacking even while the opponent owns the ball,
    // until the opponent's own decision in play clears it above.
    if (t->flags & TEAMFLAG_HOLD_LINE)
        return 1;
    t->breakawayRunner = nullptr;
    int32_t c = o->chaser ? PLAYER_distanceToBall(o->chaser) : TEAM_FAR;
    MatchTeam *ot = owner->team;
    if (TEAMAI_inOwnHalf(ot, at->z) && PITCH_inPenaltyArea(at) && c < kChallengedInBox)
        return 0;
    if (TEAMAI_inDefendingThird(ot, at->z) && c < kChallengedDeep)
        return 0;
    return owner->team == t ? 1 : 0;
}

// Who keeps the attack when a high ball crosses into a box, or a wide ball
// drops in an attacking third.
void looseNotes(MatchTeam *t, const GamePoint &g, int32_t d)
{
    MatchTeam *o = t->opponent;
    const MatchBall *b = MATCH_getBall();
    // For a narrow landing only a high, mostly sideways ball counts: velocity 50 across and 20
    // along passes (25 > 20), 40 and 20 does not. The flag goes to the team attacking that box.
    if (std::abs(g.x) <= PITCH_get()->penaltyAreaHalfWidth) {
        if (b->pos.y > kHighBall && PITCH_inPenaltyArea(&g) && std::abs(b->velocity.x) / 2 > std::abs(b->velocity.z))
            (TEAMAI_inOwnHalf(t, g.z) ? o : t)->flags |= TEAMFLAG_HOLD_LINE;
        return;
    }
    if (TEAMAI_inAttackingThird(o, g.z) && d >= kLooseLeadOther)
        o->flags |= TEAMFLAG_HOLD_LINE;
    else if (TEAMAI_inAttackingThird(t, g.z) && d < kLooseLead)
        t->flags |= TEAMFLAG_HOLD_LINE;
}

int32_t loose(MatchTeam *t)
{
    MatchTeam *o = t->opponent;
    const MatchBall *b = MATCH_getBall();
    GamePoint g = TEAMAI_groundPoint();
    t->flags &= ~TEAMFLAG_HOLD_LINE;
    o->breakawayRunner = nullptr;
    // Positive when t's ball player is nearer the landing point: 300 against 120 gives 180.
    int32_t d = distanceTo(o->ballPlayer, g) - distanceTo(t->ballPlayer, g);
    looseNotes(t, g, d);
    MatchPlayer *prev = b->prevOwner;
    if (prev && prev->team == t && t->passReceiver) {
        MatchPlayer *r = t->passReceiver;
        const GamePoint *rp = MATCH_getPlayerIntPosition(r);
        // A pass under way keeps t attacking, unless the receiver is in his own penalty area while
        // the opponent's most advanced player is in his attacking third.
        if (!o->mostAdvanced || !TEAMAI_inOwnHalf(t, rp->z) || !PITCH_inPenaltyArea(rp))
            return 1;
        return TEAMAI_inAttackingThird(o, MATCH_getPlayerIntPosition(o->mostAdvanced)->z) ? 0 : 1;
    }
    if (prev && prev->team == o && o->passReceiver)
        return 0;
    if (phase() == PHASE_IN_PLAY && d < kBreakthrough && o->ballPlayer && o->ballPlayer == o->mostAdvanced &&
        TEAMAI_freeRun(o->ballPlayer)) {
        o->breakawayRunner = o->ballPlayer;
        return 0;
    }
    // Outside its defending third t attacks unless the ball lands in its attacking third with the
    // opponent nearer; inside it, t needs a lead of at least 97.
    if (!TEAMAI_inDefendingThird(t, g.z))
        return TEAMAI_inAttackingThird(t, g.z) && d < 0 ? 0 : 1;
    return d >= kClearLead ? 1 : 0;
}

} // namespace

bool TEAMAI_freeRun(MatchPlayer *p)
{
    GameDeltaHeading out;
    return DECIDE_breakaway(p, &out) != 0;
}

int32_t TEAMAI_isAttacking(MatchTeam *t)
{
    MatchTeam *o = t->opponent;
    const MatchBall *b = MATCH_getBall();
    t->flags &= ~TEAMFLAG_BALL_TO_OWN_GOAL;
    if (!t->chaser || !o->chaser)
        return 0;
    GamePoint g = TEAMAI_groundPoint();
    // The ball is coming down nearer t's own goal, over more than a quarter of the pitch length.
    // This return, like the one above, leaves the runner and hold-line notes untouched.
    if (TEAMAI_along(t, g.z) < TEAMAI_along(t, b->pos.z) &&
        FX_octDistance(g.x - b->pos.x, g.z - b->pos.z) > PITCH_get()->length / 4) {
        t->flags |= TEAMFLAG_BALL_TO_OWN_GOAL;
        return 0;
    }
    if (phase() != PHASE_IN_PLAY) {
        t->breakawayRunner = nullptr;
        t->flags &= ~TEAMFLAG_HOLD_LINE;
    }
    return b->owner ? owned(t, b->owner) : loose(t);
}

int32_t TEAMAI_hasAdvantage(MatchTeam *t)
{
    const MatchBall *b = MATCH_getBall();
    int32_t quarter = PITCH_get()->length / 4;
    bool lastQuarter = TEAMAI_along(t, b->pos.z) > quarter;
    MatchPlayer *o;
    if (!b->owner) {
        if (lastQuarter)
            return 1;
        o = TEAM_nearestAvailable(&b->pos, t, TEAM_NO_ID, 0);
    } else {
        if (!(t->flags & TEAMFLAG_ATTACKING) || b->owner->team != t)
            return 0;
        o = b->owner;
    }
    if (!o)
        return 0;
    const GamePoint *at = MATCH_getPlayerIntPosition(o);
    if (TEAMAI_along(t, at->z) > 0 && (t->breakawayRunner || (t->flags & TEAMFLAG_HOLD_LINE) || PITCH_inPenaltyArea(at)))
        return 1;
    // The counts are unsigned, so they are cast before subtracting to let the margin go negative.
    // Five ahead against three behind gives 2, just enough in the attacking third.
    int32_t m = (int32_t)t->playersAheadOfBall - (int32_t)t->opponent->playersBehindBall;
    if (lastQuarter && m < -2)
        return 0;
    return TEAMAI_inAttackingThird(t, at->z) && m >= 2 ? 1 : 0;
}

void TEAMAI_setAttackingSide(MatchPlayer *player, int32_t gained)
{
    MatchTeam *t = player->team;
    const MatchBall *b = MATCH_getBall();
    if (gained) {
        t->opponent->flags &= ~TEAMFLAG_ATTACKING;
        // A goalkeeper who gains a ball without a previous owner does not start an attack.
        if (player->position == 0 && !b->prevOwner)
            t->flags &= ~TEAMFLAG_ATTACKING;
        else
            t->flags |= TEAMFLAG_ATTACKING;
        return;
    }
    if (b->flags & BALL_OUT) {
        t->flags &= ~TEAMFLAG_ATTACKING;
        t->opponent->flags &= ~TEAMFLAG_ATTACKING;
    } else if (player->position == 0 && AI_getTickCount() - b->possessionTick >= kKeeperHeld) {
        t->flags |= TEAMFLAG_ATTACKING;
    }
}
