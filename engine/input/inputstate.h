// The numbered items of the input modules' set-state and get-state calls,
// and the device information record of item 2.
#pragma once

#include <cstdint>

enum InputStateItem : int {
    INPUT_STATE_RINGSIZE = 0,
    INPUT_STATE_ABOUT = 2,
    INPUT_STATE_MOUSEX = 3,
    INPUT_STATE_MOUSEY = 4,
    INPUT_STATE_WHEEL = 5,
    INPUT_STATE_DEVICE = 6,
    INPUT_STATE_ACCESSMODE = 7,
    INPUT_STATE_COORDMODE = 8,
    INPUT_STATE_CLIPPING = 9,
    INPUT_STATE_READER = 10,
};

// Device types of the information record.
enum : uint32_t {
    INPUT_DEVICE_MOUSE = 2,
    INPUT_DEVICE_KEYBOARD = 3,
};

constexpr int INPUT_NAMESIZE = 260;

// The information record (540 bytes as the game lays it out): what the
// device is, its names, and how many axes and buttons it has.
struct InputAbout {
    uint32_t size; // 540
    uint32_t devicetype;
    char instancename[INPUT_NAMESIZE];
    char productname[INPUT_NAMESIZE];
    uint32_t axes;
    uint32_t buttons;
    uint32_t present; // 1 when the device is there
};
static_assert(sizeof(InputAbout) == 540, "the information record is 540 bytes");

// Fills the record for a device of the host.
void INPUT_about(InputAbout *about, uint32_t devicetype, const char *name, uint32_t axes, uint32_t buttons);
