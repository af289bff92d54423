// Interim body contact: the ball passes through the players; a block of
// contact is only kept. The duels work
// (ball contact with bodies) replaces this file.
#include "game/match/ball/contact.h"

#include "game/match/ai.h"

namespace {

uint32_t g_blockedUntil;

} // namespace

int32_t BALL_contactTest()
{
    return 0;
}

void BALL_blockContactFor(int32_t n)
{
    uint32_t until = AI_getTickCount() + (uint32_t)n;
    if (until > g_blockedUntil)
        g_blockedUntil = until;
}
