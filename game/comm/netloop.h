// The loopback network layer's table source: a driver without devices (the
// headless runner playing a script) supplies the eight controller port
// records that each fetch of the port table returns, in place of this
// machine's own record.
#pragma once

#include <cstdint>

// Fills the 72 bytes of the eight port records; null takes the source away.
using NetLoopSource = void (*)(uint8_t *table);
void NETLOOP_setSource(NetLoopSource source);
