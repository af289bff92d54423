// The small questions the player states ask: the team-mate lying in a
// direction, where a user's control goes on a switch, where a ball carrier
// looks, geometric tests between a player, a point and the ball, and the
// speeds of off-ball, support and chasing runs. Positions are the rounded
// ones; distances octagonal unless said; headings 10-bit.
#pragma once

#include "game/match/team.h"
#include "game/sim/geometry.h"

#include <cstdint>

// Kinds of the direction search; kind 7 is kind 1 with ideal distance
// value x 4.
enum : uint32_t {
    MATESEARCH_NEAR = 0,
    MATESEARCH_FORWARD = 1,
    MATESEARCH_LONG = 2,
    MATESEARCH_SHORT = 3,
    MATESEARCH_ATTACK = 4,
    MATESEARCH_SETPIECE = 5,
    MATESEARCH_SCALED = 7,
};

MatchPlayer *PLAYER_findMateInDirection(const GamePoint *origin, MatchPlayer *player, int32_t heading,
                                        MatchTeam *team, uint32_t kind, int32_t value);
// 0 when he owns the ball, 2 when the choice is himself, else 1.
int32_t PLAYER_switchControl(MatchPlayer *player, uint32_t swap);
MatchPlayer *PLAYER_lookTarget(MatchPlayer *owner);
int32_t PLAYER_isScreenedBy(MatchPlayer *a, MatchPlayer *b);
void PLAYER_attackPoint(MatchPlayer *player, GamePoint *out);
// out = {length, x, z}.
void PLAYER_randomAttackOffset(MatchPlayer *player, int32_t out[3]);
int32_t PLAYER_isKeeperBarredInArea(MatchPlayer *player);
int32_t PLAYER_isPointAhead(MatchPlayer *player, const GamePoint *point);
int32_t PLAYER_isPointNegativeTurn(MatchPlayer *player, const GamePoint *point);
// 0 ahead, 1 behind, 2 or 3 to the sides; heading null: toward the other.
int32_t PLAYER_relativeQuadrant(MatchPlayer *player, MatchPlayer *other, const int32_t *heading);
int32_t PLAYER_stepToward(MatchPlayer *player, const GamePoint *point, const GamePoint *target, int32_t ticks,
                          GamePoint *out, int32_t *outHeading);
int32_t PLAYER_isRootNear(MatchPlayer *player, const GamePoint *point, int32_t distance, int32_t height);
void PLAYER_aimController(MatchPlayer *player, int32_t a, int32_t heading, int32_t c);
void PLAYER_positionAhead(MatchPlayer *player, int32_t ticks, GamePoint *out);
int32_t PLAYER_checkBodyContacts(MatchPlayer *player, uint32_t gentle);
int32_t PLAYER_distanceToBall(MatchPlayer *player);
int32_t PLAYER_headingToBall(MatchPlayer *player);
// 2 when the lane from passer to receiver is free, 1 or 0 as opponents
// press either end (2 against a side without players); distance null or 0
// measures it.
int32_t PLAYER_passLaneRating(MatchPlayer *passer, MatchPlayer *receiver, const int32_t *distance);
int32_t PLAYER_isBallMovingAway(MatchPlayer *player);
int32_t PLAYER_isFacingBall(MatchPlayer *player);
int32_t PLAYER_offBallSpeed(MatchPlayer *player, int32_t base);
int32_t PLAYER_supportSpeed(MatchPlayer *player, int32_t base);
void PLAYER_updateChaseSpeed(MatchPlayer *player);
