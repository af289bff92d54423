// The gesture step over a controller's eight triggers, the gesture kinds and
// the two teams' kick power meters the charge gestures fill.
#include "game/match/control/gesture.h"

#include "game/match/control/joypad.h"

#include "game/match/ai.h"
#include "game/match/aiming.h"
#include "game/match/ball/ball.h"
#include "game/match/controllers.h"
#include "game/match/team.h"

#include <cstring>

namespace {

// Buttons in trigger order: when several go down together button 4's
// gesture runs first. The controller's button bytes are in this order too.
constexpr uint32_t kTriggerButtons[CTRL_BUTTONS] = {4, 2, 1, 0, 3, 5, 6, 7};
// With one tick a step, a button let go at 10 is a tap, and at 11 a hold.
constexpr uint32_t kHoldTicks = 11;  // a tap-or-hold held this long is a hold
constexpr uint32_t kDoubleGap = 10;  // ticks a second press may follow the first
constexpr int32_t kChargeScale = 19;
constexpr int32_t kFullCharge = 65536;
constexpr int32_t kChargePerTick = 127;
constexpr uint32_t kRecentTicks = 120;
constexpr uint32_t PHASE_THROW_IN = 1;

// One team's meter. charge is the live value; releaseValue outlives a reset until it has been
// taken. The player, tick and latchedCharge record the last finished charge, for CTRL_recentPower.
struct PowerBar {
    uint32_t active;
    MatchPlayer *chargingPlayer;
    uint32_t latchTick;
    int32_t charge;
    int32_t latchedCharge;
    int32_t releaseValue;
    uint32_t taken;
};

struct GestureState {
    ButtonGestureBlock blocks[CTRL_RECORDS];
    PowerBar bars[2];
};
GestureState g_gesture;

PowerBar &barOf(uint32_t team)
{
    return g_gesture.bars[team & 1];
}

void showCharge(PowerBar &bar, int32_t charge)
{
    bar.active = 1;
    bar.charge = charge;
    bar.releaseValue = charge;
    bar.taken = 0;
}

void run(JoypadCommand command, MatchPlayer *player)
{
    JOYPAD_run(command, player);
}

} // namespace

void GESTURE_initBlock(ButtonGestureBlock *block)
{
    std::memset(block, 0, sizeof *block);
    block->enabled = 1;
}

int32_t GESTURE_addTrigger(ButtonGestureBlock *block, uint32_t button)
{
    // A block has room for more triggers than a controller has buttons; the index returned is the
    // place in the block, not the button number.
    if (block->count >= (uint32_t)GESTURE_TRIGGERS)
        return -1;
    ButtonTrigger &t = block->triggers[block->count];
    t = ButtonTrigger{};
    t.button = button;
    return (int32_t)block->count++;
}

// scratch is not cleared here; the gestures that use it clear it on their first call, which they
// know by heldTicks being 0.
void GESTURE_bind(ButtonTrigger *trigger, MatchPlayer *player, ButtonGesture gesture, JoypadCommand a,
                  JoypadCommand b, JoypadCommand c)
{
    trigger->player = player;
    trigger->gesture = gesture;
    trigger->commandA = a;
    trigger->commandB = b;
    trigger->commandC = c;
    trigger->heldTicks = 0;
}

void GESTURE_step(ButtonGestureBlock *block, GestureBinder binder, int32_t context, const uint8_t *states,
                  MatchPlayer *player, uint32_t frameTicks)
{
    // states holds one byte a button in trigger order, so the loop stops at CTRL_BUTTONS however
    // many triggers the block has.
    for (uint32_t k = 0; k < block->count && k < (uint32_t)CTRL_BUTTONS; k++) {
        ButtonTrigger &t = block->triggers[k];
        // lastState is not updated in the skipped step. A button held through a cancel therefore
        // needs a release before it binds again, while one first pressed during the skip still
        // binds a step later.
        if (t.skip) {
            t.skip = 0;
            continue;
        }
        uint32_t down = states[k] != 0;
        // Binds only on the change from up to down, and only when no gesture is running, so the
        // second press of a double reaches the running gesture instead of starting another.
        if (!t.gesture && down && !t.lastState && binder)
            binder(context, &t, player);
        // A fresh gesture runs in the step that bound it, with heldTicks at 0. The ticks must be
        // added after the call, or the gestures would miss their first-call test.
        if (t.gesture) {
            if (t.gesture(&t, down))
                t.gesture = nullptr;
            t.heldTicks += frameTicks;
        }
        t.lastState = down;
    }
}

