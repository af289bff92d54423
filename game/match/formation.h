// Formations and team shape as the AI module calls them: set-up at load, the
// kick-off reset, the per-tick update and the formation code's recompute.
#pragma once

#include <cstdint>

struct MatchTeam;

void FORM_init(const void *formationData);
void FORM_setCellSize();
void FORM_reset();
void FORM_orientTeams();
void FORM_update(uint32_t phase);
// The team's formation follows its mentality.
void FORM_recompute(MatchTeam *team);
// The team records' line step of a refresh.
void FORM_refreshLines(MatchTeam *team);
