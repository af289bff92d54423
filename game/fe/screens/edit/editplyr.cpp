// The player editor: the players of the team chosen on the customise menu,
// one at a time, on a details page and an attributes page; every button is
// routed to one field of the detail editors.
#include "game/fe/screens/edit.h"

#include "game/data/db/kvdb_table.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/input.h"
#include "game/fe/kinds/editbox.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/edit/xedit.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/screens/start/menu.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"

#include <initializer_list>

namespace {

// Connects the buttons and boxes of the player editing screen to the shared editor state and the
// XEDIT routines that load, write and save a player. Entry resets that state, fills the lists and
// then loads the first player. After that, arrows write single fields at once, while each tick
// compares the name boxes with the player and writes any difference. Resets and saving are asked
// about first and carried out when the answer message arrives. Most paths end by updating the
// buttons, so that they match what has been changed.
constexpr uint32_t GROUP_CUSTOMISE = 3;
constexpr int32_t JAPANESE = 11;
// Handed to XEDIT_leave when the screen is left.
constexpr int32_t MASK_PLAYERS = 8;

enum : int32_t {
    TEXT_DETAILS = 5594,
    TEXT_ATTRIBUTES = 5598,
    TEXT_NUMBER = 6066,
    TEXT_LOOKS1 = 5610,
    TEXT_LOOKS2 = 5609,
    TEXT_LOOKS4 = 5624,
    TEXT_LOOKS3 = 3063,
    TEXT_HEAD = 5973,
    TEXT_RESETALL = 3077,
    TEXT_RESET = 3083,
};

// showPage shows these on page 0 and hides them on page 1. A control missing from both page tables
// keeps its visibility when the page changes.
constexpr uint32_t DETAILS_PAGE[] = {
    FEID("SEL1"), FEID("AR05"), FEID("AR06"), FEID("SEL2"), FEID("AR07"), FEID("AR08"), FEID("SEL4"),
    FEID("AR11"), FEID("AR12"), FEID("SEL5"), FEID("AR13"), FEID("AR14"), FEID("SEL7"), FEID("AR17"),
    FEID("AR18"), FEID("SEL3"), FEID("AR09"), FEID("AR10"), FEID("SEL6"), FEID("AR15"), FEID("AR16"),
    FEID("BAR1"), FEID("BAR2"), FEID("BAR4"), FEID("BAR5"), FEID("BAR7"), FEID("BAR3"), FEID("BAR6")};
// The counterpart for page 1; an object listed in both tables would end up with the visibility set
// by this one, as it is walked last.
constexpr uint32_t ATTRIBUTES_PAGE[] = {
    FEID("ATR1"), FEID("AR19"), FEID("AR20"), FEID("ATR2"), FEID("AR21"), FEID("AR22"), FEID("ATR3"),
    FEID("AR23"), FEID("AR24"), FEID("ATR4"), FEID("AR25"), FEID("AR26"), FEID("ATR5"), FEID("AR27"),
    FEID("AR28"), FEID("ATR6"), FEID("AR29"), FEID("AR30"), FEID("ATR7"), FEID("AR31"), FEID("AR32"),
    FEID("ATR8"), FEID("AR33"), FEID("AR34"), FEID("FITN"), FEID("SPED"), FEID("SHOT"), FEID("PASS"),
    FEID("STRN"), FEID("HEAD"), FEID("BALL"), FEID("TACK"), FEID("AT01"), FEID("AT02"), FEID("AT03"),
    FEID("AT04"), FEID("AT05"), FEID("AT06"), FEID("AT07"), FEID("AT08")};

// The arrows beside a list, and the field they write.
struct ArrowField {
    uint32_t left, right;
    int32_t field;
};
// Plain numbers 0 to 7 are the attributes, so AR23 and AR24 write field 2, beside list ATR3. The
// AR07 to AR10 arrows are absent because activated has branches of its own for number and head.
constexpr ArrowField ARROW_FIELDS[] = {
    {FEID("AR05"), FEID("AR06"), XEDIT_POSITION}, {FEID("AR11"), FEID("AR12"), XEDIT_LOOKS1},
    {FEID("AR13"), FEID("AR14"), XEDIT_LOOKS2},   {FEID("AR15"), FEID("AR16"), XEDIT_LOOKS3},
    {FEID("AR17"), FEID("AR18"), XEDIT_LOOKS4},   {FEID("AR19"), FEID("AR20"), 0},
    {FEID("AR21"), FEID("AR22"), 1},              {FEID("AR23"), FEID("AR24"), 2},
    {FEID("AR25"), FEID("AR26"), 3},              {FEID("AR27"), FEID("AR28"), 4},
    {FEID("AR29"), FEID("AR30"), 5},              {FEID("AR31"), FEID("AR32"), 6},
    {FEID("AR33"), FEID("AR34"), 7}};

XeditState &st()
{
    return *XEDIT_state();
}

// The navigation is rebuilt after the visibility changes, as the set of shown controls is then
// different.
void showPage(Screen *screen)
{
    bool details = st().page == 0;
    for (uint32_t id : DETAILS_PAGE)
        SCREENKIT_show(screen, id, details);
    for (uint32_t id : ATTRIBUTES_PAGE)
        SCREENKIT_show(screen, id, !details);
    NAV_build(screen);
}

void fillControls(Screen *screen)
{
    XEDIT_fillPositionRows(screen, FEID("SEL1"));
    XEDIT_fillLabelledNumbers(screen, FEID("SEL2"), TEXT_NUMBER, XEDIT_NUMBERS);
    XEDIT_fillTextRows(screen, FEID("SEL4"), TEXT_LOOKS1, 14);
    XEDIT_fillTextRows(screen, FEID("SEL5"), TEXT_LOOKS2, 5);
    XEDIT_fillTextRows(screen, FEID("SEL7"), TEXT_LOOKS4, 4);
    XEDIT_fillTextRows(screen, FEID("SEL3"), TEXT_HEAD, XEDIT_HEADS);
    XEDIT_fillTextRows(screen, FEID("SEL6"), TEXT_LOOKS3, 9);
    // One row more than the highest attribute value, because the values start at 0.
    for (uint32_t id : {FEID("ATR1"), FEID("ATR2"), FEID("ATR3"), FEID("ATR4"), FEID("ATR5"), FEID("ATR6"),
                        FEID("ATR7"), FEID("ATR8")})
        XEDIT_fillNumberRows(screen, id, KVDB_MAXATTRIBUTE + 1);
    // Row 0 is the details page and row 1 the attributes page; activated turns the selected row
    // straight into the page number.
    SCREENKIT_send(screen, FEID("TYP1"), LIST_EMPTY);
    SCREENKIT_send(screen, FEID("TYP1"), LIST_APPEND, (intptr_t)LANG_text(TEXT_DETAILS));
    SCREENKIT_send(screen, FEID("TYP1"), LIST_APPEND, (intptr_t)LANG_text(TEXT_ATTRIBUTES));
    XEDIT_selectRow(screen, FEID("TYP1"), 0);
}

// The player again from the store, the list re-marked on him.
void reload(Screen *screen, int32_t preview)
{
    // The player is loaded first, so the list is refilled with the current record in place.
    XEDIT_loadPlayer(screen, preview, 1);
    XEDIT_fillPlayerList(screen);
}

// The order matters: the state and team are set before the team list is opened, and the lists have
// their rows before a player is loaded into them.
void enter(Screen *screen)
{
    XeditState &s = st();
    FERES_callHook(1);
    SCREENKIT_send(screen, FEID("NAM3"), EDITBOX_SETFILTER, (intptr_t)XEDIT_nameFilter);
    // Marks where this visit starts: answering yes to the undo question calls KVDB_undoTable on
    // this same table.
    KVDB_commitTable(KVDB_table(KVDB_EDITEDPLAYERS));
    s.mode = XEDIT_PLAYERMODE;
    s.changesStored = 0;
    s.page = 0;
    s.playerIndex = 0;
    int32_t league = 0, team = 0;
    // Both locals start at 0, so no league and no team is the state if nothing is filled in.
    MENU_customiseChoice(&league, &team);
    s.leagueId = (uint32_t)league;
    s.teamId = (uint32_t)team;
    s.currentTeam = s.teamId;
    XEDIT_openTeamList(screen);
    fillControls(screen);
    // The form asks the preview whether the player's own head exists
    // before the preview is made: its head routine comes first.
    XEDIT_installHeadHook(screen);
    XEDIT_loadPlayer(screen, 0, 1);
    XEDIT_fillPlayerList(screen);
    XEDIT_initPreview(screen);
    showPage(screen);
    XEDIT_showAttributeLabels(screen);
    XEDIT_updateButtons(screen);
    // Exactly one of the two buttons is hidden, depending on the installed language.
    bool japanese = SETTINGS_getInstallLanguage() == JAPANESE;
    SCREENKIT_show(screen, japanese ? FEID("BTN3") : FEID("BTN4"), false);
}

// A name box left empty (or blank) gets the player's unedited name part
// back; changed texts are written into the player at once.
void frame(Screen *screen)
{
    // Runs on every tick, so it must do nothing costly while the names are unchanged; the return
    // before the write takes care of that.
    XeditState &s = st();
    char16_t first[KVDB_PLAYERNAME], last[KVDB_PLAYERNAME];
    // NAM3 holds the last name and NAM4 the first, here and in the comparison below.
    XEDIT_splitName(&s.unedited, first, last);
    for (uint32_t id : {FEID("NAM3"), FEID("NAM4")}) {
        char16_t text[64];
        XEDIT_boxText(screen, id, text);
        // A box still being typed in is left alone; otherwise the old name would jump back as soon
        // as the text was cleared.
        if (!XEDIT_boxActive(screen, id) && XEDIT_blankText(text))
            SCREENKIT_send(screen, id, EDITBOX_SETTEXT, (intptr_t)(id == FEID("NAM3") ? last : first));
    }
    char16_t shownFirst[KVDB_PLAYERNAME], shownLast[KVDB_PLAYERNAME];
    XEDIT_splitName(&s.player, shownFirst, shownLast);
    char16_t boxFirst[64], boxLast[64];
    XEDIT_boxText(screen, FEID("NAM4"), boxFirst);
    XEDIT_boxText(screen, FEID("NAM3"), boxLast);
    // The box texts are joined into a copy, so s.player stays as the reference. Starting from a
    // copy also means that parts of the name array the join leaves untouched compare as equal.
    KvdbPlayerRecord typed = s.player;
    XEDIT_joinName(&typed, boxFirst, boxLast);
    // Compared apart from the text, because a different split between first and last name counts
    // as a change even if the joined characters are the same.
    bool changed = typed.firstNameLength != s.player.firstNameLength;
    for (int32_t i = 0; !changed && i < KVDB_PLAYERNAME; i++)
        changed = typed.name[i] != s.player.name[i];
    // With no current player there is no record to write to, whatever the boxes hold.
    if (!changed || !s.currentPlayer)
        return;
    XEDIT_writePlayerData(screen, XEDIT_NAMES);
    XEDIT_fillPlayerList(screen);
    XEDIT_updateButtons(screen);
}

void activated(Screen *screen, uint32_t id)
{
    XeditState &s = st();
    // Arrows that only write one field are settled by the table and return; the branches below
    // serve controls that need more.
    for (const ArrowField &a : ARROW_FIELDS) {
        if (id == a.left || id == a.right) {
            XEDIT_writePlayerData(screen, a.field);
            XEDIT_updateButtons(screen);
            return;
        }
    }
    // The player is loaded again after the write and the list refilled, so that both show the name
    // as stored.
    if (id == FEID("NAM3") || id == FEID("NAM4")) {
        XEDIT_writePlayerData(screen, XEDIT_NAMES);
        reload(screen, 1);
    } else if (id == FEID("AR01") || id == FEID("AR02") || id == FEID("EDIT")) {
        // Stored before the load, which has to find the newly selected player.
        s.playerIndex = (uint32_t)XEDIT_listRow(screen, FEID("EDIT"));
        XEDIT_loadPlayer(screen, 1, 0);
        XEDIT_showAttributeLabels(screen);
    } else if (id == FEID("AR03") || id == FEID("AR04")) {
        s.page = XEDIT_listRow(screen, FEID("TYP1")) != 0;
        showPage(screen);
        XEDIT_showAttributeLabels(screen);
        XEDIT_showAttributes(screen);
    } else if (id == FEID("AR07") || id == FEID("AR08")) {
        // The direction is set before the number is written: AR07 makes searchUp true and AR08
        // makes it false.
        s.searchUp = id == FEID("AR07");
        XEDIT_writePlayerData(screen, XEDIT_NUMBER);
    } else if (id == FEID("AR09") || id == FEID("AR10")) {
        XEDIT_writePlayerData(screen, XEDIT_HEAD);
    } else if (id == FEID("RALL")) {
        // Only puts the question; the reset itself is done in answer under the same tag. Nothing
        // has changed yet, so the buttons are not updated.
        XEDIT_ask(screen, TEXT_RESETALL, XEDIT_TAG_RESETALL);
        return;
    } else if (id == FEID("RSET")) {
        XEDIT_ask(screen, TEXT_RESET, XEDIT_TAG_RESET);
        return;
    } else if (id == FEID("SAVE")) {
        XEDIT_askSave(screen);
        return;
    } else {
        return;
    }
    XEDIT_updateButtons(screen);
}

void answer(Screen *screen, intptr_t tag, intptr_t value)
{
    XeditState &s = st();
    // Anything but yes drops the question, except for the XEDIT_TAG_FULL message, which is acted
    // on however it is closed.
    if (value != MSGBOX_YES && tag != XEDIT_TAG_FULL)
        return;
    switch (tag) {
    case XEDIT_TAG_RESET:
    case XEDIT_TAG_RESETALL:
        // Both resets change stored records, so the form and the player list are loaded again
        // afterwards.
        if (tag == XEDIT_TAG_RESET)
            XEDIT_resetRecord();
        else
            XEDIT_resetAll();
        reload(screen, 1);
        break;
    case XEDIT_TAG_FULL:
        // The preview is refreshed by its own call after this reload, and the page and labels are
        // then put back as well.
        reload(screen, 0);
        XEDIT_refreshPreview(screen);
        showPage(screen);
        XEDIT_showAttributeLabels(screen);
        break;
    case XEDIT_TAG_SAVE:
        // When there is an edited record, the player is loaded and his names written once more
        // before the save starts.
        if (XEDIT_hasEditedRecord()) {
            XEDIT_loadPlayer(screen, 1, 0);
            XEDIT_writePlayerData(screen, XEDIT_NAMES);
        }
        XEDIT_startSave(screen);
        XEDIT_refreshPreview(screen);
        // Cleared after the save has been started, so that the button update at the end sees no
        // pending change.
        s.playerDirty = 0;
        break;
    case XEDIT_TAG_UNDO:
        // The edits are undone before the customise menu is requested. This case returns at once,
        // as the buttons of a screen being left need no update.
        KVDB_undoTable(KVDB_table(KVDB_EDITEDPLAYERS));
        FE_gotoScreen("custmain", 0);
        return;
    case XEDIT_TAG_EXIT: FE_setExitCode(FE_EXIT_QUIT); return;
    default: return;
    }
    XEDIT_updateButtons(screen);
}

} // namespace

