// The set-piece aiming cursor as the AI tick steps it.
#pragma once

#include <cstdint>

struct ControllerRecord;
struct MatchPlayer;

void AIM_tick();
// The player aiming a set piece, none while nobody aims.
MatchPlayer *AIM_aimingPlayer();
// The heading a controller aims along: a fixed manual aim when it has one,
// else its stick's; 0 when it points nowhere.
int32_t SETPLAY_getAimHeading(const ControllerRecord *controller, int32_t *heading);
