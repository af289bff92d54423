// The input-device manager: the devices registered at start-up, sampled on
// the tick timer's thread into this machine's 9-byte controller port record,
// and the table of eight port records the main thread fetches each frame.
#pragma once

#include <cstdint>

// One sample of a device, cleared by the manager before each reader call.
struct PadSample {
    uint16_t key;        // next key from the keyboard reader, 0 when none
    uint8_t reserved;
    uint8_t specialkey;  // 1..31, 0 when none
    uint32_t mouse;      // bits 0-10 x, 11-21 y, 22-23 buttons
    uint16_t padstate;   // bits 0-3 direction (1 up, 2 down, 4 right, 8 left), 4-15 buttons 1..12
    uint8_t updated;     // 1 once a reader ran
};

struct InputDevice;
using CtrlReader = void (*)(InputDevice *device, PadSample *sample);

struct InputDevice {
    uint8_t number;         // registration order, 0..7
    uint8_t directionlatch;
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

constexpr int CTRL_MAXDEVICES = 8;
constexpr int CTRL_PORTS = 8;
constexpr int CTRL_PORTBYTES = 9;

// The manager's command entry: 0 open, 1 close, 2 tick (timer thread), 3
// receive the port table, 4 the menu owner's port, 7 set / 8 get the record
// mode, 13 the first pressed key. Other commands answer 0.
int32_t CTRL_command(int32_t command, void *pointer, int32_t value);

// Registers a device (start-up only, no lock); a ninth is not registered.
void CTRL_registerDevice(int kind, int padid, int index, CtrlReader reader, const uint8_t *map);

void CTRL_initDevices();
void CTRL_shutdownDevices();

// Samples one device into the sample with the manager's filters and release
// edges; 0 when it cannot be sampled.
int CTRL_sampleDevice(InputDevice *device, PadSample *sample);

// How many devices are registered.
int CTRL_deviceCount();
