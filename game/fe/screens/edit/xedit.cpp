// The detail editors' shared state and the operations both editor screens
// run: the team roster list, reset, reset-all, the save question and the
// save flow, the buttons' states, and the small list and box helpers.
#include "game/fe/screens/edit/xedit.h"

#include "game/data/db/kvdb_table.h"
#include "game/data/save/save.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/input.h"
#include "game/fe/kinds/editbox.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/edit.h"
#include "game/fe/screens/msgflow.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/screens/start/menu.h"
#include "game/fe/screens/tmgmt.h"
#include "game/fe/screens/tmlist.h"
#include "game/fe/res/feres.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"

#include <cstring>

namespace {

// Keeps the one state record that the player and team editors share, and runs the operations
// common to both. The state's mode picks the override table, the record id and the dirty flag, so
// mode and the current ids must be set before a reset, a save question or a button refresh. The
// list and box helpers work on a control by its id: they send it messages, or read the part behind
// it, and keep nothing themselves.
constexpr int32_t BOX_QUESTION = 1;
constexpr int32_t TEXT_SAVEPLAYERS = 1039, TEXT_SAVETEAMS = 1041, TEXT_TABLEFULL = 3114;
constexpr int32_t TEXT_POSITION = 5575;
constexpr int32_t TEXT_SURE = 1014;
constexpr char16_t PLACEHOLDER[] = u" ";

XeditState g_xedit;

KvdbTable *editedTable()
{
    return KVDB_table(g_xedit.mode == XEDIT_TEAMMODE ? KVDB_EDITEDTEAMS : KVDB_EDITEDPLAYERS);
}

uint32_t editedId()
{
    return g_xedit.mode == XEDIT_TEAMMODE ? g_xedit.currentTeam : g_xedit.currentPlayer;
}

// Returned by reference so that the resets can set the flag and XEDIT_updateButtons can read it
// through the same choice of mode.
uint32_t &dirtyFlag()
{
    return g_xedit.mode == XEDIT_TEAMMODE ? g_xedit.teamDirty : g_xedit.playerDirty;
}

void setButton(Screen *screen, uint32_t id, bool enabled)
{
    // The object's state and the navigation item's state are held apart, so both have to change
    // together for one button.
    XEDIT_enableObject(screen, id, enabled);
    NAV_setItemState(id, enabled ? 1 : 0);
}

void append(Screen *screen, uint32_t id, const char16_t *text)
{
    SCREENKIT_send(screen, id, LIST_APPEND, (intptr_t)text);
}

} // namespace

XeditState *XEDIT_state()
{
    return &g_xedit;
}

// Zeroes the league and team that XEDIT_openTeamList starts from; currentTeam and the loaded
// records stay as they are.
void XEDIT_clearTeam()
{
    g_xedit.teamId = 0;
    g_xedit.leagueId = 0;
    MENU_forgetCustomiseChoice();
}

void XEDIT_resetDirtyFlags()
{
    g_xedit.playerDirty = 0;
    g_xedit.teamDirty = 0;
}

bool XEDIT_hasEditedRecord()
{
    KvdbTable *table = editedTable();
    return table && KVDB_find(table, editedId(), nullptr) >= 0;
}

// Dropping the override is what undoes the edits. The removal is itself a change to be saved,
// hence the dirty flag. The form in g_xedit still holds the old values until the record is loaded
// again.
void XEDIT_resetRecord()
{
    KVDB_remove(editedTable(), editedId());
    dirtyFlag() = 1;
}

void XEDIT_resetAll()
{
    // Only the table of the current mode is emptied; the other editor's overrides remain.
    KVDB_clearTable(editedTable());
    g_xedit.changesStored = 0;
    dirtyFlag() = 1;
}

void XEDIT_askSave(Screen *screen)
{
    KvdbTable *table = editedTable();
    // Room is the number of free slots, not of edited records. A null table counts as no room and
    // takes the table-full text, but the box keeps the same reply tag either way.
    int32_t room = table ? KVDB_getFreeCount(table) : 0;
    char16_t text[2 * MSGBOX_LINECHARS];
    if (room > 0)
        SCREENKIT_formatNumber(LANG_text(g_xedit.mode == XEDIT_TEAMMODE ? TEXT_SAVETEAMS : TEXT_SAVEPLAYERS), room,
                               text, 2 * MSGBOX_LINECHARS);
    else
        SCREENKIT_formatText(u"%s", LANG_text(TEXT_TABLEFULL), text, 2 * MSGBOX_LINECHARS);
    MSGBOX_show(screen, text, BOX_QUESTION, 0, XEDIT_TAG_SAVE, nullptr, 0);
}

