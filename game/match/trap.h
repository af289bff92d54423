// The offside trap and the press: a small state machine per team that team
// AI runs every tick while it is on (state 1 the trap, 4 the press).
#pragma once

#include <cstdint>

struct MatchPlayer;
struct MatchTeam;

// The trap command: with at least 5 players in the team and 2 in the
// opponents.
void TRAP_start(MatchTeam *team);
// Up to two pressers for the target opponent.
void TRAP_pickPressers(MatchTeam *team, MatchPlayer *target);
void TRAP_tick(MatchTeam *team);
// The press command, for receiver slot 0 (the ball's opponent) or 1..3.
void TRAP_startPress(MatchTeam *team, uint32_t slot);
// The team's trap state as the controls see it: a press that targets a
// receiver slot reads as 0.
uint32_t PLAYER_getTrapState(uint32_t team);
