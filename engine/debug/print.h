// Debug print service: 64 named channels that can be switched on and off,
// 8 print devices that receive the text, both also selectable through the
// PRINT_CHANNEL and PRINT_DEVICE environment variables.
#pragma once

using PrintOutput = void (*)(int channel, const char *text);

constexpr int PRINT_CHANNELS = 64;
constexpr int PRINT_DEVICES = 8;

// Channels: 0 "all" and 1 "real" also stand for every entry and every
// defined entry when switched.
enum : int {
    PRINT_ALL = 0,
    PRINT_REAL = 1,
    PRINT_ALERT = 2,
    PRINT_GENERAL = 3,
    PRINT_CONNECTION = 5,
    PRINT_GRAPHICS = 6,
    PRINT_FILE = 7,
    PRINT_SYSTEM = 9,
    PRINT_3D = 10,
};

// Devices: "mono" (the debug text console), "console" and "debugger" (both
// standard error here).
enum : int {
    PRINT_MONO = 0,
    PRINT_CONSOLE = 1,
    PRINT_DEBUGGER = 2,
};

// Once per run (until PRINT_shutdown): everything off, free slots emptied,
// then channel "alert" and device "console" on; the environment variables
// then have their say.
void PRINT_init();
void PRINT_shutdown();

// Formats the text (at most 2047 bytes) and hands it to every enabled device
// when the channel is enabled.
void PRINT_printf(int channel, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Every operation below applies the environment variable of its table
// after its own change, so the environment has the last word.
void PRINT_setdevice(int device, int on);
void PRINT_setdeviceentry(int device, const char *name, PrintOutput output);
int PRINT_isdeviceon(int device);
void PRINT_setchannel(int channel, int on);
void PRINT_namechannel(int channel, const char *name);
int PRINT_ischannelon(int channel);

// Calls the device's output directly, enabled or not.
void PRINT_deviceoutput(int device, int channel, const char *text);
