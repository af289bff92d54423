// The slot browser of the save and load screens: a step machine run once a
// tick that reads the slot directory, lists the 30 slots, runs the chosen
// slot's job and hands the result to the screen's completion function. It
// rests in step 18 between actions.
#include "game/fe/screens/saves/browser.h"

#include "engine/timer/timer.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/widget.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/text/lang.h"

#include <cstring>
#include <new>

namespace {

// Drives one shared state block, g_browser, through numbered steps. Steps 1 to 5 scan the storage
// and rebuild the list; a choice enters at step 6, runs the job in 7 or 11, waits in 12 and
// reports in 13, whose completion function decides where the machine goes next. Create the block
// first and then set job and done; the screen passes ticks, input and box answers in, and frees
// the block on leaving. The rescan, leaving and box-open marks hold the steps and the input back
// while the list or a message box is not ready.
constexpr uint32_t REPORT_TICKS = 100;
constexpr int32_t TEXT_TEAMS = 2009;
constexpr int32_t TEXT_DAMAGED = 1269;
constexpr int32_t TEXT_EMPTY = 5013;
constexpr int32_t SOUND_REFUSED = 6;
constexpr uint32_t INPUT_BACK = 0x40000;
constexpr int32_t VISIBLE_ROWS = 4;
constexpr uint32_t CELLS[VISIBLE_ROWS][2] = {{FEID("CEL1"), FEID("CEL5")},
                                             {FEID("CEL2"), FEID("CEL6")},
                                             {FEID("CEL3"), FEID("CEL7")},
                                             {FEID("CEL4"), FEID("CEL8")}};
constexpr uint32_t POPUPS[] = {FEID("POPU"), FEID("LOAD"), FEID("RIM1"), FEID("BACK"), FEID("BCK2")};

SaveBrowserState *g_browser = nullptr;

FrontEndObject *slotList(Screen *screen)
{
    return FEOBJ_findChild(screen, FEID("TXT1"));
}

void paintRow(Screen *screen, int32_t row, bool highlighted)
{
    // Callers pass -1 for "no row highlighted" and may pass a row scrolled out of view; both end
    // here.
    if (row < 0 || row >= VISIBLE_ROWS)
        return;
    // A row is two cells, so row 2 repaints CEL3 and CEL7. The ids sent as the value name the
    // picture to show, not the cell to change.
    for (uint32_t cell : CELLS[row])
        SCREENKIT_send(screen, cell, KMSG_PICTURE, 0, highlighted ? FEID("CEL2") : FEID("CEL1"));
}

bool transitionDone()
{
    // With no screen on top there is no transition to wait for, which counts as done.
    Screen *top = SCREEN_top();
    return !top || SCREEN_transitionState(top) == 0;
}

// Steps 1 to 5: the directory read and listed again.
void scan(Screen *screen, SaveBrowserState *s)
{
    switch (s->step) {
    case 1:
        // Waits here while a message box is open, so the list is not rebuilt beneath it.
        if (!(s->flags & SAVEBR_BOXOPEN))
            s->step = 2;
        break;
    case 2:
        s->deviceStatus = SAVE_pollResult((int32_t)s->device);
        // A status of -4 is polled once more and the second answer stands, whatever it is.
        if (s->deviceStatus == -4)
            s->deviceStatus = SAVE_pollResult((int32_t)s->device);
        SAVE_resetDirectory();
        SAVE_resetStatus();
        // Only status 1 leads to a directory read. Any other status goes straight to listing, with
        // the directory just reset.
        s->step = s->deviceStatus == 1 ? 3 : 4;
        break;
    case 3:
        // Called again each tick until it returns nonzero.
        if (SAVE_readDirectory((int32_t)s->device))
            s->step = 4;
        break;
    case 4:
        SAVEBR_buildList(screen, s);
        // Cleared only once the rows exist, because SAVEBR_input refuses input while it is set.
        s->rescan = 0;
        s->lastDevice = (int32_t)s->device;
        s->lastStatus = s->deviceStatus;
        s->step = 5;
        break;
    case 5:
        SAVEBR_hidePopups(screen);
        SAVEBR_updateCells(screen, s, slotList(screen));
        SAVEBR_updateArrows(screen);
        s->step = 18;
        break;
    }
}

} // namespace

