// Tackles and challenges as the AI module resets them.
#pragma once

#include <cstdint>

struct MatchPlayer;
struct MatchTeam;

void TACKLE_initMatch();
void TACKLE_resetWords();
// Run by the ball whenever a goalkeeper stops owning the ball.
void KEEPER_onRelease(MatchPlayer *keeper);
// The player's challenge: a standing tackle, or a sliding one not yet at the
// ball.
int32_t TACKLE_isChallengeKind0(const MatchPlayer *player);
int32_t TACKLE_isChallengeKind1Pending(const MatchPlayer *player);
// Bit 0 of the team's goalkeeper handling word 1.
void KEEPER_setFlag0(MatchTeam *team, uint32_t value);
