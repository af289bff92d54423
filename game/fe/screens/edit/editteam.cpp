// The team editor: the name and the two kits of the team chosen on the
// customise menu, a style and three colours per garment, stored into the
// team's override record after every change.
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

// Runs the team editing screen: editteam receives the screen's messages and passes them to enter,
// frame, activated and answer. They share one XeditState, reached through st(), which holds the
// chosen team, the current kit and the styles on show. enter has to set the team and kit before
// anything is loaded or drawn from them. After that, each control that moves writes its own field
// and the buttons are refreshed, while resets, saving and undoing wait for the reply to a message
// box.
constexpr uint32_t GROUP_CUSTOMISE = 3;
constexpr int32_t JAPANESE = 11;
constexpr int32_t MASK_TEAMS = 4;

enum : int32_t {
    TEXT_FIRSTKIT = 5611,
    TEXT_SECONDKIT = 5604,
    TEXT_RESETALL = 3079,
    TEXT_RESET = 3085,
};
// Row order matters: the selected row of this list is the garment number that indexes STYLE_ROWS
// and the styles of a kit.
constexpr int32_t GARMENT_TEXTS[3] = {5975, 5976, 5977};

// The style rows of each garment: the shirt's last row is the own kit art.
// The shorts offer one style more than the store keeps; it stores as 11.
struct StyleRows {
    int32_t text, rows;
};
constexpr StyleRows STYLE_ROWS[3] = {{5621, 43}, {5623, 13}, {5626, 4}};

// Ties a pair of arrows to the colour field to store; either arrow of the pair writes the same
// field.
struct ArrowField {
    uint32_t left, right;
    int32_t field;
};
constexpr ArrowField COLOUR_ARROWS[] = {{FEID("AR07"), FEID("AR08"), XEDIT_COLOUR1},
                                        {FEID("AR09"), FEID("AR10"), XEDIT_COLOUR2},
                                        {FEID("AR11"), FEID("AR12"), XEDIT_COLOUR3}};

XeditState &st()
{
    return *XEDIT_state();
}

// Empties the list before filling it, so it can be called again on a filled list, and leaves row 0
// selected. The count comes from n; the garment list passes three texts.
void fillTwoTexts(Screen *screen, uint32_t id, const int32_t *texts, int32_t n)
{
    SCREENKIT_send(screen, id, LIST_EMPTY);
    for (int32_t i = 0; i < n; i++)
        SCREENKIT_send(screen, id, LIST_APPEND, (intptr_t)LANG_text(texts[i]));
    XEDIT_selectRow(screen, id, 0);
}

void enter(Screen *screen)
{
    XeditState &s = st();
    bool japanese = SETTINGS_getInstallLanguage() == JAPANESE;
    SCREENKIT_show(screen, japanese ? FEID("BTN3") : FEID("BTN4"), false);
    FERES_callHook(1);
    SCREENKIT_send(screen, FEID("EDIT"), OMSG_SETSTATE, 0);
    SCREENKIT_send(screen, FEID("EDIT"), EDITBOX_SETFILTER, (intptr_t)XEDIT_nameFilter);
    XEDIT_fillBlankRows(screen, FEID("TYP1"), 3);
    for (uint32_t id : {FEID("VIR1"), FEID("VIR2"), FEID("VIR3")})
        XEDIT_fillBlankRows(screen, id, XEDIT_COLOURS);
    // Committing on entry fixes the state that the undo answer returns to, so it has to come
    // before any edit is written.
    KVDB_commitTable(KVDB_table(KVDB_EDITEDTEAMS));
    s.mode = XEDIT_TEAMMODE;
    s.changesStored = 0;
    s.artShown = 0;
    int32_t league = 0, team = 0;
    MENU_customiseChoice(&league, &team);
    s.leagueId = (uint32_t)league;
    s.teamId = (uint32_t)team;
    s.currentTeam = s.teamId;
    // The kit list is filled before its row is read: filling selects row 0, so editing starts with
    // the first kit, and XEDIT_loadTeam runs with s.kit already set.
    const int32_t kits[2] = {TEXT_FIRSTKIT, TEXT_SECONDKIT};
    fillTwoTexts(screen, FEID("NAM1"), kits, 2);
    s.kit = (uint32_t)XEDIT_listRow(screen, FEID("NAM1"));
    s.kitChanged = 0;
    XEDIT_loadTeam(screen);
    // The garment names must be in place before EDITTEAM_showGarment, which reads the selected row
    // of this list.
    fillTwoTexts(screen, FEID("TYP1"), GARMENT_TEXTS, 3);
    XEDIT_initPreview(screen);
    EDITTEAM_showGarment(screen);
    EDITTEAM_showThirdColour(screen);
    XEDIT_updateButtons(screen);
}

