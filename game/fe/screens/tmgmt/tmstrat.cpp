// The positions screen (the team's players beside the diagram of the
// chosen tactic set) and the strategy screen (the four strategy values of
// each tactic set, stored as they are chosen).
#include "game/fe/screens/tmgmt.h"
#include "game/fe/screens/tmgmt/tmedit.h"
#include "game/fe/screens/tmgmt/tmgmt_internal.h"

#include "game/data/db/msetup.h"
#include "game/fe/core/fe.h"
#include "game/fe/kinds/formation.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/screens/tmlist.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"

#include <cstdio>
#include <string_view>

namespace {

// Runs two team screens over one shared context, the block TMGMT_context() returns. Entering
// either one prepares the screen, fills its lists and sends the team sheet to the diagram object
// TMFL. On the positions screen the player list and the diagram select into each other through the
// position a row shows. On the strategy screen an arrow press stores the four list selections in
// the sheet at once, and the diagram then shows the view belonging to that list. Leave requests,
// exit and the answers to the questions take a common path for both, with a flag telling the
// strategy screen apart where keeping or discarding differs.
constexpr int32_t TEXT_POSITIONSET = 4597;
constexpr int32_t TEXT_STRATEGYSET = 5883;
constexpr int32_t TEXT_ATTACKHEAD = 6276, TEXT_DEFENCEHEAD = 6278, TEXT_STATROW = 105;
constexpr int32_t MSG_SHOWSLOT = 1502, MSG_LANEMARKS = 1503, MSG_LANENAMES = 1505, MSG_PICKABLE = 1507;

// The strategy lists in the order of the set's bytes 1..4.
struct StrategyList {
    uint32_t id;
    int32_t rows[3];
    // Rows beyond this count are padding with text 0 and are not appended.
    int32_t rowCount;
    // The number sent with FORMATION_SHOWSETTING. It is not the entry's index: ATK2 is entry 0 but
    // view 2.
    int32_t view;
};
// The entry index ties a list to its setting: entry 0 is read from and stored to setting1, entry 3
// to setting4. Reordering the entries would therefore put values into the wrong settings.
constexpr StrategyList STRATEGY[] = {{FEID("ATK2"), {3211, 5019, 1124}, 3, 2},
                                     {FEID("DEF2"), {3216, 3217, 3218}, 3, 3},
                                     {FEID("PAS2"), {3213, 3214, 0}, 2, 0},
                                     {FEID("MRK2"), {3221, 3222, 0}, 2, 1}};
struct ArrowView {
    uint32_t back, forward;
    int32_t view;
};
// The view numbers repeat those in STRATEGY, so an arrow pair and its list bring up the same view:
// ARL3 and ARR3 use 2 as ATK2 does, ARL4 and ARR4 use 0 as PAS2 does.
constexpr ArrowView ARROW_VIEWS[] = {{FEID("ARL3"), FEID("ARR3"), 2},
                                     {FEID("ARL4"), FEID("ARR4"), 0},
                                     {FEID("ARL5"), FEID("ARR5"), 3},
                                     {FEID("ARL6"), FEID("ARR6"), 1}};
// Besides the four arrow pairs of the strategy lists this holds ARL1 and ARR1, which switch the
// tactic set, so a locked match holds the set as well as its values.
constexpr uint32_t STRATEGY_LOCKED[] = {FEID("ARL1"), FEID("ARR1"), FEID("ARL3"), FEID("ARR3"), FEID("ARL4"),
                                        FEID("ARR4"), FEID("ARL5"), FEID("ARR5"), FEID("ARL6"), FEID("ARR6")};
constexpr int32_t INSTALL_LANGUAGE_HIDESBTN1 = 11;

// Returns a pointer into the constant table, or null when the id is no strategy arrow; the message
// handler uses that null to go on to the list ids.
const ArrowView *arrowOf(uint32_t id)
{
    for (const ArrowView &a : ARROW_VIEWS) {
        if (id == a.back || id == a.forward)
            return &a;
    }
    return nullptr;
}

void showView(Screen *screen, int32_t view)
{
    SCREENKIT_send(screen, FEID("TMFL"), FORMATION_SHOWSETTING, 0, view);
}

// Sends the stored sheet, not whatever the working copy held before: the read overwrites
// c.working.
void sendSheet(Screen *screen)
{
    TeamMgmtContext &c = *TMGMT_context();
    TMGMT_readSheet(&c.working);
    // Has to follow the read, which would overwrite it. The chosen set is entered in the working
    // copy alone; nothing is written back to the stored sheet here.
    c.working.activeSet = (uint8_t)c.tacticSet;
    SCREENKIT_send(screen, FEID("TMFL"), FORMATION_SETSHEET, (intptr_t)&c.working);
}

// The answers of the positions and strategy screens; keep needs nothing
// more, the values were stored as they were chosen.
void answer(Screen *screen, intptr_t tag, intptr_t value, bool strategy)
{
    TeamMgmtContext &c = *TMGMT_context();
    // Any answer other than 1 leaves the screen and the sheet as they are.
    if (value != 1)
        return;
    if (tag == TMGMT_TAGEXIT) {
        FE_setExitCode(1);
        return;
    }
    // Positions are stored here, on the keep answer, while strategy values already went into the
    // sheet with each arrow press.
    if (tag == TMGMT_TAGKEEP && !strategy)
        TMEDIT_store();
    if (tag == TMGMT_TAGDISCARD) {
        // In a match the strategy screen has written its changes to the sheet, so discarding means
        // writing the sheet held in c.discard over them. In the other cases the edit state is
        // reloaded and the diagram redrawn.
        if (strategy && c.inMatch) {
            TMGMT_writeSheet(&c.discard);
        } else {
            TMEDIT_reload(nullptr, nullptr);
            SCREENKIT_send(screen, FEID("TMFL"), FORMATION_REDRAW);
        }
    }
    if (tag == TMGMT_TAGKEEP || tag == TMGMT_TAGDISCARD)
        TMGMT_goMain();
}

int32_t navigation(Screen *screen, intptr_t object, intptr_t value)
{
    if (TMGMT_isId(object, "EXIT")) {
        TMGMT_navExit(screen);
    } else if (TMGMT_isId(object, "FRWD") || TMGMT_isId(object, "IBAC")) {
        // TMGMT_leave decides how the screen is left; FRWD, IBAC and the back message share it.
        TMGMT_leave(screen);
    } else if (TMGMT_isId(object, "STAT") && (value == 1 || value == 2) &&
               std::string_view(screen->name) != "tmpositn") {
        // Noted before the screen change, as the menu screens do when they open another screen of
        // the family; both enter functions here set it back to 0.
        TMGMT_context()->leaving = 1;
        FE_gotoScreen(TMGMT_screenName(TMGMT_FORMATION), 0);
    }
    return 1;
}

// The order matters: the list block is made, given its set, attached to LST1 and then opened.
// Opening is what first fills the rows, because the earlier steps run before the block has both a
// player list and its rows.
void enterPositions(Screen *screen)
{
    TeamMgmtContext &c = *TMGMT_context();
    TMGMT_fillSets(screen, TEXT_POSITIONSET);
    // The list's block is of the front end's stay: it lives while the
    // positions screen is open.
    if (!c.list)
        c.list = TMLIST_create(screen, 0, 0, 0, (int32_t)MSETUP_getLeague(0), (int32_t)c.team, 0, nullptr, c.inMatch,
                               -1.0f);
    // On a new block this just records the set, since no player list is attached yet; the opening
    // below then reads it.
    TMLIST_setTacticSet(c.list, c.tacticSet);
    TMLIST_attach(screen, c.list, FEID("LST1"), TMGMT_formatPlayerRow, nullptr, TMEDIT_sheetHook, c.inMatch, 0);
    TMLIST_open(screen, c.list);
    // Static storage keeps the address sent with the messages valid after this function returns.
    static const int32_t one = 1;
    SCREENKIT_send(screen, FEID("TMFL"), FORMATION_REDRAW);
    SCREENKIT_send(screen, FEID("TMFL"), MSG_LANEMARKS, (intptr_t)&one);
    SCREENKIT_send(screen, FEID("TMFL"), MSG_LANENAMES, (intptr_t)&one);
    SCREENKIT_send(screen, FEID("TMFL"), MSG_PICKABLE);
    // The diagram draws the set's formation beside the list.
    sendSheet(screen);
    c.leaving = 0;
    TMGMT_setExitScreen(2);
    if (c.inMatch)
        TMGMT_showMatchOverlay(screen, c.overlay);
}

// Starts from tactic set 0 whatever set was chosen before. The lists get their rows before
// TMGMT_showStrategy selects in them, and the context's set is changed before sendSheet copies it
// into the sheet.
void enterStrategy(Screen *screen)
{
    TeamMgmtContext &c = *TMGMT_context();
    // One of the two buttons is hidden: BTN1 for install language 11, BTN2 for any other.
    SCREENKIT_show(screen, SETTINGS_getInstallLanguage() == INSTALL_LANGUAGE_HIDESBTN1 ? FEID("BTN1") : FEID("BTN2"),
                   false);
    SCREENKIT_setText(screen, FEID("ATK1"), LANG_text(TEXT_ATTACKHEAD));
    SCREENKIT_setText(screen, FEID("DEF1"), LANG_text(TEXT_DEFENCEHEAD));
    c.tacticSet = 0;
    TMEDIT_setTacticSet(0);
    TMGMT_fillSets(screen, TEXT_STRATEGYSET);
    for (const StrategyList &l : STRATEGY) {
        SCREENKIT_send(screen, l.id, LIST_EMPTY);
        for (int32_t r = 0; r < l.rowCount; r++)
            SCREENKIT_send(screen, l.id, LIST_APPEND, (intptr_t)LANG_text(l.rows[r]));
    }
    // A starting selection; TMGMT_showStrategy below replaces it with the stored value.
    SCREENKIT_send(screen, FEID("MRK2"), LIST_SELECT, 0, 0);
    SCREENKIT_send(screen, FEID("STAT"), LIST_APPEND, (intptr_t)LANG_text(TEXT_STATROW));
    c.leaving = 0;
    TMGMT_setExitScreen(3);
    if (c.inMatch) {
        SCREENKIT_send(screen, FEID("TEEM"), KMSG_SETTEXT, (intptr_t)TMGMT_teamRecord());
        // The lock is looked at inside a match and disables the arrows, not the lists themselves.
        if (c.lock) {
            for (uint32_t id : STRATEGY_LOCKED)
                SCREENKIT_send(screen, id, OMSG_DISABLE);
        }
        TMGMT_showMatchOverlay(screen, c.overlay);
    }
    sendSheet(screen);
    showView(screen, 0);
    SCREENKIT_send(screen, FEID("TMNM"), KMSG_SETTEXT, (intptr_t)TMGMT_teamRecord());
    TMGMT_showStrategy(screen);
    // Cleared after the set-up, so the screen starts with no change noted; TMGMT_storeStrategy
    // sets it.
    c.changed = 0;
}

} // namespace

