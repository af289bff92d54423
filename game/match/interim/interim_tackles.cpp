// Interim tackles: no challenges, so nothing to set up or reset, no player
// waits for or makes a challenge (a try is only counted), and a goalkeeper letting the ball go hands
// nothing on; his handling word is not kept. A goalkeeper may handle inside his own penalty area; a user's
// control moves to the outfield team-mate nearest the set-piece cursor. The
// duels work (tackles and challenges) replaces this file.
#include "game/match/tackle.h"

#include "game/match/ai.h"
#include "game/match/pitch.h"
#include "game/match/team.h"

namespace {

TackleTries g_tries;

} // namespace

void TACKLE_initMatch()
{
    g_tries = {};
}
void TACKLE_resetWords() {}

void KEEPER_onRelease(MatchPlayer *keeper)
{
    (void)keeper;
}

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

int32_t TACKLE_isChallengeKind0(const MatchPlayer *player)
{
    (void)player;
    return 0;
}

int32_t TACKLE_isChallengeKind1Pending(const MatchPlayer *player)
{
    (void)player;
    return 0;
}

void KEEPER_setFlag0(MatchTeam *team, uint32_t value)
{
    (void)team;
    (void)value;
}

int32_t TACKLE_try(MatchPlayer *player, uint32_t kind)
{
    g_tries.count++;
    g_tries.player = player;
    g_tries.kind = kind;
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
