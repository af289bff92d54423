// The host's joysticks through SDL's joystick API: how many, their names,
// buttons and axes, and their positions on the 0..65535 scale the game reads.
#pragma once

#include <cstddef>
#include <cstdint>

// Axis bits of SDLJOY_info: x, y, z, r, u, v, point of view.
enum : uint32_t {
    SDLJOY_HASX = 1,
    SDLJOY_HASY = 2,
    SDLJOY_HASZ = 4,
    SDLJOY_HASR = 8,
    SDLJOY_HASU = 16,
    SDLJOY_HASV = 32,
    SDLJOY_HASPOV = 64,
};

// The point of view when no direction is held.
constexpr uint32_t SDLJOY_POVCENTRED = 0xFFFF;

// Starts SDL's joysticks (once) and opens every one attached (those
// attached later at the next call); the count. Main thread only.
int SDLJOY_count();

// The calls below take any thread and see the joysticks the last count
// opened. Name (cut to fit size), button count and axis bits of joystick
// index; 0 when there is no such joystick.
int SDLJOY_info(int index, char *name, size_t size, int *buttons, uint32_t *axes);

// One reading: buttons as bits (button 1 in bit 0), six axes 0..65535 with
// 32768 the centre (x, y, z, r, u, v; absent axes read as centred) and the
// point of view in hundredths of a degree. 0 when there is no such joystick.
struct SdlJoyReading {
    uint32_t buttons;
    uint32_t axes[6];
    uint32_t pov;
};
int SDLJOY_read(int index, SdlJoyReading *out);