void SAVEBR_slotText(const uint8_t *block, int32_t field, char16_t out[33])
{
    int32_t n = 0;
    for (; n < 32; n++) {
        // A field takes 66 bytes, 33 units of two bytes with the low byte first, so field 2 starts
        // at byte 132. Reading single bytes puts no alignment demand on the block.
        const uint8_t *p = block + field * 66 + 2 * n;
        char16_t c = (char16_t)(p[0] | p[1] << 8);
        if (!c)
            break;
        out[n] = c;
    }
    out[n] = 0;
}

SaveBrowserState *SAVEBR_state()
{
    return g_browser;
}

SaveBrowserState *SAVEBR_create(Screen *screen, uint32_t mode)
{
    // A block left from an earlier screen goes first, so at most one exists. If the allocation
    // below fails, g_browser stays null and the callers get null.
    SAVEBR_free();
    void *block = FERES_alloc("savegame", SAVEBR_BLOCKBYTES, 0);
    if (!block)
        return nullptr;
    std::memset(block, 0, SAVEBR_BLOCKBYTES);
    g_browser = new (block) SaveBrowserState{};
    SaveBrowserState *s = g_browser;
    s->mode = mode;
    // Without storage the machine starts at rest, but rescan is set below, so step 18 still moves
    // on to step 1 once no transition or save work is pending.
    s->step = SAVE_isStorageOn() ? 1 : 18;
    s->selected = -1;
    s->highlighted = -1;
    s->rescan = 1;
    s->deviceStatus = -3;
    s->lastStatus = -2;
    s->lastDevice = -1;
    SAVEBR_hidePopups(screen);
    SAVEBR_updateCells(screen, s, slotList(screen));
    SAVEBR_updateArrows(screen);
    return s;
}

void SAVEBR_free()
{
    if (!g_browser)
        return;
    g_browser->~SaveBrowserState();
    FERES_free(g_browser);
    // Nulling the pointer makes a second call do nothing. Pointers taken from SAVEBR_state before
    // this call are dead.
    g_browser = nullptr;
}

void SAVEBR_hidePopups(Screen *screen)
{
    for (uint32_t id : POPUPS)
        SCREENKIT_show(screen, id, false);
}

void SAVEBR_updateArrows(Screen *screen)
{
    int32_t selected = SCREENKIT_send(screen, FEID("TXT1"), LIST_CLAMPSELECTION);
    // The index of the last row: 30 rows give 29, where the down arrow goes off. An empty list
    // gives -1.
    int32_t last = SCREENKIT_send(screen, FEID("TXT1"), LIST_COUNT) - 1;
    SCREENKIT_send(screen, FEID("ARR1"), selected > 0 ? OMSG_ENABLE : OMSG_DISABLE);
    SCREENKIT_send(screen, FEID("ARL1"), selected < last ? OMSG_ENABLE : OMSG_DISABLE);
}

void SAVEBR_updateCells(Screen *screen, SaveBrowserState *s, FrontEndObject *list)
{
    if (!s)
        return;
    if (!list) {
        // No list means the highlight is to vanish: the lit row is painted plain and forgotten, so
        // the next call with a list paints afresh.
        paintRow(screen, s->highlighted, false);
        s->highlighted = -1;
        return;
    }
    // An empty or unfocused list shows no highlight, so all visible rows are painted plain,
    // whichever was lit before.
    if (FEOBJ_send(list, LIST_COUNT, 0, 0) == 0 || !(list->flags & FEOBJ_FOCUSED)) {
        int32_t rows = FEOBJ_send(list, LIST_VISIBLEROWS, 0, 0);
        for (int32_t r = 0; r < rows && r < VISIBLE_ROWS; r++)
            paintRow(screen, r, false);
        s->highlighted = -1;
        return;
    }
    // Turns the selected item into a row on screen: item 7 with item 5 at the top is row 2.
    // Scrolling and selection moving together can leave it unchanged, and then nothing is
    // repainted.
    int32_t v = FEOBJ_send(list, LIST_CLAMPSELECTION, 0, 0) - FEOBJ_send(list, LIST_FIRSTROW, 0, 0);
    if (v == s->highlighted)
        return;
    paintRow(screen, s->highlighted, false);
    int32_t rows = FEOBJ_send(list, LIST_VISIBLEROWS, 0, 0);
    if (v >= 0 && v < rows)
        paintRow(screen, v, true);
    s->highlighted = v;
}