void XEDIT_startSave(Screen *screen)
{
    MSGFLOW_startSave(screen, g_xedit.mode == XEDIT_TEAMMODE ? MSGFLOW_EDITEDTEAMS : MSGFLOW_EDITEDPLAYERS, nullptr);
}

// Nothing here is remembered between calls: each state is worked out from the table and the dirty
// flag. Call it again after a store, a reset or a change of the current record, or the buttons
// show the former state.
void XEDIT_updateButtons(Screen *screen)
{
    KvdbTable *table = editedTable();
    setButton(screen, FEID("RSET"), XEDIT_hasEditedRecord());
    setButton(screen, FEID("RALL"), table && table->count > 0);
    setButton(screen, FEID("SAVE"), dirtyFlag() != 0);
}

void XEDIT_openTeamList(Screen *screen)
{
    // The former list has to be freed before its pointer is overwritten, or it would be lost.
    XEDIT_closeTeamList();
    g_xedit.teamList = TMLIST_create(screen, FEID("SEL1"), FEID("SEL2"), FEID("FLG1"), (int32_t)g_xedit.leagueId,
                                     (int32_t)g_xedit.teamId, 1, nullptr, 0, -1.0f);
    TMLIST_attach(screen, g_xedit.teamList, FEID("EDIT"), XEDIT_playerRowText, nullptr, nullptr, 0, 0);
}

void XEDIT_closeTeamList()
{
    TMLIST_free(g_xedit.teamList);
    // Cleared so that a later close or open does not hand the freed list over a second time.
    g_xedit.teamList = nullptr;
}

// Gives an edited player's name alone and puts the nameCode character before any other. With
// nameCode J and the name Smith, the row reads "J. Smith" without an override and "Smith" with
// one. A null entry or a size of zero or less returns 0 and leaves the text untouched.
int32_t XEDIT_playerRowText(TeamRosterList *, int32_t, PlayerRowEntry *entry, char16_t *text, int32_t size)
{
    if (!entry || size <= 0)
        return 0;
    const KvdbPlayerRecord &p = entry->player;
    // Zero-filled and longer than the copy loop can reach, so the name is terminated even when the
    // record's own text fills its field.
    char16_t name[KVDB_PLAYERNAME + 1] = {};
    for (int32_t i = 0; i < KVDB_PLAYERNAME - 1 && p.name[i]; i++)
        name[i] = p.name[i];
    KvdbTable *edited = KVDB_table(KVDB_EDITEDPLAYERS);
    if (edited && KVDB_find(edited, p.id, nullptr) >= 0) {
        SCREENKIT_formatText(u"%s", name, text, size);
        return 1;
    }
    const char16_t initial[2] = {(char16_t)p.nameCode, 0};
    char16_t half[TMLIST_ROWCHARS];
    // The first pass fills only the first %s; the result, such as "J. %s", is the format for the
    // second pass.
    SCREENKIT_formatText(u"%s. %s", initial, half, TMLIST_ROWCHARS);
    SCREENKIT_formatText(half, name, text, size);
    return 1;
}

int32_t XEDIT_nameFilter(int32_t code)
{
    return code > 31 && code != u'?';
}

// A missing object, a missing list part and no selection all give 0, which callers cannot tell
// from the first row.
int32_t XEDIT_listRow(Screen *screen, uint32_t id)
{
    FrontEndObject *object = FEOBJ_findChild(screen, id);
    ListBoxPart *part = object ? LISTBOX_part(object) : nullptr;
    return part && part->selected >= 0 ? part->selected : 0;
}

void XEDIT_hideObject(Screen *screen, uint32_t id)
{
    SCREENKIT_send(screen, id, OMSG_HIDE);
}

void XEDIT_showObject(Screen *screen, uint32_t id)
{
    SCREENKIT_send(screen, id, OMSG_SHOW);
}

void XEDIT_enableObject(Screen *screen, uint32_t id, bool enabled)
{
    SCREENKIT_send(screen, id, enabled ? OMSG_ENABLE : OMSG_DISABLE);
}

void XEDIT_selectRow(Screen *screen, uint32_t id, int32_t row)
{
    SCREENKIT_send(screen, id, LIST_SELECT, 0, row);
}

