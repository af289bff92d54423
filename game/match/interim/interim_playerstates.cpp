// Interim state handlers: the states whose behaviour belongs to work not
// built yet. The goalkeeper in 512 keeps to his goal line between the
// ball and the goal's centre, and his other states return to 512 (the
// goalkeeper work). No opponent stands in a pass's lane (the kicks work: option
// scoring).
#include "game/match/player/statehandlers.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerstate.h"
#include "game/motion/animsteer.h"

#include <cstdlib>

void PLAYER_handleKeeperPosition(MatchPlayer *p)
{
    PLAYER_faceBall(p);
    const PitchGeometry *pitch = PITCH_get();
    const GamePoint &ball = MATCH_getBall()->pos;
    int32_t x = ball.x / 2;
    if (std::abs(x) > pitch->goalHalfWidth)
        x = x < 0 ? -pitch->goalHalfWidth : pitch->goalHalfWidth;
    GamePoint line = {x, 0, pitch->goalLines[p->team->side & 1]};
    PLAYER_moveTo(p, &line);
    if (p->actor)
        ANIM_setSpeed(p->actor, ANIM_getRunSpeed(p->actor), 0);
}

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
