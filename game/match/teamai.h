// The team AI as the AI tick calls it: its three per-team steps, the global
// step, and the role and state-flag steps of a phase change.
#pragma once

#include <cstdint>

struct MatchPlayer;
struct MatchTeam;

void TEAMAI_supportRuns(MatchTeam *team);
void TEAMAI_tick(MatchTeam *team);
void TEAMAI_tickPlayers(MatchTeam *team);
void TEAMAI_substituteInjured();
void TEAMAI_assignRoles(MatchTeam *team);
void TEAMAI_clearStateFlags(MatchTeam *team);
void TEAMAI_cancelOffsideTrap(MatchTeam *team);
// The team records' refresh of the team's words.
void TEAMAI_refreshWords(MatchTeam *team);
// The teams' attacking flags when a player gains (1) or loses (0) the ball.
void TEAMAI_setAttackingSide(MatchPlayer *player, int32_t gained);
