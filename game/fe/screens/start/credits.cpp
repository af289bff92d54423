// The credits screen: each block's title and its lines fade in and out page
// by page, then the maker's information screen returns.
#include "game/fe/screens/start/creditlist.h"
#include "game/fe/screens/start/menu.h"

#include "engine/mem/heap.h"
#include "engine/sys/sys.h"
#include "game/fe/core/fe.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/text/lang.h"
#include "game/fe/text/textsplit.h"

#include <cstring>

namespace {

// Ticks drive the credits as a small state machine. Entry parses the text file into blocks, then
// each tick raises a counter until the current phase has lasted long enough. A page is at most ten
// lines of one block: nextPage fills the title object FAD1 and the line object FAD2, and the
// phases WAIT and SHOWN alternate to fade pages in and out. All of it shares g_credits, which
// entry rebuilds and leaving empties of its list. After the last block, or earlier on a release or
// the IC02 button, the screen change is requested once.
constexpr uint32_t GROUP_COMMON = 20;
constexpr int32_t FADE_IN = 2300;
constexpr int32_t FADE_OUT = 2301;
constexpr int32_t FADE_CLEAR = 2302;
constexpr int32_t FADE_ADDLINE = 2303;
constexpr int32_t PAGE_LINES = 10;
constexpr int32_t SPLIT_MAX = 32;
constexpr uint32_t END_UNITS = 100;
constexpr int32_t START_TICKS = 10;
constexpr int32_t WAIT_TICKS = 60;
constexpr uint32_t FAD1 = FEID("FAD1");
constexpr uint32_t FAD2 = FEID("FAD2");

enum class Phase { START, WAIT, SHOWN };

struct CreditsState {
    CreditList list = {};
    // Starts before the first block, so that nextPage, finding no lines left, steps to block 0.
    int32_t block = -1;
    int32_t linesLeft = 0;
    int32_t pageTime = 0;
    int32_t counter = 0;
    Phase phase = Phase::START;
    int newBlock = 0;
    int finished = 0;
    // Set together with the request for the next screen; ticks and releases that still arrive
    // before the change then do not request it again.
    int gone = 0;
    uint32_t end = 0;
};
CreditsState g_credits;

// Splits a text to the object's width and adds each line.
void addSplit(Screen *screen, uint32_t id, const char16_t *text)
{
    FrontEndObject *object = FEOBJ_findChild(screen, id);
    if (!object || !text)
        return;
    char16_t *lines[SPLIT_MAX] = {};
    int32_t count = 0;
    // A text yields at most SPLIT_MAX pieces at the object's current width. They are released by
    // TEXT_freeSplit only after all have been sent.
    TEXT_split(text, object->width, &count, lines, 0, SPLIT_MAX);
    for (int32_t k = 0; k < count; k++)
        FEOBJ_send(object, FADE_ADDLINE, (intptr_t)lines[k], 0);
    TEXT_freeSplit(count, lines);
}

// Opens the next block when the current one has no lines left, then puts up to ten of its lines in
// FAD2. A block of 23 lines takes three calls, for 10, 10 and 3 lines; its title is set only by
// the first.
void nextPage(Screen *screen)
{
    CreditsState &s = g_credits;
    s.newBlock = 0;
    if (s.linesLeft <= 0) {
        s.block++;
        // An empty list, as after a file that did not load, ends here on the first call, because
        // block 0 is already past the count.
        if (s.block >= s.list.count) {
            s.finished = 1;
            s.end = FE_frameTime() + END_UNITS;
            return;
        }
        const CreditBlock *block = s.list.blocks[s.block];
        s.linesLeft = block->count;
        // The time follows the whole block's line count, so the last 3 lines of a 23-line block
        // stay as long as its full pages.
        s.pageTime = CREDITS_pageTime(block->count);
        SCREENKIT_send(screen, FAD1, FADE_CLEAR);
        addSplit(screen, FAD1, LANG_text(block->title));
        // The last block's title is cleared again right after it was added, so its lines come
        // without one.
        if (s.block == s.list.count - 1)
            SCREENKIT_send(screen, FAD1, FADE_CLEAR);
        s.newBlock = 1;
    }
    const CreditBlock *block = s.list.blocks[s.block];
    SCREENKIT_send(screen, FAD2, FADE_CLEAR);
    int32_t first = block->count - s.linesLeft;
    int32_t taken = s.linesLeft < PAGE_LINES ? s.linesLeft : PAGE_LINES;
    for (int32_t k = 0; k < taken; k++)
        addSplit(screen, FAD2, block->lines[first + k]);
    s.linesLeft -= taken;
}

void tick(Screen *screen)
{
    CreditsState &s = g_credits;
    if (s.finished) {
        // The signed difference keeps the comparison right when the unsigned frame time wraps.
        if (!s.gone && (int32_t)(FE_frameTime() - s.end) > 0) {
            s.gone = 1;
            FE_gotoScreen("insideqo", 0);
        }
        return;
    }
    s.counter++;
    switch (s.phase) {
    case Phase::START:
        if (s.counter > START_TICKS) {
            // The counter is preset to the wait limit, so the very next tick passes the WAIT test
            // instead of waiting 60 ticks more.
            s.counter = WAIT_TICKS;
            s.phase = Phase::WAIT;
        }
        break;
    case Phase::WAIT:
        if (s.counter > WAIT_TICKS) {
            nextPage(screen);
            // Nothing was filled in, so no fade is sent; later ticks take the finished branch
            // above.
            if (s.finished)
                break;
            SCREENKIT_send(screen, FAD2, FADE_IN);
            s.counter = 0;
            s.phase = Phase::SHOWN;
            if (s.newBlock)
                SCREENKIT_send(screen, FAD1, FADE_IN);
        }
        break;
    case Phase::SHOWN:
        if (s.counter > s.pageTime) {
            SCREENKIT_send(screen, FAD2, FADE_OUT);
            s.counter = 0;
            s.phase = Phase::WAIT;
            // The title fades out only with its block's last page and stays up while further pages
            // follow.
            if (s.linesLeft <= 0)
                SCREENKIT_send(screen, FAD1, FADE_OUT);
        }
        break;
    }
}

void loadList()
{
    void *file = FERES_loadFile(0, "credits.txt", 0, 0, 0);
    if (!file)
        return;
    // The block size is in bytes, the parser counts UTF-16 units of two bytes. The parser copies
    // what it keeps, so the file can be freed straight after.
    int32_t units = MEM_blocksize(file) / 2;
    credit_list(&g_credits.list, static_cast<const char16_t *>(file), units);
    FERES_free(file);
}

void leaveInside()
{
    if (g_credits.gone)
        return;
    g_credits.gone = 1;
    FE_gotoScreen("insideqo", 0);
}

int32_t credits(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        // The old list has to be freed before the state is reset, or its pointers would be lost.
        // An already emptied list has a count of 0 and frees nothing.
        CREDITS_freeList(&g_credits.list);
        g_credits = CreditsState{};
        loadList();
        SCREENKIT_showPointer(false);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_TICK:
        tick(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_RELEASE: leaveInside(); return 1;
    case SMSG_NAVBUTTON:
        if (SCREENKIT_objectId(object) == FEID("IC02"))
            leaveInside();
        return 1;
    case SMSG_ANSWER:
        if (value == 1)
            SYS_exit(0);
        return 1;
    case SMSG_SPECIALKEY:
    case 25:
    case SMSG_INPUTKEY: return 1;
    case SMSG_LEAVE:
        SCREENKIT_showPointer(true);
        CREDITS_freeList(&g_credits.list);
        return SCREEN_defaultHandler(screen, message, object, value);
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

} // namespace

void CREDITS_register()
{
    SCREEN_register("credits", credits, GROUP_COMMON);
}
