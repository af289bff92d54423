// The presentation requests that become information panels: a queue of 9
// requests and a list of 16 line-up changes, shown one item at a time by
// the panel sequence, which always sits at the bottom of the stack.
#include "game/present/chore/chorestate.h"

#include "engine/debug/print.h"

#include <cstring>

namespace {

// Holds the waiting panel requests and line-up changes and moves the panel display from one to the
// next. Callers add items with CHORE_queueRequest or CHORE_openListed, and bits in the present
// word say what is wanted. CHORE_runRequests then acts on the most urgent bit, building the next
// popup or announcing that the current one goes out. An item stays at the front while it is shown
// and is dropped afterwards, so the front entry and PF_LISTMODE together tell what is on screen.
constexpr PresentationItem kItems[16] = {
    {260, 14, 0x0a10, 0, 0, 0},  {120, 0, 0x1c00, 17, 0, 180}, {150, 0, 0x0810, 0, 0, 0},
    {120, 0, 0x0030, 0, 20, 0},  {180, 0, 0x0030, 0, 20, 0},   {120, 0, 0x0800, 0, 0, 0},
    {65, 0, 0x0830, 0, 0, 0},    {65, 0, 0x0830, 0, 0, 0},     {180, 0, 0x1a80, 21, 0, 0},
    {120, 0, 0, 0, 0, 0},        {120, 0, 0x0810, 0, 0, 0},    {120, 0, 0x0800, 0, 0, 0},
    {180, 0, 0x0800, 0, 0, 0},   {6000, 0, 0x0830, 0, 0, 0},   {1800, 0, 0x0910, 0, 0, 0},
    {300, 0, 0x0800, 0, 0, 0},
};

ChoreState &C()
{
    return *CHORE_state();
}

// Rewinds the entry at the bottom of the stack; CHORE_runRequests has checked that it is the panel
// sequence before this is reached.
void resetPanelEntry()
{
    ChoreSequence &s = C().stack[0];
    s.flags = 5;
    s.step = 1;
    s.timer = s.extra = 0;
    s.wake = 0;
}

void announceOut()
{
    if (!CHORE_isPractice()) {
        CHORE_raise(116, &C().transition, sizeof C().transition);
    }
}

// The transition is set before the announcement because it is the payload of event 116.
void closeNow()
{
    ChoreState &c = C();
    c.present &= ~PF_SHOWN;
    c.transition = 0;
    announceOut();
}

// Leaves PF_OUTPENDING set, so that a later PF_END still sends the closing event although the
// panel no longer counts as shown.
void closeWithPause()
{
    ChoreState &c = C();
    c.present &= ~PF_SHOWN;
    c.present |= PF_OUTPENDING;
    c.transition = (c.present & PF_LISTMODE) ? 24 : 30;
    announceOut();
}

// A kind 11 request stands for one fallen player, so the fallen count goes down with it. The rest
// move up and the freed last place is emptied.
void dropRequest()
{
    ChoreState &c = C();
    if (c.requestCount == 0)
        return;
    if (c.queue[0].kind == 11 && c.fallenCount)
        c.fallenCount--;
    std::memmove(c.queue, c.queue + 1, sizeof c.queue[0] * (CHORE_QUEUE - 1));
    c.queue[CHORE_QUEUE - 1] = {};
    c.requestCount--;
}

void dropListed()
{
    ChoreState &c = C();
    if (c.listedCount == 0)
        return;
    std::memmove(c.listed, c.listed + 1, sizeof c.listed[0] * (CHORE_LISTED - 1));
    c.listed[CHORE_LISTED - 1] = {};
    c.listedCount--;
    if (c.listedCount == 0)
        c.present &= ~PF_LISTED;
}

// The item is looked up by the requested kind, not by the one the popup may have changed to.
void build(uint32_t kind, uint32_t parameter)
{
    ChoreState &c = C();
    CHORE_preparePopup({kind, parameter});
    c.item = CHORE_itemFor(kind);
    c.display = (int32_t)c.item->time;
    CHORE_log("popup %u teams %u %u player %u time %u", c.popup.kind, c.popup.sides[0].team, c.popup.sides[1].team,
              c.popup.sides[0].slot, c.popup.seconds);
}

// A change is shown in two parts, 12 and then 13. listItemShown is 1 during the first part, which
// tells prepareNext that the second is still due.
void buildListed(uint32_t kind)
{
    ChoreState &c = C();
    build(kind, 0);
    c.listItemShown = kind == 12 ? 1 : 0;
    c.present |= PF_LISTMODE;
}

// 1 when an item was found.
int32_t prepareFirst()
{
    ChoreState &c = C();
    c.present |= PF_ACTIVE;
    // Ordinary requests go before listed changes here.
    if (c.requestCount) {
        build(c.queue[0].kind, c.queue[0].parameter);
        c.transition = 30;
        return 1;
    }
    if (c.listedCount) {
        buildListed(12);
        c.transition = 24;
        return 1;
    }
    c.present &= ~(PF_LISTED | PF_LISTMODE | PF_REQUESTS | PF_ACTIVE | PF_NEXT | PF_END | PF_CLEAR);
    return 0;
}

// 1 when the next item follows directly, 0 when a new listed change begins
// or nothing follows.
int32_t prepareNext()
{
    ChoreState &c = C();
    if ((c.present & PF_LISTMODE) && c.listItemShown == 1) {
        buildListed(13);
        c.present |= PF_ACTIVE;
        return 1;
    }
    // The finished item is removed from the list it came from, which has to happen before a new
    // one is built from the front.
    if (c.present & PF_LISTMODE) {
        dropListed();
        c.present &= ~PF_LISTMODE;
    } else {
        dropRequest();
    }
    // While a substitution is pending, the next change goes ahead of waiting requests. Returning 0
    // makes the caller close the present panel with a pause first.
    if ((c.flags & CF_SUBPENDING) && c.listedCount) {
        buildListed(12);
        return 0;
    }
    return prepareFirst();
}

} // namespace

