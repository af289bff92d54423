// The highlight slots of the replay menu: a title typed in place on a slot
// and the replay saved into it, asking first over a used slot.
#include "game/fe/screens/pause/pmsave.h"
#include "game/fe/screens/pause/pause.h"

#include "game/data/save/save.h"
#include "game/data/save/savelayout.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/text/lang.h"
#include "game/match/shell.h"

#include <cstring>
#include <string_view>

namespace {

// Lets the player type a title onto a highlight slot and saves the current replay under it. A
// first activation of the title cell starts the edit and notes the row in g_save; a second one, or
// BUT2, ends it and goes through saveStep, which asks before a used slot is replaced. The answer
// comes back later as SMSG_ANSWER, so g_save.row carries the slot across the question. The typed
// title stays in the list's cell until PAUSE_saveHighlight reads it, and the rows are then rebuilt
// from the stored entries.
constexpr uint32_t GROUP_PAUSE = 25;
constexpr uint32_t KIND_REPLAY = 12;
constexpr int32_t TEXT_EMPTY = 5013, TEXT_OVERWRITE = 1020, TEXT_FAILED = 1077, TEXT_SAVED = 1196;
constexpr int32_t BOX_NOTICE = 0, BOX_QUESTION = 1;
constexpr uint32_t TAG_OVERWRITE = 0, TAG_CLOSE = 1, TAG_FAILED = 2, TAG_SAVED = 3;
constexpr int32_t HEADER_BYTES = 48;
constexpr int32_t TITLE_COLUMN = 1;
constexpr int32_t ROW_UNITS = 64;
constexpr int32_t CELL_UNITS = 160;

// row is 0 or more from the start of an edit until the save, the cancel or a refusal, so also
// while the overwrite question waits. before holds the cell's text from before typing and has
// meaning only in that time.
struct SaveState {
    int32_t row = -1; // the row being edited
    char16_t before[CELL_UNITS] = {};
};
SaveState g_save;

FrontEndObject *slots(Screen *screen)
{
    return FEOBJ_findChild(screen, FEID("SLOT"));
}

int32_t send(Screen *screen, int32_t message, intptr_t a = 0, intptr_t b = 0)
{
    FrontEndObject *list = slots(screen);
    return list ? FEOBJ_send(list, message, a, b) : 0;
}

// "N.;TITLE" of a slot.
void rowText(char16_t *out, int32_t slot, const char16_t *title)
{
    char16_t number[ROW_UNITS];
    // The first pass leaves its "%s" for the second to fill: slot 2 gives "3.;%s", then "3.;GOAL".
    // The semicolon parts the list's columns.
    SCREENKIT_formatNumber(u"%d.;%s", slot + 1, number, ROW_UNITS);
    SCREENKIT_formatText(number, title, out, ROW_UNITS);
}

void fill(Screen *screen)
{
    send(screen, LIST_EMPTY);
    for (int32_t slot = 0; slot < HIGHLIGHT_SLOTS; slot++) {
        uint8_t header[HEADER_BYTES];
        char16_t title[HIGHLIGHT_TITLE + 1] = {};
        if (SAVE_getReplayEntry(slot, header) == 1) {
            // The title is stored as 16-bit units, low byte first: bytes 0x41 0x00 give 'A'. title
            // has one unit more than is read, so it stays terminated.
            for (int32_t k = 0; k < HIGHLIGHT_TITLE; k++)
                title[k] = (char16_t)(header[SAVE_HILITE_NAME + 2 * k] | header[SAVE_HILITE_NAME + 2 * k + 1] << 8);
        } else {
            // PAUSE_highlightTitle later compares this cell with the whole empty-slot text, so
            // that text must fit in HIGHLIGHT_TITLE units to be recognised.
            SCREENKIT_formatText(u"%s", LANG_text(TEXT_EMPTY), title, HIGHLIGHT_TITLE + 1);
        }
        char16_t row[ROW_UNITS];
        rowText(row, slot, title);
        send(screen, LIST_APPEND, (intptr_t)row);
    }
}

bool used(int32_t slot)
{
    uint8_t header[HEADER_BYTES];
    return SAVE_getReplayEntry(slot, header) == 1;
}

void saveStep(Screen *screen)
{
    // BUT2 gets here even when no edit is open; there is then no slot to save.
    if (g_save.row < 0)
        return;
    if (used(g_save.row))
        MSGBOX_show(screen, LANG_text(TEXT_OVERWRITE), BOX_QUESTION, 0, TAG_OVERWRITE, "pmover2", 0);
    else
        PAUSE_saveHighlight(screen);
}

void endEditing(Screen *screen)
{
    send(screen, LIST_EDITEND);
    send(screen, LIST_HOLDOFF);
}

// Activating any column but the title does nothing. The same activation opens and closes the edit,
// told apart by asking the list itself.
void activate(Screen *screen)
{
    int32_t row = send(screen, LIST_CLAMPSELECTION);
    if (send(screen, LIST_RELEASECOLUMN) != TITLE_COLUMN)
        return;
    if (!send(screen, LIST_ISEDITING)) {
        send(screen, LIST_EDITSTART, row, TITLE_COLUMN);
        g_save.row = row;
        send(screen, LIST_REMEMBER, row, TITLE_COLUMN);
        send(screen, LIST_COPYREMEMBERED, (intptr_t)g_save.before);
        send(screen, LIST_HOLDON);
    } else {
        endEditing(screen);
        saveStep(screen);
    }
}

void cancelEditing(Screen *screen)
{
    endEditing(screen);
    char16_t row[ROW_UNITS];
    // The typed text is dropped by writing the whole row anew from the remembered cell, which
    // needs g_save.row still set; it is cleared last.
    rowText(row, g_save.row, g_save.before);
    send(screen, LIST_SETROW, (intptr_t)row, g_save.row);
    g_save.row = -1;
}

} // namespace

