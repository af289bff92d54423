// Interim tackles: no challenges, so nothing to set up or reset and no
// player waits for or makes a challenge (a try is only counted). The duels
// work (tackles and challenges) replaces this file. A user's tackle
// tried in play off the ball is also reported at once as a challenge that
// missed (event 99, outcome 1); the goalkeeper a user takes is noted.
#include "game/match/tackle.h"

#include "game/match/player/keeper.h"
#include "game/match/player/keeperhold.h"
#include "game/match/player/keepersaves.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/team.h"

namespace {

TackleTries g_tries;

} // namespace

void TACKLE_initMatch()
{
    g_tries = {};
    KEEPER_clearWords();
    KEEPER_initSaves();
    KEEPER_initHold();
    KEEPER_initRush();
    KEEPER_initHighBall();
    KEEPER_initGather();
    KEEPER_initLowBlock();
}
void TACKLE_resetWords() {}

uint32_t TACKLE_pendingKind(const MatchPlayer *player)
{
    (void)player;
    return 0;
}

uint32_t TACKLE_runningKind(const MatchPlayer *player)
{
    (void)player;
    return 0;
}

int32_t TACKLE_isChallengeKind0(const MatchPlayer *player)
{
    (void)player;
    return 0;
}

int32_t TACKLE_isChallengeKind2(const MatchPlayer *player)
{
    (void)player;
    return 0;
}

int32_t TACKLE_isChallengeKind1Pending(const MatchPlayer *player)
{
    (void)player;
    return 0;
}

namespace {

constexpr int32_t EVENT_CHALLENGE = 99;
constexpr int32_t OUTCOME_MISSED = 1;

struct KeeperUsers {
    ControllerRecord *controller[2];
};
KeeperUsers g_keeperUsers;

} // namespace

int32_t TACKLE_try(MatchPlayer *player, uint32_t kind)
{
    g_tries.count++;
    g_tries.player = player;
    g_tries.kind = kind;
    if (player && player->controller && AI_getState()->phase == PHASE_IN_PLAY && MATCH_getBall()->owner != player) {
        int32_t payload[10] = {};
        payload[0] = MATCH_playerIndex(player);
        payload[1] = MATCH_playerIndex(MATCH_getBall()->owner);
        payload[2] = (int32_t)kind;
        payload[6] = OUTCOME_MISSED;
        EVENT_raise(EVENT_CHALLENGE, payload);
    }
    return 0;
}

const TackleTries *TACKLE_getTries()
{
    return &g_tries;
}

void TACKLE_clearTries()
{
    g_tries = {};
}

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