const PresentationItem *CHORE_itemFor(uint32_t kind)
{
    switch (kind) {
    case 27: case 28: return &kItems[0];
    case 3: case 4: case 5: case 6: case 7: case 8: return &kItems[2];
    case 9: case 30: return &kItems[3];
    case 10: return &kItems[4];
    case 11: return &kItems[5];
    case 13: return &kItems[6];
    case 12: return &kItems[7];
    case 14: return &kItems[8];
    case 15: return &kItems[9];
    case 22: case 23: case 24: case 31: case 32: return &kItems[10];
    case 16: case 17: return &kItems[11];
    case 18: case 19: case 20: return &kItems[12];
    case 21: return &kItems[13];
    case 25: return &kItems[14];
    case 26: return &kItems[15];
    default: return &kItems[1];
    }
}

// Kind 12 takes no place in the queue, since its data sits in the list of changes. Returns 0 when
// the queue is full and the request is refused.
int32_t CHORE_queueRequest(uint32_t kind, uint32_t parameter)
{
    ChoreState &c = C();
    if (kind == 12) {
        c.present |= PF_LISTED;
        return 1;
    }
    if (c.requestCount >= CHORE_QUEUE) {
        PRINT_printf(PRINT_GENERAL, "CHORE_queueRequest - the queue is full: request %u refused\n", kind);
        CHORE_log("refused request %u", kind);
        return 0;
    }
    c.present |= PF_REQUESTS;
    c.queue[c.requestCount++] = {kind, parameter};
    CHORE_log("request %u %u", kind, parameter);
    return 1;
}

void CHORE_clearPanels()
{
    C().present |= PF_CLEAR;
    CHORE_runRequests();
}

// Carries out one branch per call, in the order clear, end, full reset, next, new requests. Thus a
// pending clear wins over a wish to move on.
void CHORE_runRequests()
{
    ChoreState &c = C();
    // The bits in present stay set on this early return, so the wish is met by a later call once
    // the panel sequence is in place.
    if (c.sequenceCount == 0 || c.stack[0].id != SEQ_PANELS)
        return;
    bool shown = (c.present & PF_SHOWN) != 0;
    if (c.present & PF_CLEAR) {
        resetPanelEntry();
        if (c.present & PF_LISTMODE) {
            c.present &= ~PF_LISTMODE;
            // A listed change is dropped here only if it was on screen; the others survive a
            // clear, and PF_REQUESTS then stays set for them.
            if (shown)
                dropListed();
        }
        while (c.requestCount)
            dropRequest();
        c.present &= ~(PF_CLEAR | PF_NEXT | PF_ACTIVE);
        if (!c.requestCount && !c.listedCount)
            c.present &= ~PF_REQUESTS;
        if (shown)
            closeNow();
    } else if (c.present & PF_END) {
        if (shown) {
            resetPanelEntry();
            if (c.present & PF_LISTMODE) {
                c.present &= ~PF_LISTMODE;
                dropListed();
            } else {
                dropRequest();
            }
            if (!c.listedCount && !c.requestCount)
                c.present &= ~PF_REQUESTS;
            closeNow();
        } else if (c.present & PF_OUTPENDING) {
            c.transition = 0;
            CHORE_raise(116, &c.transition, sizeof c.transition);
            c.present &= ~PF_OUTPENDING;
        }
        c.present &= ~(PF_END | PF_ACTIVE);
    } else if (c.present & PF_FULLRESET) {
        resetPanelEntry();
        std::memset(c.queue, 0, sizeof c.queue);
        std::memset(c.listed, 0, sizeof c.listed);
        c.requestCount = 0;
        c.listedCount = 0;
        c.fallenCount = 0;
        std::memset(c.fallenSlot, 0, sizeof c.fallenSlot);
        std::memset(c.fallenTeam, 0, sizeof c.fallenTeam);
        // Every other bit goes, but PF_SHOWN is kept until closeNow has announced the closing.
        c.present = shown ? (uint32_t)PF_SHOWN : 0u;
        if (shown)
            closeNow();
    } else if (c.present & PF_NEXT) {
        // Saved beforehand because prepareNext can change PF_LISTMODE. The direct transition
        // depends on the item just finished, 48 after a listed one and 60 after a request, while
        // the paused one goes by the new item.
        bool list = (c.present & PF_LISTMODE) != 0;
        if (prepareNext() && !(c.item->flags & 0x200)) {
            c.transition = list ? 48 : 60;
        } else {
            c.transition = (c.present & PF_LISTMODE) ? 24 : 30;
            if (c.present & PF_SHOWN)
                closeWithPause();
        }
    } else if (c.present & PF_REQUESTS) {
        prepareFirst();
    }
}

// The listed changes: event 14 opens one with the first name, event 108
// completes it.
int32_t CHORE_openListed(const char16_t *first, uint32_t team, uint32_t slot)
{
    // Returns 0 and stores nothing when the list is full. The entry is zeroed before the copy,
    // which stops at KVDB_TEXT - 1 characters, so the name keeps its closing zero; a null name
    // leaves it empty.
    ChoreState &c = C();
    if (c.listedCount >= (uint32_t)CHORE_LISTED)
        return 0;
    ChoreListedChange &l = c.listed[c.listedCount++];
    l = {};
    if (first)
        for (int32_t i = 0; i < KVDB_TEXT - 1 && first[i]; i++)
            l.first[i] = first[i];
    l.team = team;
    l.slot = slot;
    c.present |= PF_LISTED | PF_REQUESTS;
    return 1;
}
