// The joypad commands: the 59-row command table of small rules that turn a
// user's button into a kick, a call for the ball, a run, a tackle, a change
// of the controlled player, a special move, a team order or a set-piece
// choice for the player his controller is bound to, and the binding table
// that names, per control context and button, the gesture and commands a
// press binds.
#pragma once

#include "game/match/control/context.h"
#include "game/match/control/gesture.h"
#include "game/sim/geometry.h"

#include <cstdint>

constexpr int32_t JOYPAD_COMMANDS = 59;

// Flags of a row: a caller that honours them skips a row with both bits set
// while the player's actor is starting an animation.
enum : uint8_t {
    JOYFLAG_WAIT = 0x3,
};

struct JoypadRow {
    JoypadCommand handler;
    uint8_t flags;
};

// Gestures of the binding table.
enum : uint8_t {
    BIND_NONE = 0,
    BIND_PRESS,       // command a at once
    BIND_TAP_HOLD,    // a on a tap, b on a hold
    BIND_SINGLE_DOUBLE, // a on one press, b on two
    BIND_HALF_CHARGE, // a pressed outside the forward half, charged inside it
    BIND_SET_PIECE,   // a on the set-piece charge
};

struct JoypadBinding {
    uint8_t gesture;
    int8_t a, b;
};

// The commands other code calls directly.
enum : int32_t {
    JOYCMD_TACTIC_CHANGE = 37,
    JOYCMD_SETPLAY_CHOICE = 52,
};

const JoypadRow *JOYPAD_row(int32_t command);
// The number of a command's handler, -1 for none.
int32_t JOYPAD_commandOf(JoypadCommand handler);
// Runs a bound command for the player, telling the tap (a driver's trace).
void JOYPAD_run(JoypadCommand handler, MatchPlayer *player);
using JoypadTap = void (*)(int32_t command, MatchPlayer *player);
void JOYPAD_setTap(JoypadTap tap);
// Runs a command for the player, honouring its flags.
void JOYPAD_runDirect(int32_t command, MatchPlayer *player);
// The eight cells of a context's row (contexts 0..8), and the table of
// scheme 5's defending context.
const JoypadBinding *JOYPAD_bindingRow(int32_t context);
const JoypadBinding *JOYPAD_keeperSchemeDefending();
// The gesture step's binder.
void JOYPAD_bind(int32_t context, ButtonTrigger *trigger, MatchPlayer *player);
ContextExit JOYPAD_contextExit(int32_t context);

// The shared rules and helpers the commands are made of.
void CMD_kick(MatchPlayer *player, int32_t kind);
// The kind of the last kick a command asked for, -1 before any.
int32_t CMD_lastKickKind();
void CMD_ballCall(MatchPlayer *player, int32_t kind, int32_t runKind, bool note);
void CMD_meetCall(MatchPlayer *player, int32_t kind, int32_t runKind);
void CMD_callRun(MatchPlayer *player, int32_t runKind);
// True when the keeper switch applied (the command ends there).
bool CMD_keeperSwitch(MatchPlayer *player);
void CMD_specialMove(MatchPlayer *player, uint16_t a, uint16_t b);
int32_t CMD_specialMoveSide(MatchPlayer *player);
void CMD_passToRunner(MatchPlayer *player, int32_t slot);
void CMD_skillExit(ControllerRecord *record, int32_t argument, int32_t newContext);
// The team's run note: runner, kind and countdown (and the match's first runner).
void CMD_noteRun(MatchPlayer *runner, int32_t kind);
bool CMD_inForwardHalf(MatchPlayer *player);
bool CMD_inForwardThird(MatchPlayer *player);
// Scales the vector to the length along its direction.
void CMD_setLength(GameDeltaHeading *vector, int32_t length);
