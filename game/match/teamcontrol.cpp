// User control between team-mates: swapping a controller from one player to
// another, taking one from the farthest mate, and handing controllers to
// the roles the team prefers at set pieces.
#include "game/match/team.h"

#include "game/match/ai.h"
#include "game/match/controllers.h"

namespace {

// Moves user controllers between team-mates while keeping both directions of the link in step: the
// player's controller pointer and the record's player. TEAM_rebalanceControl asks
// TEAM_takeControlFromMate for a donor, which in turn hands the move to TEAM_swapControl. Each
// record is reset once it points at its new player.
void pointAt(ControllerRecord *controller, MatchPlayer *player)
{
    if (!controller)
        return;
    controller->player = player;
    CTRL_resetRecord(controller);
}

} // namespace

void TEAM_swapControl(MatchPlayer *from, MatchPlayer *to)
{
    // Control flows from the first player to the second, so nothing happens when the first has no
    // controller, even if the second has one.
    if (!from || !to || from == to || !from->controller)
        return;
    from->playerFlags &= ~PLAYERFLAG_SWAP_CLEARED;
    ControllerRecord *moving = from->controller;
    if (!to->controller) {
        to->controller = moving;
        from->controller = nullptr;
        // The control words travel with the controller, so the new player carries on with the same
        // values.
        to->controlWords[0] = from->controlWords[0];
        to->controlWords[1] = from->controlWords[1];
        pointAt(moving, to);
        return;
    }
    ControllerRecord *other = to->controller;
    to->controller = moving;
    from->controller = other;
    // Saved first, because the second player's words are overwritten before they can be given to
    // the first.
    uint32_t words[2] = {to->controlWords[0], to->controlWords[1]};
    to->controlWords[0] = from->controlWords[0];
    to->controlWords[1] = from->controlWords[1];
    from->controlWords[0] = words[0];
    from->controlWords[1] = words[1];
    to->playerFlags &= ~PLAYERFLAG_SWAP_CLEARED;
    pointAt(moving, to);
    pointAt(other, from);
}

int32_t TEAM_takeControlFromMate(MatchPlayer *player, MatchPlayer *excluded, int32_t onlyIdle)
{
    MatchTeam *team = player->team;
    if (player->controller || team->userControllers == 0)
        return 0;
    const GamePoint here = *MATCH_getPlayerIntPosition(player);
    MatchPlayer *farthest = nullptr;
    // Starts below zero so that a mate at distance 0 still qualifies; on equal distances the first
    // in line-up order stays.
    int32_t far = -1;
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *mate = team->players[i];
        if (mate == player || mate == excluded || !mate->controller)
            continue;
        // A pending command of -1 means none, so with onlyIdle set a mate who has one keeps his
        // controller.
        if (onlyIdle && mate->pendingCommand != -1)
            continue;
        const GamePoint *q = MATCH_getPlayerIntPosition(mate);
        int32_t d = FX_octDistance(q->x - here.x, q->z - here.z);
        if (d > far) {
            far = d;
            farthest = mate;
        }
    }
    if (!farthest)
        return 0;
    TEAM_swapControl(farthest, player);
    return 1;
}

void TEAM_rebalanceControl(MatchTeam *team)
{
    if (team->userControllers < 2)
        return;
    for (MatchPlayer *rolePlayer : team->rolePlayers) {
        uint32_t phase = AI_getState()->phase;
        // Controllers are handed over only in phases 1, 2 and 5; in any other phase the pass ends.
        if (phase != 1 && phase != 2 && phase != 5)
            return;
        if (!rolePlayer || rolePlayer->controller)
            continue;
        // The chaser never gives up his controller here. A failure means no idle mate other than
        // him has one to give, so the later roles would fail too and the loop stops.
        if (!TEAM_takeControlFromMate(rolePlayer, team->chaser, 1))
            return;
    }
}

void TEAM_refreshWords(MatchTeam *team)
{
    TEAM_rebalanceControl(team);
}
