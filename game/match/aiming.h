// The set-piece aiming cursor as the AI tick steps it.
#pragma once

#include <cstdint>

struct ControllerRecord;

void AIM_tick();
// The aim heading of a set piece: a fixed manual heading when the controller
// has one, else its stick heading; 0 when there is none.
int32_t SETPLAY_getAimHeading(const ControllerRecord *controller, int32_t *heading);
