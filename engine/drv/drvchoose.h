// The driver choice and the match resolution, read from the registry at
// start-up: the name rules and the resolution text as pure helpers.
#pragma once

#include <cstddef>
#include <cstdint>

// Registry values hold at most this many bytes with the terminator.
constexpr int32_t DRV_NAMESIZE = 32;

// The driver's name from the registry value (null when none was read) and
// the system's safe mode: "softdraw" by default and in safe mode, "dx"
// becomes "dx7", "voodoo2" becomes "voodoo" (no Glide library here).
void DRV_drivername(const char *registry, int32_t safemode, char out[DRV_NAMESIZE]);
// The driver library's path below the install folder ("" for the current
// folder): folder/blinth/NAMEz.so. 0 when it would not fit.
int32_t DRV_driverpath(const char *folder, const char *name, char *out, size_t size);
// "%dx%d" within 1..16384 x 1..8192: 1 and the size; else 0.
int32_t DRV_parseresolution(const char *text, int32_t *width, int32_t *height);

// Start-up: the environment the drivers read, the name, the software flag,
// and the driver opened (a missing file ends the program with message kind 0).
void DRV_choosedriver();
// The slot defaults, then "Blinth Resolution" into the match's slot.
void DRV_readresolution();
// 1 when the system runs in safe mode (never here).
int32_t DRV_safemode();
