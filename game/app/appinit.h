// Application set-up: the game-level services the front end needs, the
// front end's file hooks, and the settings-defaults hook.
#pragma once

#include <cstdint>

struct SettingsRecord;

// Once per run, after the engine platform, the install folder and the 3D
// object library are up.
void APP_init();

// The settings-defaults hook: the detail level from the processor's speed.
void APP_detailhook(SettingsRecord *record);
// Detail level 20..100 for a speed in MHz; 10 lower with the driver's
// reduced-detail flag (bit 4 of its information flags).
int32_t APP_detaillevel(int32_t mhz, uint32_t driverflags);
