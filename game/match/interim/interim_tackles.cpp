// Interim tackles: no challenges, so nothing to set up or reset and no
// player waits for or makes a challenge (a try is only counted). The duels
// work (tackles and challenges) replaces this file.
#include "game/match/tackle.h"

#include "game/match/player/keeper.h"
#include "game/match/player/keeperhold.h"

#include "game/match/ai.h"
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

int32_t TACKLE_isChallengeKind1Pending(const MatchPlayer *player)
{
    (void)player;
    return 0;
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
