// Interim state handlers: the states whose behaviour belongs to work not
// built yet. The set-piece states return to the default state (the set
// pieces work: set-piece takers). The goalkeeper's save and distribution states return to 512 (the
// goalkeeper saves work). No opponent stands in a pass's lane (the kicks work: option
// scoring).
#include "game/match/player/statehandlers.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerstate.h"
#include "game/motion/animsteer.h"

#include <cstdlib>

void PLAYER_handleKeeper(MatchPlayer *p)
{
    PLAYER_setDefaultState(p);
}

uint32_t PLAYER_passLaneCount(MatchPlayer *from, MatchPlayer *to)
{
    (void)from;
    (void)to;
    return 0;
}
