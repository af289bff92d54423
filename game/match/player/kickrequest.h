// A player's kick request: every kick is planned into it (the animation for
// the kick's style, turn and run, its contact frame and where the ball must
// lie then), carried out at the contact frame by one of the ball's kick
// operations, and walked through by the kick state.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct MatchPlayer;

// Request flags.
enum : uint32_t {
    KICKREQ_BEFORE_END = 0x01, // the contact frame comes before the animation's last frame
    KICKREQ_SIDE = 0x02,       // the kick turns to the negative side of the facing
    KICKREQ_EXECUTING = 0x04,  // the animation has started
    KICKREQ_FILLED = 0x08,
    KICKREQ_PERFORMED = 0x10,
};

// Operations carried out at contact.
enum : uint32_t {
    KICKOP_PASS_TO = 0,      // the vector
    KICKOP_VECTOR = 1,       // the target read as a velocity
    KICKOP_PASS_GROUND = 2,  // target, power ticks
    KICKOP_LAUNCH_TO = 3,    // target, power ticks, spin
    KICKOP_LOB_TO = 4,       // target, spin, early, power as apex height
    KICKOP_SHOOT_AT = 5,     // target, power as speed, spin
    KICKOP_TOWARD = 6,       // vector, power as apex height, target height, spin
};

// Animation styles of planning.
enum : uint32_t {
    KICKSTYLE_GROUND = 0,
    KICKSTYLE_LOFTED = 1,
    KICKSTYLE_SHOT = 2,
    KICKSTYLE_FIXED_147 = 3,
    KICKSTYLE_CROSS = 4,
    KICKSTYLE_FLICK = 5,
    KICKSTYLE_VOLLEY = 6,
    KICKSTYLE_VARIANTS = 7,
    KICKSTYLE_KEEPER_GESTURE = 8,
    KICKSTYLE_KEEPER_SHORT = 9,
    KICKSTYLE_KEEPER_103 = 10,
    KICKSTYLE_FIXED_161 = 11,
    KICKSTYLE_FLICK_OVER = 12,
    KICKSTYLE_KEEP = 13, // keep the present animation: no contact frame
};

// Kick classes (the intent handed to the kick operation).
enum : uint8_t {
    KICKCLASS_LOFTED = 1,
    KICKCLASS_PASS = 2,
    KICKCLASS_SHOT = 3,
    KICKCLASS_FIRST_TIME = 4,
    KICKCLASS_FLICK = 5,
    KICKCLASS_CROSS = 6,
    KICKCLASS_KICKOFF = 9,
    KICKCLASS_PASS_ALT = 14,
};

constexpr uint16_t KICK_NO_ANIMATION = 525;

struct KickRequest {
    MatchPlayer *player;
    MatchPlayer *receiver;      // his team's pass receiver when the request was filled
    GameDeltaHeading vector;    // {length, dx, dz, heading}: the kick's offset from the ball
    uint32_t operation;         // KICKOP_*
    uint32_t hasTarget;         // 1: target is a point; 0: (dx, 0, dz) from the ball
    GamePoint target;           // y is the wanted height of KICKOP_TOWARD
    int32_t power;              // ticks, apex height or speed by the operation
    int32_t early;              // KICKOP_LOB_TO: the early root of the lob
    int32_t spin;               // 0 lets the kick choose one
    int32_t kickKind;           // the kick target choice's kind at contact; -1 none
    uint16_t animation;
    int32_t contactDistance;    // actor to ball at the contact frame
    int32_t contactHeading;     // absolute heading of that offset
    uint16_t kickHeading;
    uint16_t animHeading;       // the heading the actor is turned to
    int16_t contactFrame;       // -1 none
    int32_t startTick;          // a first-time kick starts its animation then
    int32_t contactTick;        // AI tick of the contact
    int32_t flightSerial;       // the ball's launchCount a first-time kick was planned on
    uint8_t kickClass;
    uint8_t turn;               // bucket 0..3, 4 for the fixed animations
    uint8_t style;              // the animation style it was planned with
    uint32_t flags;             // KICKREQ_*
};

void PLAYER_initKickRequest(KickRequest *request, MatchPlayer *player);
void PLAYER_clearKickRequest(KickRequest *request);
// Fills and plans the player's request; 1.
int32_t PLAYER_planKick(MatchPlayer *player, const GameDeltaHeading *vector, uint32_t operation, uint32_t hasTarget,
                        const GamePoint *target, int32_t power, int32_t early, int32_t spin, uint32_t kickClass,
                        uint32_t style);
// PLAYER_planKick with KICKOP_TOWARD; target null aims along the vector.
void PLAYER_requestKick(KickRequest *request, const GameDeltaHeading *vector, const GamePoint *target, int32_t power,
                        int32_t targetHeight, int32_t spin, uint32_t kickClass, uint32_t style);
// Re-aims a stored kick without planning it again.
void PLAYER_setKickOperation(MatchPlayer *player, uint32_t operation, uint32_t hasTarget, const GamePoint *target,
                             int32_t power, int32_t early, int32_t spin);
// 0 while the request executes (nothing changes), else 1.
int32_t PLAYER_setKickAnim(KickRequest *request, int32_t animation, int32_t contactFrame, int32_t contactDistance,
                           int32_t kickHeading, int32_t animHeading);
void PLAYER_startKickAnim(KickRequest *request);
// 1 when the ball was kicked, 0 when the request was dropped.
int32_t PLAYER_performKick(KickRequest *request);
int32_t PLAYER_isWideTurn(int32_t a, int32_t b);
void PLAYER_crossSide(MatchPlayer *player, KickRequest *request, uint32_t style);
// Run at the end of every step of the kick and first-time states.
void PLAYER_firstTimeContest(MatchPlayer *player);
// The contest's draw: the winner of the two first-time kickers.
MatchPlayer *PLAYER_firstTimeWinner(MatchPlayer *player, MatchPlayer *chaser);

// The player core's questions.
int32_t PLAYER_hasKickRequest(const MatchPlayer *player);
// 1 while the request executes, with its animation style.
int32_t PLAYER_kickExecuting(const MatchPlayer *player, uint32_t *style);
// Where the request aims (whole units).
void PLAYER_kickTarget(const MatchPlayer *player, GamePoint *out);
// The kick target choice's kind of the pending request and its receiver; -1 none.
int32_t PLAYER_pendingKickKind(const MatchPlayer *player, MatchPlayer **receiver);
