// The choreography of stoppages, as the match drives it: set-up, one step per
// simulation step (which releases a referee step waiting for its sequence),
// the replay speed it chooses, shutdown.
#pragma once

#include <cstdint>

void CHORE_init(const void *data, int32_t flag);
void CHORE_registerEvents();
void CHORE_update();
int32_t CHORE_getReplaySpeed();
// Nonzero while a scene holds the players.
int32_t CHORE_isHoldingPlayers();
void CHORE_shutdown();
// The current sequence's block (18 words), read by the scene choice.
void CHORE_getSequenceState(uint32_t out[18]);
// A team number the choreography holds (2 reads as team 0).
uint32_t CHORE_getTeamWord();
