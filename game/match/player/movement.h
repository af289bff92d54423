// Movement and steering of the players: the per-step player tick (actor,
// sprint and tiredness, head, state handler, stoppage clearance, gait and
// indicators), the movement requests the states use, the speeds from the
// attributes, the movement hook of scripted runs and the player module's
// three animation callbacks.
#pragma once

#include "game/match/team.h"
#include "game/sim/geometry.h"

#include <cstdint>

struct AnimActor;

// Placing modes of PLAYER_place: the formation spot kind looked up when no
// point is given.
enum : int32_t {
    PLACE_HOLD = 0,
    PLACE_SCENE = 6,
    PLACE_ENTRY = 8,
};

// Indicator slots and the word's parts: bit 0 shown, bits 1-15 value, bits
// 16-31 icon.
enum : int32_t {
    INDICATOR_OWNER = 0,
    INDICATOR_CONTROLLED = 1,
    INDICATOR_RESTART_LINK = 2,
    INDICATOR_TRAP = 3,
    INDICATOR_RESTART_DIRECTION = 4,
    INDICATOR_MARK = 5,
    INDICATOR_CONTROLLER = 6,
    INDICATOR_STAMINA = 7,
    INDICATOR_INJURED = 8,
    INDICATOR_SPRINT = 9,
};

constexpr int32_t PLAYER_SPRINT_BOOST = 25;

// The tick and its steps (the tackle code runs the steps apart).
void PLAYER_tick(MatchPlayer *player);
void PLAYER_tickBegin(MatchPlayer *player);   // current player, far from play, movement, flags
void PLAYER_tickFace(MatchPlayer *player);    // heading, handler, stoppage clearance
void PLAYER_tickHandler(MatchPlayer *player); // the handler alone
void PLAYER_setGait(MatchPlayer *player);
// One movement update; with no player the referee's actor (if any) moves.
void PLAYER_updateMovement(MatchPlayer *player, AnimActor *actor, uint32_t changed, uint32_t avoid);
// 1 while sprinting, for one step of the frame ticks.
int32_t PLAYER_updateSprint(MatchPlayer *player);
void PLAYER_markFarFromPlay(MatchPlayer *player);
void PLAYER_positionForStoppage(MatchPlayer *player);
int32_t PLAYER_outsideRestartCircle(const GamePoint *point);

// Movement requests.
void PLAYER_moveTo(MatchPlayer *player, const GamePoint *point);
int32_t PLAYER_goTo(MatchPlayer *player, const GamePoint *point);
// At point (whole units) facing the ball, or without one at the formation
// spot of the mode; the player's words are reset and he enters state 0.
void PLAYER_place(MatchPlayer *player, const GamePoint *point, int32_t mode);
// The rounded position, or the target (y 0) the user's stick steers to.
void PLAYER_getSteerPoint(MatchPlayer *player, GamePoint *out);
void PLAYER_faceBall(MatchPlayer *player);
// {speed, vx, vz, heading} of min(speed, 32), doubled while a sprint boost
// runs and the player is not exhausted.
void PLAYER_scaledVelocity(MatchPlayer *player, int32_t speed, int32_t heading, int32_t out[4]);

// Speeds.
void PLAYER_initAnimSpeeds(MatchPlayer *player);
void PLAYER_refreshAnimSpeeds(MatchPlayer *player);
void PLAYER_setRunSpeed(MatchPlayer *player, int32_t speed);
void PLAYER_setStickSpeed(MatchPlayer *player);
// The speed (16.16) the player's actor wants.
int32_t PLAYER_getSpeed(MatchPlayer *player);

// The movement hook.
int32_t PLAYER_setHook(MatchPlayer *player, PlayerMoveHook hookB, PlayerMoveHook hookA, uint32_t argument,
                       uint32_t forceA);
int32_t PLAYER_setHookA(MatchPlayer *player, PlayerMoveHook hook, uint32_t argument);
int32_t PLAYER_setHookB(MatchPlayer *player, PlayerMoveHook hook, uint32_t argument);
int32_t PLAYER_clearHook(MatchPlayer *player);
// Runs the hook; 1 when the player may act this step.
int32_t PLAYER_runHook(MatchPlayer *player);

// The animation callbacks (slots 0, 4 and 6).
uint32_t PLAYER_getActionFlags();
int32_t PLAYER_isHolderActor(const AnimActor *actor);
void PLAYER_onContactFrame(AnimActor *actor);

const uint32_t *PLAYER_getIndicators(MatchPlayer *player);
void PLAYER_buildIndicators(MatchPlayer *player);

// The on-ball decision's two counters, cleared whenever a player stops
// dribbling, and the wanted dribble vector.
struct DribbleState {
    int32_t length, dx, dz, heading;
    int32_t counters[2];
};
DribbleState *PLAYER_getDribbleState();
void PLAYER_clearDecisionCounters();
// Every pass link of his team and the match that names the player is cleared.
void PLAYER_dropPassLinks(MatchPlayer *player);

// The movement module's countdown, in ticks.
int32_t *MOVE_getCountdown();
