// The detail editors behind the player and team editor screens: one state
// record, the team and player form loaded into it, one write-back per
// editor that stores the whole record as an override beside the database
// images, the preview description, and reset, reset-all and save.
#pragma once

#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_team.h"
#include "game/present/players/kitpalette.h"
#include "game/present/preview/preview.h"

#include <cstdint>

struct Screen;
struct TeamRosterList;
struct PlayerRowEntry;

// The preview object's data block is the preview's own description.
using XeditPreview = PreviewPlayer;

constexpr int32_t XEDIT_PLAYERS = 32;
constexpr int32_t XEDIT_COLOURS = KIT_PALETTE_COLOURS;
constexpr int32_t XEDIT_HEADS = 19;
constexpr int32_t XEDIT_NUMBERS = 100;
constexpr uint32_t XEDIT_OWNKITART = 42;

enum : uint32_t { XEDIT_PLAYERMODE = 0, XEDIT_TEAMMODE = 1 };
enum : int32_t { XEDIT_SHIRT = 0, XEDIT_SHORTS = 1, XEDIT_SOCKS = 2 };

// Player fields of XEDIT_writePlayerData: 0..7 the attribute rows.
enum : int32_t {
    XEDIT_POSITION = 11,
    XEDIT_NUMBER = 12,
    XEDIT_LOOKS1 = 13, // SEL4
    XEDIT_LOOKS2 = 14, // SEL5
    XEDIT_LOOKS4 = 15, // SEL7
    XEDIT_HEAD = 16,
    XEDIT_LOOKS3 = 17, // SEL6
    XEDIT_NAMES = 18,
};
// Team fields of XEDIT_writeTeamData.
enum : int32_t {
    XEDIT_KITSWITCH = 0,
    XEDIT_COLOUR1 = 3,
    XEDIT_COLOUR2 = 4,
    XEDIT_COLOUR3 = 5,
    XEDIT_SHIRTSTYLE = 6,
    XEDIT_SHORTSSTYLE = 7,
    XEDIT_SOCKSSTYLE = 8,
    XEDIT_TEAMNAME = 9,
};
// Reply tags of the editors' questions and notices.
enum : intptr_t {
    XEDIT_TAG_RESET = 1,
    XEDIT_TAG_RESETALL = 2,
    XEDIT_TAG_FULL = 3,
    XEDIT_TAG_SAVE = 4,
    XEDIT_TAG_UNDO = 5,
    XEDIT_TAG_EXIT = 6,
};

struct XeditState {
    uint32_t mode;
    uint32_t teamId, leagueId;
    TeamRosterList *teamList;
    uint32_t playerDirty, teamDirty;
    uint32_t changesStored;
    uint32_t page;
    uint32_t kit;
    uint32_t keeperLayout;
    uint32_t ownHeadAvailable, ownHeadChosen, headBeforeOwn;
    uint16_t ownHeadId, headValue;
    uint32_t searchUp;
    uint32_t teamHasArt, artShown, kitChanged;
    uint32_t colours[2][3][3];
    uint32_t styles[2][3];
    uint32_t currentTeam, currentPlayer;
    XeditPreview preview;
    KvdbTeamRecord team;
    KvdbPlayerRecord player, unedited;
    uint32_t playerIndex;
    uint32_t playerIds[XEDIT_PLAYERS];
    uint8_t numbers[XEDIT_PLAYERS];
    uint32_t playerCount;
    char16_t teamName[32];
};

XeditState *XEDIT_state();

// Player form.
void XEDIT_loadPlayer(Screen *screen, int32_t preview, int32_t reloadTeam);
void XEDIT_writePlayerData(Screen *screen, int32_t field);
void XEDIT_readNameBox(Screen *screen, uint32_t box);
void XEDIT_pickShirtNumber(Screen *screen);
void XEDIT_pickHead(Screen *screen);
void XEDIT_fillPlayerList(Screen *screen);
// The attribute index a row of ATR1..ATR8 shows for the layout.
int32_t XEDIT_attributeOfRow(int32_t row, int32_t keeper);
// SEL4's value of a row and row of a value.
uint8_t XEDIT_looks1Value(int32_t row);
int32_t XEDIT_looks1Row(uint32_t value);
// Splits the name at the separator into first and last name (33 units each at most).
void XEDIT_splitName(const KvdbPlayerRecord *record, char16_t *first, char16_t *last);
// First name, a blank and last name (the last alone when the first is
// empty), cut to the record's 33 characters; the separator index set.
void XEDIT_joinName(KvdbPlayerRecord *record, const char16_t *first, const char16_t *last);
void XEDIT_showAttributeLabels(Screen *screen);
void XEDIT_showAttributes(Screen *screen);