int32_t editplyr(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        enter(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_TICK:
        // The names are settled before the default handler does its own work for the tick.
        frame(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_LEAVE:
        XEDIT_leave(MASK_PLAYERS);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTIVATED: activated(screen, SCREENKIT_objectId(object)); return 1;
    // For an answer, object carries the tag given with the question and value the button chosen.
    case SMSG_ANSWER: answer(screen, object, value); return 1;
    case SMSG_BACK: XEDIT_back(); return 1;
    // FRWD and IBAC both take the same path as the back message, so leaving is decided in one
    // place, XEDIT_back.
    case SMSG_NAVBUTTON: {
        uint32_t id = SCREENKIT_objectId(object);
        if (id == FEID("EXIT"))
            MSGBOX_exitPrompt(screen, XEDIT_TAG_EXIT, nullptr);
        else if (id == FEID("FRWD") || id == FEID("IBAC"))
            XEDIT_back();
        return 1;
    }
    case SMSG_FLOWNOTICE:
        // A value other than zero marks the player as changed again and passes the notice on; zero
        // clears the mark and the notice ends here.
        st().playerDirty = value != 0;
        XEDIT_updateButtons(screen);
        return value ? SCREEN_defaultHandler(screen, message, object, value) : 1;
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

void XEDIT_registerPlayer()
{
    SCREEN_register("editplyr", editplyr, GROUP_CUSTOMISE);
}
