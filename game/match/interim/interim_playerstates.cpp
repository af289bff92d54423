// Interim state handlers: the states whose behaviour belongs to work not
// built yet. No opponent stands in a pass's lane (the kicks work: option
// scoring).
#include "game/match/player/statehandlers.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerstate.h"
#include "game/motion/animsteer.h"

#include <cstdlib>

uint32_t PLAYER_passLaneCount(MatchPlayer *from, MatchPlayer *to)
{
    (void)from;
    (void)to;
    return 0;
}
