// The input-device manager: the devices registered at start-up, bound to this
// machine's four slots by the controller-select screen, sampled on the tick
// timer's thread into this machine's 9-byte controller port record, and the
// table of eight port records (one per machine of the game) the main thread
// fetches each frame and every reader of input reads.
#pragma once

#include "engine/thread/list.h"

#include <cstdint>

// One sample of a device, cleared by the manager before each reader call.
struct PadSample {
    uint16_t key;        // next key from the keyboard reader, 0 when none
    uint8_t reserved;
    uint8_t specialkey;  // 1..31, 0 when none
    uint32_t mouse;      // bits 0-10 x, 11-21 y, 22-23 buttons
    uint16_t padstate;   // bits 0-3 direction (1 up, 2 down, 4 right, 8 left), 4-15 buttons 0..11
    uint8_t updated;     // 1 once a reader ran
};

struct InputDevice;
using CtrlReader = void (*)(InputDevice *device, PadSample *sample);

struct InputDevice {
    ListNode link;
    uint8_t number;         // registration order, 0..7
    uint8_t directionlatch; // left (8) and right (4) held in the previous sample
    uint16_t buttonlatch;   // button 8 held in the previous sample
    uint16_t speciallatch;  // keyboard: the special key held since its press
    uint8_t seen;           // set by a joystick reader on its first report
    uint8_t kind;           // 1 keyboard, 2 mouse, 3 joystick
    uint8_t padid;          // 1 keyboard, 2 mouse, 3..10 joypads; 11 and up are never sampled
    uint8_t index;          // the system's joystick index
    CtrlReader reader;
    uint8_t hasmap;
    uint8_t buttonmap[12];  // button i := button map[i] - 1 of the reader's value; 0 keeps it
};

// One of this machine's four slots, with the device bound to it.
struct InputSlot {
    ListNode link;
    uint8_t number; // 0..3
    InputDevice *device;
};

constexpr int CTRL_MAXDEVICES = 8;
constexpr int CTRL_SLOTS = 4;
constexpr int CTRL_PORTS = 8;
constexpr int CTRL_PORTBYTES = 9;

// The record modes: what this machine's port record carries.
enum : int32_t {
    CTRL_MODE_MENUS = 0,  // the key, the mouse word
    CTRL_MODE_SELECT = 1, // the key, the mouse word, the select word
    CTRL_MODE_MATCH = 2,  // the pad words of the four slots
};

// Pad word bits.
enum : uint16_t {
    PAD_UP = 0x1,
    PAD_DOWN = 0x2,
    PAD_RIGHT = 0x4,
    PAD_LEFT = 0x8,
    PAD_DIRECTIONS = 0x000F,
    PAD_BUTTONS = 0xFFF0,
    PAD_BUTTON8 = 0x1000, // the menus' escape button
};

// Select word bits (bytes 7-8 of a controller-select record).
enum : uint16_t {
    SELECT_FOUND = 0x1, // a direction was found; the fields are its slot's
    SELECT_PADID_SHIFT = 1,
    SELECT_DEVICE_SHIFT = 5,
    SELECT_SLOT_SHIFT = 9,
    SELECT_DIRECTION_SHIFT = 12,
};

constexpr uint8_t CTRL_SPECIAL_ESCAPE = 1;

// The camera's quadrant 0..3, sent in bits 6-7 of byte 0 in a match.
using CtrlDirectionFn = int32_t (*)();

// The manager's command entry: 0 open, 1 close, 2 tick (the timer thread),
// 3 receive the port table, 4 (9 bytes) the menu owner's port with the
// first pressed key, 5 (72 bytes) the port table, 6 the direction callback
// (the pointer), 7 set / 8 get the record mode, 9 clear / 10 set / 11 get
// the menu owner port, 12 this machine's special key, 13 (3 bytes or none)
// the first pressed port and key, 14 the first pressed port, 15 this
// machine's key, 18 the updated byte of a device. Commands above 18 answer 0;
// a port or device number outside the tables is refused (answer 0).
int32_t CTRL_command(int32_t command, void *pointer, int32_t value);

void CTRL_initDevices();
void CTRL_shutdownDevices();

// Registers a device (start-up only, no lock); a ninth is not registered.
void CTRL_registerDevice(int kind, int padid, int index, CtrlReader reader, const uint8_t *map);

// Binds the unassigned device of that number to the free slot of that
// number: 1; 0 when the device is not unassigned (the slot is used all the
// same) or the slot is not free (nothing changes).
int32_t CTRL_assignDevice(int32_t device, int32_t slot);
// Unbinds the used slot of that number: 1, 0 when it is not used.
int32_t CTRL_removeDevice(int32_t device, int32_t slot);
// Every bound device back to the unassigned devices, every used slot back
// to the free slots.
void CTRL_flushDevices();
// The system index of the n-th registered device, 0 outside the table.
int32_t CTRL_getDeviceIndex(int32_t n);
// 1 when a key waits or any device shows a mouse button, a pad button or a
// direction.
int32_t CTRL_anyInput();

// Samples one device into the sample with the manager's filters and release
// edges; 0 when it cannot be sampled.
int CTRL_sampleDevice(InputDevice *device, PadSample *sample);

// How many devices are registered.
int CTRL_deviceCount();
