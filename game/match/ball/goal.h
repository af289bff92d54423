// The two goals (posts, crossbar and the box of nets behind each goal line),
// the optional walls along the lines and the advertising boards, as the ball's
// prediction meets them: each predicted step is tested, the earliest contact
// answered at its point, and a ball in the net is held until it comes free.
// The goal tick is marked here too: the tick the ball crosses the line in the
// mouth.
#pragma once

#include "game/match/ball/ball.h"

#include <cstdint>

// Contact kinds of one step.
enum : int32_t {
    GOAL_HIT_NONE = 0,
    GOAL_HIT_POST = 1,
    GOAL_HIT_BAR = 2,
    GOAL_HIT_TOUCH_WALL = 3,
    GOAL_HIT_GOAL_WALL = 4,
    GOAL_HIT_ROOF_INSIDE = 5,
    GOAL_HIT_SIDE_INSIDE = 6,
    GOAL_HIT_BACK_INSIDE = 7,
    GOAL_HIT_ROOF_ABOVE = 8,
    GOAL_HIT_SIDE_OUTSIDE = 9,
    GOAL_HIT_BACK_OUTSIDE = 10,
};

// Net parts (slot bit 0x8000 << part).
enum : int32_t {
    GOAL_PART_ROOF_INSIDE = 1,
    GOAL_PART_SIDE_INSIDE_CROSS = 2, // x and z of different signs
    GOAL_PART_SIDE_INSIDE_SAME = 3,
    GOAL_PART_BACK_INSIDE = 4,
    GOAL_PART_ROOF_ABOVE = 5,
    GOAL_PART_SIDE_OUTSIDE_CROSS = 6,
    GOAL_PART_SIDE_OUTSIDE_SAME = 7,
    GOAL_PART_BACK_OUTSIDE = 8,
};

// The frame's sizes in whole units (back faces in 16.16) for the present pitch.
struct GoalFrame {
    int32_t L, W;          // half length and half width
    int32_t g, p, b, H;    // half goal width, post and bar thickness, crossbar height
    int32_t postX, postZ;  // post axes at x = +-postX, z = +-postZ
    int32_t barY;          // crossbar axis for the ball's lowest point
    int32_t innerHalfWidth; // gi, for the ball's centre
    int32_t innerRoof;     // ri, for the ball's lowest point
    int32_t roofTop;       // rt
    int32_t outerHalfWidth; // p/2 + r + g
    int32_t backOuterGround, backInnerGround, backInnerTop, backOuterTop; // 16.16
};

// The back faces from the net's depths at the ground and at the top; run at
// the kick calibration, after the pitch is built.
void GOAL_initFrame();
const GoalFrame *GOAL_getFrame();

// The walls, goal frame and net tests of one predicted step (after the ground
// bounce): the earliest contact is answered at its point.
void GOAL_testStep(MatchBall *ball, BallPath *path, PathSlot *slot);
// The band of a step that GOAL_testStep leaves alone: with both ends' abs(z)
// below z and the end's abs(x) at most x (16.16), no wall, post, bar or net
// can be met. x is the largest value when the walls are off.
struct GoalClearance {
    int32_t z, x;
};
GoalClearance GOAL_clearance();
void GOAL_resolveHit(MatchBall *ball, BallPath *path, PathSlot *slot, int32_t kind, const GamePoint *contact);
// Each predicted tick while the ball is held in the net.
void GOAL_netMotion(BallPath *path);
// The speed toward the face just touched turned back where the ball presses
// on the net's other faces.
void GOAL_netRebound(BallPath *path);
// How far a point lies beyond a net part's face (16.16; negative on the side
// the ball came from), the faces on the sides sx, sz (1 or -1) of x and z.
int32_t GOAL_faceOffset(int32_t part, int32_t sx, int32_t sz, const GamePoint *p);

// The line segment from p (an axis point) against a circle: the step d from
// start, the vector p from the start to the axis, R2 the squared contact
// distance (whole units). 1 with t (16.16 share of the step) when the step
// meets the circle at 0 <= t < best.
int32_t GOAL_circleHit(int32_t px, int32_t pz, int32_t dx, int32_t dz, int32_t R2, int32_t best, int32_t *t);

// The boundary callback: the share of the step to keep (0.5) when the step
// crosses a board, with the board's normal; -1 otherwise.
int32_t BALL_hitBoards(const GamePoint *prev, const GamePoint *cur, GamePoint *normal);
// The path's velocity reflected about the unit normal n and scaled by k.
void BALL_reflectPath(BallPath *path, const GamePoint *n, int32_t k);
