// The kick target choice: given a kicker and a kick kind (1..26: shots,
// chips, pushes ahead, passes of several sorts, crosses, clearances, set-piece
// passes), the aim point in the goal, the receiver and his lead, or the point
// on the pitch; the length clamped to the kind's range, the flight's peak,
// the team's pass receiver; then the kick is planned, at once or deferred to
// the contact frame.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct MatchPlayer;

constexpr int32_t KICK_AIM_POINTS = 9;
constexpr int32_t KICK_NO_AIM = -99999;

// The shot-instead note.
enum : int32_t { KICK_SHOT_ALLOWED = 0, KICK_SHOT_BARRED = -1, KICK_SHOT_INSTEAD = 2 };

// What KICK_prepare builds.
struct KickResult {
    GameDelta vector;  // octagonal length, dx, dz from the ball
    GamePoint target;  // x, height, z
    int32_t peak;      // apex height, -1 none, or a 16.16 speed for kinds 9 and 14
    uint32_t type;     // the kick operation: 6, or 5 for kinds 9 and 14
    int32_t spin;
    uint32_t style, kickClass; // the launch pair
    int32_t firstTime;
    MatchPlayer *receiver;
};

// The nine points of a goal (row x 3 + column), z left 0 until used.
const GamePoint *KICK_getAimPoints();
void KICK_prepare(MatchPlayer *kicker, int32_t kind, int32_t height);
void KICK_prepareDeferred(MatchPlayer *kicker, int32_t kind, int32_t height);
// What the last KICK_prepare built.
const KickResult *KICK_lastResult();
void KICK_aimPenalty(MatchPlayer *kicker, GameDelta *vector, int32_t *peak, int32_t *height);
void KICK_aimShot(MatchPlayer *kicker, GameDelta *vector, int32_t *peak, int32_t *height, int32_t mode);
void KICK_clearance(MatchPlayer *kicker, GameDelta *vector, int32_t *peak, int32_t *height);
MatchPlayer *KICK_findReceiver(MatchPlayer *kicker, int32_t mode, int32_t *heading, int32_t targetLength);
int32_t KICK_passLength(MatchPlayer *kicker, int32_t heading, int32_t mode);
void KICK_leadReceiver(MatchPlayer *kicker, MatchPlayer *receiver, int32_t receiverClass, int32_t mode,
                       int32_t *lead, int32_t *leadHeading);
// The receiver (null for none) and the target vector from the ball.
MatchPlayer *KICK_chooseReceiver(MatchPlayer *kicker, GameDelta *vector, int32_t mode, int32_t receiverClass,
                                 int32_t crossFlag, MatchPlayer *forced);
// The notes kept between calls.
int32_t KICK_getShotNote();
// The set-piece receiver that set-piece aiming chose.
void KICK_setSetPieceReceiver(MatchPlayer *receiver);
MatchPlayer *KICK_getSetPieceReceiver();