// Builds three columns split by semicolons: shirt number, short name, position name. Club number 9
// with the name "Ann Lee" and a first name length of 3 gives "9;A.Lee;" followed by the position
// name. Returning 0 leaves the player out, which happens for entries that are not of kind 0, for a
// shown position of 0 and when the buffer has no room.
int32_t TMGMT_formatPlayerRow(TeamRosterList *list, int32_t shown, PlayerRowEntry *entry, char16_t *text, int32_t size)
{
    (void)list;
    (void)shown;
    if (!entry || entry->kind != 0 || entry->shownPosition == 0 || size <= 0)
        return 0;
    const KvdbPlayerRecord &p = entry->player;
    char16_t number[8];
    SCREENKIT_formatNumber(u"%d", p.clubNumber, number, 8);
    int32_t k = 0;
    // Copying stops at size - 1, so one unit is left for the closing zero and a long row is cut
    // rather than overrun. A null string adds nothing.
    auto put = [&](const char16_t *s) {
        for (; s && *s && k < size - 1; s++)
            text[k++] = *s;
    };
    put(number);
    put(u";");
    // The initial of the first name, then the last name.
    int32_t first = p.firstNameLength < KVDB_PLAYERNAME ? p.firstNameLength : 0;
    // With a first name length of 0, or one not below KVDB_PLAYERNAME, no initial is written and
    // the whole name counts as the last name.
    if (first > 0 && p.name[0] && p.name[0] != u' ') {
        const char16_t initial[] = {p.name[0], u'.', 0};
        put(initial);
    }
    // One unit longer than the name and zeroed, so a name filling its whole field is still
    // terminated.
    char16_t last[KVDB_PLAYERNAME + 1] = {};
    int32_t from = first;
    while (from < KVDB_PLAYERNAME && p.name[from] == u' ')
        from++;
    for (int32_t i = 0; from + i < KVDB_PLAYERNAME && p.name[from + i]; i++)
        last[i] = p.name[from + i];
    put(last);
    put(u";");
    put(TMGMT_positionName(entry->shownPosition));
    text[k] = 0;
    return 1;
}