void XEDIT_fillTextRows(Screen *screen, uint32_t id, int32_t text, int32_t n)
{
    SCREENKIT_send(screen, id, LIST_EMPTY);
    for (int32_t i = 0; i < n; i++)
        append(screen, id, LANG_text(text));
}

void XEDIT_fillPositionRows(Screen *screen, uint32_t id)
{
    SCREENKIT_send(screen, id, LIST_EMPTY);
    // The bound is inclusive, and each row's number equals its position code. The player editor
    // stores the selected row as the position, so the order must stay.
    for (uint32_t code = 0; code <= (uint32_t)KVDB_MAXPOSITION; code++) {
        char16_t half[TMLIST_ROWCHARS], row[TMLIST_ROWCHARS];
        SCREENKIT_formatText(u"%s %s", LANG_text(TEXT_POSITION), half, TMLIST_ROWCHARS);
        SCREENKIT_formatText(half, TMGMT_positionName(code), row, TMLIST_ROWCHARS);
        append(screen, id, row);
    }
}

void XEDIT_fillBlankRows(Screen *screen, uint32_t id, int32_t n)
{
    SCREENKIT_send(screen, id, LIST_EMPTY);
    for (int32_t i = 0; i < n; i++)
        append(screen, id, PLACEHOLDER);
}

void XEDIT_fillNumberRows(Screen *screen, uint32_t id, int32_t n)
{
    SCREENKIT_send(screen, id, LIST_EMPTY);
    // Counts from 1, so row 0 reads "1" and n rows end at n; XEDIT_fillLabelledNumbers counts from
    // 0 instead.
    for (int32_t i = 1; i <= n; i++) {
        char16_t row[16];
        append(screen, id, SCREENKIT_formatNumber(u"%d", i, row, 16));
    }
}

void XEDIT_fillLabelledNumbers(Screen *screen, uint32_t id, int32_t text, int32_t n)
{
    SCREENKIT_send(screen, id, LIST_EMPTY);
    char16_t format[TMLIST_ROWCHARS];
    // The label goes in once and %d is left standing, so the loop only has to put in each row's
    // number.
    SCREENKIT_formatText(u"%s   %d", LANG_text(text), format, TMLIST_ROWCHARS);
    for (int32_t i = 0; i < n; i++) {
        char16_t row[TMLIST_ROWCHARS];
        append(screen, id, SCREENKIT_formatNumber(format, i, row, TMLIST_ROWCHARS));
    }
}

void XEDIT_boxText(Screen *screen, uint32_t id, char16_t out[64])
{
    // Set first, so a missing box or a box without text gives an empty string.
    out[0] = 0;
    FrontEndObject *box = FEOBJ_findChild(screen, id);
    EditBoxPart *part = box ? EDITBOX_part(box) : nullptr;
    if (!part || !part->line.text)
        return;
    int32_t n = 0;
    for (; n < 63 && part->line.text[n]; n++)
        out[n] = part->line.text[n];
    // Only trailing blanks go: "Ann  " becomes "Ann", leading blanks stay, and a text of blanks
    // alone becomes empty.
    while (n > 0 && out[n - 1] == u' ')
        n--;
    out[n] = 0;
}

bool XEDIT_boxActive(Screen *screen, uint32_t id)
{
    FrontEndObject *box = FEOBJ_findChild(screen, id);
    return box && box->state == 1;
}

bool XEDIT_sameText(const char16_t *a, const char16_t *b)
{
    // Runs while either text has characters left, so "AB" and "ABC" differ at the third step,
    // where the terminator meets C. Upper and lower case count as different.
    for (; *a || *b; a++, b++) {
        if (*a != *b)
            return false;
    }
    return true;
}

void XEDIT_ask(Screen *screen, int32_t text, intptr_t tag)
{
    MSGBOX_showIds(screen, LANG_text(text), LANG_text(TEXT_SURE), nullptr, 0, 0, (uint32_t)tag, nullptr);
}

void XEDIT_back()
{
    XEDIT_closeTeamList();
    FE_gotoScreen("custmain", 0);
}

void XEDIT_leave(int32_t mask)
{
    XEDIT_closeTeamList();
    if (SETTINGS_getGameMode(SETTINGS_get()) == 0)
        SAVE_storeDbChanges(mask);
    FERES_callHook(0);
}

bool XEDIT_blankText(const char16_t *text)
{
    // An empty text counts as blank too. The limit of 63 matches what XEDIT_boxText can deliver.
    for (int32_t i = 0; i < 63 && text[i]; i++) {
        if (text[i] != u' ')
            return false;
    }
    return true;
}
