// The front end's team selection: the match set-up's default teams and the
// start record a single match is built from.
#pragma once

#include <cstdint>

struct CupSetup;
struct Screen;

// Outside a match: both sides' team and league to none (0xFFFF) and the
// competition flag cleared; the second pair stays. Inside a match nothing.
void TEAMSEL_resetSelection();
// When side 0 has no league yet, both sides get the text language's
// default league and teams; then the language defaults in every case.
void TEAMSEL_defaultTeams();
// The language's default league, team and national team, and the default
// teams of tournament modes 14 and 15.
void TEAMSEL_setLanguageDefaults();
// Fills the start record of the current game mode (seeds drawn first);
// 0 when the mode builds none.
int32_t TEAMSEL_fillStartRecord(CupSetup *record);
// Builds the start record and hands it to the tournament engine; nothing is
// handed over in a mode that builds none. The flag frees the roster lists
// as TEAMSEL_freeRosters does.
void TEAMSEL_buildStartRecord(int32_t freeLists);
// Builds both match sides from the team choice of the match set-up; a side
// without a team the database holds plays the default team of the text
// language (11 at home, 1 away).
void TEAMSEL_buildMatchSides();
// Stores the friendly's four picker choices as both sides' league and team,
// each the host's in a session, where both machines also take the host's
// team records, players and squads.
void TEAMSEL_commitFriendly();

struct TeamRosterList;

// The league lists of the team-select pickers.
enum : int32_t { TEAMSEL_CLUBSA, TEAMSEL_CLUBSB, TEAMSEL_CAMPAIGN, TEAMSEL_PREMADE };

// Registrations of "fteam", "gteam", "tteam", "u22team" and "touteam", "cmpteam".
void TEAMSEL_registerFriendly();
void TEAMSEL_registerGolden();
void TEAMSEL_registerTraining();
void TEAMSEL_registerTournament();
void COMP_registerCampaignTeam();

// Picker slot s lists league list n into the list box; slot t the teams of
// slot s's chosen league into its own list box.
void TEAMSEL_leaguePicker(int32_t slot, int32_t list, uint32_t listBoxId);
void TEAMSEL_teamPicker(int32_t slot, int32_t follows, uint32_t listBoxId);
// A one-league team picker (the tournaments' team lists).
void TEAMSEL_leagueTeamsPicker(int32_t slot, int32_t league, uint32_t listBoxId);
// Selects the league in picker s and the team in picker t (refreshed).
void TEAMSEL_selectPair(int32_t leagueSlot, int32_t teamSlot, int32_t league, int32_t team);

// Fills bar set 0 ('BAR4'..'BAR1'), 1 ('BAR8'..'BAR5') or 2 ('SBR4'..'SBR1')
// with the team's overall rating, its fourth line, its first line and the
// mean of its second and third.
void TEAMSEL_setBars(Screen *screen, int32_t set, int32_t team);
// The roster lists of the team bars: side 0 on 'TXT1', 'TXT2', 'FLG1', and
// in game modes 2 and 3 side 1 on 'TXT3', 'TXT4', 'FLG2'.
void TEAMSEL_createRosters(Screen *screen);
void TEAMSEL_leagueChanged(Screen *screen, int32_t side);
void TEAMSEL_teamChanged(Screen *screen, int32_t side);
void TEAMSEL_barsFromRoster(Screen *screen, int32_t side);
void TEAMSEL_storeRoster(int32_t side);
TeamRosterList *TEAMSEL_roster(int32_t side);
// Frees side 0's roster list and, in game modes 2 and 3, side 1's.
void TEAMSEL_freeRosters();
// Restarts both flag animations.
void TEAMSEL_restartFlags(Screen *screen);
// The arrow whose message a move in the list box stands for (a key moves
// the list itself): 'TXT1'..'TXT4' their left arrows, 'LEAG' 'ARR1', 'TEAM'
// 'ARR3'; 0 for another object.
uint32_t TEAMSEL_arrowOfList(uint32_t listId);
// 1 when the team picker was built from the league picker's selection (a
// list box reports moves that changed nothing, a focus among them).
int32_t TEAMSEL_teamsFollow(int32_t leagueSlot, int32_t teamSlot);
