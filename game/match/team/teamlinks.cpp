// Team AI's links between players and the small questions others ask of
// it: marking links, the press's challenger, the opponent nearest in a box,
// the offside depth, the next outfield player, the offside marks, the
// substitution of injured players and the module's version text.
#include "game/match/teamai.h"

#include "game/match/ai.h"
#include "game/match/paircache.h"
#include "game/match/player/playerstate.h"
#include "game/match/stats.h"
#include "game/match/team/lineup.h"
#include "game/match/team/teamaishare.h"

namespace {

constexpr int32_t kMarkHold = 120;
const char kVersion[] = "$ZANTVER$AIV18-0-12";

void unlinkOne(MatchPlayer *p)
{
    if (!p->markingLink)
        return;
    p->markingLink = nullptr;
    p->markHold = 0;
    if (p->team->markingLinks > 0)
        p->team->markingLinks--;
}

} // namespace

const char *AI_getVersion()
{
    return kVersion;
}

void TEAMAI_linkMarker(MatchPlayer *defender, MatchPlayer *opponent)
{
    if (!defender || !opponent)
        return;
    TEAMAI_unlinkMarker(defender);
    TEAMAI_unlinkMarker(opponent);
    defender->markingLink = opponent;
    opponent->markingLink = defender;
    defender->markHold = kMarkHold;
    opponent->markHold = kMarkHold;
    defender->team->markingLinks++;
}

// Both sides of the player's link go; the count is the marker's team's.
void TEAMAI_unlinkMarker(MatchPlayer *p)
{
    if (!p)
        return;
    MatchPlayer *other = p->markingLink;
    unlinkOne(p);
    if (other && other->markingLink == p) {
        other->markingLink = nullptr;
        other->markHold = 0;
    }
}

void TEAMAI_clearMarkers(MatchTeam *team)
{
    for (uint32_t i = 0; i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = team->players[i];
        if (MatchPlayer *o = p->markingLink; o && o->markingLink == p) {
            o->markingLink = nullptr;
            o->markHold = 0;
        }
        p->markingLink = nullptr;
        p->markHold = 0;
    }
    team->markingLinks = 0;
}

MatchPlayer *TEAMAI_nearestOpponentInBox(MatchPlayer *player, const int32_t box[4], int32_t distance,
                                         uint32_t excludedId)
{
    MatchTeam *o = player->team->opponent;
    MatchPlayer *best = nullptr;
    int32_t bestDistance = distance;
    for (uint32_t i = 0; i < TEAMAI_count(o); i++) {
        MatchPlayer *q = o->players[i];
        if (q->id == excludedId || !TEAMAI_available(q))
            continue;
        const GamePoint *at = MATCH_getPlayerIntPosition(q);
        if (at->x < box[0] || at->x > box[1] || at->z < box[2] || at->z > box[3])
            continue;
        int32_t d = PLAYER_distanceTo(player, q);
        if (d < bestDistance || (!best && d == bestDistance))
            best = q, bestDistance = d;
    }
    return best;
}

int32_t TEAMAI_offsideDepth(MatchTeam *team, int32_t *z)
{
    MatchPlayer *deepest = team->opponent->lastDefender;
    if (!deepest) {
        *z = TEAMAI_ownGoalLine(team);
        return 0;
    }
    int32_t dz = MATCH_getPlayerIntPosition(deepest)->z;
    if (TEAMAI_inOwnHalf(team, dz)) {
        *z = 0;
        return 0;
    }
    *z = dz;
    return 1;
}

namespace {

struct Nearest {
    MatchPlayer *player = nullptr;
    int32_t distance;
    void offer(MatchPlayer *q, int32_t d)
    {
        if (d < distance || (!player && d == distance))
            player = q, distance = d;
    }
};

} // namespace

// One walk over the opponents for both boxes: each is rounded and its pair
// distance asked once, not once a box (the asks' answers and what they leave
// in the pair cache are the same however often a pair is asked in a tick).
void TEAMAI_nearestOpponentsBeside(MatchPlayer *player, const int32_t box[4], int32_t split, int32_t distance,
                                   MatchPlayer **left, MatchPlayer **right)
{
    MatchTeam *o = player->team->opponent;
    Nearest l{nullptr, distance}, r{nullptr, distance};
    for (uint32_t i = 0; i < TEAMAI_count(o); i++) {
        MatchPlayer *q = o->players[i];
        if (q->id == TEAM_NO_ID || !TEAMAI_available(q))
            continue;
        const GamePoint *at = MATCH_getPlayerIntPosition(q);
        if (at->z < box[2] || at->z > box[3])
            continue;
        bool inLeft = at->x >= box[0] && at->x <= split, inRight = at->x >= split && at->x <= box[1];
        if (!inLeft && !inRight)
            continue;
        int32_t d = PLAYER_distanceTo(player, q);
        if (inLeft)
            l.offer(q, d);
        if (inRight)
            r.offer(q, d);
    }
    *left = l.player;
    *right = r.player;
}

MatchPlayer *TEAMAI_nextOutfield(MatchPlayer *player)
{
    MatchTeam *team = player->team;
    uint32_t n = TEAMAI_count(team);
    for (uint32_t k = 1; k <= n; k++) {
        MatchPlayer *p = team->players[(player->slot + k) % n];
        if (p->position != 0)
            return p;
    }
    return nullptr;
}

void TEAMAI_clearStateFlags(MatchTeam *team)
{
    if (!(team->flags & TEAMFLAG_OFFSIDE_MARK))
        return;
    team->flags &= ~(TEAMFLAG_OFFSIDE_MARK | TEAMFLAG_REQUEST);
    for (uint32_t i = 0; i < (uint32_t)MATCH_TEAM_PLAYERS; i++)
        team->players[i]->offsideAmount = 0;
}

void TEAMAI_substituteInjured()
{
    uint32_t now = AI_getTickCount();
    for (uint32_t t = 0; t < 2; t++) {
        MatchTeam *team = MATCH_getTeam(t);
        if (team->userControllers)
            continue;
        for (uint32_t i = 0; i < TEAMAI_count(team); i++) {
            MatchPlayer *p = team->players[i];
            if (p->injuryHandled || !PLAYER_isInjured(p) || p->injuryTick >= now)
                continue;
            uint32_t substitute = LINEUP_findSubstitute(team, i);
            if (substitute == LINEUP_NONE)
                continue;
            LINEUP_requestChange(team, LINEUP_getCurrent(team, i), substitute);
            LINEUP_commitRequests(team);
            p->injuryHandled = 1;
        }
    }
}

// The player sent to close the carrier down is the team's challenger; the
// one before him is remembered.
void TEAMAI_presserStep(MatchPlayer *player)
{
    MatchTeam *team = player->team;
    if (team->challenger == player)
        return;
    team->previousPresser = team->challenger;
    team->challenger = player;
}

MatchPlayer *TEAMAI_previousPresser(const MatchTeam *team)
{
    return team->previousPresser != team->challenger ? team->previousPresser : nullptr;
}

uint32_t TEAMAI_trapState(const MatchTeam *team)
{
    return team->trapState;
}
