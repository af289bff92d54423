// Practice modes as the AI module and the referee read them: the practice
// state, its phase hook, the scenario's type and the reason an attempt
// ended, and the practice's dispatcher and steps in the referee's table.
#pragma once

#include <cstdint>

uint32_t PRACT_getState();
// The practice's scenario type: 0 corners, 1 free kicks, 2 open play from the
// centre, 3 penalties, 4 throw-ins.
uint32_t PRACT_getScenarioType();
void PRACT_onPhase(uint32_t phase);
void PRACT_setEndReason(uint32_t reason);
void PRACT_dispatch(uint32_t decision, uint32_t team);
void PRACT_stepAim();
void PRACT_stepAttemptOver();
void PRACT_stepRestart();
// The practice record's option that lets a user cycle the set plays.
uint32_t PRACT_setPlayOption();
