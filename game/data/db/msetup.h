// The match set-up: which teams play (the team and league of each side, 0
// home and 1 away; a second pair for training and the highlight viewer),
// the side names the screens show, a preferred league and team per
// language, a request to rebuild the settings, team ratings as percentages,
// and the two side records of the match built from the database.
#pragma once

#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_team.h"
#include "game/match/team.h"
#include "game/match/teamsheet.h"

#include <cstdint>

struct Screen;

constexpr int32_t MSETUP_NAMEUNITS = 64; // 128 bytes; names hold 31 characters
constexpr int32_t MSETUP_NAMECHARS = 31;
constexpr int32_t MSETUP_LINEUP = 11;

// The set-up state (the user data file keeps sides 0 and 1).
struct MsetupState {
    uint16_t restoreRequest; // set when the set-up must be rebuilt
    uint16_t teamIds[2];
    uint16_t leagueIds[2];
    uint16_t altTeamIds[2];
    uint16_t altLeagueIds[2];
    uint16_t preferredLeague;
    uint16_t preferredTeam;
    uint16_t spareWords[2]; // read back, never written
    uint16_t regionText;
    uint32_t sideCrest; // the crest of the last team set on side 0
    char16_t sideNames[2][MSETUP_NAMEUNITS];
    uint32_t restoreFlag;
    uint32_t setupFlags;
    void *buffers[3];
};

MsetupState *MSETUP_getState();

void MSETUP_setTeam(int32_t side, int32_t teamId);
void MSETUP_setLeague(int32_t side, int32_t leagueId);
int32_t MSETUP_getTeam(int32_t side);
int32_t MSETUP_getLeague(int32_t side);
void MSETUP_setAltTeam(int32_t side, int32_t teamId);
void MSETUP_setAltLeague(int32_t side, int32_t leagueId);
int32_t MSETUP_getAltTeam(int32_t side);
int32_t MSETUP_getAltLeague(int32_t side);
// The name of the team last set on the side (empty for an unknown team).
const char16_t *MSETUP_getSideName(int32_t side);
void MSETUP_setPreferredTeam(int32_t leagueId, int32_t teamId);
int32_t MSETUP_getPreferredLeague();
int32_t MSETUP_getPreferredTeam();
void MSETUP_setRegionText(int32_t textId);
int32_t MSETUP_getRegionText();
int32_t MSETUP_getSpareWord1();
int32_t MSETUP_getSpareWord2();
// The two words hold the default teams of tournament modes 14 and 15.
void MSETUP_setSpareWords(int32_t first, int32_t second);
void MSETUP_setRestoreFlag(uint32_t value);
uint32_t MSETUP_getRestoreFlag();
// Rebuilds the settings, the user's choices and the database language when
// a rebuild was asked for (restoreRequest, restoreFlag or a pending apply of
// the saves); otherwise does nothing.
void MSETUP_restoreSetup();
// The overall rating and line ratings 4, 1, 3 and 2 in percent; all 0 for
// an unknown team.
void MSETUP_getTeamRatings(int32_t teamId, int32_t *overall, int32_t *out2, int32_t *out3, int32_t *out4,
                           int32_t *out5);
// The team's name when it fits maxWidth in the current font, else its short
// name when that fits, else its abbreviation.
const char16_t *MSETUP_fitTeamName(const KvdbTeamRecord *team, int32_t maxWidth);
// Tells the screen's flag objects 'FLG1' and 'FLG2' to redraw.
void MSETUP_refreshFlags(Screen *screen);
// Frees the three set-up buffers (heap blocks whoever allocated them left in
// the state) that are present, and clears their references.
void MSETUP_freeBuffers();
uint32_t MSETUP_testFlags(uint32_t mask);

// The match's side record of a team (0 home, 1 away): references into the
// side's own data area (its team record, team sheet, the records of the
// players who can take part and their entries), the line-up size, and the
// words the referee and the competitions read. The match reads it by name.
struct MatchTeamSetup {
    KvdbTeamRecord *teamRecord;
    TeamSheet *sheet;
    KvdbPlayerRecord *squadPlayers[MATCH_SQUAD];
    KvdbStatsRecord *squadStatus[MATCH_SQUAD]; // a player's entry: id, team, injury
    uint32_t squadCount; // 0..22, never below onPitch once clamped
    uint32_t onPitch;    // the line-up size, 0..11
    uint32_t style;      // 0..2 once clamped
    uint32_t firstLegGoals;
    // The three result thresholds (the competitions' deciding-match words);
    // negative: not used.
    int32_t trailerThreshold;
    int32_t levelThreshold;
    int32_t leaderThreshold;
    uint32_t continueOnLevel;
    uint32_t shootoutOnWin;
    // Competition side bits: 0-8 cleared before a cup match, 11-20 honours.
    uint32_t sideFlags;
    // The preview's projected places (0-based): worst case after a win, a
    // defeat and a draw, then the best case in the same order; and the form.
    int32_t projections[6];
    int32_t form;
    // The competition's match preparation: the squad's formation byte, the
    // team's suspended, injured and booked players, its country (first-division
    // league id, 0 none), a national team's kit class (1..5, 0 a club), its
    // standing, the season's match count and the group's size, and the tie's
    // aggregate goals. Side bits 0: a national team, 9: the season's last match.
    uint32_t formation;
    uint32_t suspendedCount;
    uint32_t injuredCount;
    uint32_t bookedCount;
    uint32_t country;
    uint32_t kitClass;
    int32_t tablePosition;
    int32_t played;
    int32_t won;
    int32_t drawn;
    int32_t lost;
    int32_t tablePoints;
    int32_t goalsFor;
    int32_t goalsAgainst;
    int32_t roundsTotal;
    int32_t tableSize;
    uint32_t aggregateGoals;
    // What the competitions tell the match's presentation: the progress word
    // (non-zero: the first kick-off shows the competition's team panel) and
    // the ceremony words A, B and C the end-of-match ceremony is decided by.
    uint32_t progress;
    uint32_t ceremony[3];
    // Set for a side whose golden goal in extra time ends the match.
    uint32_t goldenGoalSide;
};

MatchTeamSetup *MSETUP_getSide(int32_t side);
// Both sides empty (no squad).
void MSETUP_clearSides();
// Fills the side's record from the database: the team, its sheet (no small
// side), and up to 22 selectable players of the squad in squad order; the
// line-up size 11 and the thresholds -1. An unknown team leaves it empty.
void MSETUP_buildMatchSide(int32_t side, int32_t teamId);
