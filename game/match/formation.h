// Formations and team shape as the AI module calls them: set-up at load, the
// kick-off reset, the per-tick update and the formation code's recompute.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct MatchPlayer;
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
// The target of one player for a restart kind (the phase, or 0 kick-off,
// 4 penalty, 6 centre), kept onside; always 0.
int32_t FORM_targetFor(uint32_t kind, MatchPlayer *player, GamePoint *out);
// The player's entry in the team's formation targets (whole units, y 0).
GamePoint FORM_slotTarget(const MatchPlayer *player);
