// The choreography of stoppages, as the match drives it: set-up, one step per
// simulation step (which releases a referee step waiting for its sequence),
// the replay speed it chooses, shutdown.
#pragma once

#include <cstdint>

void CHORE_init(const void *data, int32_t flag);
void CHORE_registerEvents();
void CHORE_update();
int32_t CHORE_getReplaySpeed();
void CHORE_shutdown();
