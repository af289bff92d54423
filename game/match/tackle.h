// Tackles and challenges as the AI module resets them.
#pragma once

struct MatchPlayer;

void TACKLE_initMatch();
void TACKLE_resetWords();
// Run by the ball whenever a goalkeeper stops owning the ball.
void KEEPER_onRelease(MatchPlayer *keeper);
