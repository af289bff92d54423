// Building an options page: each row's disabling conditions, its value list
// filled from its choices, its objects shown or hidden, and the refresh
// actions of the rows that show more than a list.
#include "game/fe/screens/options/options_internal.h"

#include "game/app/ctrl.h"
#include "game/comm/netgame.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/input.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/text/lang.h"

namespace {

constexpr int32_t CTRL_MENUPORT = 11;
constexpr int32_t NET_MACHINE = 10;
constexpr int32_t SLIDER_SET = 1300;
constexpr int32_t PRACTICE_MODE = 4;

bool competitionMode(int32_t mode)
{
    // Modes 7 to 9 and 11 to 15 count; 10 lies between them and does not.
    return (mode >= 7 && mode <= 9) || (mode >= 11 && mode <= 15);
}

// The answers are worked out afresh each time a page is built, so a row follows the match, the
// mode and the driving machine as they are at that moment.
bool conditionHolds(int32_t condition)
{
    OptionsState *s = OPTIONS_state();
    switch (condition) {
    case OPTIONS_OFF_MATCH: return FE_isInMatch() != 0;
    case OPTIONS_OFF_PRACTICE: return OPTIONS_inPractice() != 0;
    case OPTIONS_OFF_NOTDRIVER:
        return CTRL_command(CTRL_MENUPORT, nullptr, 0) != NETGAME_control(NET_MACHINE, nullptr, 0);
    case OPTIONS_OFF_LOCK: return SETTINGS_getOptionsLock() != 0;
    case OPTIONS_OFF_COMPETITION: return competitionMode(SETTINGS_getGameMode(SETTINGS_get()));
    // The list pointers are compared, not their contents: enter() puts a single-entry list in
    // place of the full one when only one language is offered.
    case OPTIONS_OFF_ONELANGUAGE: return s->languages != OPTIONS_fullLanguages();
    default: return false;
    }
}

bool rowDisabled(const OptionsRow *row)
{
    // One condition that is both flagged and true is enough to disable the row; a condition
    // without a flag is not evaluated.
    for (int32_t c = 0; c < OPTIONS_OFF_CONDITIONS; c++) {
        if (row->off[c] && conditionHolds(c))
            return true;
    }
    return false;
}

void send(Screen *screen, uint32_t id, int32_t message, intptr_t a = 0, intptr_t b = 0)
{
    // An id of 0 means that the position has no such object, so callers can send to a whole row
    // without checking each one.
    if (id)
        SCREENKIT_send(screen, id, message, a, b);
}

// The object's navigation entry and whether it may take the focus.
void navigable(Screen *screen, uint32_t id, bool on)
{
    NAV_setItemState(id, on ? 1 : 0);
    send(screen, id, on ? OMSG_ACCEPTINPUT : OMSG_BLOCKINPUT);
    NAV_resetFocus();
}

void sendArrows(Screen *screen, const OptionsRow *row, int32_t message)
{
    const OptionsRowObjects &o = OPTIONS_objects(row->position);
    send(screen, o.arrows[0], message);
    send(screen, o.arrows[1], message);
}

// 270 or 271 by the row's state.
int32_t stateMessage(const OptionsRow *row, bool enabled)
{
    // The row's disabled bit wins over the caller's wish, so a row switched off by a condition
    // never gets its arrows enabled here.
    return enabled && !(row->state & 1) ? OMSG_ENABLE : OMSG_DISABLE;
}

// The options a practice keeps at 0 in both records. The choreography row
// carries no practice flag, yet a practice shows no choreography either:
// game mode 4 alone decides.
void practiceZero(Screen *screen, OptionsRow *row, OptionsSetter setter)
{
    OptionsState *s = OPTIONS_state();
    bool zero = OPTIONS_inPractice() != 0;
    // The copy is zeroed before the refresh so that the list shows 0. The active record follows at
    // the end, and with both at 0 this option adds no difference between the two.
    if (zero)
        setter(&s->copy, 0);
    OPTIONS_refreshRow(screen, row);
    OPTIONS_setRowState(screen, row, OPTIONS_inPractice() ? OMSG_DISABLE : OMSG_ENABLE);
    if (zero)
        setter(SETTINGS_get(), 0);
}

} // namespace

int32_t OPTIONS_inPractice()
{
    // The mode is read from the active record, not from the working copy.
    return SETTINGS_getGameMode(SETTINGS_get()) == PRACTICE_MODE;
}

int32_t OPTIONS_value(const OptionsRow *row)
{
    // The getter's result is narrowed to a signed byte, so 255 reads as -1; a plain variable is
    // read unsigned, from 0 to 255.
    if (row->getter)
        return (int8_t)row->getter(&OPTIONS_state()->copy);
    return row->variable ? *row->variable : 0;
}

