// The geometric questions of the player states: ticks to meet a moving
// object, stand points from which an animation's contact frame (or its
// event A) puts the body on the ball, where an animation leaves the body,
// the goalkeeper's save search and the shielding turn.
#pragma once

#include "game/match/team.h"
#include "game/sim/geometry.h"

#include <cstdint>

constexpr int32_t PLAYER_RECIPROCALS = 180;

// One row of the save search: words 0..8 the caller's, 9..18 the search's.
struct SaveCandidate {
    int32_t animation;
    int32_t innerMargin; // the rival inside reach + this drops the row for good
    int32_t outerMargin; // usable only while the rival is within reach + this
    int32_t apexLimit;
    uint32_t apexTest;
    uint32_t alongTravel; // 1: faces against the ball's travel; 0: stands on the line to the ball
    uint32_t onPitch;
    uint32_t hands; // only for a goalkeeper allowed to handle there
    uint32_t feet;  // not for a goalkeeper allowed to handle there
    int32_t contactFrames;
    int32_t contactDistance;
    int32_t contactHeading;
    int32_t startHeading;
    int32_t contactHeight;
    uint32_t usable;
    uint32_t dropped;
    GamePoint stand;
};

// A row with the caller's words set and the search's words cleared.
constexpr SaveCandidate PLAYER_saveRow(int32_t animation, int32_t inner, int32_t outer, int32_t apexLimit,
                                       uint32_t apexTest, uint32_t alongTravel, uint32_t onPitch, uint32_t hands,
                                       uint32_t feet)
{
    return {animation, inner, outer, apexLimit, apexTest, alongTravel, onPitch, hands, feet, 0, 0, 0, 0, 0, 0, 0, {}};
}

// The goalkeeper's gather plan: catch, smother, two blocks and a turn.
constexpr int32_t PLAYER_GATHER_ROWS = 5;
constexpr SaveCandidate PLAYER_GATHER_PLAN[PLAYER_GATHER_ROWS] = {
    PLAYER_saveRow(105, 160, 16000, 16, 1, 1, 1, 1, 0), PLAYER_saveRow(471, 32, 480, 32, 1, 0, 1, 1, 0),
    PLAYER_saveRow(226, 160, 16000, 1600, 0, 1, 0, 0, 1), PLAYER_saveRow(236, 160, 16000, 1600, 0, 1, 0, 0, 1),
    PLAYER_saveRow(231, 160, 16000, 32, 1, 1, 0, 0, 1),
};

// Entry k is 65536 / k (entry 0 is 0).
void PLAYER_initReciprocals();
const int32_t *PLAYER_getReciprocals();

// Ticks until a player at P running at speed S (16.16) meets the object at O
// moving by (vx, vz) (16.16 per tick), and the meeting point; -1 for none.
int32_t PLAYER_interceptTicks(const GamePoint *P, int32_t speed, const GamePoint *O, int32_t vx, int32_t vz,
                              int32_t xLimit, int32_t zLimit, GamePoint *out);
void PLAYER_contactStand(MatchPlayer *player, int32_t animation, const GamePoint *target, int32_t dx, int32_t dz,
                         const GamePoint *facePoint, GamePoint *out);
void PLAYER_contactStandAt(MatchPlayer *player, int32_t distance, int32_t displacementHeading, int32_t startHeading,
                           const GamePoint *target, int32_t dx, int32_t dz, const GamePoint *facePoint,
                           GamePoint *out);
// The two halves of PLAYER_contactStandAt: the face heading F (from the
// target to the face point, the direction, or the target to the player's own
// goal), and the stand point for it.
int32_t PLAYER_contactFaceHeading(MatchPlayer *player, const GamePoint *target, int32_t dx, int32_t dz,
                                  const GamePoint *facePoint);
void PLAYER_contactStandFrom(int32_t faceHeading, uint32_t hasFacePoint, int32_t distance,
                             int32_t displacementHeading, int32_t startHeading, const GamePoint *target,
                             GamePoint *out);
int32_t PLAYER_animEndPoint(int32_t animation, const GamePoint *start, const GamePoint *aim, int32_t offsetX,
                            int32_t offsetZ, GamePoint *out);
// The index of the first usable row at the earliest time, -1 for none; the
// time goes in and out through *time.
int32_t PLAYER_findSaveAnimation(MatchPlayer *player, MatchPlayer *rival, SaveCandidate *rows, int32_t count,
                                 int32_t *time, GamePoint *ballPoint, int32_t *startDelay, GamePoint *stand,
                                 int32_t *animation);
// Off (0) for the tests: every row is asked every test at every time, even
// where the ball lies beyond the reach of them all.
void PLAYER_setSaveSearchShortcut(int32_t on);
// The speed that bounds an actor's sprint reach from any heading (-1 when
// his state gives no bound), and the most that reach can be in ticks at it:
// ANIM_reachAtSprint(a, heading, ticks, 1, 1) is never more.
int32_t PLAYER_sprintReachSpeed(const AnimActor *actor);
int32_t PLAYER_sprintReachBound(int32_t speed, int32_t ticks);
// out: {request heading, drift x, drift z, frames, spare}.
void PLAYER_animContactPlacement(MatchPlayer *player, int32_t animation, uint32_t presentBall, GamePoint *stand,
                                 int32_t out[5]);
int32_t PLAYER_shieldTurn(MatchPlayer *player);
int32_t PLAYER_ballPathAngle(MatchPlayer *player);
