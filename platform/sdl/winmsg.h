// The window message numbers and the word layouts the game's handlers
// expect: the host layer turns SDL events into these, and the window module
// dispatches them by number.
#pragma once

#include <cstdint>

enum : uint32_t {
    WINMSG_DESTROY = 2,
    WINMSG_MOVE = 3,         // lparam: client x | y << 16
    WINMSG_SIZE = 5,         // wparam: 0 restored, 1 minimised, 2 maximised; lparam: width | height << 16
    WINMSG_ACTIVATE = 6,     // wparam low word: 0 inactive, 1 active; high word: minimised
    WINMSG_SETFOCUS = 7,
    WINMSG_KILLFOCUS = 8,
    WINMSG_PAINT = 15,
    WINMSG_CLOSE = 16,
    WINMSG_QUIT = 18,
    WINMSG_ERASEBKGND = 20,
    WINMSG_SETTINGCHANGE = 26,
    WINMSG_ACTIVATEAPP = 28, // wparam: 1 activated, 0 deactivated
    WINMSG_KEYDOWN = 256,    // wparam: virtual key; lparam: see WINKEY_*
    WINMSG_KEYUP = 257,
    WINMSG_CHAR = 258,       // wparam: character; lparam as for the key
    WINMSG_SYSKEYDOWN = 260, // a key pressed while Alt is held, and F10
    WINMSG_SYSKEYUP = 261,
    WINMSG_SYSCOMMAND = 274,
    WINMSG_MOUSEMOVE = 512,  // wparam: WINMOUSE_* buttons held; lparam: x | y << 16
    WINMSG_LBUTTONDOWN = 513,
    WINMSG_LBUTTONUP = 514,
    WINMSG_LBUTTONDBLCLK = 515,
    WINMSG_RBUTTONDOWN = 516,
    WINMSG_RBUTTONUP = 517,
    WINMSG_RBUTTONDBLCLK = 518,
    WINMSG_MBUTTONDOWN = 519,
    WINMSG_MBUTTONUP = 520,
    WINMSG_MBUTTONDBLCLK = 521,
    WINMSG_MOUSEWHEEL = 522,      // wparam high word: signed movement, 120 a step
    WINMSG_POWERBROADCAST = 536,
    WINMSG_USER = 1024,
};

// Key message lparam: repeat count in bits 0-15, scan code in bits 16-22,
// extended-key flag in bit 24, previous state in bit 30, transition in bit 31.
constexpr uint32_t WINKEY_REPEATMASK = 0xFFFF;
constexpr int WINKEY_SCANSHIFT = 16;
constexpr uint32_t WINKEY_SCANMASK = 0x7F;
constexpr uint32_t WINKEY_EXTENDED = 1u << 24;
constexpr uint32_t WINKEY_WASDOWN = 1u << 30;
constexpr uint32_t WINKEY_RELEASED = 1u << 31;

// Mouse message wparam: the buttons and modifier keys held.
constexpr uint32_t WINMOUSE_LEFT = 0x01;
constexpr uint32_t WINMOUSE_RIGHT = 0x02;
constexpr uint32_t WINMOUSE_SHIFT = 0x04;
constexpr uint32_t WINMOUSE_CONTROL = 0x08;
constexpr uint32_t WINMOUSE_MIDDLE = 0x10;

// One wheel step in the wheel message's units.
constexpr int WINWHEEL_STEP = 120;

inline uint32_t WINMSG_pack(int low, int high)
{
    return (uint32_t)(uint16_t)low | (uint32_t)(uint16_t)high << 16;
}
inline int WINMSG_low(uint32_t value) { return (int16_t)(value & 0xFFFF); }
inline int WINMSG_high(uint32_t value) { return (int16_t)(value >> 16); }
