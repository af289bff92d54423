// Interim: what the ball asks of the match spine (the AI module's match
// state, the player numbering, the statistics) and of the Parts around it
// that are not built yet (body contact, interception race, offside call,
// goalkeeper release, team AI attacking side, kick request, power meter).
// The spine's own modules replace the first group when they land.
#pragma once

#include <cstdint>

struct MatchPlayer;
struct MatchTeam;

struct MatchStateBlock {
    uint32_t phase;
    uint32_t periodKind;
    MatchPlayer *currentPlayer; // whose animation callbacks run
};
MatchStateBlock *AI_getState();
uint32_t AI_getFrameTicks();
void AI_setFrameTicks(uint32_t ticks);
// 0..21, -1 for none.
int32_t MATCH_playerIndex(const MatchPlayer *player);

// Possession and pass words of the match state the ball clears.
void AI_clearPassTargets();
void AI_onBallTaken(MatchPlayer *player, MatchPlayer *prevOwner);
void AI_onBallReleased();
void AI_onKick(MatchPlayer *player);
void AI_setRestartPoint(const void *point);
void REF_setRestartKind(uint32_t kind);

// Shots hitting the goal frame, by team.
void STATS_countFrameHit(uint32_t team);

int32_t BALL_contactTest();
void RACE_analyse();
void PLAYER_checkOffside(MatchPlayer *player);
void KEEPER_onRelease(MatchPlayer *keeper);
void TEAMAI_setAttackingSide(MatchPlayer *player, int32_t gained);
// The kind of the player's pending kick request and its receiver; -1 none.
int32_t PLAYER_pendingKickKind(const MatchPlayer *player, MatchPlayer **receiver);
// The power meter's charge (16.16) fired for this player in the last 120
// ticks: 1 with the charge, else 0.
int32_t CTRL_recentPower(const MatchPlayer *player, int32_t *charge);
void CTRL_clearPowerPlayer(uint32_t team);
// A fired charge, latched for the player's kick.
void CTRL_latchPower(MatchPlayer *player, int32_t charge);
uint32_t STATS_frameHits(uint32_t team);
