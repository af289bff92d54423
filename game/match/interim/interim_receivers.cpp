// Interim receiver slots: kept here per team until the team AI work (the
// restart receivers) keeps them in the team record and replaces this file.
#include "game/match/receivers.h"

#include "game/match/team.h"

namespace {

MatchPlayer *g_slots[2][3];

} // namespace

MatchPlayer *TEAMAI_getReceiver(const MatchTeam *team, int32_t slot)
{
    return slot >= 0 && slot < 3 ? g_slots[team->index & 1][slot] : nullptr;
}

void TEAMAI_setReceiver(MatchTeam *team, MatchPlayer *player, int32_t slot)
{
    if (slot >= 0 && slot < 3)
        g_slots[team->index & 1][slot] = player;
}