void TMGMT_showStrategy(Screen *screen)
{
    TeamSheet sheet{};
    TMGMT_readSheet(&sheet);
    // Reads setting1 to setting4 as four bytes in a row, so these fields must stay adjacent and in
    // the order of STRATEGY.
    const uint8_t *values = &TMGMT_activeSet(&sheet).setting1;
    for (int32_t i = 0; i < 4; i++)
        SCREENKIT_send(screen, STRATEGY[i].id, LIST_SELECT, 0, values[i]);
}

// Takes the list selections, puts them into a freshly read sheet and writes that back, so the
// sheet's other contents stay as stored.
void TMGMT_storeStrategy(Screen *screen)
{
    TeamMgmtContext &c = *TMGMT_context();
    uint8_t values[4];
    for (int32_t i = 0; i < 4; i++)
        values[i] = (uint8_t)SCREENKIT_send(screen, STRATEGY[i].id, LIST_CLAMPSELECTION);
    TMGMT_readSheet(&c.working);
    TacticSet &set = TMGMT_activeSet(&c.working);
    set.setting1 = values[0];
    set.setting2 = values[1];
    set.setting3 = values[2];
    set.setting4 = values[3];
    // The team id and active set entered below come after the write; they reach the diagram
    // through the working copy but are not part of this store.
    TMGMT_writeSheet(&c.working);
    if (c.inMatch)
        c.working.teamId = (uint16_t)c.team;
    // Set on each store, even when the selections equal the old values.
    c.changed = 1;
    c.working.activeSet = (uint8_t)c.tacticSet;
    SCREENKIT_send(screen, FEID("TMFL"), FORMATION_SETSHEET, (intptr_t)&c.working);
}

