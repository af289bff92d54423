// The match's one ball: its record with the tuning values of its flight, the
// match set-up, placing it at rest, the kick-off placing and possession (owner
// history, at the feet, in the hands). The flight is ballflight.h, the goal
// frame goal.h, the kicks kick.h.
#pragma once

#include "game/match/ball/ballpath.h"
#include "game/sim/geometry.h"

#include <cstdint>

struct MatchPlayer;

// Ball flags.
enum : uint32_t {
    BALL_OUT = 0x01,        // a played slot lay outside the field or in the goal
    BALL_GOAL = 0x02,       // with BALL_OUT: the path's goal tick is known
    BALL_SCORED = 0x04,     // entered the goal the last kicker's team attacks
    BALL_WALL = 0x08,       // rebounded from a boundary wall
    BALL_PLACED = 0x10,
    BALL_AT_FEET = 0x20,
    BALL_IN_HANDS = 0x40,   // carried in the hands this tick
    BALL_KEEP_BOUNCE = 0x80, // the prediction records no bounce point
};

// frameContact
enum : int32_t { BALL_FRAME_NONE = 0, BALL_FRAME_TOUCHING = 1, BALL_FRAME_IN_NET = 2 };

constexpr int32_t BALL_RADIUS = 7;

// Fields in order. "xyz" fields are GamePoints; whole units are 16.16 values
// shifted right by 16.
struct MatchBall {
    int32_t spin;            // 16.16, of the current flight
    GameDelta bounceVector;  // octagonal distance, dx, dz to the first bounce, whole units
    GamePoint velocity;      // 16.16 displacement of the last played tick
    int32_t speed;           // 16.16 octagonal horizontal speed of velocity
    MatchPlayer *lastKicker; // null after placing
    int32_t apexHeight;      // whole units; -1 at a launch, 0 while rolling
    int32_t firstBounceTick; // or a ground pass's arrival tick; -1 unknown
    int32_t ticksPlayed;
    int32_t tick120Down, tick76Down;
    GamePoint frameStartPos; // 16.16
    uint32_t launchCount;    // one per flight: keys every per-flight cache
    BallPath path;
    int32_t trailCount;      // -1 after reset or placing
    GamePoint trail[6];      // whole units
    GamePoint pos, prevPos, placedPos, bouncePoint, outPoint, point120, point76; // whole units
    GamePoint restartSpot;   // written by the referee
    GamePoint posSnapshot;
    MatchPlayer *lastKickerBySide[2]; // by team index
    int32_t radius;
    int32_t rollAngle;       // 16.16 in [0, 4.0)
    int32_t rollTurns;
    int32_t travelHeading;   // 10-bit
    int32_t bounceCount;
    int32_t bounceY, bounceXZ, rolling;  // 16.16, the match's weather row
    int32_t maxSpeedXZ, maxSpeedY;       // 16.16 launch speed limits
    float airResistanceXZ, airResistanceY, gravityValue;
    int32_t airDragXZ, airDragY, gravity; // 16.16
    uint32_t slotFlags;      // of the slot played last
    uint32_t possessionTick;
    int32_t frameContact;
    int32_t framePart;       // 0..8
    GamePoint pos16, prevPos16; // the position every other one derives from
    GamePoint velocitySnapshot;
    MatchPlayer *handHolder;
    GamePoint handPoint;     // 16.16
    uint32_t kickMark, kickIntent;
    uint32_t flags;
    // The owner history follows the record and is cleared with it.
    MatchPlayer *owner, *prevOwner, *prevOwner2;
    uint32_t passInFlight; // the kick marked the flight as a pass
};

// The ball record, owned by the ball module; inline because nearly every
// decision of every player reads it.
extern MatchBall *const MATCH_ballRecord;
inline MatchBall *MATCH_getBall()
{
    return MATCH_ballRecord;
}
// Who touched the ball last: the owner, else the previous owner, else the
// last kicker; null when nobody has.
MatchPlayer *BALL_lastToucher();

// Match load: the record and its owner history zeroed.
void BALL_clear();
// Match set-up: the tuning values of "aimain.ini" and the weather row into
// the record, then the kick tables (which launch test flights).
void BALL_reset();
void BALL_placeForKickoff();
// Places the ball at rest at a point, in whole units or 16.16 (is16).
void BALL_setPosition(const GamePoint *point, int32_t keepHolder, int32_t is16);
void BALL_setAtFeet(int32_t on);
void BALL_take(MatchPlayer *player, int32_t atFeet);
// Nothing unless the player owns the ball.
void BALL_release(MatchPlayer *player);
// A player who knocks the loose ball on without owning it (a tackle that
// pokes it away) touched it last: he becomes the previous owner.
void BALL_noteTouch(MatchPlayer *player);
// The animation's hand point while a player carries the ball.
void BALL_followHand(const int32_t *point);

// Module values beside the record, for the flight code and the state hash.
struct BallModuleState {
    int32_t rollFactor;        // 16.16 display roll per unit of travel
    int32_t carriedFrames;     // frames the ball has been carried in the hands
    int32_t interceptionDone;  // the interception analysis ran for this flight
    int32_t (*boundsCallback)(const GamePoint *prev, const GamePoint *cur, GamePoint *normal);
};
BallModuleState *BALL_getModuleState();
void BALL_setBoundsCallback(int32_t (*callback)(const GamePoint *prev, const GamePoint *cur, GamePoint *normal));
