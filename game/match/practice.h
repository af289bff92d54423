// Practice modes as the AI module reads them.
#pragma once

#include <cstdint>

uint32_t PRACT_getState();
void PRACT_onPhase(uint32_t phase);
// The practice record's option that lets a user cycle the set plays.
uint32_t PRACT_setPlayOption();