void OPTIONS_store(OptionsRow *row, int32_t value)
{
    // A setter takes precedence over the variable, which keeps only the low byte of the value.
    // With neither, the value is dropped.
    if (row->setter)
        row->setter(&OPTIONS_state()->copy, value);
    else if (row->variable)
        *row->variable = (uint8_t)value;
}

int32_t OPTIONS_selection(Screen *screen, const OptionsRow *row)
{
    return SCREENKIT_send(screen, OPTIONS_objects(row->position).list, LIST_CLAMPSELECTION);
}

void OPTIONS_showStadium(Screen *screen)
{
    int32_t stadium = SETTINGS_getStadiumChoice(&OPTIONS_state()->copy);
    // Choices 0 to 4 have a picture; any other value hides the object.
    if (stadium >= 0 && stadium < 5) {
        SCREENKIT_send(screen, FEID("STD1"), 701, 0, stadium);
        SCREENKIT_show(screen, FEID("STD1"), true);
    } else {
        SCREENKIT_show(screen, FEID("STD1"), false);
    }
}

void OPTIONS_setRowState(Screen *screen, OptionsRow *row, int32_t message)
{
    // An enable for a disabled row is turned into a disable. Other messages pass unchanged, so
    // SHOW still works on such a row.
    if (message == OMSG_ENABLE && (row->state & 1))
        message = OMSG_DISABLE;
    const OptionsRowObjects &o = OPTIONS_objects(row->position);
    send(screen, o.label, message);
    send(screen, o.list, message);
    send(screen, o.valueBar, message);
    send(screen, o.bar, message);
    // Only SHOW and ENABLE let the list take the focus; hiding or disabling the row takes it away.
    navigable(screen, o.list, message == OMSG_SHOW || message == OMSG_ENABLE);
    sendArrows(screen, row, message);
}

void OPTIONS_refreshRow(Screen *screen, OptionsRow *row)
{
    const OptionsRowObjects &o = OPTIONS_objects(row->position);
    send(screen, o.list, LIST_EMPTY);
    // A row without choice texts gets empty entries, so its list still has choiceCount places to
    // select from.
    for (int32_t i = 0; i < row->choiceCount; i++)
        send(screen, o.list, LIST_APPEND, (intptr_t)(row->choices ? LANG_text(row->choices[i]) : u""));
    // The selection is set after the entries are in, since the list was emptied above.
    send(screen, o.list, LIST_SELECT, 0, OPTIONS_value(row));
    // A row without a change action is not used on this page, so its objects are hidden.
    if (!row->change) {
        OPTIONS_setRowState(screen, row, OMSG_HIDE);
    } else {
        OPTIONS_setRowState(screen, row, OMSG_SHOW);
        // SHOW alone would let even a disabled row take the focus. The ENABLE after it becomes a
        // disable for such a row and takes the focus away again, so the order matters.
        OPTIONS_setRowState(screen, row, OMSG_ENABLE);
        if (row->label) {
            send(screen, o.label, OMSG_SHOW, (intptr_t)LANG_text(row->label));
            send(screen, o.label, KMSG_SETTEXT, (intptr_t)LANG_text(row->label));
        }
    }
    // Each row's refresh hides the stadium picture, so whoever wants it must call
    // OPTIONS_showStadium after the page is built, as arrow() does.
    SCREENKIT_show(screen, FEID("STD1"), false);
}

void OPTIONS_buildPage(Screen *screen)
{
    OptionsState *s = OPTIONS_state();
    // The code-word box is looked up first and is touched only on layouts that have it.
    if (FEOBJ_findChild(screen, FEID("EDIT"))) {
        SCREENKIT_show(screen, FEID("EDIT"), false);
        NAV_setItemState(FEID("EDIT"), 0);
    }
    // The sliders and their focus entries are shared by all pages, so they are switched off first;
    // the strictness and detail rows bring theirs back when they are on the page.
    SCREENKIT_show(screen, FEID("THUM"), false);
    navigable(screen, FEID("SEL4"), false);
    SCREENKIT_show(screen, FEID("THU2"), false);
    navigable(screen, FEID("SEL1"), false);
    for (int32_t position = 0; position < OPTIONS_PERPAGE; position++) {
        OptionsRow *row = OPTIONS_row(s->page, position);
        bool disabled = rowDisabled(row);
        // Only bit 0 is changed. It must be set before the refresh below, because
        // OPTIONS_setRowState and stateMessage read it.
        row->state = (uint8_t)(disabled ? row->state | 1 : row->state & ~1);
        int32_t message = disabled ? OMSG_DISABLE : OMSG_ENABLE;
        const OptionsRowObjects &o = OPTIONS_objects(position);
        send(screen, o.list, message);
        sendArrows(screen, row, message);
        (row->refresh ? row->refresh : OPTIONS_refreshRow)(screen, row);
    }
}

