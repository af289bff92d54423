// Interim body contact: the ball passes through the players. The duels work
// (ball contact with bodies) replaces this file.
#include "game/match/ball/contact.h"

int32_t BALL_contactTest()
{
    return 0;
}