// A name box left blank gets the team's name back; a changed name is
// stored at once, also while it is being typed.
void frame(Screen *screen)
{
    XeditState &s = st();
    char16_t text[64];
    XEDIT_boxText(screen, FEID("EDIT"), text);
    // The old name is put back only once the box is no longer active; otherwise it would reappear
    // while the user is clearing the box to type a new one.
    if (!XEDIT_boxActive(screen, FEID("EDIT")) && XEDIT_blankText(text)) {
        SCREENKIT_send(screen, FEID("EDIT"), EDITBOX_SETTEXT, (intptr_t)s.teamName);
        return;
    }
    // A box emptied while typing is not taken: the name it would store
    // could never be put back.
    if (XEDIT_sameText(text, s.teamName) || XEDIT_blankText(text) || !s.currentTeam)
        return;
    // Element 31 is always the terminator, so a name keeps at most 31 characters. Copying it into
    // teamName also makes the next tick find both texts equal, so a name that fits is stored once
    // per change and not on every tick.
    for (int32_t i = 0; i < 32; i++)
        s.teamName[i] = i < 31 ? text[i] : 0;
    XEDIT_writeTeamData(screen, XEDIT_TEAMNAME);
    XEDIT_updateButtons(screen);
}

// Brings the screen back in line with the stored team after a reset or a save. The team is loaded
// first because the buttons, the preview and the garment rows are all drawn from it; focus returns
// to the name box.
void afterReset(Screen *screen)
{
    XEDIT_loadTeam(screen);
    XEDIT_updateButtons(screen);
    if (FrontEndObject *box = FEOBJ_findChild(screen, FEID("EDIT"))) {
        SCREEN_setFocus(screen, box);
        FEOBJ_send(box, OMSG_FOCUS, 0, 0);
    }
    XEDIT_refreshPreview(screen);
    EDITTEAM_showGarment(screen);
}

// Shared by activated and the navigation buttons, so these three work from either place. Each only
// asks; the work is done in answer. Other ids are ignored.
void command(Screen *screen, uint32_t id)
{
    if (id == FEID("RSET"))
        XEDIT_ask(screen, TEXT_RESET, XEDIT_TAG_RESET);
    else if (id == FEID("RALL"))
        XEDIT_ask(screen, TEXT_RESETALL, XEDIT_TAG_RESETALL);
    else if (id == FEID("SAVE"))
        XEDIT_askSave(screen);
}

void activated(Screen *screen, uint32_t id)
{
    XeditState &s = st();
    for (const ArrowField &a : COLOUR_ARROWS) {
        if (id == a.left || id == a.right) {
            XEDIT_writeTeamData(screen, a.field);
            XEDIT_updateButtons(screen);
            return;
        }
    }
    if (id == FEID("AR01") || id == FEID("AR02")) {
        // Any row but the first counts as the second kit, which keeps s.kit at 0 or 1 as an index
        // into the styles. It is set before the write and the redraw, which concern the newly
        // chosen kit.
        s.kit = XEDIT_listRow(screen, FEID("NAM1")) != 0;
        s.kitChanged = 1;
        XEDIT_writeTeamData(screen, XEDIT_KITSWITCH);
        XEDIT_applyKitStyle(screen);
        EDITTEAM_showGarment(screen);
    } else if (id == FEID("AR03") || id == FEID("AR04")) {
        EDITTEAM_showGarment(screen);
    } else if (id == FEID("AR05") || id == FEID("AR06")) {
        // The style fields of the garments follow each other in garment order, so the garment row
        // is added to the shirt's field: row 2, the socks, writes XEDIT_SHIRTSTYLE + 2.
        XEDIT_writeTeamData(screen, XEDIT_SHIRTSTYLE + XEDIT_listRow(screen, FEID("TYP1")));
    } else {
        command(screen, id);
        return;
    }
    XEDIT_updateButtons(screen);
}

