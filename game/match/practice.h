// Practice modes as the AI module reads them.
#pragma once

#include <cstdint>

uint32_t PRACT_getState();
// The practice's scenario type: 0 corners, 1 free kicks, 2 open play from the
// centre, 3 penalties, 4 throw-ins.
uint32_t PRACT_getScenarioType();
void PRACT_onPhase(uint32_t phase);
// The practice record's option that lets a user cycle the set plays.
uint32_t PRACT_setPlayOption();
