// "highlite": the 30 highlight slots; a chosen highlight's teams become the
// set-up's second pair and its playback is loaded like a match of the
// game mode.
#include "game/fe/screens/saves.h"
#include "game/fe/screens/saves/browser.h"

#include "game/data/db/msetup.h"
#include "game/fe/core/fe.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/screens/teamsel.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"

#include <initializer_list>

namespace {

// Lists the highlight slots and starts the chosen one, borrowing the browser's block, cells and
// refused bit but not its step machine. Entering creates the block, builds the replay list and
// fills the rows from it; leaving frees both. A choice reads the slot's header again, copies
// leagues and teams into the match set-up, marks the coming match as a playback and opens a
// loading screen. The 48-byte header buffer in the block is shared by listing and choosing, so it
// holds whichever slot was read last.
constexpr uint32_t GROUP = 16;
constexpr intptr_t CODE_ACTIVATE = 0x40000;
constexpr int32_t SMSG_CELLS = 19;
constexpr int32_t TEXT_EMPTY = 5013;
constexpr int32_t TEXT_UNREADABLE = 1059;
constexpr int32_t TITLE_UNITS = 16;

uint16_t u16(const uint8_t *p)
{
    // Joins two bytes, low one first: 0x34 then 0x12 gives 0x1234.
    return (uint16_t)(p[0] | p[1] << 8);
}

void listSlots(Screen *screen, SaveBrowserState *s)
{
    SCREENKIT_send(screen, FEID("TXT1"), LIST_EMPTY);
    for (int32_t slot = 0; slot < SAVE_SLOTS; slot++) {
        bool present = SAVE_getReplayEntry(slot, s->header) == 1;
        char16_t number[8], title[TITLE_UNITS + 1], row[64];
        SCREENKIT_formatNumber(u"%d", slot + 1, number, 8);
        // The title is the user's file: at most 16 characters, terminated or not.
        int32_t n = 0;
        for (; present && n < TITLE_UNITS && u16(s->header + 2 * n); n++)
            title[n] = (char16_t)u16(s->header + 2 * n);
        title[n] = 0;
        const char16_t *name = present ? title : LANG_text(TEXT_EMPTY);
        int32_t k = 0;
        // Joins number, name and closing separator, as in "3;title; ". The limit of 62 units keeps
        // the terminator inside row even when the language text is long.
        for (const char16_t *t : {(const char16_t *)number, (const char16_t *)u";", name, (const char16_t *)u"; "})
            for (; t && *t && k < 62; t++)
                row[k++] = *t;
        row[k] = 0;
        SCREENKIT_send(screen, FEID("TXT1"), LIST_APPEND, (intptr_t)row);
        int32_t item = SCREENKIT_send(screen, FEID("TXT1"), LIST_COUNT) - 1;
        // The refused bit is what makes choose ignore an empty slot.
        if (!present)
            SCREENKIT_send(screen, FEID("TXT1"), LIST_SETSTATE, item, SAVEBR_REFUSED);
    }
}

const char *loadingScreen(int32_t mode)
{
    // Modes 12 to 16 share one loading screen, and a mode without a case, such as 10, gets
    // "fload".
    switch (mode) {
    case 7: return "ccload";
    case 8: return "clsload";
    case 9: return "pfcload";
    case 11: return "cmpload";
    case 12:
    case 13:
    case 14:
    case 15:
    case 16: return "touload";
    default: return "fload";
    }
}

void choose(Screen *screen, SaveBrowserState *s)
{
    int32_t index = SCREENKIT_send(screen, FEID("TXT1"), LIST_CLAMPSELECTION);
    if (SCREENKIT_send(screen, FEID("TXT1"), LIST_GETSTATE, index) & SAVEBR_REFUSED)
        return;
    s->selected = index;
    // The slot is read a second time, as the buffer still holds the last one listed. The call with
    // the header must succeed before the one with null is made, and both must return 1 or the
    // set-up stays untouched.
    if (SAVE_getReplayEntry(index, s->header) != 1 || SAVE_getReplayEntry(index, nullptr) != 1) {
        MSGBOX_show(screen, LANG_text(TEXT_UNREADABLE), 0, 0, 4, nullptr, 0);
        return;
    }
    // Two-byte values in the header: leagues at bytes 36 and 38, teams at 40 and 42, first side
    // before second.
    MSETUP_setAltLeague(0, u16(s->header + 36));
    MSETUP_setAltLeague(1, u16(s->header + 38));
    MSETUP_setAltTeam(0, u16(s->header + 40));
    MSETUP_setAltTeam(1, u16(s->header + 42));
    // Comes after the four setters, so the alternative leagues and teams are in place when the
    // record is built.
    TEAMSEL_buildStartRecord(1);
    // Set before the screen change, so the mark already stands when the loading screen is
    // requested.
    SAVESCR_setHighlightPlayback(1);
    FE_gotoScreen(loadingScreen(SETTINGS_getGameMode(SETTINGS_get())), 0);
}

void enter(Screen *screen)
{
    SaveBrowserState *s = SAVEBR_create(screen, SAVEBR_HIGHLIGHTS);
    if (!s)
        return;
    // Step 0 does nothing in the step machine, and this screen never calls SAVEBR_step, so the
    // scan that SAVEBR_create prepared does not run.
    s->step = 0;
    SAVEBR_updateCells(screen, s, FEOBJ_findChild(screen, FEID("TXT1")));
    SAVEBR_hidePopups(screen);
    // Must precede listSlots, which asks for the entries slot by slot; the leave message frees the
    // list again.
    SAVE_buildReplayList();
    listSlots(screen, s);
    // The rows exist only now, so the highlight is worked out once more.
    SAVEBR_updateCells(screen, s, FEOBJ_findChild(screen, FEID("TXT1")));
}

} // namespace

int32_t highlite(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    SaveBrowserState *s = SAVEBR_state();
    switch (message) {
    case SMSG_ENTER:
        enter(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTIVATED:
        if (s && SCREENKIT_objectId(object) == FEID("TXT1") && value == CODE_ACTIVATE)
            choose(screen, s);
        return 1;
    case SMSG_BACK: FE_gotoPrevious(); return 1;
    case SMSG_LEAVE:
        // Runs even if the block could not be created; SAVEBR_free accepts that case.
        SAVE_freeReplayList();
        SAVEBR_free();
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    // The unreadable notice is shown without the browser's box-open flag, so its answer has
    // nothing to undo.
    case SMSG_ANSWER: return 1;
    case SMSG_CELLS:
        if (SCREENKIT_objectId(object) == FEID("FRWD"))
            SAVEBR_updateCells(screen, s, nullptr);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_LISTSELECTION:
        SAVEBR_updateCells(screen, s, reinterpret_cast<FrontEndObject *>(object));
        return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

void SAVESCR_registerHighlights()
{
    SCREEN_register("highlite", highlite, GROUP);
}