// Team kits.
void XEDIT_loadTeam(Screen *screen);
void XEDIT_writeTeamData(Screen *screen, int32_t field);
void XEDIT_storeTeamKits(Screen *screen);
void XEDIT_showKitStyle(Screen *screen);
void XEDIT_showColours(Screen *screen);
void XEDIT_applyKitStyle(Screen *screen);
void XEDIT_setColourControls(Screen *screen);
uint32_t XEDIT_paletteColour(uint32_t index);

// Shared operations.
void XEDIT_resetRecord();
void XEDIT_resetAll();
void XEDIT_askSave(Screen *screen);
void XEDIT_startSave(Screen *screen);
void XEDIT_updateButtons(Screen *screen);
void XEDIT_openTeamList(Screen *screen);
void XEDIT_closeTeamList();
int32_t XEDIT_playerRowText(TeamRosterList *list, int32_t shown, PlayerRowEntry *entry, char16_t *text, int32_t size);
int32_t XEDIT_nameFilter(int32_t code);
// Whether the player (team) being edited has an override record.
bool XEDIT_hasEditedRecord();

// Preview.
void XEDIT_buildPreview();
void XEDIT_refreshPreview(Screen *screen);
// The head routine alone (so that the own head can be asked before the
// preview is made), every hook, then the description and the load in the
// editor's view.
void XEDIT_installHeadHook(Screen *screen);
void XEDIT_installPreviewHooks(Screen *screen);
void XEDIT_initPreview(Screen *screen);
void XEDIT_setPreviewHook(Screen *screen, int32_t slot, int32_t (*hook)(void *data, intptr_t value));
// The routines installed on PLY1 (create 0, destroy 1, update 2, changed
// description 5, head query 6); null gives back the preview's own. Tests of
// the editors' rules put routines of their own in, so that no model loads.
struct XeditPreviewRoutines {
    int32_t (*create)(void *data, intptr_t viewMode);
    int32_t (*destroy)(void *data, intptr_t value);
    int32_t (*update)(void *data, intptr_t value);
    int32_t (*changed)(void *data, intptr_t value);
    int32_t (*head)(void *data, intptr_t value);
};
void XEDIT_usePreviewRoutines(const XeditPreviewRoutines *routines);
bool XEDIT_headExists(Screen *screen, int32_t head);

// Small helpers of the editors' controls.
int32_t XEDIT_listRow(Screen *screen, uint32_t id);
void XEDIT_hideObject(Screen *screen, uint32_t id);
void XEDIT_showObject(Screen *screen, uint32_t id);
void XEDIT_enableObject(Screen *screen, uint32_t id, bool enabled);
void XEDIT_selectRow(Screen *screen, uint32_t id, int32_t row);
void XEDIT_fillTextRows(Screen *screen, uint32_t id, int32_t text, int32_t n);
void XEDIT_fillPositionRows(Screen *screen, uint32_t id);
void XEDIT_fillBlankRows(Screen *screen, uint32_t id, int32_t n);
void XEDIT_fillNumberRows(Screen *screen, uint32_t id, int32_t n);
void XEDIT_fillLabelledNumbers(Screen *screen, uint32_t id, int32_t text, int32_t n);
// The box's text without trailing blanks (up to 63 units); whether it is being typed in.
void XEDIT_boxText(Screen *screen, uint32_t id, char16_t out[64]);
bool XEDIT_boxActive(Screen *screen, uint32_t id);
bool XEDIT_blankText(const char16_t *text);
bool XEDIT_sameText(const char16_t *a, const char16_t *b);
// The reset questions: the text and "Are you sure?".
void XEDIT_ask(Screen *screen, int32_t text, intptr_t tag);
// Back to the customise menu; and the editor's leaving, which keeps the
// masked edited table in the settings area outside a competition.
void XEDIT_back();
void XEDIT_leave(int32_t mask);
