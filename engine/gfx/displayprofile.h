// The machine profile: what the scene code reads to choose its detail
// (software renderer or 3D hardware, board kind, resolutions, memory, CPU),
// measured at the first display switch.
#pragma once

#include <cstdint>

struct BlinthDriverInfo;

constexpr int32_t PROFILE_WORDS = 12;

struct MachineProfile {
    int32_t word[PROFILE_WORDS];
};

const MachineProfile *DISPLAY_machineprofile();
// Clears and fills the profile from the CPU, the memory and the driver.
void DISPLAY_profile();
// Draws a triangle whose alpha fades and tells whether the driver blended it.
bool DISPLAY_probeblend(const BlinthDriverInfo *info);
// Word 0: 1 with the software renderer (the driver choice sets it too).
int32_t DISPLAY_issoftware();
void DISPLAY_setsoftware(int32_t on);
