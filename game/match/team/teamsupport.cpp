// How a team supports its play: the attack roles of its lanes and who joins
// the attack, the support runs' points, the counts of players behind and
// ahead of the ball, and the depths of the defensive and offside lines.
#include "game/match/teamai.h"

#include "game/match/ai.h"
#include "game/match/paircache.h"
#include "game/match/player/decide.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/team/formation.h"
#include "game/match/team/teamaishare.h"

namespace {

// Builds the team's attacking shape around the ball holder, or around the pass receiver when the
// team does not own the ball. TEAMAI_setSupportCounts loads the defender and midfielder allowances
// from the active formation set and TEAMAI_setLaneRoles spends them, so the counts have to be
// loaded again before each role pass. Support runs write a point into the player, while the counts
// around the ball and the line depths come separately from player positions and go into team
// fields.
constexpr uint32_t kRoleJoin = 6;
constexpr uint32_t kRoleStay = 4;
constexpr uint32_t kJoinLimit[5] = {5, 4, 4, 3, 2}; // by mentality
constexpr int32_t kBehind = 48;
constexpr int32_t kAhead = 96;
constexpr int32_t kSupportReach = 960;
constexpr int32_t kLineGap = 480;
constexpr int32_t kOffsideGap = 720;
constexpr uint32_t kClassDefender = 1, kClassMidfielder = 2, kClassAttacker = 3;

// A nonzero teamOrder gives the turn to the team with index 0, zero gives it to the other one.
bool ownTurn(const MatchTeam *team)
{
    return (AI_getState()->teamOrder != 0) == (team->index == 0);
}

// The player the team's play runs through: the owner, else the receiver.
MatchPlayer *holderOf(MatchTeam *team)
{
    MatchPlayer *owner = MATCH_getBall()->owner;
    if (owner && owner->team == team)
        return owner;
    // Also reached when an opponent owns the ball. The result can be null, so callers test it
    // before use.
    return team->passReceiver;
}

bool heldOrHurt(const MatchPlayer *p)
{
    return p->controller || PLAYER_isInjured(p);
}

// The mean z of up to two players of a role class in state 4.
bool lineMean(MatchTeam *team, uint32_t roleClass, int32_t *mean)
{
    int32_t sum = 0, n = 0;
    // The two are the first that qualify in line-up order, not the two deepest.
    for (uint32_t i = 0; i < TEAMAI_count(team) && n < 2; i++) {
        MatchPlayer *p = team->players[i];
        if (p->roleClass != roleClass || p->state != PS_PLAY || PLAYER_isInjured(p) || (p->flags & PFLAG_HELD))
            continue;
        sum += MATCH_getPlayerIntPosition(p)->z;
        n++;
    }
    *mean = n ? sum / n : TEAMAI_ownGoalLine(team);
    // With nobody found the mean is already set to the team's own goal line, so a caller may
    // ignore the result and still use a defined depth.
    return n > 0;
}

} // namespace

void TEAMAI_setSupportCounts(MatchTeam *team)
{
    team->designatedPartner = nullptr;
    // A set number above 2 falls back to set 0, which keeps the offset below inside the three
    // sets.
    uint32_t set = team->sheet[SHEET_ACTIVE_SET] <= 2 ? team->sheet[SHEET_ACTIVE_SET] : 0;
    uint8_t counts[4];
    FORM_lineCounts(team->sheet + SHEET_SETS + set * SHEET_SET_BYTES + SET_KEEPER_FLAG, counts);
    team->defenderAllowance = counts[1];
    team->midfielderAllowance = counts[2];
}

void TEAMAI_setLaneRoles(MatchTeam *team)
{
    MatchPlayer *h = holderOf(team);
    if (!h)
        return;
    // A mentality above 4 is read as 2, giving a limit of 4 and keeping the index inside the
    // table.
    uint32_t limit = kJoinLimit[team->mentality <= 4 ? team->mentality : 2];
    uint32_t joined = 0;
    for (uint32_t i = 0; i < team->forwardCount && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = team->forwardFirst[i];
        if (!p)
            continue;
        // The holder and attackers join whatever the limit says, but they use it up. At mentality
        // 4 the limit is 2, so a holder and one attacker listed first leave no place for a
        // defender or midfielder.
        if (p == h || p->roleClass == kClassAttacker) {
            p->lineRole = kRoleJoin;
            joined++;
            continue;
        }
        p->lineRole = kRoleStay;
        if (joined >= limit)
            continue;
        // Each defender or midfielder who joins costs one of his line's allowance. Places go in
        // list order, so earlier entries win when either the limit or the allowance runs out.
        if (p->roleClass == kClassDefender && team->defenderAllowance > 0) {
            team->defenderAllowance--;
            p->lineRole = kRoleJoin;
            joined++;
        } else if (p->roleClass == kClassMidfielder && team->midfielderAllowance > 0) {
            team->midfielderAllowance--;
            p->lineRole = kRoleJoin;
            joined++;
        }
    }
    // Guards the row index into partners; a holder without a lane below 16 gives his partners no
    // roles.
    if (h->lane >= 16)
        return;
    // Runs after the join pass on purpose of order: the partner index 0 to 3 replaces whatever
    // join or stay role the player was just given.
    for (uint32_t k = 0; k < 4; k++) {
        uint32_t slot = team->partners[h->lane][k];
        if (slot >= TEAMAI_count(team))
            continue;
        // An entry naming the holder himself stands for the designated partner, which
        // TEAMAI_setSupportCounts resets to null, so it may yield nobody.
        MatchPlayer *partner = slot == h->slot ? team->designatedPartner : team->players[slot];
        if (partner)
            partner->lineRole = k;
    }
}

