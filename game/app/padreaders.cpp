// The device readers: keyboard keys held as a pad (directions, buttons and
// the special keys) plus the next key; mouse position and buttons; joystick
// directions and buttons.
#include "game/app/config.h"

#include "engine/input/inputstate.h"
#include "engine/input/joy.h"
#include "engine/input/key.h"
#include "engine/input/mouse.h"
#include "game/fe/draw/fedraw.h"

namespace {

struct KeyBits {
    uint8_t scan;
    uint16_t bits; // directions in bits 0-3, buttons from bit 4
};

const KeyBits g_keybits[] = {
    {200, 0x1},  {72, 0x1},                            // up
    {208, 0x2},  {80, 0x2},                            // down
    {203, 0x8},  {75, 0x8},                            // left
    {205, 0x4},  {77, 0x4},                            // right
    {30, 0x1 << 4},   {31, 0x2 << 4},  {32, 0x4 << 4}, // A S D
    {16, 0x8 << 4},   {17, 0x10 << 4}, {18, 0x20 << 4}, // Q W E
    {29, 0x40 << 4},  {42, 0x40 << 4}, {157, 0x40 << 4}, // Ctrl, left Shift, right Ctrl
    {56, 0x80 << 4},  {82, 0x80 << 4},                  // left Alt, keypad 0
    {57, 0x200 << 4},                                  // space
};

// Special key codes 1..31 by their scan codes; the highest code held wins.
const uint8_t g_specialscan[32] = {
    0,  1,                                  // 1 Escape
    59, 60, 61, 62, 63, 64, 65, 66, 67, 68, // 2..11 F1..F10
    87, 88,                                 // 12, 13 F11, F12
    2,  3,  4,  5,  6,  7,  8,  9,  10, 11, // 14..23 the digit keys 1..9 and 0
    20, 21,                                 // 24, 25 T, Y
    78, 12, 13, 74,                         // 26..29 keypad +, -, =, keypad -
    70, 15,                                 // 30, 31 Scroll Lock, Tab
};

constexpr int MENU_MODE = 2;
constexpr uint32_t AXIS_LOW = 16384;
constexpr uint32_t AXIS_HIGH = 49152;
constexpr uint16_t PAD_BUTTONMASK = 0xFFF;

} // namespace

void CONFIG_readkeyboard(InputDevice *, PadSample *sample)
{
    const auto *table = static_cast<const KeyStateTable *>(KEY_getstate(INPUT_STATE_DEVICE));
    if (!table)
        return;
    sample->updated = 1;
    for (const KeyBits &key : g_keybits) {
        if (table->keys[key.scan] & 0x80)
            sample->padstate |= key.bits;
    }
    sample->reserved = 0;
    sample->specialkey = 0;
    for (int code = 31; code >= 1; code--) {
        if (table->keys[g_specialscan[code]] & 0x80) {
            sample->specialkey = (uint8_t)code;
            break;
        }
    }
    if (CTRL_command(8, nullptr, 0) != MENU_MODE)
        sample->key = (uint16_t)KEY_read();
}

void CONFIG_readmouse(InputDevice *, PadSample *sample)
{
    int buttons = 0, x = 0, y = 0;
    MOUSE_getpos(&buttons, &x, &y);
    // The front end reads the pointer on its page; when the page is drawn
    // offset the point is moved onto it, and a point held off the page's
    // margin brings the system cursor back with it.
    if (FEDRAW_applyDrawOffset(&x, &y)) {
        float offsetx = 0, offsety = 0;
        FEDRAW_getDrawOffset(&offsetx, &offsety);
        MOUSE_setpos(x + (int)offsetx, y + (int)offsety);
    }
    sample->mouse = ((uint32_t)x & 0x7FF) | ((uint32_t)y & 0x7FF) << 11 | ((uint32_t)buttons & 3) << 22;
    sample->updated = 1;
}

void CONFIG_readjoystick(InputDevice *device, PadSample *sample)
{
    uint32_t buttons = 0, x = 0, y = 0;
    if (!JOY_read(device->index, &buttons, &x, &y, nullptr, nullptr, nullptr, nullptr, nullptr))
        return;
    // Some drivers report all zeros until the stick is first touched.
    if (!device->seen) {
        if (!buttons && !x && !y)
            return;
        device->seen = 1;
    }
    if (y < AXIS_LOW)
        sample->padstate |= 0x1;
    else if (y > AXIS_HIGH)
        sample->padstate |= 0x2;
    if (x < AXIS_LOW)
        sample->padstate |= 0x8;
    else if (x > AXIS_HIGH)
        sample->padstate |= 0x4;
    sample->padstate |= (uint16_t)((buttons & PAD_BUTTONMASK) << 4);
    sample->updated = 1;
}
