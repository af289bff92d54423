// The team roster list: a league list, the chosen league's teams and,
// when a player list is attached, the chosen team's players, put on a
// screen's own list boxes. It remembers the team chosen in each league and
// tells the screen whenever the team changes; inside a match it lists the
// match's two sides.
#pragma once

#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_team.h"
#include "game/match/teamsheet.h"

#include <cstdint>

struct FrontEndObject;
struct Screen;
struct TournamentRecord;
struct TeamRosterList;

constexpr int32_t TMLIST_TEAMS = 64;
constexpr int32_t PLAYLIST_ROWS = 32;
constexpr int32_t TMLIST_ROWCHARS = 256;

// Status bits of a player row.
enum : uint32_t { PLAYLIST_SUSPENDED = 1u << 0, PLAYLIST_INJURED = 1u << 1, PLAYLIST_OUT = 1u << 2 };
// Kinds of a player row.
enum : uint32_t { PLAYLIST_SQUAD = 0, PLAYLIST_ROSTER = 1, PLAYLIST_EXTRA = 2 };

struct PlayerRowEntry {
    KvdbPlayerRecord player;
    uint32_t shownPosition;
    uint32_t kind;
    uint32_t status;
    uint32_t count;
    uint32_t value;
};

using PlaylistSheetHook = TeamSheet *(*)(int32_t teamId);

struct PlayerRows {
    uint32_t teamId;
    uint32_t inMatch;
    uint32_t word;
    int32_t tacticSet;
    uint32_t mode; // 0 squad order, 1 the whole roster by name
    uint32_t count;
    PlayerRowEntry entries[PLAYLIST_ROWS];
    PlaylistSheetHook sheetHook;
    TournamentRecord *competition;
};

using TmlistTeamHook = void (*)(Screen *screen, const KvdbTeamRecord *team);
// Writes the entry's row (at most size characters); 1 shows it, 0 leaves it out.
using TmlistRowFormatter = int32_t (*)(TeamRosterList *list, int32_t shown, PlayerRowEntry *entry, char16_t *text,
                                       int32_t size);
using TmlistVisibleHook = void (*)(TeamRosterList *list, int32_t row, PlayerRowEntry *entry);

struct TeamRosterList {
    FrontEndObject *teamList;
    uint32_t teamListId;
    FrontEndObject *leagueList;
    uint32_t leagueListId;
    int32_t previousLeagueRow;
    uint32_t *rememberedTeams; // per league row, in the tail
    uint32_t *leagueIds;       // per league row, in the tail
    uint32_t leagueCount;
    uint32_t teamIds[TMLIST_TEAMS];
    uint32_t teamCount;
    uint32_t leagueMode;
    TournamentRecord *competition;
    TmlistTeamHook teamHook;
    Screen *hookScreen;
    float nameWidth;
    uint32_t inMatch;
    FrontEndObject *flag; // never looked up: no flag is drawn
    uint32_t flagId;
    FrontEndObject *playerList;
    uint32_t playerListId;
    TmlistRowFormatter formatter;
    TmlistVisibleHook visibleHook;
    PlayerRows *rows;
    uint32_t tacticSet;
    uint32_t shown[PLAYLIST_ROWS];
    uint32_t shownCount;
    KvdbTeamRecord team; // the chosen team's record, handed to the team hook
    uint32_t givenTeam;  // the team of a block made without a team list
};

// Name width -1: the team list's own width. Null when no block was had.
TeamRosterList *TMLIST_create(Screen *screen, uint32_t leagueListId, uint32_t teamListId, uint32_t flagId,
                              int32_t leagueId, int32_t teamId, uint32_t leagueMode, TournamentRecord *competition,
                              uint32_t inMatch, float nameWidth);
void TMLIST_setTeamHook(TeamRosterList *list, Screen *screen, TmlistTeamHook hook);
void TMLIST_attach(Screen *screen, TeamRosterList *list, uint32_t playerListId, TmlistRowFormatter formatter,
                   TmlistVisibleHook visible, PlaylistSheetHook sheetHook, uint32_t inMatch, uint32_t mode);
void TMLIST_free(TeamRosterList *list);
void TMLIST_changeLeague(TeamRosterList *list);
void TMLIST_changeTeam(TeamRosterList *list);
void TMLIST_open(Screen *screen, TeamRosterList *list);
void TMLIST_getSelection(const TeamRosterList *list, int32_t *leagueId, int32_t *teamId);
void TMLIST_setTacticSet(TeamRosterList *list, uint32_t set);
PlayerRowEntry *TMLIST_selectedSlot(TeamRosterList *list);
PlayerRowEntry *TMLIST_rowEntry(TeamRosterList *list, int32_t n);
int32_t TMLIST_rowCount(const TeamRosterList *list);
// Clears mark 2 on every row; unless marksOnly, marks the current row again
// and makes it current.
void TMLIST_clearMarks(TeamRosterList *list, int32_t marksOnly);
void TMLIST_selectPlayer(TeamRosterList *list, uint32_t value);
int32_t TMLIST_loadTeam(const TeamRosterList *list, KvdbTeamRecord *record, int32_t team);

PlayerRows *PLAYLIST_create(uint32_t mode);
void PLAYLIST_setSheetHook(PlayerRows *rows, PlaylistSheetHook hook);
void PLAYLIST_free(PlayerRows *rows);
void PLAYLIST_refresh(PlayerRows *rows, int32_t teamId, int32_t tacticSet);
