// The ball's predicted flight: a ring of 300 ticks written at each launch and
// played one slot a tick, with every event of the flight marked on the slot
// where it happens. Positions are 16.16 in 1/16 foot, ticks counted from the
// launch: the slot of tick t is t modulo 300.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

constexpr int32_t BALL_PATH_SLOTS = 300;
constexpr int32_t BALL_PATH_LIST = 20; // entries kept by each event list

// Slot flags.
enum : uint32_t {
    BALL_SLOT_OUT = 0x10,            // outside the field of play
    BALL_SLOT_GOAL = 0x20,           // entered the goal on this tick
    BALL_SLOT_BOUNCE = 0x40,         // ground bounce
    BALL_SLOT_PENALTY_AREA = 0x80,
    BALL_SLOT_GOAL_AREA = 0x100,
    BALL_SLOT_NOT_RISING = 0x200,    // vertical velocity 0 or below after the tick
    BALL_SLOT_CROSS_120 = 0x400,
    BALL_SLOT_CROSS_76 = 0x800,
    BALL_SLOT_POST = 0x1000,
    BALL_SLOT_BAR = 0x2000,
    BALL_SLOT_WALL = 0x8000,         // rebound from a boundary wall
    BALL_SLOT_PARTS = 0xFF0000,      // goal frame or net part n is 0x8000 << n
    BALL_SLOT_IN_NET = 0x1000000,
    BALL_SLOT_APEX = 0x2000000,      // stopped rising on this tick
    BALL_SLOT_ROLLING = 0x4000000,
    BALL_SLOT_BEYOND_GOAL = 0x8000000, // beyond a goal line after the goal tick
};

constexpr uint32_t BALL_slotPart(int32_t part)
{
    return 0x8000u << part;
}

// pathFlags
constexpr uint32_t BALL_PATH_AT_REST = 0x1;

// The height lines whose crossings are listed.
constexpr int32_t BALL_HEIGHT_120 = 120 << 16;
constexpr int32_t BALL_HEIGHT_76 = 76 << 16;

struct PathSlot {
    int32_t x, y, z;
    uint32_t flags;
};

// Net modes: free flight, counting down after the ball left the net, inside.
enum : int32_t { BALL_NET_FREE = 0, BALL_NET_LEAVING = 1, BALL_NET_HELD = 2 };

struct BallPath {
    PathSlot slots[BALL_PATH_SLOTS];
    int32_t now;   // slot of the next tick to play
    int32_t last;  // last slot written, -1 after a launch
    int32_t free;  // slots still free for prediction
    int32_t ahead; // predicted slots not yet played
    uint32_t launchTick;
    int32_t tickCount; // ticks predicted since the launch: the tick of the next slot to write
    int32_t netCountdown;
    int32_t netMode;
    int32_t netPart; // 1..8
    GamePoint launchPos, launchVel;
    int32_t launchSpin;
    GamePoint netEntry, netPrev;
    GamePoint vel, cur, prev; // the integrator's velocity and positions
    int32_t absX, absZ, absPrevX, absPrevZ;
    int32_t spinNow;
    // Ticks from the launch, -1 while unknown.
    int16_t tickVxTurn, tickVzTurn;
    int16_t tickRest, tickFirstBounce, tickOut, tickGoal, tickBoards, tickFrame;
    int16_t tickPenaltyArea, tickGoalArea, tickRolling;
    int16_t count120, count76, countBounce, countApex;
    int16_t list120[BALL_PATH_LIST], list76[BALL_PATH_LIST], listBounce[BALL_PATH_LIST], listApex[BALL_PATH_LIST];
    uint32_t pathFlags;
};
