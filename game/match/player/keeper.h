// The goalkeeper: where he stands while play goes on, his stances at a free
// kick in his own third and at a penalty, his reading of the ball's flight,
// and the team's goalkeeper words.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct MatchPlayer;
struct MatchTeam;

// Per team: the flight read, keyed by the ball's launch count.
struct KeeperReadState {
    int32_t chosenZone; // 1..9 at a penalty, -1 none
    uint32_t reactionTick;
    uint32_t unused;
    uint32_t reactionLaunch;
    uint32_t sideKind;
    uint32_t diveAnim;
    uint32_t crossingDirty;
    uint32_t sideFlag;
    uint32_t diveRow;
    uint32_t crossLaunch;
    uint32_t crossTick;
    GamePoint crossPoint;
    uint32_t crossFound;
};

// Two words per team: 0 the user's rush request, 1 the handling bits.
struct KeeperWords {
    uint32_t words[2];
};

KeeperReadState *KEEPER_getReadState(uint32_t team);
KeeperWords *KEEPER_getWords(uint32_t team);
// Both teams' reading zeroed, no zone chosen, the crossing to be computed.
void KEEPER_initSaves();
void KEEPER_clearWords();

int32_t KEEPER_requestActive(const MatchPlayer *player);
int32_t KEEPER_isReleasedHandler(const MatchPlayer *player);
int32_t KEEPER_isHoldingInState(const MatchPlayer *player);
uint32_t KEEPER_getRequest(const MatchPlayer *player);
void KEEPER_setRequest(const MatchPlayer *player, uint32_t value);
uint32_t KEEPER_getFlag1(const MatchPlayer *player);
void KEEPER_setFlag1(const MatchPlayer *player, uint32_t value);
// The goalkeeper's per-step update: the player update, then the team's
// keeper-holds bit.
void KEEPER_tick(MatchPlayer *keeper);

// Reading the flight.
void KEEPER_positionTarget(MatchPlayer *keeper, GamePoint *out);
int32_t KEEPER_freeKickStance(MatchPlayer *keeper);
int32_t KEEPER_choosePenaltyZone(MatchPlayer *keeper);
int32_t KEEPER_findCrossing(MatchPlayer *keeper, GamePoint *out, int32_t *ticks);
int32_t KEEPER_isAtGoalMouth(uint32_t end, const GamePoint *point);
int32_t KEEPER_isBallComingAtGoal(MatchPlayer *keeper);
int32_t KEEPER_isShotMissing(MatchPlayer *keeper);
int32_t KEEPER_hasTime(int32_t margin);
int32_t KEEPER_noEventBefore(int32_t ticks);
int32_t KEEPER_inCatchArea(MatchPlayer *keeper, const GamePoint *point, int32_t toLine);
// Whether the ball's walk of its predicted path against a height or a plane
// (point and normal, all 16.16) may find a crossing: 0 only when the ball
// and every slot still to play lie strictly on one side. The box behind it
// is kept per flight and dropped with the reading at set-up.
int32_t KEEPER_pathMayCrossHeight(int32_t height);
int32_t KEEPER_pathMayCrossPlane(const GamePoint *point, const GamePoint *normal);
void KEEPER_dropPathBox();

// The save entries the standing keeper asks, in his order.
int32_t KEEPER_findHighBall(MatchPlayer *keeper, int32_t row, GamePoint *meeting);
int32_t KEEPER_chooseSave(MatchPlayer *keeper, int32_t *row);
int32_t KEEPER_shouldChallenge(MatchPlayer *keeper);
// A gather planned for the present flight: its row, ticks to contact, the
// ball point, ticks to the start of the clip, the stand point and the clip
// (any out may be null).
int32_t KEEPER_planGather(MatchPlayer *keeper, int32_t *row, int32_t *contactTicks, GamePoint *point,
                          int32_t *startTicks, GamePoint *stand, int32_t *anim);
// A low block of the present flight: the point and ticks to it.
int32_t KEEPER_findLowGather(MatchPlayer *keeper, GamePoint *point, int32_t *ticks);

// States 512, 514 and 515.
void PLAYER_handleKeeperPosition(MatchPlayer *player);
void PLAYER_handleKeeperFreeKick(MatchPlayer *player);
void PLAYER_handleKeeperPenalty(MatchPlayer *player);
