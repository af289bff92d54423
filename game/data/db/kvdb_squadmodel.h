// What the squad's files share: the candidates of a team's squad, and the
// formation model over a sheet's tactic sets (shapes, line counts and slots,
// shrinking and growing, the automatic line-up, the takers and the players
// left out).
#pragma once

#include "game/data/db/kvdb_team.h"
#include "game/match/teamsheet.h"

#include <cstdint>

constexpr uint8_t SQUAD_NOSLOT = 255;
constexpr uint8_t SQUAD_NOPOSITION = 255;

// One squad player while a sheet is filled.
struct SquadCandidate {
    uint16_t playerId;
    uint8_t selectionWeight;
    uint8_t position; // club position for a club, national position for a national team
    uint8_t lineupSlot;
    uint8_t kickSkill; // attribute a1
    uint8_t injured;
    uint8_t suspended; // suspended or out for the competition
    uint8_t excluded;
    uint8_t placed;
    uint8_t fitPosition;
    uint8_t regular; // role 1 in the team's kind
};

struct SquadCandidates {
    SquadCandidate entries[KVDB_SQUADMAX];
    int32_t count;
    int32_t isClub;
    int32_t available; // neither injured nor suspended
};

// The squad of an expanded team in squad order; while fewer than 6 are
// available, suspensions are lifted in squad order.
void SQUAD_buildCandidates(const KvdbTeamRecord *team, SquadCandidates *out);
// The candidate of a player id, or null.
const SquadCandidate *SQUAD_candidate(const SquadCandidates *c, uint16_t playerId);
// Tactic set 0's line-up players (each with his set-0 slot) as candidates.
void SQUAD_lineupCandidates(const TeamSheet *sheet, const SquadCandidates *all, SquadCandidates *out);

// A set's shapes: out of the line tables, the set becomes a 4-4-2 (reported
// under the caller's name); then one goalkeeper, the line counts of its
// shapes and the units they resolve to.
void SQUAD_setShapes(TacticSet *set, const uint8_t shapes[3], int32_t teamId, int32_t setIndex, const char *caller);
// Players in the set's formation.
int32_t SQUAD_formationSize(const TacticSet *set);
// The used flags from the line counts, unused slots emptied.
void SQUAD_flagSlots(TacticSet *set);
// The formation's spots and positions on the used slots.
void SQUAD_numberSlots(TacticSet *set);
// The players standing in line 1-3's slots (0 the goalkeeper's) cleared.
void SQUAD_clearLine(TacticSet *set, int32_t line);
// The used slots of line 0-3.
int32_t SQUAD_usedInLine(const TacticSet *set, int32_t line);
// One player fewer, or one more toward the family's targets, in every set;
// 1 when set 0 changed.
int32_t SQUAD_shrink(TeamSheet *sheet);
int32_t SQUAD_grow(TeamSheet *sheet, uint32_t formationFamily);
// 1 when a used slot of the set holds the player.
int32_t SQUAD_inSet(const TacticSet *set, uint16_t playerId);
// Fills the set's empty used slots from the candidates.
void SQUAD_autoFill(TacticSet *set, SquadCandidates *c);
// Sets 1 and 2 refilled with set 0's line-up, its goalkeeper in slot 0.
void SQUAD_refillOtherSets(TeamSheet *sheet, const SquadCandidates *all);
// The nine takers kept where they still play, the empty ones chosen.
void SQUAD_chooseTakers(TeamSheet *sheet, const SquadCandidates *c, int32_t smallSide);
// The left-out list that keeps the match squad at 16 (club) or 22.
void SQUAD_settleLeftOut(TeamSheet *sheet, const SquadCandidates *c);

// The position numbers a slot on the spot accepts at stage 0-4 (bit n for
// position n); stage 5 and beyond accept every position.
uint32_t SQUAD_positionMask(uint32_t spot, uint32_t stage);
