// The front end's network entry: message queues and the network message pump.
#pragma once

#include <cstdint>

// Commands: 0 set up the queues, 1 release them, 5 (block, index) and 6
// (block, index) copy a 70-byte player block into / out of the slot of that
// machine index (0..7; others are ignored), 8 whether this machine holds the
// front end's controls, 12 run the message pump,
// 18 (buffer, length) in a session the host sends the buffer and every other
// machine receives the host's into its own: 1, and 0 outside a session.
int32_t FENET_control(int32_t command, void *pointer, int32_t value);
