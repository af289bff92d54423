// Interim: the goalkeeper a user takes is noted, bound to the controller he
// was taken with and given back to the computer; nothing else follows from
// it yet. The user-control work on the goalkeeper replaces this file.
#include "game/match/tackle.h"

#include "game/match/team.h"

namespace {

struct KeeperUsers {
    ControllerRecord *controller[2];
};
KeeperUsers g_keeperUsers;

} // namespace

ControllerRecord *KEEPER_userController(const MatchTeam *team)
{
    return g_keeperUsers.controller[team->index & 1];
}

void KEEPER_bindUserController(MatchTeam *team, ControllerRecord *controller)
{
    g_keeperUsers.controller[team->index & 1] = controller;
}

void KEEPER_giveBackToComputer(MatchTeam *team)
{
    g_keeperUsers.controller[team->index & 1] = nullptr;
}
