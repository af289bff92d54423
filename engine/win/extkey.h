// Keys that reach the key ring as key codes straight from the key-down
// message: navigation keys (main block and keypad alike) and F1..F12.
#pragma once

#include <cstdint>

// The key code of a virtual key for a key-down (256) or system key-down
// (260) message; 0 for other keys and other messages.
int GRAPH_extkeycode(uint32_t message, int virtualkey);