void GESTURE_cancel(ButtonGestureBlock *block, int32_t trigger)
{
    if (trigger < 0 || trigger >= (int32_t)block->count)
        return;
    // Safe to reach from a command run by this same trigger: the step clears or leaves the pointer
    // null, and the skip holds for the next step.
    block->triggers[trigger].gesture = nullptr;
    block->triggers[trigger].skip = 1;
}

void GESTURE_cancelAll(ButtonGestureBlock *block)
{
    for (int32_t k = 0; k < (int32_t)block->count; k++)
        GESTURE_cancel(block, k);
}

ButtonGestureBlock *GESTURE_blockOf(uint32_t controller)
{
    return &g_gesture.blocks[controller < (uint32_t)CTRL_RECORDS ? controller : 0];
}

int32_t GESTURE_triggerOf(uint32_t button)
{
    for (int32_t k = 0; k < CTRL_BUTTONS; k++)
        if (kTriggerButtons[k] == button)
            return k;
    return -1;
}

int32_t GESTURE_press(ButtonTrigger *trigger, uint32_t down)
{
    (void)down;
    run(trigger->commandA, trigger->player);
    return 1;
}

int32_t GESTURE_tapOrHold(ButtonTrigger *trigger, uint32_t down)
{
    // Tested before the release, so a button found up at 11 ticks or later still runs the hold
    // command.
    if (trigger->heldTicks >= kHoldTicks) {
        run(trigger->commandB, trigger->player);
        return 1;
    }
    if (!down) {
        run(trigger->commandA, trigger->player);
        return 1;
    }
    return 0;
}

int32_t GESTURE_singleOrDouble(ButtonTrigger *trigger, uint32_t down)
{
    if (trigger->heldTicks == 0)
        trigger->scratch = 0;
    // 0 means the first press is still down. A release is seen after at least one step, so the
    // time stored is not 0. Released at tick 4, a second press up to tick 14 runs command B; at 15
    // the wait ends with A. A press held beyond 10 ticks runs A without waiting.
    if (trigger->scratch == 0) {
        if (trigger->heldTicks > kDoubleGap) {
            run(trigger->commandA, trigger->player);
            return 1;
        }
        if (!down)
            trigger->scratch = trigger->heldTicks;
        return 0;
    }
    if (trigger->heldTicks - trigger->scratch > kDoubleGap) {
        run(trigger->commandA, trigger->player);
        return 1;
    }
    if (down) {
        run(trigger->commandB, trigger->player);
        return 1;
    }
    return 0;
}

int32_t CTRL_chargePower(ButtonTrigger *trigger, int32_t amount)
{
    MatchPlayer *p = trigger->player;
    const MatchBall *ball = MATCH_getBall();
    // A loose ball may still be charged for; once another player owns it the gesture ends and no
    // command runs.
    if (!p || (ball->owner && ball->owner != p))
        return 1;
    PowerBar &bar = barOf(p->team->index);
    if (trigger->heldTicks == 0)
        trigger->scratch = 0;
    if (amount != 0) {
        // Each tick adds 127 * 19 = 2413 to the charge, so 27 ticks give 65151 and the 28th passes
        // 65536: the value is capped and the kick goes without a release. Let go after 10 ticks,
        // the charge is 24130.
        trigger->scratch += AI_getFrameTicks() * (uint32_t)amount;
        int32_t c = (int32_t)trigger->scratch * kChargeScale;
        showCharge(bar, c);
        if (c <= kFullCharge)
            return 0;
        bar.charge = bar.releaseValue = kFullCharge;
    } else {
        showCharge(bar, (int32_t)trigger->scratch * kChargeScale);
    }
    // The meter is filled before the command runs, so a command that reads it finds the final
    // charge.
    run(trigger->commandA, p);
    if (AI_getState()->phase != PHASE_THROW_IN)
        CTRL_latchPower(p, bar.charge);
    return 1;
}

