// Offering phrases: the six queues, immediate speech, the choice and flush,
// the linking rules around speech already playing, and the delayed slot.
#pragma once

#include "game/audio/comm/commstate.h"

#include <cstdint>

// The phrase spoken in front of one joined to speech still playing.
constexpr uint16_t COMM_LINKPHRASE = 1380;

// 1 when appended to queue 1..6, 0 when refused.
int32_t COMM_queuePhrase(uint16_t phraseId, uint16_t queue);
// Speaks the chosen id of every non-empty queue, queue 1 first, then empties
// them: 1 when something was spoken and no queue's choice was refused.
int32_t COMM_flushQueues(int32_t force);
void COMM_clearQueues();
void COMM_clearQueue(uint16_t queue);
uint16_t COMM_queueLength(uint16_t queue);
// Puts a routine in the delayed slot, due delay ticks from now.
void COMM_setDelayed(CommRoutine routine, uint32_t delay);
