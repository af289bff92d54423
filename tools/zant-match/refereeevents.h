// The referee's events by name for --print-events: each decision with the
// team it is for, the restart kind and spot, cards, the added time
// announced, each period's result, each shoot-out kick and the final
// whistle; and the duels': challenges with their outcome, fouls, falls and
// injuries, deflections off bodies.
#pragma once

#include <cstdint>

// Prints the named line of an event the referee raises; nothing for others.
void REFEV_print(uint32_t id, const void *payload);
