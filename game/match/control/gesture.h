// Button gestures: each of a controller's eight buttons has a trigger that a
// press binds, through the context's binding table, to a gesture and its
// commands; the gesture then decides over the following ticks which command
// runs (at once, on a tap or a hold, on one press or two, when a charge ends).
#pragma once

#include <cstdint>

struct MatchPlayer;
struct ButtonTrigger;

// A joypad command: runs for the player with an argument.
using JoypadCommand = void (*)(MatchPlayer *player, int32_t argument);
// A gesture: called with the button's state, 1 once it has finished.
using ButtonGesture = int32_t (*)(ButtonTrigger *trigger, uint32_t down);
// Binds a gesture to a trigger just pressed, by the context.
using GestureBinder = void (*)(int32_t context, ButtonTrigger *trigger, MatchPlayer *player);

constexpr int32_t GESTURE_TRIGGERS = 20;

struct ButtonTrigger {
    uint32_t button; // 0..7
    uint32_t skip;   // leave it alone for one step
    ButtonGesture gesture;
    MatchPlayer *player;
    uint32_t heldTicks; // since it was bound
    uint32_t lastState;
    JoypadCommand commandA, commandB, commandC;
    uint32_t scratch; // release time, or the charge so far
    uint32_t spare[2];
};

struct ButtonGestureBlock {
    uint32_t enabled;
    uint32_t spare;
    uint32_t count;
    ButtonTrigger triggers[GESTURE_TRIGGERS];
};

void GESTURE_initBlock(ButtonGestureBlock *block);
// The new trigger's index; -1 when the block is full.
int32_t GESTURE_addTrigger(ButtonGestureBlock *block, uint32_t button);
void GESTURE_bind(ButtonTrigger *trigger, MatchPlayer *player, ButtonGesture gesture, JoypadCommand a,
                  JoypadCommand b, JoypadCommand c);
void GESTURE_step(ButtonGestureBlock *block, GestureBinder binder, int32_t context, const uint8_t *states,
                  MatchPlayer *player, uint32_t frameTicks);
void GESTURE_cancelAll(ButtonGestureBlock *block);
void GESTURE_cancel(ButtonGestureBlock *block, int32_t trigger);

// The controller's block (20, by record number) and the trigger of a button.
ButtonGestureBlock *GESTURE_blockOf(uint32_t controller);
int32_t GESTURE_triggerOf(uint32_t button);

// The gesture kinds.
int32_t GESTURE_press(ButtonTrigger *trigger, uint32_t down);
int32_t GESTURE_tapOrHold(ButtonTrigger *trigger, uint32_t down);
int32_t GESTURE_singleOrDouble(ButtonTrigger *trigger, uint32_t down);
int32_t CTRL_powerCharge(ButtonTrigger *trigger, uint32_t down);
int32_t CTRL_setPiecePowerCharge(ButtonTrigger *trigger, uint32_t down);
// The charge itself with an amount per tick (0: the button is up).
int32_t CTRL_chargePower(ButtonTrigger *trigger, int32_t amount);
