// Offside marks of open play: at a pass every attacker standing more than
// 48 beyond the offside line is marked with how far and where; a marked
// player taking the ball is called offside; and a target is kept onside.
#include "game/match/player/offside.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/teamai.h"

#include <cstdlib>

namespace {

constexpr uint32_t kPhaseThrowIn = 1;
constexpr uint32_t kPhasePenalty = 4;
constexpr uint32_t kPhaseShootout = 6;
constexpr uint32_t kTeamMarked = 0x80;
constexpr int32_t kStepBack = 48;
constexpr int32_t kKeepZ = 16;

const GamePoint &at(MatchPlayer *p)
{
    return *MATCH_getPlayerIntPosition(p);
}

// (z >= 0) equals the end: the half the team defends.
bool ownHalf(const MatchTeam *t, int32_t z)
{
    return (uint32_t)(z >= 0) == (t->side & 1);
}

// Strictly inside the team's own half.
bool strictlyOwnHalf(const MatchTeam *t, int32_t z)
{
    return t->side == 1 ? z > 0 : z < 0;
}

// Both teams are cleared, so marks from one side's pass cannot outlast a pass or touch by the
// other.
void clearMarks(MatchTeam *own)
{
    TEAMAI_clearStateFlags(own->opponent);
    TEAMAI_clearStateFlags(own);
}

} // namespace

// Returns how far the player stands beyond the line, or 0 when he is level, behind it, in his own
// half, or the opponents have no last defender.
int32_t PLAYER_offsideAmount(MatchPlayer *q)
{
    MatchTeam *t = q->team;
    const GamePoint &pos = at(q);
    if (ownHalf(t, pos.z) || !t->opponent->lastDefender)
        return 0;
    int32_t qz = pos.z;
    int32_t line = at(t->opponent->lastDefender).z;
    int32_t ballZ = MATCH_getBall()->pos.z;
    // The line is the last defender or the ball, whichever is further upfield for this team.
    if (t->side == 1 ? ballZ <= line : ballZ > line)
        line = ballZ;
    // Both distances are taken from the team's own goal line, so the larger one is further
    // upfield. A player 3100 from it with the line at 3000 gives 100.
    int32_t g = PITCH_get()->goalLines[t->side & 1];
    int32_t a = std::abs(qz - g), b = std::abs(line - g);
    return a > b ? a - b : 0;
}

void PLAYER_markOffsides(MatchPlayer *k, const GamePoint *target)
{
    MatchTeam *t = k->team;
    // Clearing comes before every exit, so a pass that is exempt from offside still wipes the
    // older marks.
    clearMarks(t);
    const MatchStateBlock *b = AI_getState();
    const SettingsRecord *s = SETTINGS_get();
    if (SETTINGS_getMatchType(s) == 1 || b->phase == kPhasePenalty || b->phase == kPhaseShootout ||
        b->tickCountdown > 0 || !SETTINGS_getOffside(s))
        return;
    if (strictlyOwnHalf(t, target->z))
        return;
    MatchPlayer *m = t->mostAdvanced;
    // The most advanced player serves as a quick test: if he is missing, in his own half, the
    // kicker or the recorded taker, nobody is scanned.
    if (!m || ownHalf(t, at(m).z) || m == k || m == b->takerOfRecord)
        return;
    for (uint32_t i = 0; i < t->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *q = t->players[i];
        int32_t amount = PLAYER_offsideAmount(q);
        // Exactly 48 is still let go; 49 is marked.
        if (amount <= OFFSIDE_MARGIN)
            continue;
        // The place is stored at the moment of the pass, because PLAYER_checkOffside later records
        // the incident there and not where the ball is taken.
        q->offsidePosition = at(q);
        q->offsideAmount = amount;
        t->flags |= kTeamMarked;
    }
}

void PLAYER_checkOffside(MatchPlayer *p)
{
    // Read before clearMarks, so the decision rests on the mark as it stood when he took the ball.
    int32_t amount = p->offsideAmount;
    MatchTeam *o = p->team->opponent;
    // A touch by a player in position 0 leaves the marks standing.
    if (p->position != 0)
        clearMarks(p->team);
    if (amount == 0 || !o->lastDefender)
        return;
    REF_recordIncident(REFINCIDENT_OFFSIDE, p, nullptr, &p->offsidePosition, 0, 0);
    REF_decide(REFDECISION_INFRINGEMENT, o->index);
}

void PLAYER_onsidePoint(MatchPlayer *p, const GamePoint *target, GamePoint *out)
{
    *out = *target;
    MatchTeam *t = p->team;
    MatchPlayer *d = t->opponent->lastDefender;
    if (ownHalf(t, target->z) || !d)
        return;
    // The step points back toward the team's own half: positive z for side 1, negative for side 0.
    int32_t s = t->side == 1 ? kStepBack : -kStepBack;
    int32_t dz = at(d).z;
    // When the last defender has come over the halfway line, that line is the limit, and the
    // target goes 48 inside the team's own half. This comes before the throw-in exit, so it holds
    // there too.
    if (ownHalf(t, dz)) {
        out->z = s;
        return;
    }
    if (AI_getState()->phase == kPhaseThrowIn)
        return;
    const MatchBall *ball = MATCH_getBall();
    int32_t g = PITCH_get()->goalLines[t->opponent->side & 1];
    // All three are distances from the opponents' goal line, so here a smaller value is further
    // upfield.
    int32_t a = std::abs(target->z - g), b = std::abs(dz - g), c = std::abs(ball->pos.z - g);
    bool keeperHolds = ball->owner && ball->owner->team == t->opponent && ball->owner->position == 0;
    int32_t z = target->z;
    if (b <= c || keeperHolds) {
        // The target moves only when it is less than 48 short of the line. With the defender at
        // 500, a target at 520 goes back to 548, and one already at 548 stays.
        if (b - a > -kStepBack)
            z = dz + s;
    } else if (c - a > -kStepBack) {
        z = ball->pos.z + s;
    }
    int32_t present = at(p).z;
    // If the result is within 16 of his present z he keeps that z, which spares him tiny steps up
    // and down the pitch.
    out->z = std::abs(present - z) > kKeepZ ? z : present;
}
