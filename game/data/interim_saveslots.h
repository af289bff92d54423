// Hooks of the interim saved-game and highlight slots (tests and tools lay
// out slots with them and make saves fail).
#pragma once

#include <cstdint>

void SAVE_interimSetSlot(int32_t slot, int32_t status, const uint8_t *display);
void SAVE_interimSetHighlight(int32_t slot, const uint8_t *header);
void SAVE_interimFailSaves(int32_t fail);
void SAVE_interimReset();