void SAVEBR_listRow(Screen *screen, SaveBrowserState *s, int32_t row)
{
    int32_t status = SAVE_getSlotHeader(row, s->slotTexts);
    char16_t number[8], text[160], teams[100];
    SCREENKIT_formatNumber(u"%d", row + 1, number, 8);
    const char16_t *middle = LANG_text(TEXT_EMPTY);
    char16_t competition[33] = {};
    if (status == SAVE_DONE) {
        char16_t home[33], away[33];
        SAVEBR_slotText(s->slotTexts, 0, home);
        SAVEBR_slotText(s->slotTexts, 1, away);
        SAVEBR_slotText(s->slotTexts, 2, competition);
        char16_t half[100];
        // Filled in two passes: the home name goes into the language text, and the result is the
        // pattern for the away name. The buffer teams lives outside this branch because middle
        // still points to it when the row is put together.
        SCREENKIT_formatText(LANG_text(TEXT_TEAMS), home, half, 100);
        middle = SCREENKIT_formatText(half, away, teams, 100);
    } else if (status == SAVE_BADCRC && s->mode == SAVEBR_LOAD) {
        // Only the load screen tells a damaged slot apart; on the save screen it keeps the empty
        // text.
        middle = LANG_text(TEXT_DAMAGED);
    }
    // "%d;%s;%s": the number, the middle text, the competition.
    int32_t n = 0;
    auto put = [&](const char16_t *t) {
        // Stops at 158 units, which leaves room for the terminator in text; longer rows are cut. A
        // null text adds nothing.
        for (; t && *t && n < 158; t++)
            text[n++] = *t;
    };
    put(number);
    put(u";");
    put(middle);
    put(u";");
    put(competition);
    text[n] = 0;
    FrontEndObject *list = slotList(screen);
    if (!list)
        return;
    FEOBJ_send(list, LIST_APPEND, (intptr_t)text, 0);
    // The state bits go to the row just appended, so nothing may be appended between these calls.
    int32_t item = FEOBJ_send(list, LIST_COUNT, 0, 0) - 1;
    bool inUse = status == SAVE_DONE;
    // Loading refuses any slot without a good header. Saving refuses none and relies on the in-use
    // bit to ask before overwriting.
    bool refused = !inUse && s->mode == SAVEBR_LOAD;
    FEOBJ_send(list, refused ? LIST_SETSTATE : LIST_CLEARSTATE, item, SAVEBR_REFUSED);
    FEOBJ_send(list, inUse ? LIST_SETSTATE : LIST_CLEARSTATE, item, SAVEBR_INUSE);
}

void SAVEBR_buildList(Screen *screen, SaveBrowserState *s)
{
    SCREENKIT_setText(screen, FEID("MCRD"), u"");
    SCREENKIT_send(screen, FEID("TXT1"), LIST_EMPTY);
    for (int32_t row = 0; row < SAVE_SLOTS; row++) {
        s->row = (uint32_t)row;
        SAVEBR_listRow(screen, s, row);
    }
    // Emptying the list removed the rows, so the last chosen slot is selected again; -1 means none
    // was chosen yet.
    if (s->selected >= 0)
        SCREENKIT_send(screen, FEID("TXT1"), LIST_SELECT, 0, s->selected);
}

void SAVEBR_step(Screen *screen, SaveBrowserState *s)
{
    if (!s)
        return;
    switch (s->step) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: scan(screen, s); break;
    case 18:
        // A new scan starts only when nobody is leaving, no box is open, no save work is pending
        // and the transition is over.
        if (!s->leaving && !(s->flags & SAVEBR_BOXOPEN) && !SAVE_isPending() && transitionDone() && s->rescan) {
            s->lastStatus = s->deviceStatus;
            s->lastDevice = (int32_t)s->device;
            s->step = 1;
        }
        break;
    case 6: {
        uint8_t state = (uint8_t)SCREENKIT_send(screen, FEID("TXT1"), LIST_GETSTATE, s->selected);
        // A used slot needs a yes first: -8 reaches the completion function without the job having
        // run. After a yes, overwrite is 1 and this step passes.
        if (s->mode == SAVEBR_SAVE && (state & SAVEBR_INUSE) && !s->overwrite) {
            s->result = -8;
            s->step = 13;
            break;
        }
        s->deadline = (uint32_t)TIMER_ticks() + REPORT_TICKS;
        if (s->mode == SAVEBR_LOAD) {
            s->step = 11;
        } else {
            SAVE_resetStatus();
            s->step = 7;
        }
        break;
    }
    case 7:
    case 11:
        // A result of 0 means not finished, so the job is called again next tick.
        s->result = s->job ? s->job((int32_t)s->device, s->selected) : SAVE_NOTHING;
        if (s->result != 0)
            s->step = 12;
        break;
    case 12:
        // Holds the result back until more than 100 ticks after step 6, even if the job was quick.
        // The signed difference survives a wrap of the counter: ticks 0xFFFFFFF0 against deadline
        // 50 gives -66, still waiting.
        if ((int32_t)((uint32_t)TIMER_ticks() - s->deadline) > 0)
            s->step = 13;
        break;
    case 13: {
        SAVEBR_hidePopups(screen);
        int32_t r = s->done ? s->done(screen, s, s->result) : 0;
        if (r == 1 && s->mode == SAVEBR_SAVE) {
            s->rescan = 1;
            s->step = 1;
        } else if (r == 2) {
            // Step 0 has no case, so the machine stands still until SAVEBR_answer sets another
            // step.
            s->step = 0;
        } else {
            s->step = 18;
        }
        break;
    }
    default: break;
    }
}

