// Interim goalkeeper words: his handling word is not kept, no goalkeeper
// is a released handler, and a goalkeeper letting the ball go hands nothing
// on. A goalkeeper may handle inside his own penalty area; a user's control
// moves to the outfield team-mate nearest the set-piece cursor; the
// goalkeeper a user takes is noted. The goalkeeper work replaces this file.
#include "game/match/tackle.h"

#include "game/match/ai.h"
#include "game/match/pitch.h"
#include "game/match/team.h"

void TACKLE_resetWords() {}

void KEEPER_onRelease(MatchPlayer *keeper)
{
    (void)keeper;
}

int32_t KEEPER_isReleasedHandler(const MatchPlayer *player)
{
    (void)player;
    return 0;
}

void KEEPER_setFlag0(MatchTeam *team, uint32_t value)
{
    (void)team;
    (void)value;
}

void PLAYER_giveControlToBest(MatchPlayer *player)
{
    if (!player->controller)
        return;
    const int32_t *c = AI_getState()->setPieceCursor;
    GamePoint cursor = {c[0], c[1], c[2]};
    MatchPlayer *best = TEAM_nearestOutfieldTo(&cursor, player->team, player->id);
    if (best)
        TEAM_swapControl(player, best);
}

int32_t KEEPER_mayHandleAt(const MatchPlayer *keeper, const GamePoint *point)
{
    return keeper->position == 0 && PITCH_inOwnPenaltyArea(keeper->team->side, point);
}

int32_t KEEPER_mayHandle(const MatchPlayer *keeper)
{
    MatchPlayer *k = const_cast<MatchPlayer *>(keeper);
    return KEEPER_mayHandleAt(keeper, MATCH_getPlayerIntPosition(k));
}

uint32_t KEEPER_getFlag1(const MatchTeam *team)
{
    (void)team;
    return 0;
}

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
