// Attribute curves: every playing quantity that depends on skill, as a
// straight line between two end values read at an attribute byte (0..6) of
// the player or at his team's assistance level (0..2). The whole game's
// balance is the table of end values in curves.cpp.
#pragma once

#include "game/match/stats.h"
#include "game/match/team.h"

#include <cstdint>

// Player curves. Speeds are 16.16 units per tick; the rest whole numbers
// unless said.
int32_t PLAYER_getStamina(const StatsPlayerRow *profile);
int32_t PLAYER_getRunSpeed(const MatchPlayer *player);
int32_t PLAYER_getSprintSpeed(const MatchPlayer *player);
int32_t PLAYER_getAcceleration(const MatchPlayer *player);
int32_t PLAYER_getSlowdown(const MatchPlayer *player); // 16.16 percent
int32_t PLAYER_getMass(const MatchPlayer *player);
int32_t PLAYER_getFallTime(const MatchPlayer *player);
void PLAYER_getShotSpread(const MatchPlayer *player, int32_t *low, int32_t *high);
int32_t PLAYER_getShotRange(const MatchPlayer *player);
void PLAYER_getLongShotRanges(const MatchPlayer *player, int32_t *nearRange, int32_t *farRange);
void PLAYER_getChallengeDistances(const MatchPlayer *player, int32_t *a, int32_t *b);
int32_t TACKLE_getBallChance(const MatchPlayer *tackler);       // percent
int32_t TACKLE_getShieldBallChance(const MatchPlayer *tackler); // percent
// a's chance (percent) in a first-time contest with b.
int32_t PLAYER_getContestChance(const MatchPlayer *a, const MatchPlayer *b);
int32_t PLAYER_getAimSkill(const MatchPlayer *player);
// The chance (percent) of another attempt after n repeats.
int32_t PLAYER_getRepeatChance(const MatchPlayer *player, int32_t n);

// Goalkeeper curves; ranges in whole ticks.
void KEEPER_getReactionRange(const MatchPlayer *keeper, int32_t *low, int32_t *high);
void KEEPER_getFreeKickReactionRange(const MatchPlayer *keeper, int32_t *low, int32_t *high);
int32_t KEEPER_getChallengeRange(const MatchPlayer *keeper);
int32_t KEEPER_getAdvance(const MatchPlayer *keeper, int32_t distance);
int32_t KEEPER_getWideDepth(const MatchPlayer *keeper);
int32_t KEEPER_getDeadBand(const MatchPlayer *keeper, const GamePoint *point);
int32_t KEEPER_getCatchSlack(MatchPlayer *keeper, const GamePoint *point);
int32_t KEEPER_getReachFactor(const MatchPlayer *keeper); // 16.16

// Distances and limits by the player's team's assistance level.
int32_t PLAYER_getLevelDistance1(const MatchPlayer *player);
int32_t PLAYER_getLevelDistance2(const MatchPlayer *player);
int32_t PLAYER_getLevelDistance3(const MatchPlayer *player);
int32_t PLAYER_getLevelLimit1(const MatchPlayer *player);
int32_t PLAYER_getLevelLimit2(const MatchPlayer *player);