void SAVEBR_input(Screen *screen, SaveBrowserState *s, int32_t message, intptr_t object, intptr_t value)
{
    if (!s || s->rescan || (s->step != 18 && s->step != 19) || !transitionDone() || s->leaving) {
        WIDGET_cancelSound();
        return;
    }
    if ((uint32_t)value == INPUT_BACK) {
        s->leaving = 1;
        FE_gotoPrevious();
        return;
    }
    // Read before the default handler moves the selection, so an arrow animates only if there was
    // a row to move to.
    int32_t before = SCREENKIT_send(screen, FEID("TXT1"), LIST_CLAMPSELECTION);
    int32_t last = SCREENKIT_send(screen, FEID("TXT1"), LIST_COUNT) - 1;
    SCREEN_defaultHandler(screen, message, object, value);
    if (((uint32_t)value & DIR_UP) && before > 0)
        SCREENKIT_send(screen, FEID("ARR1"), OMSG_STARTANIM);
    if (((uint32_t)value & DIR_DOWN) && before < last)
        SCREENKIT_send(screen, FEID("ARL1"), OMSG_STARTANIM);
    SAVEBR_updateArrows(screen);
}

void SAVEBR_choose(Screen *screen, SaveBrowserState *s)
{
    int32_t index = SCREENKIT_send(screen, FEID("TXT1"), LIST_CLAMPSELECTION);
    uint8_t state = (uint8_t)SCREENKIT_send(screen, FEID("TXT1"), LIST_GETSTATE, index);
    if (state & SAVEBR_REFUSED) {
        WIDGET_playSound(SOUND_REFUSED, 2);
        return;
    }
    s->selected = index;
    // A yes given for an earlier slot must not carry over to this one.
    s->overwrite = 0;
    s->step = 6;
}

void SAVEBR_notice(Screen *screen, SaveBrowserState *s, int32_t text, int32_t kind, uint32_t tag)
{
    if (s->flags & SAVEBR_BOXOPEN)
        return;
    SAVEBR_updateCells(screen, s, nullptr);
    // Holds back scans and further notices until SAVEBR_answer clears it. The tag comes back with
    // the answer and selects the case there.
    s->flags |= SAVEBR_BOXOPEN;
    MSGBOX_show(screen, LANG_text(text), kind, 0, tag, nullptr, 0);
}

void SAVEBR_answer(Screen *screen, SaveBrowserState *s, intptr_t tag, intptr_t answer)
{
    if (!s)
        return;
    s->flags &= ~SAVEBR_BOXOPEN;
    switch (tag) {
    case 0:
        // After a failure the slots are read again, by way of step 18.
        s->rescan = 1;
        s->step = 18;
        break;
    case 3:
        if (answer == MSGBOX_YES) {
            SCREENKIT_send(screen, FEID("TXT1"), LIST_CLEARSTATE, s->selected, ITEM_MARKED);
            s->overwrite = 1;
            s->step = 6;
        } else {
            s->step = 18;
        }
        break;
    // The finished save left rescan set in step 13, so resting here leads to a fresh scan.
    case 11: s->step = 18; break;
    default: break;
    }
}

void SAVEBR_back()
{
    if (g_browser)
        g_browser->leaving = 1;
    char previous[FE_NAMESIZE] = {};
    FE_getPreviousScreen(previous);
    // An empty name means there is no screen to go back to, and none is opened.
    if (previous[0])
        FE_gotoScreen(previous, 0);
}
