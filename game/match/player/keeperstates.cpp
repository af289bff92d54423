// The goalkeeper's save and distribution states by number.
#include "game/match/player/statehandlers.h"

#include "game/match/player/keeperhold.h"
#include "game/match/player/keepersaves.h"
#include "game/match/player/playerstate.h"
#include "game/match/team.h"

// Sends a goalkeeper to the handler of his current state, 513 or 516 to 521. Any other number, 514
// and 515 included, puts him back in the default state, so a new keeper state needs its own case
// here.
void PLAYER_handleKeeper(MatchPlayer *p)
{
    switch (p->state) {
    case 513:
        PLAYER_handleKeeperHold(p);
        return;
    case 516:
        PLAYER_handleKeeperLowBlock(p);
        return;
    case 517:
        PLAYER_handleKeeperRush(p);
        return;
    case 518:
        PLAYER_handleKeeperGather(p);
        return;
    case 519:
        PLAYER_handleKeeperScoop(p);
        return;
    case 520:
        PLAYER_handleKeeperHighBall(p);
        return;
    case 521:
        PLAYER_handleKeeperDive(p);
        return;
    default:
        PLAYER_setDefaultState(p);
        return;
    }
}
