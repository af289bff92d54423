// The missed-shot commentary's own entries beside the event routines of
// commentary.h: the line for one missed attempt and the class of a miss
// (0 just wide, 1 wide, 2 well wide, 3 well wide from close range, 4 over
// and just wide, 5 over), by where the kick was taken and where the ball
// crossed the line.
#pragma once

#include <cstdint>

struct GamePoint;
struct MatchPlayer;

int32_t COMM_missedShotLine(MatchPlayer *player);
uint32_t COMM_missClass(const GamePoint *kick, const MatchPlayer *player, int32_t cx, int32_t cy);
