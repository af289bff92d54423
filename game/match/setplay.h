// Set plays and their runners as the AI module calls them: load at set-up,
// the per-tick step, stop.
#pragma once

void SETPLAY_load(const void *setPlayData);
void SETPLAY_prepareRunners();
void SETPLAY_tick();
void SETPLAY_stop();
// The referee's stoppage hook: play has stopped for a decision.
void SETPLAY_onStoppage();
