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
// Every player to his target for the phase's restart kind; put there at
// once with place set.
void TEAMAI_placeTeam(MatchTeam *team, uint32_t phase, int32_t place);
void TEAMAI_syncActors(MatchTeam *team);
void TEAMAI_setDeepest();
// The referee's advantage test.
int32_t TEAMAI_hasAdvantage(MatchTeam *team);
// z of the opponents' deepest player: 1, or 0 when it lies in the team's own
// half (z then 0); without one the team's own goal line and 0.
int32_t TEAMAI_offsideDepth(MatchTeam *team, int32_t *z);
void TEAMAI_clearStateFlags(MatchTeam *team);
void TEAMAI_cancelOffsideTrap(MatchTeam *team);
// The team records' refresh of the team's words.
void TEAMAI_refreshWords(MatchTeam *team);
// The teams' attacking flags when a player gains (1) or loses (0) the ball.
void TEAMAI_setAttackingSide(MatchPlayer *player, int32_t gained);
// The team's play-start step for a player when play begins.
void PLAYER_playStart(MatchPlayer *player);
// The player the team sent to close down the ball carrier before the one the
// marking chose (none while nobody presses), and the step team AI runs for
// a presser.
MatchPlayer *TEAMAI_previousPresser(const MatchTeam *team);
void TEAMAI_presserStep(MatchPlayer *player);
// The team's offside-trap state (0 off) and the icon its trap marks show.
uint32_t TEAMAI_trapState(const MatchTeam *team);
uint32_t TEAMAI_trapIcon(const MatchTeam *team);
