// The choreography director: it turns the match's events into presentation
// (fades, cameras, action replays after goals, information panels, the
// dressing of substitutes for their scene) through a small stack of
// sequences stepped every frame, and holds the information the popups and
// the clock overlay read.
#pragma once

#include <cstdint>

constexpr int32_t KVDB_TEXT = 32;

// Where each figure sits in a side's statistics row: the director fills
// them and the panels' fields read them by these positions.
enum ChorePopupStat : int32_t {
    CHORE_STAT_SAVES = 0,
    CHORE_STAT_OFFSIDES = 1,
    CHORE_STAT_SHOTS = 2,
    CHORE_STAT_ON_TARGET = 3,
    CHORE_STAT_GOALS = 4,
    CHORE_STAT_CARDS = 5,
    CHORE_STAT_FOULS = 6,
    CHORE_STAT_CORNERS = 7,
    CHORE_STAT_BOOKED = 8,    // a card's player: booked once (1) or not (0)
    CHORE_STAT_SENT_OFF = 9,  // and sent off
    CHORE_STAT_MATCH_GOALS = 10, // the scorer's goals in this match
    CHORE_STAT_TOTAL_GOALS = 11, // and his running total, the database's goals added
    CHORE_STAT_SEASON_YELLOWS = 10, // a card's player in a competition match: the database's cards
    CHORE_STAT_SEASON_REDS = 11,
    CHORE_STATS = 12,
};

// The player a panel features (scorer, booked player, goalkeeper ...) is
// side 0's block, its team the side he plays for.
struct ChorePopupSide {
    uint32_t team;
    uint32_t slot;
    uint32_t possession;
    uint32_t shirt;
    uint16_t stats[CHORE_STATS];
    char16_t playerName[21];
    char16_t teamName[KVDB_TEXT];
};

struct ChorePopupInfo {
    uint32_t kind;
    uint32_t seconds; // as the time of a 45-minute half
    ChorePopupSide sides[2];
    char16_t text[KVDB_TEXT];
};

// Attaches "camrep.dat" (size bytes; a damaged block is refused with its
// reason and the director runs without scripts and scenes) and creates the
// state; 1, or 0 when a state exists already.
uint32_t CHORE_init(const void *block, uint32_t size, int32_t allocFlags);
void CHORE_shutdown();
void CHORE_registerEvents();
int32_t CHORE_handleEvent(uint32_t id, void *payload);
void CHORE_update();
int32_t CHORE_getReplaySpeed();
// Nonzero while the substitutes' identities are on their doubles.
int32_t CHORE_isHoldingPlayers();
void CHORE_restorePlayers();
void CHORE_revertPlayers();
// The substitution block (18 words), read by the scene choice.
void CHORE_getSequenceState(uint32_t out[18]);
// The ceremony's team: 0, 1, or 2 for none.
int32_t CHORE_getCeremonyTeam();
const ChorePopupInfo *CHORE_getPopupInfo();
const char *CHORE_getVersion();

// A sink for the director's log (null: none), one line at a time.
using ChoreLogSink = void (*)(const char *line);
void CHORE_setLogSink(ChoreLogSink sink);
