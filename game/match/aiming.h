// The set-piece aiming cursor as the AI tick steps it, and what the kicks
// ask of the aiming.
#pragma once

#include <cstdint>

struct ControllerRecord;
struct MatchPlayer;

void AIM_tick();
// The player aiming a set piece, none while nobody aims.
MatchPlayer *AIM_aimingPlayer();
// The aim heading of a set piece: a fixed manual heading when the controller
// has one, else its stick heading; 0 when there is none.
int32_t SETPLAY_getAimHeading(const ControllerRecord *controller, int32_t *heading);
