// The interception race: once per loose-ball flight, which players go for
// the ball.
#pragma once

#include <cstdint>

struct MatchPlayer;
struct MatchTeam;

void RACE_analyse();
// The team's winner of the race for the loose ball (none while nobody
// races), the team's margin over the other (above 0 leads) and its value.
MatchPlayer *RACE_winner(const MatchTeam *team);
int32_t RACE_margin(const MatchTeam *team);
int32_t RACE_value(const MatchTeam *team);
