// A player's kick request: every kick is planned into it and carried out at
// the animation's contact frame; whether one is pending or executing,
// clearing it, carrying it out, its target and the kind and receiver of a
// pending one; the planning the reception states use and the kick target
// choice.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct MatchPlayer;

// Request flags.
enum : uint32_t {
    KICKFLAG_CONTACT_EARLY = 0x1, // contact frame before the animation's last frame
    KICKFLAG_SIDE = 0x2,
    KICKFLAG_EXECUTING = 0x4,
    KICKFLAG_FILLED = 0x8,
    KICKFLAG_PERFORMED = 0x10,
};

struct KickRequest {
    MatchPlayer *player;
    MatchPlayer *receiver;
    int32_t vector[4]; // length, dx, dz, heading
    uint32_t operation;
    uint32_t hasTarget;
    GamePoint target;
    int32_t power;
    int32_t early;
    int32_t spin;
    int32_t kickKind; // -1 none
    uint16_t animation;
    int32_t contactDistance;
    int32_t contactHeading;
    uint16_t kickHeading;
    uint16_t animHeading;
    int16_t contactFrame; // -1 none
    int32_t startTick;
    int32_t contactTick;
    int32_t flightSerial;
    uint8_t kickClass;
    uint8_t turn;
    uint32_t flags;
};

int32_t PLAYER_hasKickRequest(const MatchPlayer *player);
void PLAYER_clearKickRequest(MatchPlayer *player);
void PLAYER_initKickRequest(MatchPlayer *player);
// 1 while the kick animation has started, with the request's animation style.
int32_t PLAYER_kickExecuting(const MatchPlayer *player, uint32_t *style);
// 1 when the ball was kicked, 0 when the request was dropped.
int32_t PLAYER_performKick(MatchPlayer *player);
// Where the request aims (whole units).
void PLAYER_kickTarget(const MatchPlayer *player, GamePoint *out);
// The kind of the player's pending kick request and its receiver; -1 none.
int32_t PLAYER_pendingKickKind(const MatchPlayer *player, MatchPlayer **receiver);

// Planning with the general kick (vector from the ball, an absolute target
// or none, power, target height, spin, kick class, animation style).
void PLAYER_requestKick(MatchPlayer *player, const GameDelta *vector, const GamePoint *target, int32_t power,
                        int32_t height, int32_t spin, uint32_t kickClass, uint32_t style);
// 0 when the request is executing, else 1 with the animation's fields set.
int32_t PLAYER_setKickAnim(MatchPlayer *player, int32_t animation, int32_t contactFrame, int32_t contactDistance,
                           int32_t kickHeading, int32_t animHeading);
void PLAYER_startKickAnim(MatchPlayer *player);
// Run at the end of every step of the kick and first-time states.
void PLAYER_firstTimeContest(MatchPlayer *player);
// The kick target choice for a kind (1..26) at a ball height.
void KICK_prepare(MatchPlayer *player, int32_t kind, int32_t height);