int32_t tmpositn(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    TeamMgmtContext &c = *TMGMT_context();
    switch (message) {
    case SMSG_ENTER:
        TMGMT_prepare(screen);
        enterPositions(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_LEAVE:
        TMGMT_release(screen);
        TMLIST_free(c.list);
        // Entering creates a list just when this is null, so without the reset the next visit
        // would use the freed block.
        c.list = nullptr;
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTIVATED:
        if (TMGMT_isId(object, "LST1")) {
            if (PlayerRowEntry *entry = TMLIST_selectedSlot(c.list)) {
                // The diagram gets the address of the position inside the row's entry; that entry
                // is rewritten when the list is refilled.
                SCREENKIT_send(screen, FEID("TMFL"), MSG_SHOWSLOT, (intptr_t)&entry->shownPosition);
                TMLIST_clearMarks(c.list, 0);
            }
        } else if (TMGMT_isId(object, "ARL1") || TMGMT_isId(object, "ARR1")) {
            TMGMT_switchTacticSet(screen);
        } else if (TMGMT_isId(object, "TMFL")) {
            // The diagram reports a position, which is looked up among the shown rows.
            TMLIST_selectPlayer(c.list, (uint32_t)value);
        }
        return 1;
    case SMSG_NAVBUTTON: return navigation(screen, object, value);
    case SMSG_BACK: TMGMT_leave(screen); return 1;
    case SMSG_SPECIALKEY: return FE_commonScreenMessage(screen, (int32_t)value);
    case SMSG_ANSWER: answer(screen, object, value, false); return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

int32_t tmstrat(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        TMGMT_prepare(screen);
        enterStrategy(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_LEAVE:
        TMGMT_release(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTIVATED: {
        uint32_t id = SCREENKIT_objectId(object);
        if (id == FEID("ARL1") || id == FEID("ARR1")) {
            TMGMT_switchTacticSet(screen);
            // The lists must show the new set's values before another arrow is pressed, because a
            // store writes whatever they have selected.
            TMGMT_showStrategy(screen);
            sendSheet(screen);
        } else if (const ArrowView *a = arrowOf(id)) {
            // Stored before the view is shown, so the diagram already has the new values when it
            // switches.
            TMGMT_storeStrategy(screen);
            showView(screen, a->view);
        } else {
            for (const StrategyList &l : STRATEGY) {
                // Activating a list brings up its view without storing; an id found in neither
                // table does nothing.
                if (id == l.id)
                    showView(screen, l.view);
            }
        }
        return 1;
    }
    // Focus on an arrow previews its view and stores nothing; the default handler still gets the
    // message.
    case SMSG_SETFOCUS:
        if (const ArrowView *a = arrowOf(SCREENKIT_objectId(object)))
            showView(screen, a->view);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_NAVBUTTON: return navigation(screen, object, value);
    case SMSG_BACK: TMGMT_leave(screen); return 1;
    case SMSG_SPECIALKEY: return TMGMT_special(screen, value);
    case SMSG_ANSWER: answer(screen, object, value, true); return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

void TMGMT_registerPositions()
{
    SCREEN_register("tmpositn", tmpositn, TMGMT_GROUP);
}

void TMGMT_registerStrategy()
{
    SCREEN_register("tmstrat", tmstrat, TMGMT_GROUP);
}
