// The desktop's display mode as the host's video layer reports it.
#pragma once

#include <cstdint>

// Bits per pixel of the desktop (32 on SDL's dummy driver); 0 when no video
// driver can be started.
int32_t SYS_desktopdepth();