void answer(Screen *screen, intptr_t tag, intptr_t value)
{
    XeditState &s = st();
    // Every question needs a yes, except XEDIT_TAG_FULL: whatever the reply, the team is loaded
    // again and the preview and colours are redrawn from it.
    if (value != MSGBOX_YES && tag != XEDIT_TAG_FULL)
        return;
    switch (tag) {
    case XEDIT_TAG_RESET:
        XEDIT_resetRecord();
        afterReset(screen);
        break;
    case XEDIT_TAG_RESETALL:
        XEDIT_resetAll();
        afterReset(screen);
        break;
    case XEDIT_TAG_FULL:
        XEDIT_loadTeam(screen);
        XEDIT_refreshPreview(screen);
        XEDIT_showColours(screen);
        break;
    case XEDIT_TAG_SAVE: {
        char16_t text[64];
        XEDIT_boxText(screen, FEID("EDIT"), text);
        // A name that differs from the team record is written before the save starts, so that the
        // save finds it in the table.
        if (!XEDIT_sameText(text, s.team.name))
            XEDIT_writeTeamData(screen, XEDIT_TEAMNAME);
        XEDIT_startSave(screen);
        s.teamDirty = 0;
        afterReset(screen);
        break;
    }
    case XEDIT_TAG_UNDO:
        KVDB_undoTable(KVDB_table(KVDB_EDITEDTEAMS));
        XEDIT_closeTeamList();
        FE_gotoScreen("custmain", 0);
        break;
    case XEDIT_TAG_EXIT: FE_setExitCode(FE_EXIT_QUIT); break;
    default: break;
    }
}

} // namespace

void EDITTEAM_showGarment(Screen *screen)
{
    XeditState &s = st();
    int32_t garment = XEDIT_listRow(screen, FEID("TYP1"));
    // A row outside the three garments falls back to the shirt, since the value indexes both
    // STYLE_ROWS and the kit's styles.
    if (garment < XEDIT_SHIRT || garment > XEDIT_SOCKS)
        garment = XEDIT_SHIRT;
    XEDIT_fillTextRows(screen, FEID("SEL1"), STYLE_ROWS[garment].text, STYLE_ROWS[garment].rows);
    XEDIT_selectRow(screen, FEID("SEL1"), (int32_t)s.styles[s.kit][garment]);
    // Depends on the shirt style of the current kit whichever garment is selected, and needs a
    // team that has its own art.
    s.artShown = s.teamHasArt && s.styles[s.kit][XEDIT_SHIRT] == XEDIT_OWNKITART;
    XEDIT_showColours(screen);
    XEDIT_setColourControls(screen);
}

void EDITTEAM_showThirdColour(Screen *screen)
{
    XEDIT_showColours(screen);
    XEDIT_showObject(screen, FEID("AR11"));
    XEDIT_showObject(screen, FEID("AR12"));
    NAV_setItemState(FEID("VIR3"), 1);
}

// Entering, ticking and leaving do the screen's own work and then still go through the default
// handler; a return of 1 means the message ends here.
int32_t editteam(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        enter(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_TICK:
        frame(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_LEAVE:
        XEDIT_leave(MASK_TEAMS);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTIVATED: activated(screen, SCREENKIT_objectId(object)); return 1;
    case SMSG_ANSWER: answer(screen, object, value); return 1;
    case SMSG_BACK: XEDIT_back(); return 1;
    case SMSG_NAVBUTTON: {
        uint32_t id = SCREENKIT_objectId(object);
        if (id == FEID("EXIT"))
            MSGBOX_exitPrompt(screen, XEDIT_TAG_EXIT, nullptr);
        else if (id == FEID("FRWD") || id == FEID("IBAC"))
            XEDIT_back();
        else
            command(screen, id);
        return 1;
    }
    case SMSG_FLOWNOTICE:
        // The notice's value decides whether the team counts as changed. Zero ends here, any other
        // value also goes on to the default handler.
        st().teamDirty = value != 0;
        return value ? SCREEN_defaultHandler(screen, message, object, value) : 1;
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

void EDITTEAM_register()
{
    SCREEN_register("editteam", editteam, GROUP_CUSTOMISE);
}
