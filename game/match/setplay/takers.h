// The set-piece states of the restarts taken from the ground and the ones
// around them: the corner and free-kick taker (387, 388, 393), the penalty
// taker (389, 391), the goal-kick taker (390), the wall member (394), the
// players after play stops (392, 396, 397) and around a stoppage (395).
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct MatchPlayer;
struct MatchTeam;

enum : uint32_t {
    PS_CORNER = 387,
    PS_FREE_KICK = 388,
    PS_PENALTY = 389,
    PS_GOAL_KICK = 390,
    PS_SHOOTOUT_PENALTY = 391,
    PS_WALK_OFF = 392,
    PS_FREE_KICK_ALT = 393,
    PS_WALL = 394,
    PS_STOPPAGE = 395,
    PS_WALK_OFF_B = 396,
    PS_WALK_OFF_C = 397,
};

// The restart kick codes a computer taker chooses.
enum : uint32_t {
    KICKCODE_PASS = 8,
    KICKCODE_METER = 9,
    KICKCODE_SHOT = 10,
    KICKCODE_CROSS = 17,
};

// The shared record of the corner and free-kick takers: corner index, stand
// point, aiming deadline; the delays of a set play and the penalty notes.
struct TakerRecord {
    int32_t corner;
    int32_t standX, standY, standZ;
    uint32_t deadline;
    uint32_t firstDelay, secondDelay;
    uint32_t penaltyReady;
    uint32_t autoKick;
    MatchPlayer *kicker;   // who took the last penalty or threw the last throw-in
    uint32_t runUpRequest; // a user's run-up command, not yet taken
    GamePoint holderPosition; // where the taker stood as he took the ball
};
TakerRecord *SETPIECE_getTaker();
// At AI start-up: the takers' record and the wall members' idles cleared.
void SETPIECE_reset();
void SETPIECE_resetWalls();

void PLAYER_handleTaker(MatchPlayer *player);    // 387, 388, 393
void PLAYER_handleGoalKick(MatchPlayer *player); // 390
void PLAYER_handlePenalty(MatchPlayer *player);  // 389, 391
void PLAYER_handleWall(MatchPlayer *player);     // 394
void PLAYER_handleWalkOff(MatchPlayer *player);  // 392, 396, 397
void PLAYER_handleStoppage(MatchPlayer *player); // 395

// A player's restart reservation off: no longer held, so the restart no
// longer waits for him.
void SETPIECE_release(MatchPlayer *player);
// The taker's place as he takes the ball to the restart: the ball holder
// position of the taker record.
void SETPIECE_noteHolderPosition(const MatchPlayer *player);
// A user's team binds its restart taker: in the state of a restart given
// for a foul (outside practice) the fouled user's controller, else the
// team's next controller in turn (none when keepOwn and he has one).
void SETPIECE_bindTaker(MatchPlayer *taker, uint32_t fouledState, bool keepOwn);
// A user's team binds a penalty's taker or goalkeeper: in a shoot-out kick
// the controller the state block names for the shoot-out, in a practice
// match the one it names for practice. False in a match's own penalty,
// which binds by the foul and the turn (the caller's rules).
bool SETPIECE_bindPenaltyController(MatchPlayer *player);
// The team-mate nearest the target within 384 becomes the pass receiver.
void SETPIECE_receiverNear(MatchPlayer *taker, const GamePoint &target);

// The team's available player beyond z toward the attacked goal nearest to
// it by |x| + |goal line z - z|, skipping the lane; none when there is none.
MatchPlayer *SETPIECE_nearestToGoal(MatchTeam *team, int32_t z, uint32_t excludedLane);
// The computer taker's code for a corner (387) or free kick.
uint32_t SETPIECE_chooseKickCode(MatchPlayer *taker);
// A wall member's idle words (counter, threshold, choice) by player number.
void SETPIECE_wallIdle(uint32_t number, int32_t out[3]);
// The walk-off point of the team's side.
void SETPIECE_walkOffPoint(const MatchTeam *team, int32_t out[3]);
