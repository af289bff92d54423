// What the team-management screens share: the one context saying which
// team is edited and how, and the operations every screen of the family
// uses on its way in and out.
#pragma once

#include "game/match/teamsheet.h"

#include <cstdint>

struct Screen;
struct TeamRosterList;
struct KvdbTeamRecord;

constexpr int32_t TMGMT_NOFORMATION = 99;
constexpr int32_t TMGMT_MAXFORMATIONS = 7;
constexpr uint32_t TMGMT_GROUP = 6;

enum : int32_t { TMGMT_MAIN, TMGMT_FORMATION, TMGMT_POSITIONS, TMGMT_STRATEGY, TMGMT_KICKERS, TMGMT_LINEUP };
// Message-box reply tags.
enum : intptr_t { TMGMT_TAGEXIT = 0, TMGMT_TAGDISCARD = 1, TMGMT_TAGKEEP = 2, TMGMT_TAGFULL = 8 };

struct FormationChoice {
    const char *name;
    uint8_t lines[3]; // defenders, midfielders, forwards
};
struct FormationList {
    uint32_t players;
    const FormationChoice *choices;
    int32_t count;
};
struct StyleList {
    uint8_t line; // 0 defence, 1 midfield, 2 attack
    uint8_t players;
    const uint8_t *styles;
    int32_t count;
};

struct TeamMgmtContext {
    uint32_t inMatch;
    uint32_t team; // database team id, or the match side
    uint32_t tacticSet;
    uint32_t leaving;
    uint32_t lock;
    uint32_t overlay;
    const char *exitScreen;
    uint32_t changed;
    TeamSheet working;
    TeamSheet entry;
    TeamRosterList *list;
    TeamSheet discard;
    // The formation screen's state.
    int32_t formation;
    const FormationList *formations;
    const StyleList *styles[3]; // defence, midfield, attack
    int32_t styleIndex[3];
    uint32_t slider;
};

extern const char *const TeamMgmtScreenRows[2][6];
extern const FormationList FormationChoices[5];
extern const StyleList LineStyleChoices[10];

TeamMgmtContext *TMGMT_context();
// The screen of the mode's row.
const char *TMGMT_screenName(int32_t column);
// Sets up the context for the front end when it is not (the user's team).
void TMGMT_prepare(Screen *screen);
void TMGMT_release(Screen *screen);
void TMGMT_leave(Screen *screen);
void TMGMT_setChanged(uint32_t flag);
uint32_t TMGMT_isChanged();
void TMGMT_showMatchOverlay(Screen *screen, uint32_t show);
void TMGMT_switchTacticSet(Screen *screen);
// The formation screen's operations on the active tactic set.
void TMGMT_syncLineStyles();
void TMGMT_applyFormation(Screen *screen, int32_t refreshOnly);
void TMGMT_showTacticSets(Screen *screen);
// The positions screen's row formatter and the strategy screen's lists.
struct PlayerRowEntry;
int32_t TMGMT_formatPlayerRow(TeamRosterList *list, int32_t shown, PlayerRowEntry *entry, char16_t *text, int32_t size);
void TMGMT_showStrategy(Screen *screen);
void TMGMT_storeStrategy(Screen *screen);
// Sets the leaving flag and goes to the mode's main screen.
void TMGMT_goMain();

// The sheet by mode: read from the database or the side (the side written
// into the team id), and stored or applied to the side.
void TMGMT_readSheet(TeamSheet *sheet);
void TMGMT_writeSheet(TeamSheet *sheet);
const KvdbTeamRecord *TMGMT_teamRecord();
TacticSet &TMGMT_activeSet(TeamSheet *sheet);
// The exit question, the pause button of the menu owner, front-end specials.
void TMGMT_navExit(Screen *screen);
int32_t TMGMT_special(Screen *screen, intptr_t code);
bool TMGMT_isId(intptr_t object, const char (&id)[5]);
// "%d" texts filled with 1, 2, 3 as the rows of "IGMS", the active set current.
void TMGMT_fillSets(Screen *screen, int32_t text);
