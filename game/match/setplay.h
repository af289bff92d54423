// Set plays and their runners as the AI module calls them: load at set-up,
// the per-tick step, stop.
#pragma once

#include <cstdint>

struct MatchPlayer;
struct MatchTeam;

void SETPLAY_load(const void *setPlayData);
void SETPLAY_prepareRunners();
void SETPLAY_tick();
void SETPLAY_stop();
// The referee's stoppage hook: play has stopped for a decision.
void SETPLAY_onStoppage();
// A computer taker's play: 1 when it starts.
int32_t SETPLAY_start(MatchTeam *team, int32_t play);
// The running play is ready for the ball.
int32_t SETPLAY_isReady();
// The next of the team's set-play choices.
void SETPLAY_cycleChoice(MatchTeam *team);
// The team's set-play runner of slot 0..2, none without one.
MatchPlayer *SETPLAY_runnerOf(MatchTeam *team, int32_t slot);
// A penalty taker's run-up as a movement request.
void SETPLAY_postRunUp(MatchPlayer *taker);
