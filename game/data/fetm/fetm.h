// The tournament front end: the program's one cup, built from the screens'
// choices, started, handed over to each user match and taken back; the
// routing between the competition screens; their title lines and news.
// The screens reach the tournament engine only through these calls.
#pragma once

#include <cstdint>

struct CupSetup;
struct Screen;
struct TournamentRecord;

// The cup state after a round.
enum : int32_t {
    FETM_GOON = 0,
    FETM_FINISHED = 1,
    FETM_PENDING = 2,
};

// Life cycle.
void FETM_createCup();
void FETM_initCup(int32_t returning, int32_t voidMatch);
void FETM_purgeCup();
// 1 while the cup exists (the shell's query before a purge).
int32_t FETM_hasCup();
// The program's one cup, null when there is none.
TournamentRecord *FETM_getCup();
void FETM_startCup(TournamentRecord *cup, const CupSetup *setup);
void FETM_clearSetupType();
void FETM_initPreFabSeason(int32_t leagueId, int32_t userTeam);
// 1 started; 0 refused (more than 32 teams, or a set-up the engine refuses),
// nothing changed then.
// The ids are 32-bit cells whose low 16 bits are a team id; the record is
// built from the club cup's design (in game mode 8 its month, meetings and
// name from the club league's).
int32_t FETM_initSeeds(const int32_t *userTeams, int32_t userCount, const int32_t *otherTeams, int32_t otherCount);

// The match callback installed in every new cup (null: none).
void FETM_setMatchCallback(void (*callback)());

// The hand-over of a user match.
void FETM_prepareMatch();
void FETM_resumeCup(int32_t voidMatch);
void FETM_keepProjections();
void FETM_restoreProjections();

// Rounds and state.
void FETM_updateCupState();
int32_t FETM_getCupState();
void FETM_processRound();
int32_t FETM_getCurrentComp();
void FETM_noteMatchComp();
void FETM_notePlayedComp();
int32_t FETM_getCurrentStageKind(TournamentRecord *cup);
void FETM_clearScreenState();
// The saved flag: set once the cup went into the save block.
int32_t FETM_isSaved();

// The news words: once-only flags and counters of the competition news.
enum : int32_t {
    FETM_NEWS_FINAL = 0,
    FETM_NEWS_STAGE1 = 1,
    FETM_NEWS_STAGE2 = 2,
    FETM_NEWS_STAGE3 = 3,
    FETM_NEWS_ELIMINATED = 4,
    FETM_NEWS_NEXTUSER = 5,
    FETM_NEWS_COMP2 = 6,
    FETM_NEWS_SUMMARY = 7,
    FETM_NEWS_SUMMARYPENDING = 8,
    FETM_NEWS_SEASONEND = 9,
    FETM_NEWS_FINALPLACE = 10,
    FETM_NEWS_RELEGATION = 11,
    FETM_NEWS_PROMOTION = 13,
    FETM_NEWS_SEASONSUMMARY = 14,
};

// The front end's tournament state words.
int32_t FETM_getViewedComp();
int32_t FETM_getMatchComp();
// The viewed competition := n, no screen opened (FETM_setViewedComp opens one).
void FETM_viewComp(int32_t n);
// Marks competition n's end as shown (the screens' finished view opened).
void FETM_markCompShown(int32_t n);
int32_t FETM_getPlayedComp();
uint16_t *FETM_getNewsWords();

// Screen routing.
void FETM_gotoModeStageType();
void FETM_setViewedComp(int32_t n);
void FETM_gotoStageScreen();
void FETM_gotoControllers();
void FETM_gotoNextScreen();
void FETM_advanceStage();
void FETM_finishMatch();
int32_t FETM_getEarliestRound();
// 1 when a side of the current fixture has fewer than 7 players to line up:
// the user is told in a message box (given screen and reply tag) and the
// fixture is played without the user as a forfeit; 0 otherwise.
int32_t FETM_checkShortSquads(Screen *screen, uint32_t replyTag);

// Tests and tools: sees every screen request of the routing (null: none).
using FetmGotoHook = void (*)(const char *screen);
void FETM_setGotoHook(FetmGotoHook hook);

// Tests and tools: sees every news box (the language text's id, the team it
// names and the text shown) in place of the message box (null: the boxes
// open).
using FetmMessageHook = void (*)(int32_t textId, int32_t team, const char16_t *text);
void FETM_setMessageHook(FetmMessageHook hook);

// Title lines and news.
void FETM_getTitleTexts(char16_t *line1, char16_t *line2, char16_t *line3, int32_t flag);
// 1 when it opened a message box on the screen, 0 when there is no further news.
int32_t FETM_buildResultTexts(Screen *screen);
