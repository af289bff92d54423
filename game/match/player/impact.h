// Players as bodies: an impact between two players as an elastic exchange of
// their velocities weighted by mass, graded into nothing, a stumble or a
// fall with a reaction animation; the same reactions for a player hit by
// the ball; and the avoidance that steers a moving player round others.
#pragma once

#include "game/match/team.h"
#include "game/sim/geometry.h"

#include <cstdint>

// React values: 0 not affected, 3 graded from the change of velocity,
// any other the severity (1 stumble, 2 fall).
enum : int32_t {
    IMPACT_NONE = 0,
    IMPACT_STUMBLE = 1,
    IMPACT_FALL = 2,
    IMPACT_GRADED = 3,
};

// Request bits beside the sector's.
enum : uint32_t {
    REACT_LEVEL_LOW = 0x1,
    REACT_LEVEL_HIGH = 0x2,
    REACT_FALL = 0x100000,
    REACT_STUMBLE = 0x200000,
};

int32_t PLAYER_resolveImpact(MatchPlayer *a, MatchPlayer *b, const GamePoint *posA, const GamePoint *posB,
                             int32_t reactA, int32_t reactB, int32_t *resultA, int32_t *resultB);
// The exchange alone: velocities (16.16 per tick, x and z) of two bodies of
// the masses, in place.
void PLAYER_exchangeVelocities(int32_t massA, int32_t massB, int32_t va[2], int32_t vb[2]);
int32_t PLAYER_ballHitReaction(MatchPlayer *player, int32_t severity, int32_t heading, int32_t height);
int32_t PLAYER_playReaction(MatchPlayer *player, uint32_t request, int32_t heading);
// The sector 0..7 of a reaction heading against the facing.
int32_t PLAYER_reactionSector(int32_t heading, int32_t facing);
uint32_t PLAYER_heightBandBits(MatchPlayer *player, int32_t sector, int32_t height);
int32_t PLAYER_kneeHeight(MatchPlayer *player);
void PLAYER_stumbleHeading(MatchPlayer *player, int32_t severity, int32_t *heading);

int32_t PLAYER_avoidPlayers(MatchPlayer *player, GamePoint *target);
int32_t PLAYER_detourAround(const GamePoint *position, int32_t vx, int32_t vz, int32_t facing,
                            const GamePoint *centre, int32_t radius, int32_t obstacleVx, int32_t obstacleVz,
                            const GamePoint *target, GamePoint *out);
// The first whole distance from radius up at which the point along heading
// from the centre lies outside the circle.
void PLAYER_pointOutsideCircle(const GamePoint *centre, int32_t radius, int32_t heading, GamePoint *out);
int32_t PLAYER_pathClear(const GamePoint *from, const GamePoint *to, const GamePoint *centre, int32_t radius);