int32_t CTRL_powerCharge(ButtonTrigger *trigger, uint32_t down)
{
    return CTRL_chargePower(trigger, down ? kChargePerTick : 0);
}

int32_t CTRL_setPiecePowerCharge(ButtonTrigger *trigger, uint32_t down)
{
    MatchPlayer *p = trigger->player;
    if (!p)
        return 1;
    if (trigger->heldTicks == 0) {
        if (MATCH_getBall()->owner != p || !AIM_isEnabled() || AIM_mode() != AIM_MODE_RECEIVER)
            return 0;
        // The aim code is handed the address of heldTicks, which works because the triggers live
        // in static storage; a temporary trigger would leave it dangling.
        AIM_setMeterReference(&trigger->heldTicks);
    }
    int32_t finished = CTRL_chargePower(trigger, down ? kChargePerTick : 0);
    // The rate must be read before the throw-in reset, which zeroes the charge. The count goes on
    // in scratch, so the next step shows the full charge so far.
    AIM_setPowerRate(CTRL_getPowerBar(p->team->index));
    if (AI_getState()->phase == PHASE_THROW_IN)
        CTRL_resetPowerBar(p->team->index, 0);
    return finished;
}

void CTRL_initButtonTriggers(uint32_t controller)
{
    // Clears both teams' meters whichever controller is set up, so a call during play would drop a
    // charge in progress on either side.
    for (PowerBar &bar : g_gesture.bars) {
        bar = PowerBar{};
        bar.taken = 1;
    }
    ButtonGestureBlock *block = GESTURE_blockOf(controller);
    GESTURE_initBlock(block);
    for (uint32_t button : kTriggerButtons)
        GESTURE_addTrigger(block, button);
}

void CTRL_resetPowerBar(uint32_t team, int32_t keep)
{
    PowerBar &bar = barOf(team);
    // With keep set the meter only stays shown; its values are untouched.
    if (keep) {
        bar.active = 1;
        return;
    }
    bar.active = 0;
    bar.charge = 0;
    // A release value nobody has taken survives the reset, so a kick resolved later can still
    // collect it through CTRL_takePowerBar.
    if (bar.taken)
        bar.releaseValue = 0;
}

void CTRL_startPowerBar(uint32_t team, int32_t charge)
{
    showCharge(barOf(team), charge);
}

int32_t CTRL_getPowerBar(uint32_t team)
{
    return barOf(team).charge;
}

int32_t CTRL_powerBarActive(uint32_t team)
{
    return (int32_t)barOf(team).active;
}

int32_t CTRL_takePowerBar(uint32_t team)
{
    PowerBar &bar = barOf(team);
    bar.taken = 1;
    return bar.releaseValue;
}

int32_t CTRL_recentPower(const MatchPlayer *player, int32_t *charge)
{
    const PowerBar &bar = barOf(player->team->index);
    // Latched at tick 1000, the charge is offered up to and including 1120. On a return of 0 the
    // output is not written.
    if (bar.chargingPlayer != player || bar.latchTick + kRecentTicks < AI_getTickCount())
        return 0;
    *charge = bar.latchedCharge;
    return 1;
}

void CTRL_clearPowerPlayer(uint32_t team)
{
    barOf(team).chargingPlayer = nullptr;
}

void CTRL_latchPower(MatchPlayer *player, int32_t charge)
{
    PowerBar &bar = barOf(player->team->index);
    bar.chargingPlayer = player;
    bar.latchTick = AI_getTickCount();
    bar.latchedCharge = charge;
}
