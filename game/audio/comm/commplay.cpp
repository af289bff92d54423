// What the open-play commentary's routines share: where a player stands,
// the distances and speeds they compare, the clock and the facts.
#include "game/audio/comm/commplay.h"

#include "game/audio/comm/commqueue.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/stats.h"
#include "game/match/team.h"

GamePoint COMM_at(const MatchPlayer *p)
{
    // The position getter takes a non-const player, hence the cast; the point is returned by
    // value.
    return *MATCH_getPlayerIntPosition(const_cast<MatchPlayer *>(p));
}

int32_t COMM_sameTeam(const MatchPlayer *a, const MatchPlayer *b)
{
    // A missing player is on no one's team, so two nulls give 0.
    return a && b && a->team == b->team;
}

int32_t COMM_ballSpeed()
{
    // Drops the low eight bits: a stored 409600 reads as 1600, the scale of the reception
    // thresholds.
    return MATCH_getBall()->speed >> 8;
}

int32_t COMM_playerDistance(const MatchPlayer *a, const MatchPlayer *b)
{
    GamePoint pa = COMM_at(a), pb = COMM_at(b);
    // Only x and z count.
    return a == b ? 0 : FX_octDistance(pb.x - pa.x, pb.z - pa.z);
}

uint32_t COMM_now()
{
    return AI_getTickCount();
}

uint32_t COMM_factsPhase()
{
    return STATS_getFacts()->phase;
}

CommFacts &COMM_facts()
{
    return COMM_state()->facts;
}

void COMM_queueOne(uint16_t id)
{
    COMM_queuePhrase(id, 1);
}

uint32_t COMM_countPlayers(const MatchTeam *t, int32_t (*test)(const MatchPlayer *))
{
    uint32_t n = 0;
    // The second bound keeps the index inside the player array whatever onPitch says.
    for (uint32_t i = 0; i < t->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++)
        n += test(t->players[i]) ? 1 : 0;
    return n;
}
