// The team's restart receiver slots 0..2 as the set plays' track callback
// swaps them.
#pragma once

#include <cstdint>

struct MatchPlayer;
struct MatchTeam;

MatchPlayer *TEAMAI_getReceiver(const MatchTeam *team, int32_t slot);
void TEAMAI_setReceiver(MatchTeam *team, MatchPlayer *player, int32_t slot);
