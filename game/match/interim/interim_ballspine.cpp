// Interim: the match state words the ball reads, and the Parts around the
// ball that are not built yet, as the least that lets the ball run: nobody's
// body meets the ball, nobody races for it, nothing is called offside, and
// no kick request is pending; a power charge is only latched.
#include "game/match/interim/interim_ballspine.h"

#include "game/match/records.h"

namespace {

struct PowerLatch {
    MatchPlayer *player;
    uint32_t tick;
    int32_t charge;
};

struct Spine {
    MatchStateBlock state;
    uint32_t frameTicks = 1;
    uint32_t frameHits[2];
    PowerLatch power[2];
};
Spine g_spine;

} // namespace

MatchStateBlock *AI_getState()
{
    return &g_spine.state;
}

uint32_t AI_getFrameTicks()
{
    return g_spine.frameTicks;
}

void AI_setFrameTicks(uint32_t ticks)
{
    g_spine.frameTicks = ticks;
}

int32_t MATCH_playerIndex(const MatchPlayer *player)
{
    for (int32_t i = 0; player && i < MATCH_PLAYERS; i++) {
        if (MATCH_getPlayer((uint32_t)i) == player)
            return i;
    }
    return -1;
}

void AI_clearPassTargets() {}
void AI_onBallTaken(MatchPlayer *, MatchPlayer *) {}
void AI_onBallReleased() {}
void AI_onKick(MatchPlayer *) {}
void AI_setRestartPoint(const void *) {}
void REF_setRestartKind(uint32_t) {}

void STATS_countFrameHit(uint32_t team)
{
    g_spine.frameHits[team & 1]++;
}

int32_t BALL_contactTest()
{
    return 0;
}

void RACE_analyse() {}
void PLAYER_checkOffside(MatchPlayer *) {}
void KEEPER_onRelease(MatchPlayer *) {}
void TEAMAI_setAttackingSide(MatchPlayer *, int32_t) {}

int32_t PLAYER_pendingKickKind(const MatchPlayer *, MatchPlayer **receiver)
{
    *receiver = nullptr;
    return -1;
}

int32_t CTRL_recentPower(const MatchPlayer *player, int32_t *charge)
{
    const PowerLatch &latch = g_spine.power[player->team->index & 1];
    if (latch.player != player || latch.tick + 120 < AI_getTickCount())
        return 0;
    *charge = latch.charge;
    return 1;
}

void CTRL_clearPowerPlayer(uint32_t team)
{
    g_spine.power[team & 1].player = nullptr;
}

void CTRL_latchPower(MatchPlayer *player, int32_t charge)
{
    g_spine.power[player->team->index & 1] = {player, AI_getTickCount(), charge};
}

uint32_t STATS_frameHits(uint32_t team)
{
    return g_spine.frameHits[team & 1];
}
