// The binding table: for each control context and button, the gesture and
// the commands a press binds to the button's trigger.
#include "game/match/control/joypad.h"

#include "game/match/controllers.h"
#include "game/match/team.h"

namespace {

// The gesture is what marks a cell as empty: a press there leaves the trigger without a gesture.
constexpr JoypadBinding X = {BIND_NONE, -1, -1};

constexpr JoypadBinding P(int8_t a)
{
    return {BIND_PRESS, a, -1};
}

constexpr JoypadBinding T(int8_t a, int8_t b)
{
    return {BIND_TAP_HOLD, a, b};
}

constexpr JoypadBinding D(int8_t a, int8_t b)
{
    return {BIND_SINGLE_DOUBLE, a, b};
}

constexpr JoypadBinding C(int8_t a)
{
    return {BIND_HALF_CHARGE, a, -1};
}

constexpr JoypadBinding S(int8_t a)
{
    return {BIND_SET_PIECE, a, -1};
}

// Rows follow the CTX_ values and columns the button number, not the trigger order of the gesture
// step. In row 0, button 2 is C(2): command 2 on a press, or charged in the forward half. In row
// 1, button 0 is D(9, 14): command 9 on one press, 14 on two.
constexpr JoypadBinding kTable[CTX_COUNT][CTRL_BUTTONS] = {
    {P(0), P(1), C(2), P(7), P(3), X, T(35, 32), T(33, 36)},
    {D(9, 14), D(10, 15), D(11, 16), P(26), P(3), X, P(39), P(38)},
    {P(17), P(12), P(18), X, P(3), P(19), P(39), P(38)},
    {P(21), P(22), C(23), P(26), P(3), X, P(39), P(38)},
    {P(53), S(47), P(55), X, P(54), X, X, X},
    {P(40), P(42), P(42), P(46), X, X, X, X},
    {P(51), P(50), P(49), X, X, X, X, X},
    {P(0), P(1), C(2), P(7), X, X, P(32), P(34)},
    {P(56), P(12), P(58), X, P(57), X, X, X},
};

// Scheme 5 keeps its own defending table; it binds as the others do.
constexpr JoypadBinding kKeeperSchemeDefending[CTRL_BUTTONS] = {P(17), P(12), P(18), X, P(3), P(19), P(39), P(38)};

JoypadCommand handler(int8_t command)
{
    const JoypadRow *row = JOYPAD_row(command);
    return row ? row->handler : nullptr;
}

} // namespace

const JoypadBinding *JOYPAD_bindingRow(int32_t context)
{
    return context >= 0 && context < CTX_COUNT ? kTable[context] : nullptr;
}

const JoypadBinding *JOYPAD_keeperSchemeDefending()
{
    return kKeeperSchemeDefending;
}

void JOYPAD_bind(int32_t context, ButtonTrigger *trigger, MatchPlayer *player)
{
    const JoypadBinding *row = nullptr;
    // The record's own map wins only while it is for the context asked for, which is how a scheme
    // can bring its own row. A map of another context, or one without bindings, falls back to the
    // shared table.
    if (player && player->controller && player->controller->map && player->controller->map->context == context)
        row = player->controller->map->bindings;
    if (!row)
        row = JOYPAD_bindingRow(context);
    if (!row || trigger->button >= (uint32_t)CTRL_BUTTONS)
        return;
    const JoypadBinding &cell = row[trigger->button];
    JoypadCommand a = handler(cell.a), b = handler(cell.b);
    switch (cell.gesture) {
    case BIND_PRESS:
        GESTURE_bind(trigger, player, GESTURE_press, a, nullptr, nullptr);
        break;
    case BIND_TAP_HOLD:
        GESTURE_bind(trigger, player, GESTURE_tapOrHold, a, b, nullptr);
        break;
    case BIND_SINGLE_DOUBLE:
        GESTURE_bind(trigger, player, GESTURE_singleOrDouble, a, b, nullptr);
        break;
    case BIND_HALF_CHARGE:
        // The choice is made once, at the press. A player who crosses into the forward half with
        // the button down does not start a charge, and one who leaves it keeps charging.
        GESTURE_bind(trigger, player, CMD_inForwardHalf(player) ? CTRL_powerCharge : GESTURE_press, a, nullptr,
                     nullptr);
        break;
    case BIND_SET_PIECE:
        GESTURE_bind(trigger, player, CTRL_setPiecePowerCharge, a, nullptr, nullptr);
        break;
    default:
        break;
    }
}

ContextExit JOYPAD_contextExit(int32_t context)
{
    // Only the skill context has work to do on leaving; for the others the caller gets null and
    // must test for it.
    return context == CTX_SKILL ? CMD_skillExit : nullptr;
}