int32_t PAUSE_highlightTitle(const char16_t *cell, const char16_t *emptyText, int32_t slot,
                             char16_t out[HIGHLIGHT_TITLE + 1])
{
    char16_t named[16];
    const char16_t *title = cell ? cell : u"";
    bool untouched = emptyText && std::u16string_view(title) == std::u16string_view(emptyText);
    if (untouched) {
        char16_t digits[8];
        // Adding 1000 keeps the leading zeros and digits + 1 skips the 1: slot 4 gives "1005",
        // then "005", then "ZANT005".
        SCREENKIT_formatNumber(u"%d", 1000 + slot + 1, digits, 8);
        SCREENKIT_formatText(u"ZANT%s", digits + 1, named, 16);
        title = named;
    }
    int32_t k = 0;
    for (; k < HIGHLIGHT_TITLE && title[k]; k++)
        out[k] = title[k];
    out[k] = 0;
    return k > 0;
}

void PAUSE_saveHighlight(Screen *screen)
{
    if (g_save.row < 0)
        return;
    int32_t slot = g_save.row;
    send(screen, LIST_HOLDOFF);
    // The slot is let go before the box opens, so a further call finds nothing to save.
    g_save.row = -1;
    char16_t cell[CELL_UNITS] = {};
    send(screen, LIST_REMEMBER, slot, TITLE_COLUMN);
    send(screen, LIST_COPYREMEMBERED, (intptr_t)cell);
    char16_t title[HIGHLIGHT_TITLE + 1];
    uint8_t header[HEADER_BYTES] = {};
    bool named = PAUSE_highlightTitle(cell, LANG_text(TEXT_EMPTY), slot, title);
    for (int32_t k = 0; k < HIGHLIGHT_TITLE && title[k]; k++) {
        // The same byte order as fill reads. The header starts zeroed, so a shorter title is
        // followed by zeros.
        header[SAVE_HILITE_NAME + 2 * k] = (uint8_t)(title[k] & 0xFF);
        header[SAVE_HILITE_NAME + 2 * k + 1] = (uint8_t)(title[k] >> 8);
    }
    bool saved = named && SAVE_saveHighlight(slot, header) == 1;
    MSGBOX_show(screen, LANG_text(saved ? TEXT_SAVED : TEXT_FAILED), BOX_NOTICE, 0, saved ? TAG_SAVED : TAG_FAILED,
                "pmover1", 0);
    fill(screen);
}

void PAUSE_closeSave()
{
    g_save.row = -1;
    MATCH_openMenu(KIND_REPLAY, 0);
}

int32_t PAUSE_saveScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        SAVE_buildReplayList();
        g_save = SaveState{};
        fill(screen);
        PAUSE_setupScreen(screen);
        break;
    case SMSG_LEAVE:
        // The default handler runs first, while the replay list still exists; the list built on
        // entry is freed after it.
        SCREEN_defaultHandler(screen, message, object, value);
        SAVE_freeReplayList();
        return 1;
    case SMSG_ACTIVATED:
        if (SCREENKIT_objectId(object) == FEID("SLOT"))
            activate(screen);
        return 1;
    case SMSG_NAVBUTTON: {
        uint32_t id = SCREENKIT_objectId(object);
        if (id == FEID("BUT2")) {
            endEditing(screen);
            saveStep(screen);
        } else if (id == FEID("IBAC")) {
            PAUSE_closeSave();
        }
        return 1;
    }
    // object carries the tag the box was shown with and value the choice, 1 being yes. The
    // notices' tags need no action.
    case SMSG_ANSWER:
        if (value == 1 && object == (intptr_t)TAG_OVERWRITE)
            PAUSE_saveHighlight(screen);
        else if (value == 1 && object == (intptr_t)TAG_CLOSE)
            PAUSE_closeSave();
        else if (object == (intptr_t)TAG_OVERWRITE)
            g_save.row = -1; // the slot stays as it was
        return 1;
    case SMSG_SPECIALKEY:
        if (value == 1 && PAUSE_fromOwner()) {
            // With an edit open the key takes back the typing and stays on the screen; the next
            // press leaves.
            if (g_save.row >= 0) {
                cancelEditing(screen);
            } else {
                PAUSE_closeSave();
                send(screen, LIST_HOLDOFF);
            }
        }
        return 1;
    default: break;
    }
    return SCREEN_defaultHandler(screen, message, object, value);
}

void PAUSE_registerSave()
{
    SCREEN_register("pmsave", PAUSE_saveScreen, GROUP_PAUSE);
}
