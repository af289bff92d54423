// Set plays and their runners as the AI module calls them: load at set-up,
// the per-tick step, stop.
#pragma once

#include <cstdint>

void SETPLAY_load(const void *setPlayData);
void SETPLAY_prepareRunners();
void SETPLAY_tick();
void SETPLAY_stop();

struct MatchPlayer;
struct MatchTeam;

// The next of the team's set-play choices.
void SETPLAY_cycleChoice(MatchTeam *team);
// The team's set-play runner of slot 0..2, none without one.
MatchPlayer *SETPLAY_runnerOf(MatchTeam *team, int32_t slot);
// A penalty taker's run-up as a movement request.
void SETPLAY_postRunUp(MatchPlayer *taker);
