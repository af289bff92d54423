// The window module's own handlers: keys into the key ring and key-down
// table, mouse messages into the mouse state, activation, close, paint and
// the power and system-command answers.
#pragma once

#include <cstdint>

// The answer to a power-state request that denies it.
constexpr intptr_t GRAPH_POWERDENY = 0x424D5144;

// Installs them, once; later calls change nothing. 1 on the first call.
int GRAPH_installdefaults();