void OPTIONS_refreshLanguage(Screen *screen, OptionsRow *row)
{
    OptionsState *s = OPTIONS_state();
    // The choices are replaced on each refresh because the list in use is picked on entry. A
    // language that is not in it leaves the index at 0, the first entry.
    row->choices = s->languages->texts;
    row->choiceCount = (uint8_t)s->languages->count;
    s->languageIndex = 0;
    for (uint32_t i = 0; i < s->languages->count; i++) {
        if ((int32_t)s->languages->values[i] == SETTINGS_getLanguage(&s->copy)) {
            s->languageIndex = (uint8_t)i;
            break;
        }
    }
    OPTIONS_refreshRow(screen, row);
}

void OPTIONS_refreshStrictness(Screen *screen, OptionsRow *row)
{
    OptionsState *s = OPTIONS_state();
    OPTIONS_refreshRow(screen, row);
    SCREENKIT_send(screen, FEID("THUM"), SLIDER_SET, 0, SETTINGS_getRefereeStrictness(&s->copy));
    // The slider makes sense only while strictness is the player's to choose: not with a random
    // referee and not in a practice.
    bool shown = !SETTINGS_getRefereeRandom(&s->copy) && !OPTIONS_inPractice();
    SCREENKIT_show(screen, FEID("THUM"), shown);
    // OPTIONS_refreshRow has just enabled the arrows, so they are switched off afterwards when the
    // slider is hidden.
    sendArrows(screen, row, stateMessage(row, shown));
    SCREENKIT_show(screen, FEID("SEL4"), shown);
    navigable(screen, FEID("SEL4"), shown);
    SCREENKIT_show(screen, FEID("TBR4"), false);
    if (FE_isInMatch()) {
        SCREENKIT_send(screen, FEID("SEL3"), OMSG_DISABLE);
        NAV_setItemState(FEID("SEL3"), 0);
    }
}

void OPTIONS_refreshDetail(Screen *screen, OptionsRow *row)
{
    OptionsState *s = OPTIONS_state();
    OPTIONS_refreshRow(screen, row);
    // The slider counts in tens and the remainder is dropped: a level of 75 sets it to 7.
    SCREENKIT_send(screen, FEID("THU2"), SLIDER_SET, 0, SETTINGS_getDetailLevel(&s->copy) / 10);
    SCREENKIT_show(screen, FEID("THU2"), true);
    // Unlike strictness, the detail slider stays visible on a disabled row and is only greyed out.
    bool enabled = !(row->state & 1);
    SCREENKIT_send(screen, FEID("THU2"), enabled ? OMSG_ENABLE : OMSG_DISABLE);
    navigable(screen, FEID("SEL1"), enabled);
    sendArrows(screen, row, stateMessage(row, true));
    SCREENKIT_show(screen, FEID("SEL1"), false);
    SCREENKIT_show(screen, FEID("TBR1"), false);
}

void OPTIONS_refreshBookings(Screen *screen, OptionsRow *row)
{
    practiceZero(screen, row, SETTINGS_setBookings);
}

void OPTIONS_refreshOffside(Screen *screen, OptionsRow *row)
{
    practiceZero(screen, row, SETTINGS_setOffside);
}

void OPTIONS_refreshChoreo(Screen *screen, OptionsRow *row)
{
    practiceZero(screen, row, SETTINGS_setChoreoOption);
}

void OPTIONS_refreshHudFlagA(Screen *screen, OptionsRow *row)
{
    practiceZero(screen, row, SETTINGS_setHudFlagA);
}

void OPTIONS_refreshPracticeLock(Screen *screen, OptionsRow *row)
{
    bool practice = OPTIONS_inPractice() != 0;
    // Only the working copy is zeroed here, and only for rows with the practice flag, whereas
    // practiceZero clears both records. The row itself is disabled in a practice with or without
    // the flag.
    if (practice && row->off[OPTIONS_OFF_PRACTICE])
        OPTIONS_store(row, 0);
    OPTIONS_refreshRow(screen, row);
    OPTIONS_setRowState(screen, row, practice ? OMSG_DISABLE : OMSG_ENABLE);
}

void OPTIONS_refreshCommentaryVolume(Screen *screen, OptionsRow *row)
{
    OPTIONS_refreshRow(screen, row);
    // This must follow OPTIONS_refreshRow, which enables the row again; without commentary its
    // volume has nothing to act on.
    if (SETTINGS_getNoCommentary(&OPTIONS_state()->copy) == 1)
        OPTIONS_setRowState(screen, row, OMSG_DISABLE);
}
