// The ball's flight: a launch predicts the ball's future into its path (drag,
// spin, gravity, bounces, rolling, the goal frame and the boards), each step
// plays the frame's ticks from it and raises the flight's events, and the
// queries read the path so that everyone who anticipates the ball sees the
// flight that will be played.
//
// The queries that may extend the prediction (BALL_timeToEvent,
// BALL_pointOfEvent and the ...In / ...Ahead queries with mayExtend) belong
// to the simulation tick alone: with wild spin on, predicting draws from the
// gameplay generator, so a call from outside the tick would change the match.
#pragma once

#include "game/match/ball/ball.h"

#include <cstdint>

// Starts a flight from the present position: ticks -1 predicts 180, more
// than 300 predicts 300. A zero velocity marks the path at rest.
void BALL_launch(BallPath *path, int32_t vx, int32_t vy, int32_t vz, int32_t spin, int32_t ticks);
// Predicts up to n more ticks (as far as the ring has room).
void BALL_predict(MatchBall *ball, BallPath *path, int32_t n);
// Rolling and resting ticks in open play are predicted by short paths of their own;
// off, every tick takes the full step (the same bits: for tests and labs
// that compare the two).
void BALL_setRollShortcut(int32_t on);
// The frame's ticks of a ball carried in the hands: straight toward the hand
// point.
void BALL_predictCarried(MatchBall *ball, BallPath *path, int32_t n);
// Once per AI update: predicts ahead and plays this frame's ticks.
void BALL_step();
// Plays n ticks from the path with their events.
void BALL_playTicks(MatchBall *ball, int32_t n);
// The ground, height and zone tests of one predicted tick, with the goal
// frame, nets, walls and boards.
void BALL_collideStep(MatchBall *ball, BallPath *path, PathSlot *slot);

// Ticks from now of a slot (1 = the next tick), -1 beyond the predicted ones.
int32_t BALL_slotTicksAhead(const BallPath *path, int32_t slot);
// The slot t ticks from now (0 = the next to play), -1 when t < 0 or t > tickCount.
int32_t BALL_predictIndex(const BallPath *path, int32_t t);
// The slot of a tick counted from the launch: 0 when the tick is -1, played
// or not predicted; else 1 with its point, its ticks from now and its flags.
int32_t BALL_pathPointAt(int32_t tick, GamePoint *point, int32_t *ticksFromNow, uint32_t *flags);
int32_t BALL_pathPoint16At(int32_t tick, GamePoint *point, int32_t *ticksFromNow, uint32_t *flags);

// Event kinds of BALL_timeToEvent and BALL_pointOfEvent.
enum : int32_t { BALL_EVENT_DOWN_120 = 0, BALL_EVENT_DOWN_76 = 1, BALL_EVENT_BOUNCE = 2 };
// The tick (from the launch) of the event, extending the path 15 ticks at a
// time while it is unknown; -1 when it stays unknown or for another kind.
int32_t BALL_timeToEvent(int32_t kind);
const GamePoint *BALL_pointOfEvent(int32_t kind);

// t ticks from now. t = 0 answers for the present; the slot queries return 2,
// or 0 when t is negative or beyond the prediction (which mayExtend may
// extend up to 300 ticks).
int32_t BALL_velocityIn(int32_t t, int32_t mayExtend, GamePoint *out);
int32_t BALL_positionIn(int32_t t, int32_t mayExtend, GamePoint *out, uint32_t *flags);
int32_t BALL_apexHeightIn(int32_t t, int32_t mayExtend, int32_t *height);
// The same with t capped at the last predicted tick when the ball comes to
// rest inside the prediction or is still.
int32_t BALL_positionAhead(int32_t t, int32_t mayExtend, GamePoint *out, uint32_t *flags);
int32_t BALL_velocityAhead(int32_t t, int32_t mayExtend, GamePoint *out);
int32_t BALL_apexHeightAhead(int32_t t, int32_t mayExtend, int32_t *height);
// What those three read of one tick ahead, without extending the prediction:
// the point (whole units) and flags, the step into it and its height (16.16),
// from which BALL_apexOfStep gives the apex. 0 where they answer 0.
struct BallAhead {
    GamePoint point;
    uint32_t flags;
    GamePoint step;
    int32_t height;
};
int32_t BALL_stateAhead(int32_t t, BallAhead *out);
int32_t BALL_apexOfStep(int32_t height, int32_t rise);

// Lists of BALL_nextEventTick.
enum : int32_t { BALL_LIST_120 = 0, BALL_LIST_76 = 1, BALL_LIST_BOUNCE = 2, BALL_LIST_APEX = 3 };
// The first entry of the list after the tick, or -1.
int32_t BALL_nextEventTick(int32_t list, int32_t tick);

// Walks of the predicted path against a plane (point and normal, 16.16) and
// against a height. Begin returns 0 when nothing is predicted; each Next
// returns the next crossing: the point before it (16.16), its ticks ahead and
// flags, and for the plane whether that point lay on the normal's side.
int32_t BALL_planeCrossBegin(const GamePoint *point, const GamePoint *normal);
int32_t BALL_planeCrossNext(GamePoint *point, int32_t *ticksAhead, uint32_t *flags, int32_t *positiveSide);
int32_t BALL_heightCrossBegin(int32_t height);
int32_t BALL_heightCrossNext(GamePoint *point, int32_t *ticksAhead, uint32_t *flags);
