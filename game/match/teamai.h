// Team AI, the layer above the single player: on every change of phase each
// player's behaviour and the set-piece taker; every tick, for the team whose
// turn it is, the chaser, the deepest and most advanced players, attacking
// mode, the counts around the ball, the lane roles and support runs, the
// line depths; the free-kick wall, the restart receivers, the referee's
// advantage test, marking links and the substitution of injured players.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct MatchPlayer;
struct MatchTeam;

// The AI tick's steps: first, second and third per team, and the global one.
void TEAMAI_supportRuns(MatchTeam *team);
void TEAMAI_tick(MatchTeam *team);
void TEAMAI_tickPlayers(MatchTeam *team);
void TEAMAI_substituteInjured();

// Phase changes.
void TEAMAI_assignRoles(MatchTeam *team);
// Every player to his target for the phase's restart kind; put there at
// once with place set.
void TEAMAI_placeTeam(MatchTeam *team, uint32_t phase, int32_t place);
void TEAMAI_formWall(MatchTeam *team);
void TEAMAI_clearStateFlags(MatchTeam *team);
void TEAMAI_cancelOffsideTrap(MatchTeam *team);

// The per-tick steps of the team's turn.
void TEAMAI_setLaneRoles(MatchTeam *team);
void TEAMAI_setSupportCounts(MatchTeam *team);
void TEAMAI_countAroundBall(MatchTeam *team);
void TEAMAI_setLineDepths(MatchTeam *team);
int32_t TEAMAI_isAttacking(MatchTeam *team);
void TEAMAI_setDeepest();

// The referee's advantage test.
int32_t TEAMAI_hasAdvantage(MatchTeam *team);
// z of the opponents' deepest player: 1, or 0 when it lies in the team's own
// half (z then 0); without one the team's own goal line and 0.
int32_t TEAMAI_offsideDepth(MatchTeam *team, int32_t *z);
// The opponent nearest the player (pair distance) inside the box {x min,
// x max, z min, z max} and within the distance, skipping the id and reserved
// or unavailable players.
MatchPlayer *TEAMAI_nearestOpponentInBox(MatchPlayer *player, const int32_t box[4], int32_t distance,
                                         uint32_t excludedId);
// The nearest opponents as TEAMAI_nearestOpponentInBox finds them (no id
// skipped) in the box's part left of x = split and in its part right of it,
// both parts holding the split.
void TEAMAI_nearestOpponentsBeside(MatchPlayer *player, const int32_t box[4], int32_t split, int32_t distance,
                                   MatchPlayer **left, MatchPlayer **right);
MatchPlayer *TEAMAI_nextOutfield(MatchPlayer *player);
void TEAMAI_syncActors(MatchTeam *team);

// The teams' attacking flags when a player gains (1) or loses (0) the ball.
void TEAMAI_setAttackingSide(MatchPlayer *player, int32_t gained);

// Marking links, held 120 ticks.
void TEAMAI_linkMarker(MatchPlayer *defender, MatchPlayer *opponent);
void TEAMAI_unlinkMarker(MatchPlayer *player);
void TEAMAI_clearMarkers(MatchTeam *team);

// Receiver slots 0..2.
void TEAMAI_clearReceivers(MatchTeam *team);
void TEAMAI_setReceiver(MatchTeam *team, MatchPlayer *player, int32_t slot);
void TEAMAI_pickReceivers(MatchTeam *team);

// Every player plays the first animation (the goalkeeper the second).
void TEAMAI_playCheer(MatchTeam *team, int32_t animation, int32_t keeperAnimation);

// The player the team sent to close down the ball carrier before the one the
// marking chose (none while nobody presses), and the step team AI runs for
// a presser.
MatchPlayer *TEAMAI_previousPresser(const MatchTeam *team);
void TEAMAI_presserStep(MatchPlayer *player);
// The team's offside-trap state (0 off) and the icon its trap marks show.
uint32_t TEAMAI_trapState(const MatchTeam *team);
uint32_t TEAMAI_trapIcon(const MatchTeam *team);

const char *AI_getVersion();
