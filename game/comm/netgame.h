// The network game layer's single control entry, through which the shell, the
// front end, the match and the input-device manager use the network.
#pragma once

#include <cstdint>

// Commands: 0 start, 1 shut down, 7 stop the network game, 13 whether a
// network game is active, 18 whether the network holds the game clock, 21
// whether the front end must draw without an update, 26 (record, 9) send this
// machine's controller port record, 27 (buffer of 77 bytes) fetch the port
// table into bytes 5..76 (0 when none arrived).
int32_t NETGAME_control(int32_t command, void *pointer, int32_t value);
