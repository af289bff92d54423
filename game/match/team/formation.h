// Formations and team shape: a team's formation composed of the goalkeeper
// and three lines of formation units, one position block of "formdata.kpr"
// per member, and from them the targets of all 22 players recomputed from
// where the ball is, the restart shapes, and the defending team's marking.
#pragma once

#include "game/match/team/formtables.h"
#include "game/sim/geometry.h"

#include <cstddef>
#include <cstdint>

struct MatchPlayer;
struct MatchTeam;

constexpr int32_t FORM_BLOCK_BYTES = 104;
constexpr int32_t FORM_SLOTS = 11;
// The most members a formation's rows can list (line rows of 5, 5 and 3).
constexpr int32_t FORM_MAX_MEMBERS = 16;
constexpr int32_t FORM_GRID = 5;
constexpr int32_t FORM_MAX_THREATS = 5;
constexpr int32_t FORM_HEAP = 24;
constexpr uint32_t FORM_NO_SLOT = 255;
constexpr uint32_t FORM_NO_TEAM = 2;

// A block: kick-off points (x, z) of the team that kicks off and of the other
// team, then the two 5 x 5 grids of (x, z), grid 0 while the team has the
// ball; every value a signed byte in units of 32.
enum : int32_t {
    BLOCK_KICKOFF = 0,
    BLOCK_KICKOFF_OTHER = 2,
    BLOCK_GRIDS = 4,
    BLOCK_GRID_BYTES = 50,
};

// Restart kinds of FORM_targetFor and the phases FORM_update treats apart.
enum : uint32_t {
    FORMKIND_KICKOFF = 0,
    FORMKIND_THROW_IN = 1,
    FORMKIND_CORNER = 2,
    FORMKIND_GOAL_KICK = 3,
    FORMKIND_PENALTY = 4,
    FORMKIND_FREE_KICK = 5,
    FORMKIND_CENTRE = 6,
};

// The formation bytes of a tactic set (from its goalkeeper flag on): the
// goalkeeper flag, the defence, midfield and attack rows, the six units.
enum : int32_t {
    FORMBYTE_KEEPER = 0,
    FORMBYTE_ROWS = 1,
    FORMBYTE_UNITS = 4,
    FORM_UNITS_PER_SET = 6,
};

// One team's shape: its slot blocks (turned for side 1 while mirrored), the
// targets of its slots and the formation it follows.
struct FormTeamShape {
    uint8_t blocks[FORM_SLOTS][FORM_BLOCK_BYTES];
    uint32_t mirrored;
    GamePoint targets[FORM_SLOTS]; // whole units; x and z written here
    uint32_t formationPlayers;     // the count descriptor's sum
    uint32_t activeSet;
};

struct FormShapeState {
    FormTeamShape teams[2];
    GamePoint reference[2];     // the grids' index point of each team
    GamePoint lastReference[2]; // those of the last full recomputation
    MatchPlayer *referencePlayer;
    uint32_t possessingTeam;    // 0, 1, FORM_NO_TEAM
    uint32_t possessionTick;    // when it last changed
    uint32_t lastPossessingTeam; // at the last full recomputation
    uint32_t recomputed;        // a full recomputation has been made
    int32_t cellLength, cellWidth; // 16.16
    // Marking: the team last marked for, the reference player and tick of the
    // last pass, the pressing player; per slot of the defending team its
    // weight (16.16) and the opponent he marks.
    int32_t lastMarkedTeam;
    MatchPlayer *markReferencePlayer;
    uint32_t markTick;
    MatchPlayer *presser;
    int32_t markWeights[FORM_SLOTS];
    MatchPlayer *marked[FORM_SLOTS];
};

FormShapeState *FORM_getState();

// The largest pitch, in the blocks' units of 32: half of 85 yards across and
// of 118 along, at 48 units a yard. A point beyond lies off every pitch.
constexpr int32_t FORM_MAX_ACROSS = 64;
constexpr int32_t FORM_MAX_ALONG = 89;

// 1 when every point of the blocks lies on the largest pitch; 0 otherwise,
// with the byte, its block and the value in why.
int32_t FORM_checkData(const void *formationData, size_t size, char *why, size_t whysize);
// AI start-up: the blocks of the file numbered unit by unit and each team
// pointed at its active set. 0, reported, for a file that is not one block
// per unit member or whose points lie off every pitch (the match cannot be
// played without it).
int32_t FORM_init(const void *formationData, size_t size);
// Blocks the built-in units take: one per member.
int32_t FORM_blockCount();
void FORM_setActiveSet(MatchTeam *team, uint32_t set);
void FORM_numberSlots(MatchTeam *team, uint32_t set);
void FORM_loadBlocks(MatchTeam *team, uint32_t set);
void FORM_orientTeams();

// On formation bytes (FORMBYTE_*): the six units of the rows; the members'
// position ids and classes (either list may be null, else FORM_MAX_MEMBERS
// long), goalkeeper first, the count the result; {goalkeeper, defence,
// midfield, attack} counts.
void FORM_resolveUnits(const uint8_t *formation, uint8_t *units);
int32_t FORM_listPositions(const uint8_t *formation, uint8_t *ids, uint8_t *classes);
void FORM_lineCounts(const uint8_t *formation, uint8_t *counts);
// Line 1..3: the id of its first row of that count, -1 for none; line 0: 1
// for a count of 1, else 0.
int32_t FORM_lineRowByCount(uint32_t line, uint32_t count);
// Line 0..2, or 6 to choose by the drop order: that line to its row with one
// player fewer, the units resolved again; the line + 1, or -1.
int32_t FORM_dropPlayer(uint32_t line, uint8_t *formation, uint8_t *units);

void FORM_setCellSize();
void FORM_reset();
// Per tick (force 0) and on every change (force 1).
void FORM_update(uint32_t phase, int32_t force);
// One player's target for a restart kind; always 0.
int32_t FORM_targetFor(uint32_t kind, MatchPlayer *player, GamePoint *out);
// The target of a player's formation slot now (his position without one).
GamePoint FORM_slotTarget(MatchPlayer *player);

// Where a defender marks an opponent in a marking style (3 at set pieces):
// out from the opponent in the direction from the goal line z to him,
// turned toward the ball.
GamePoint MARK_point(MatchPlayer *opponent, uint32_t style, int32_t goal);

// The team records' line step of a refresh.
void FORM_refreshLines(MatchTeam *team);