void TEAMAI_supportRuns(MatchTeam *team)
{
    if (TEAMAI_count(team) == 0 || !ownTurn(team) || !(team->flags & TEAMFLAG_ATTACKING))
        return;
    MatchPlayer *h = holderOf(team);
    if (!h)
        return;
    // Flipped only after the early returns, so the odd line-up indexes below get fresh points on
    // every second run that comes this far.
    team->supportToggle ^= 1;
    const MatchBall *ball = MATCH_getBall();
    bool deepPlay = AI_getState()->phase == PHASE_IN_PLAY && TEAMAI_inDefendingThird(team, ball->pos.z);
    int32_t halfWidth = PITCH_get()->halfWidth;
    int32_t goal = -TEAMAI_ownGoalLine(team);
    for (uint32_t i = 0; i < TEAMAI_count(team); i++) {
        MatchPlayer *p = team->players[i];
        const GamePoint *at = MATCH_getPlayerIntPosition(p);
        // Tested before the toggle, so in deep play a player in the defending third holds his spot
        // on every run, the holder included.
        if (deepPlay && TEAMAI_inDefendingThird(team, at->z)) {
            p->supportPoint = *at;
            continue;
        }
        if (!team->supportToggle || !(i & 1) || p == h)
            continue;
        // Three eighths of the distance to the holder, capped: 1600 gives 600, and from 2560 on it
        // stays at 960. Half of it is passed on to the space search.
        int32_t radius = PLAYER_distanceTo(p, h) * 3 / 8;
        if (radius > kSupportReach)
            radius = kSupportReach;
        // The box runs from the player to the opposite goal line. Its z bounds must be ordered low
        // to high, and which end is lower depends on the direction of attack.
        int32_t zLow = at->z < goal ? at->z : goal, zHigh = at->z < goal ? goal : at->z;
        // Across the width, split at the player: the nearest on either side.
        const int32_t box[4] = {-halfWidth, halfWidth, zLow, zHigh};
        MatchPlayer *a, *b;
        TEAMAI_nearestOpponentsBeside(p, box, at->x, radius, &a, &b);
        DECIDE_spaceTarget(p, a, b, radius / 2, &p->supportPoint);
    }
}

void TEAMAI_countAroundBall(MatchTeam *team)
{
    team->playersBehindBall = team->freeBehind = team->playersAheadOfBall = 0;
    int32_t ball = TEAMAI_along(team, MATCH_getBall()->pos.z);
    for (uint32_t i = 0; i < TEAMAI_count(team); i++) {
        MatchPlayer *p = team->players[i];
        if (p->position == 0 || heldOrHurt(p))
            continue;
        int32_t along = TEAMAI_along(team, MATCH_getPlayerIntPosition(p)->z);
        // Players in the band around the ball count on neither side. With the ball at 1000, 951 is
        // behind and 1097 ahead, while 952 to 1096 is level.
        if (along < ball - kBehind) {
            team->playersBehindBall++;
            // Free means a defender with no marking link who is not the team's ball player; he is
            // counted in playersBehindBall as well.
            if (p->roleClass == kClassDefender && !p->markingLink && p != team->ballPlayer)
                team->freeBehind++;
        } else if (along > ball + kAhead) {
            team->playersAheadOfBall++;
        }
    }
}

void TEAMAI_setLineDepths(MatchTeam *team)
{
    int32_t defenders, midfielders;
    lineMean(team, kClassDefender, &defenders);
    lineMean(team, kClassMidfielder, &midfielders);
    int32_t dir = TEAMAI_dir(team);
    // Depths are compared along the team's own direction, but the value kept is raw z, so the
    // steps below need dir. With dir 1, defenders at -2000 and midfielders at -800, the words
    // become -1520 and -80.
    int32_t base = TEAMAI_along(team, defenders) < TEAMAI_along(team, midfielders) ? defenders : midfielders;
    team->lineWords[0] = base + dir * kLineGap;
    team->lineWords[1] = midfielders + dir * kOffsideGap;
}

// The team records' line step is the line depths.
void FORM_refreshLines(MatchTeam *team)
{
    TEAMAI_setLineDepths(team);
}
