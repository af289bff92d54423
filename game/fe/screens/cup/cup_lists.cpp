// The choice lists and the name box of the cup and league creation screens.
#include "game/fe/screens/cup/cup_lists.h"

#include "engine/str/wformat.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/input.h"
#include "game/fe/kinds/editbox.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/screens/cup.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"

#include <initializer_list>

namespace {

// Wraps list and edit box messages so that screens can work with rows, positions and names instead
// of raw sends. Numbers are read back from the text of a row, so a list's rows also serve as the
// store of its values. CUPLIST_commonMessage sits above the rest: a screen passes a message to it
// first and goes on to handle what it declines, and on a tick it refills a name box that was left
// empty.
constexpr int32_t MONTH_TEXTS[12] = {5708, 5706, 5714, 5700, 5716, 5712, 5710, 5702, 5722, 5720, 5718, 5704};
constexpr int32_t LEAGUE_MODE = 8;
constexpr int32_t TAG_EXIT = 0, TAG_QUIT = 1;
constexpr uint32_t EDIT = FEID("EDIT");

} // namespace

void CUPLIST_clear(Screen *screen, uint32_t id)
{
    SCREENKIT_send(screen, id, LIST_EMPTY);
    SCREENKIT_send(screen, id, LIST_SELECT, 0, 0);
}

void CUPLIST_addText(Screen *screen, uint32_t id, const char16_t *text)
{
    SCREENKIT_send(screen, id, LIST_APPEND, (intptr_t)text);
}

void CUPLIST_addNumber(Screen *screen, uint32_t id, const char16_t *format, int32_t n)
{
    char16_t row[16];
    STR_wsprintf(row, 16, format, (int)n);
    CUPLIST_addText(screen, id, row);
}

void CUPLIST_addFixed(Screen *screen, uint32_t id, const char *text)
{
    CUPLIST_addText(screen, id, LANG_toWide(text));
}

void CUPLIST_addTextIds(Screen *screen, uint32_t id, const int32_t *texts, int32_t count)
{
    for (int32_t i = 0; i < count; i++)
        CUPLIST_addText(screen, id, LANG_text(texts[i]));
}

void CUPLIST_select(Screen *screen, uint32_t id, int32_t position)
{
    SCREENKIT_send(screen, id, LIST_SELECT, 0, position < 0 ? 0 : position);
}

// A list that is not found reads as 0, the same as a list with its first row selected.
int32_t CUPLIST_position(Screen *screen, uint32_t id)
{
    FrontEndObject *list = FEOBJ_findChild(screen, id);
    return list ? LISTBOX_part(list)->selected : 0;
}

int32_t CUPLIST_count(Screen *screen, uint32_t id)
{
    return SCREENKIT_send(screen, id, LIST_COUNT);
}

// The number is parsed from the row's leading digits, so "16" gives 1 and then 16, and a text that
// starts with anything else gives 0.
int32_t CUPLIST_rowNumber(Screen *screen, uint32_t id, int32_t row)
{
    FrontEndObject *list = FEOBJ_findChild(screen, id);
    if (!list || row < 0 || row >= CUPLIST_count(screen, id))
        return 0;
    char16_t *text = nullptr;
    FEOBJ_send(list, LIST_ITEMTEXT, (intptr_t)&text, row);
    int32_t n = 0;
    // The bound on n stops after six digits at most, so the result cannot pass 999999 or overflow.
    for (; text && *text >= u'0' && *text <= u'9' && n < 100000; text++)
        n = n * 10 + (*text - u'0');
    return n;
}

int32_t CUPLIST_shownNumber(Screen *screen, uint32_t id)
{
    return CUPLIST_rowNumber(screen, id, CUPLIST_position(screen, id));
}

void CUPLIST_enable(Screen *screen, uint32_t list, uint32_t leftArrow, uint32_t rightArrow, bool enabled)
{
    for (uint32_t id : {list, leftArrow, rightArrow})
        SCREENKIT_send(screen, id, enabled ? OMSG_ENABLE : OMSG_DISABLE);
    // The navigation state is set for the list's own id alone; the arrows get no entry of their
    // own.
    NAV_setItemState(list, enabled ? 1 : 0);
}

void CUPLIST_addMonths(Screen *screen, uint32_t id)
{
    CUPLIST_addTextIds(screen, id, MONTH_TEXTS, 12);
}

// The terminator is written before anything is checked, so out must have room for at least one
// unit. A missing box leaves an empty name.
void CUPLIST_readName(Screen *screen, uint32_t id, char16_t *out, int32_t size)
{
    out[0] = 0;
    FrontEndObject *box = FEOBJ_findChild(screen, id);
    if (!box || size < 1)
        return;
    // The box's own copy has no bound; its text may be longer than the name.
    const char16_t *text = EDITBOX_part(box)->line.text;
    int32_t n = 0;
    for (; text && text[n] && n < size - 1; n++)
        out[n] = text[n];
    // "Cup  " shrinks from 5 units to 3. A name of blanks alone becomes empty, which
    // CUPLIST_nameFallback then treats as no name.
    while (n > 0 && out[n - 1] == u' ')
        n--;
    out[n] = 0;
}

void CUPLIST_setName(Screen *screen, uint32_t id, const char16_t *name)
{
    SCREENKIT_send(screen, id, EDITBOX_CLEAR);
    SCREENKIT_send(screen, id, EDITBOX_SETTEXT, (intptr_t)name);
}

void CUPLIST_nameFallback(Screen *screen, uint32_t id)
{
    FrontEndObject *box = FEOBJ_findChild(screen, id);
    // The box is refilled only while its state is 0; in another state an empty text is left as it
    // is.
    if (!box || box->state != 0)
        return;
    char16_t shown[CUP_NAMEUNITS];
    CUPLIST_readName(screen, id, shown, CUP_NAMEUNITS);
    if (shown[0])
        return;
    const char16_t *stored = SETTINGS_getGameMode(SETTINGS_get()) == LEAGUE_MODE ? LEAGUECREATE_setup()->name
                                                                                 : CUPCREATE_setup()->name;
    if (stored[0])
        SCREENKIT_send(screen, id, EDITBOX_SETTEXT, (intptr_t)stored);
}

int32_t CUPLIST_commonMessage(Screen *screen, int32_t message, intptr_t object, intptr_t value,
                              void (*forward)(Screen *), int32_t *result)
{
    *result = 1;
    // The return value says whether the message was handled here, and result is what the screen
    // should then return. An answer counts as handled even when value is not 1, so a declined
    // prompt does not reach the screen's own switch.
    switch (message) {
    case SMSG_TICK:
        CUPLIST_nameFallback(screen, EDIT);
        *result = SCREEN_defaultHandler(screen, message, object, value);
        return 1;
    case SMSG_ANSWER:
        if (value == 1 && object == TAG_EXIT)
            FE_setExitCode(FE_EXIT_QUIT);
        else if (value == 1 && object == TAG_QUIT)
            FE_gotoScreen("matchsel", 0);
        return 1;
    case SMSG_ACTION: forward(screen); return 1;
    case SMSG_BACK: FE_gotoScreen("matchsel", 0); return 1;
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    default: return 0;
    }
}
