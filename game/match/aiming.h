// The set-piece aiming cursor as the AI tick steps it.
#pragma once

struct MatchPlayer;

void AIM_tick();
// The player aiming a set piece, none while nobody aims.
MatchPlayer *AIM_aimingPlayer();
